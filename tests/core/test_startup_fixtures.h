#pragma once
// Shared helpers of the start-up, upgrade and set-up tests: an isolated
// environment (program folder, per-user folders, shared folder, clean
// globals) and databases of older releases built table by table as the
// releases left them.
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/xmldoc.h"

#include "common/testutil.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace hvmstartup {

// A temporary program folder with its own per-user and shared folders; all
// start-up globals are reset on entry and on exit.
class TStartupEnv {
public:
    TStartupEnv()
    {
        ProgramDir = Dir.Path() + QStringLiteral("/prog/");
        QDir().mkpath(ProgramDir);
        DataHome = Dir.Path() + QStringLiteral("/data");
        ConfigHome = Dir.Path() + QStringLiteral("/config");
        CommonDir = Dir.Path() + QStringLiteral("/common/");
        m_oldData = qgetenv("XDG_DATA_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", DataHome.toUtf8());
        qputenv("XDG_CONFIG_HOME", ConfigHome.toUtf8());
        SetCommonDataDir(CommonDir);
        ResetGlobals();
    }
    ~TStartupEnv()
    {
        ResetGlobals();
        SetCommonDataDir(QString());
        Restore("XDG_DATA_HOME", m_oldData);
        Restore("XDG_CONFIG_HOME", m_oldConfig);
    }
    TStartupEnv(const TStartupEnv&) = delete;
    TStartupEnv& operator=(const TStartupEnv&) = delete;

    static void ResetGlobals()
    {
        CloseDatabase();
        CloseSnippetsDatabase();
        Settings = TSettings();
        PendingSettingsMigrations = TPendingSettingsMigrations();
        UserSettingsDoc = std::make_unique<TXmlDoc>(QStringLiteral("?xml"));
        LoadLanguageFile(QString());   // empty: the German defaults
        DbUpdateConfirmed = false;
        DbUpdateCancelled = false;
    }

    QString Exe() const { return ProgramDir + QStringLiteral("halvorn-manager"); }
    QString ConfigFile() const { return ProgramDir + QStringLiteral("Halvorn.config"); }
    QString PersonalDir() const { return DataHome + QStringLiteral("/Halvorn Manager/"); }

    // Writes "Halvorn.config" beside the program from (path, value) pairs.
    void WriteConfig(const std::vector<std::pair<QString, QString>>& Values) const
    {
        TXmlDoc Doc(QStringLiteral("?xml"));
        for (const auto& [Path, Value] : Values)
            Doc.WriteString(Path, Value);
        ASSERT_TRUE(Doc.SaveToFile(ConfigFile(), 2, true));
    }

    hvmtest::TempDir Dir;
    QString ProgramDir;
    QString DataHome;
    QString ConfigHome;
    QString CommonDir;

private:
    static void Restore(const char* Name, const QByteArray& Old)
    {
        if (Old.isNull())
            qunsetenv(Name);
        else
            qputenv(Name, Old);
    }
    QByteArray m_oldData;
    QByteArray m_oldConfig;
};

// The main-database schema as a release left it (the stored version).
enum class TEra {
    V1_3,     // before 1.3.6.0: no prjprgfile, files owned by projectid only
    V1_6_5,   // filenames columns, files still without todoid/versionid
    V1_7_4,   // files with todoid/versionid/attachment, projects with work time
    V1_7_7,   // files with tableid/tablerowid, licences with version; no version row yet
    Current,
};

inline QString CreateTable(const QString& Name, const QString& Columns)
{
    return QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT,%2);").arg(Name, Columns);
}

// The CREATE statements of the main database as a release left it.
inline QStringList MainTables(TEra Era)
{
    const QString ProjectsBase = QStringLiteral(
        "name VARCHAR(64) UNIQUE,title VARCHAR(128),edition VARCHAR(128),type VARCHAR(64),version VARCHAR(19),"
        "language TEXT,iconfile TEXT,prjfile TEXT,prjpath TEXT,proglang VARCHAR(64),userdef TEXT,"
        "description TEXT,notes TEXT");
    const QString VersionsBase = QStringLiteral(
        "projectid INTEGER,version VARCHAR(19),publishtime INTEGER,state INTEGER,description TEXT");
    const QString FilesBase = QStringLiteral(
        "projectid INTEGER,filename TEXT,arguments TEXT,category VARCHAR(64),description TEXT");
    const QString LicensesOld = QStringLiteral(
        "customerid INTEGER,number TEXT,type TEXT,model TEXT,product TEXT,addinfo TEXT,count INTEGER,"
        "licensekey TEXT,daterequest INTEGER,dateissue INTEGER,datesent INTEGER,datevalidfrom INTEGER,"
        "datevalidto INTEGER,isinvalid INTEGER,comment TEXT,regdata TEXT,licfiledata TEXT");
    QString TodoColumns = SchemaCreateSQL(QStringLiteral("todo"));
    TodoColumns = TodoColumns.mid(TodoColumns.indexOf(',') + 1);
    TodoColumns.chop(2);   // ");"

    if (Era == TEra::Current) {
        QStringList All;
        for (const char* T : {"state", "projects", "versions", "files", "persrole", "todo", "persons",
                              "customers", "licenses"})
            All << SchemaCreateSQL(QLatin1String(T));
        return All;
    }
    QStringList T;
    T << SchemaCreateSQL(QStringLiteral("state"));
    switch (Era) {
    case TEra::V1_3:
        T << CreateTable("projects", ProjectsBase) << CreateTable("versions", VersionsBase)
          << CreateTable("files", FilesBase) << CreateTable("todo", TodoColumns);
        break;
    case TEra::V1_6_5:
        T << CreateTable("projects", ProjectsBase + ",prjprgfile TEXT")
          << CreateTable("versions", VersionsBase + ",filenames TEXT") << CreateTable("files", FilesBase)
          << CreateTable("todo", TodoColumns + ",filenames TEXT");
        break;
    case TEra::V1_7_4:
    case TEra::V1_7_7:
        T << CreateTable("projects", ProjectsBase + ",prjprgfile TEXT,worktime INTEGER,worktimestart INTEGER")
          << CreateTable("versions", VersionsBase + ",filenames TEXT")
          << CreateTable("files", FilesBase + ",todoid INTEGER,versionid INTEGER,attachment TEXT"
                                      + (Era == TEra::V1_7_7 ? ",tableid BYTE,tablerowid INTEGER" : ""))
          << CreateTable("todo", TodoColumns + ",filenames TEXT");
        break;
    case TEra::Current:
        break;
    }
    T << SchemaCreateSQL(QStringLiteral("persrole")) << SchemaCreateSQL(QStringLiteral("persons"))
      << SchemaCreateSQL(QStringLiteral("customers"))
      << (Era == TEra::V1_7_7 ? SchemaCreateSQL(QStringLiteral("licenses")) : CreateTable("licenses", LicensesOld));
    return T;
}

// The snippets database of 1.7 (folders without recentsyntax) or of now.
inline QStringList SnippetsTables(bool Old)
{
    QStringList T;
    T << SchemaCreateSQL(QStringLiteral("state"))
      << (Old ? CreateTable("folders", "parentid INTEGER,name TEXT") : SchemaCreateSQL(QStringLiteral("folders")))
      << SchemaCreateSQL(QStringLiteral("snippets")) << SchemaCreateSQL(QStringLiteral("files"));
    return T;
}

// Creates the database file with the statements (tables, then rows).
inline void BuildDb(const QString& FileName, const QStringList& Statements)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    TSQLiteDatabase Db(FileName);
    for (const QString& Sql : Statements)
        Db.ExecSQL(Sql);
}

// The columns of a table in their order.
inline QStringList ColumnsOf(TSQLiteDatabase& Db, const QString& Table)
{
    QStringList Names;
    auto T = Db.GetTable(QStringLiteral("PRAGMA table_info(%1);").arg(Table));
    for (; !T->Eof(); T->Next())
        Names << T->FieldByName(QStringLiteral("name"));
    return Names;
}

// All rows of a query as "a|b|c" texts (cells read by index, decoded).
inline QStringList Rows(TSQLiteDatabase& Db, const QString& Sql)
{
    QStringList Out;
    auto T = Db.GetTable(Sql);
    for (; !T->Eof(); T->Next()) {
        QStringList Cells;
        for (int i = 0; i < T->ColumnCount(); ++i)
            Cells << (T->IsNull(i) ? QStringLiteral("NULL") : T->FieldAsString(i));
        Out << Cells.join('|');
    }
    return Out;
}

} // namespace hvmstartup
