#include "core/dbupgrade.h"

#include "core/formSplash.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/strutils.h"
#include "core/xmldoc.h"
#include "platform/prompts.h"

#include <QSet>

#include <vector>

namespace {

enum class TUpgradeDb { Main, Snippets };

// What the steps of one run find due besides their database changes; it is
// carried out only after both databases committed.
struct TUpgradeRun {
    TSQLiteDatabase& Main;
    TSQLiteDatabase& Snippets;
    bool MoveSourcecodesPath = false;   // 1.7.4
    bool RemoveServiceKeys = false;     // 1.7.8 (and save the configuration)
    bool RoleList = false;              // below 1.4.0.0
    bool PersonsSortOrder = false;      // 1.5.2.0
    bool RemoveFilenames = false;       // 1.6.7.1
};

// A column that a step adds, with its exact statement.
struct TAddColumn {
    const char* Table;
    const char* Column;
    const char* Sql;
};

struct TUpgradeStep {
    const char* Version;
    TUpgradeDb Db;
    std::vector<TAddColumn> Columns;    // added first, in this order
    void (*Work)(TUpgradeRun&);         // then the data changes (may be null)
};

QString Text(const char* S)
{
    return QString::fromLatin1(S);
}

// Integer value of a cell read by name (NULL reads as "0"); Ok is false for
// a text that is no whole number.
qint64 CellInt(const TSQLiteTable& Table, const char* Name, bool* Ok = nullptr)
{
    return Table.FieldByName(Text(Name)).trimmed().toLongLong(Ok);
}

bool ColumnExists(TSQLiteDatabase& Db, const char* Table, const char* Column)
{
    // Table names come from the step table, never from data.
    auto Info = Db.GetTable(QStringLiteral("PRAGMA table_info(%1);").arg(Text(Table)));
    for (; !Info->Eof(); Info->Next()) {
        if (Info->FieldByName(QStringLiteral("name")).compare(Text(Column), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Version rows: one row of state with name 'database'.
bool HasVersionRow(TSQLiteDatabase& Db)
{
    return Db.GetTable(QStringLiteral("SELECT id FROM state WHERE name='database';"))->RowCount() > 0;
}

void WriteVersionRow(TSQLiteDatabase& Db, const QString& Version)
{
    if (HasVersionRow(Db))
        Db.ExecSQL(QStringLiteral("UPDATE state SET success = 1, version = '") + EncodeSqlText(Version)
                   + QStringLiteral("' WHERE name = 'database';"));
    else
        Db.ExecSQL(QStringLiteral("INSERT INTO state(name,value,success,version) VALUES('database',0,1,'")
                   + EncodeSqlText(Version) + QStringLiteral("');"));
}

// Edits of files outside the databases that upgrade steps found due. They
// are recorded in the main database in the upgrade's own transaction (a
// row of state named 'upgradejobs', value = these flags) and the row is
// cleared only once each edit was stored, so an upgrade interrupted after
// its commit completes them at the next start.
constexpr qint64 ujMoveSourcecodesPath = 1;   // 1.7.4, start-up configuration
constexpr qint64 ujRemoveServiceKeys = 2;     // 1.7.8, start-up configuration (saved)
constexpr qint64 ujRoleList = 4;              // below 1.4.0.0, settings
constexpr qint64 ujPersonsSortOrder = 8;      // 1.5.2.0, settings
constexpr qint64 ujRemoveFilenames = 16;      // 1.6.7.1, settings
constexpr qint64 kConfigJobs = ujMoveSourcecodesPath | ujRemoveServiceKeys;
constexpr qint64 kSettingsJobs = ujRoleList | ujPersonsSortOrder | ujRemoveFilenames;

const char kJobsRowName[] = "upgradejobs";

// The recorded jobs; 0 when there are none or the row cannot be read.
qint64 ReadUpgradeJobs(TSQLiteDatabase& Db)
{
    try {
        auto T = Db.GetTable(QStringLiteral("SELECT value FROM state WHERE name = ?;"), {Text(kJobsRowName)});
        qint64 Jobs = 0;
        for (; !T->Eof(); T->Next())
            Jobs |= T->FieldAsInteger(0);
        return Jobs;
    } catch (const ESQLiteException&) {
        return 0;
    }
}

// Stores Jobs as the recorded set (no row when it is empty).
void WriteUpgradeJobs(TSQLiteDatabase& Db, qint64 Jobs)
{
    Db.ExecSQL(QStringLiteral("DELETE FROM state WHERE name = ?;"), {Text(kJobsRowName)});
    if (Jobs != 0)
        Db.ExecSQL(QStringLiteral("INSERT INTO state(name,value,success,version) VALUES(?,?,0,'');"),
                   {Text(kJobsRowName), Jobs});
}

// 1.3.6.0: a version state that is no non-zero whole number becomes 0.
void FixVersionStates(TUpgradeRun& Run)
{
    auto Rows = Run.Main.GetTable(QStringLiteral("SELECT * FROM versions;"));
    for (; !Rows->Eof(); Rows->Next()) {
        bool Ok = false;
        const qint64 State = CellInt(*Rows, "state", &Ok);
        if (Ok && State != 0)
            continue;
        Run.Main.ExecSQL(QStringLiteral("UPDATE versions SET state = 0 WHERE id = %1;").arg(CellInt(*Rows, "id")));
    }
}

// 1.4.0.0: rows of projects that no longer exist are deleted (only when
// there is at least one project).
void DeleteOrphans(TUpgradeRun& Run)
{
    auto Projects = Run.Main.GetTable(QStringLiteral("SELECT id FROM projects;"));
    if (Projects->RowCount() == 0)
        return;
    QSet<qint64> Ids;
    for (; !Projects->Eof(); Projects->Next())
        Ids.insert(CellInt(*Projects, "id"));
    for (const char* Table : {"versions", "files", "persrole", "todo"}) {
        auto Rows = Run.Main.GetTable(QStringLiteral("SELECT id,projectid FROM %1;").arg(Text(Table)));
        for (; !Rows->Eof(); Rows->Next()) {
            bool Ok = false;
            const qint64 ProjectId = CellInt(*Rows, "projectid", &Ok);
            if (Ok && Ids.contains(ProjectId))
                continue;
            Run.Main.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE id = '%2';").arg(Text(Table)).arg(CellInt(*Rows, "id")));
        }
    }
}

// 1.6.7: the file lists kept in the filenames columns become files rows;
// the names are separated by the character 0x02, and every name counts, also an empty one.
void MoveFileLists(TUpgradeRun& Run)
{
    struct TSource {
        const char* Select;
        const char* Insert;
    };
    const TSource Sources[] = {
        {"SELECT id,filenames FROM todo WHERE filenames NOT LIKE '';",
         "INSERT INTO files(todoid,filename,attachment,arguments,category,description) VALUES("},
        {"SELECT id,filenames FROM versions WHERE filenames NOT LIKE '';",
         "INSERT INTO files(versionid,filename,attachment,arguments,category,description) VALUES("},
    };
    for (const TSource& Source : Sources) {
        auto Rows = Run.Main.GetTable(Text(Source.Select));
        for (; !Rows->Eof(); Rows->Next()) {
            const QString Id = QString::number(CellInt(*Rows, "id"));
            const QStringList Names = Rows->FieldByName(QStringLiteral("filenames")).split(QChar(0x02));
            for (const QString& Name : Names)
                Run.Main.ExecSQL(Text(Source.Insert) + Id + QStringLiteral(",'") + EncodeSqlText(Name)
                                 + QStringLiteral("','','','','');"));
        }
    }
}

// 1.7.5: the owner of a files row moves into tableid / tablerowid: the
// first of projectid, versionid, todoid above 0 decides.
void SetFileOwners(TUpgradeRun& Run)
{
    auto Rows = Run.Main.GetTable(QStringLiteral("SELECT id,projectid,versionid,todoid FROM files;"));
    for (; !Rows->Eof(); Rows->Next()) {
        int Owner = 0;
        qint64 RowId = 0;
        const char* Columns[] = {"projectid", "versionid", "todoid"};
        for (int i = 0; i < 3 && Owner == 0; ++i) {
            const qint64 Value = CellInt(*Rows, Columns[i]);
            if (Value > 0) {
                Owner = i + 1;
                RowId = Value;
            }
        }
        if (Owner == 0)
            continue;
        Run.Main.ExecSQL(QStringLiteral("UPDATE files SET tableid = %1, tablerowid = %2 WHERE id = %3;")
                             .arg(Owner).arg(RowId).arg(CellInt(*Rows, "id")));
    }
}

// 1.7.8: both databases get their version row (main first); the version
// keys leave the start-up configuration.
void AddVersionRows(TUpgradeRun& Run)
{
    for (TSQLiteDatabase* Db : {&Run.Main, &Run.Snippets}) {
        if (!HasVersionRow(*Db))
            Db->ExecSQL(QStringLiteral("INSERT INTO state(name,value,success,version) VALUES('database',0,1,'');"));
    }
    Run.RemoveServiceKeys = true;
}

const std::vector<TUpgradeStep>& UpgradeSteps()
{
    static const std::vector<TUpgradeStep> Steps = {
        {"1.3.6.0", TUpgradeDb::Main, {}, FixVersionStates},
        {"1.4.0.0", TUpgradeDb::Main, {}, [](TUpgradeRun& Run) {
             Run.RoleList = true;
             DeleteOrphans(Run);
         }},
        {"1.5.2.0", TUpgradeDb::Main, {}, [](TUpgradeRun& Run) { Run.PersonsSortOrder = true; }},
        {"1.6.3.1", TUpgradeDb::Main, {{"projects", "prjprgfile", "ALTER TABLE projects ADD prjprgfile TEXT;"}}, nullptr},
        {"1.6.5", TUpgradeDb::Main,
         {{"versions", "filenames", "ALTER TABLE versions ADD filenames TEXT;"},
          {"todo", "filenames", "ALTER TABLE todo ADD filenames TEXT;"}},
         nullptr},
        {"1.6.7", TUpgradeDb::Main,
         {{"files", "todoid", "ALTER TABLE files ADD todoid INTEGER;"},
          {"files", "versionid", "ALTER TABLE files ADD versionid INTEGER;"},
          {"files", "attachment", "ALTER TABLE files ADD attachment TEXT;"}},
         MoveFileLists},
        {"1.6.7.1", TUpgradeDb::Main, {}, [](TUpgradeRun& Run) { Run.RemoveFilenames = true; }},
        {"1.7.4", TUpgradeDb::Main,
         {{"projects", "worktime", "ALTER TABLE projects ADD worktime INTEGER;"},
          {"projects", "worktimestart", "ALTER TABLE projects ADD worktimestart INTEGER;"}},
         [](TUpgradeRun& Run) { Run.MoveSourcecodesPath = true; }},
        {"1.7.5", TUpgradeDb::Main,
         {{"files", "tableid", "ALTER TABLE files ADD tableid BYTE;"},
          {"files", "tablerowid", "ALTER TABLE files ADD tablerowid INTEGER;"}},
         SetFileOwners},
        {"1.7.7", TUpgradeDb::Main, {{"licenses", "version", "ALTER TABLE licenses ADD version VARCHAR(19);"}}, nullptr},
        {"1.7.8", TUpgradeDb::Main, {}, AddVersionRows},
        {"1.8", TUpgradeDb::Snippets, {{"folders", "recentsyntax", "ALTER TABLE folders ADD recentsyntax TEXT;"}}, nullptr},
    };
    return Steps;
}

void RunStep(const TUpgradeStep& Step, TUpgradeRun& Run)
{
    TSQLiteDatabase& Db = Step.Db == TUpgradeDb::Main ? Run.Main : Run.Snippets;
    for (const TAddColumn& Column : Step.Columns) {
        // A column already there (an earlier attempt, or a table that was
        // created new at this start) counts as added.
        if (!ColumnExists(Db, Column.Table, Column.Column))
            Db.ExecSQL(Text(Column.Sql));
    }
    if (Step.Work)
        Step.Work(Run);
}

qint64 JobsOf(const TUpgradeRun& Run)
{
    return (Run.MoveSourcecodesPath ? ujMoveSourcecodesPath : 0) | (Run.RemoveServiceKeys ? ujRemoveServiceKeys : 0)
        | (Run.RoleList ? ujRoleList : 0) | (Run.PersonsSortOrder ? ujPersonsSortOrder : 0)
        | (Run.RemoveFilenames ? ujRemoveFilenames : 0);
}

// The configuration changes of 1.7.4 and 1.7.8. True when they are stored
// (or there was nothing to store).
bool UpdateConfig(qint64 Jobs, TXmlDoc& Config)
{
    try {
        bool Changed = false;
        // Only a path that an older release wrote is moved: a configuration
        // without it keeps its snippets path.
        if ((Jobs & ujMoveSourcecodesPath) && Config.FindNode(QStringLiteral("Sourcecodes\\Path"))) {
            Config.WriteString(QStringLiteral("SnippetsDatabase\\Path"),
                               Config.ReadString(QStringLiteral("Sourcecodes\\Path"), QString()));
            Config.DeleteNode(QStringLiteral("Sourcecodes"));
            Changed = true;
        }
        if (Jobs & ujRemoveServiceKeys) {
            Config.DeleteNode(QStringLiteral("Database\\Service"));
            Config.DeleteNode(QStringLiteral("SnippetsDatabase\\Service"));
            Changed = true;
        }
        // The user sees no message: a configuration that could not be
        // written is written at the next start.
        return !Changed || Config.SaveToFile(StartupConfigFile(Settings.ProgramDir), 2, true);
    } catch (...) {
        return false;
    }
}

} // namespace

bool ConfirmDatabaseUpdate()
{
    if (DbUpdateConfirmed)
        return true;
    if (frmSplash)
        frmSplash->hide();
    const TMsgResult Answer = Prompts().MessageBox(
        nullptr,
        GetLangText(QStringLiteral("Init|MsgBackupAlertText"),
                    QStringLiteral("Diese Version erfordert ein Update der Datenbank.%w%%w%"
                                   "Bevor Sie fortfahren sollten Sie ein Backup aller Dateien von Halvorn Manager erstellen.%w%%w%"
                                   "Soll Halvorn Manager jetzt beendet werden?")),
        GetLangText(QStringLiteral("Init|MsgBackupAlertTitle"), QStringLiteral("Datenbank-Update erforderlich")),
        TMsgIcon::Warning, TMsgButtons::YesNoCancel);
    const bool GoOn = Answer == TMsgResult::No;
    if (GoOn)
        DbUpdateConfirmed = true;
    else
        DbUpdateCancelled = true;
    if (frmSplash)
        frmSplash->show();
    return GoOn;
}

bool UpdateDatabase(const QString& MainDbVersion, const QString& SnippetsDbVersion, TXmlDoc& Config)
{
    if (!MainDatabase || !SnippetsDatabase)
        return false;

    std::vector<const TUpgradeStep*> Due;
    for (const TUpgradeStep& Step : UpgradeSteps()) {
        const QString& Stored = Step.Db == TUpgradeDb::Main ? MainDbVersion : SnippetsDbVersion;
        if (!VersionAtLeast(Stored, Text(Step.Version)))
            Due.push_back(&Step);
    }
    if (!Due.empty() && !ConfirmDatabaseUpdate())
        return false;

    TUpgradeRun Run{*MainDatabase, *SnippetsDatabase};
    bool MainOpen = false;
    bool SnippetsOpen = false;
    try {
        Run.Main.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;"));
        MainOpen = true;
        Run.Snippets.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION;"));
        SnippetsOpen = true;

        for (const TUpgradeStep* Step : Due)
            RunStep(*Step, Run);
        WriteVersionRow(Run.Main, Settings.ProgramVersion);
        WriteVersionRow(Run.Snippets, Settings.ProgramVersion);
        if (const qint64 Jobs = JobsOf(Run))
            WriteUpgradeJobs(Run.Main, ReadUpgradeJobs(Run.Main) | Jobs);

        Run.Main.ExecSQL(QStringLiteral("END TRANSACTION;"));
        MainOpen = false;
        Run.Snippets.ExecSQL(QStringLiteral("END TRANSACTION;"));
        SnippetsOpen = false;
    } catch (...) {
        for (auto [Db, Open] : {std::pair{&Run.Main, MainOpen}, std::pair{&Run.Snippets, SnippetsOpen}}) {
            if (!Open)
                continue;
            try {
                Db->ExecSQL(QStringLiteral("ROLLBACK TRANSACTION;"));
            } catch (...) {
                // Closing the database without a commit rolls back as well.
            }
        }
        return false;
    }

    CompleteUpgradeJobs(Config);
    return true;
}

void CompleteUpgradeJobs(TXmlDoc& Config)
{
    if (!MainDatabase)
        return;
    qint64 Jobs = ReadUpgradeJobs(*MainDatabase);
    if (Jobs == 0)
        return;
    if ((Jobs & kConfigJobs) && UpdateConfig(Jobs, Config)) {
        Jobs &= ~kConfigJobs;
        try {
            WriteUpgradeJobs(*MainDatabase, Jobs);
        } catch (const ESQLiteException&) {
            // Done again at the next start; every edit can be repeated.
        }
    }
    PendingSettingsMigrations.RoleList = PendingSettingsMigrations.RoleList || (Jobs & ujRoleList);
    PendingSettingsMigrations.PersonsSortOrder = PendingSettingsMigrations.PersonsSortOrder || (Jobs & ujPersonsSortOrder);
    PendingSettingsMigrations.RemoveFilenames = PendingSettingsMigrations.RemoveFilenames || (Jobs & ujRemoveFilenames);
}

void StoreUpgradedSettings()
{
    if (!MainDatabase)
        return;
    const qint64 Jobs = ReadUpgradeJobs(*MainDatabase);
    if (!(Jobs & kSettingsJobs) || !SaveSettings())
        return;
    try {
        WriteUpgradeJobs(*MainDatabase, Jobs & ~kSettingsJobs);
    } catch (const ESQLiteException&) {
        // Done again at the next start; every rewrite can be repeated.
    }
}
