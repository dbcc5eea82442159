#pragma once
// A main database with the to-do, files, projects and persons tables in a
// temporary folder, with its "Attachments" folder, for the to-do action and
// dialog tests. The database is MainDatabase, so the dialogs and the files
// pane see it too.

#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"

#include "common/testutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

class TToDoDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        m_Saved = Settings;
        MainDatabase = std::make_unique<TSQLiteDatabase>(Tmp.File("Halvorn.db"));
        for (const char* table : {"todo", "files", "projects", "persons"})
            ASSERT_TRUE(CreateSchemaTable(*MainDatabase, QString::fromLatin1(table))) << table;
        ASSERT_TRUE(QDir().mkpath(Tmp.File("Attachments")));
        Settings.DatabaseDir = Tmp.Path() + "/";
        AttDir = Tmp.Path() + "/Attachments/";
    }

    void TearDown() override
    {
        MainQuery.reset();
        MainDatabase.reset();
        Settings = m_Saved;
    }

    TSQLiteDatabase& Db() { return *MainDatabase; }

    // A row of todo with the given columns (comma-separated) and values.
    qint64 Insert(const QString& Columns, const TSqlParams& Values)
    {
        QStringList marks;
        for (size_t i = 0; i < Values.size(); ++i)
            marks << "?";
        Db().ExecSQL("INSERT INTO todo(" + Columns + ") VALUES(" + marks.join(",") + ");", Values);
        return Db().GetLastInsertRowID();
    }

    // A plain entry of a project.
    qint64 Entry(qint64 ProjectId, const QString& Title, qint64 State = 0, qint64 Progress = 0)
    {
        return Insert("projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,"
                      "assignedby,assignedto,progress,version,description,changelog",
                      {ProjectId, qint64(1000000), qint64(2000000), State, qint64(3), QString("Cat"), qint64(1),
                       qint64(0), Title, QString("#1"), QString("Ann"), QString("Bob"), Progress, QString("0.9"),
                       QString("Desc\r\nline 2"), QString("Log")});
    }

    // The stored text of a cell (not decoded), "<none>" without a row.
    QString Cell(qint64 Id, const QString& Column, const QString& Table = "todo")
    {
        const auto T = Db().GetTable("SELECT " + Column + " FROM " + Table + " WHERE id=?;", {Id});
        if (T->RowCount() != 1)
            return "<none>";
        if (T->IsNull(0))
            return "<null>";
        return T->FieldText(0);
    }

    // Every column of a row as stored, by column name (lower case).
    QMap<QString, QString> Row(qint64 Id, const QString& Table = "todo")
    {
        QMap<QString, QString> r;
        const auto T = Db().GetTable("SELECT * FROM " + Table + " WHERE id=?;", {Id});
        if (T->RowCount() != 1)
            return r;
        for (int i = 0; i < T->ColumnCount(); ++i)
            r[T->ColumnName(i).toLower()] = T->IsNull(i) ? QString("<null>") : T->FieldText(i);
        return r;
    }

    qint64 Count(const QString& Sql, const TSqlParams& Params = {})
    {
        const auto T = Db().GetTable(Sql, Params);
        return T->FieldAsInteger(0);
    }

    // A stored copy: the file in Attachments and its files row.
    qint64 AddCopy(qint64 ToDoId, const QString& FileName, const QString& Attachment, const QByteArray& Content)
    {
        EXPECT_TRUE(hvmtest::WriteAll(AttDir + Attachment, Content));
        return AddFileRow(ToDoId, FileName, Attachment);
    }

    qint64 AddFileRow(qint64 ToDoId, const QString& FileName, const QString& Attachment, int TableId = 3)
    {
        Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment,arguments,category,description) "
                     "VALUES(?,?,?,?,?,?,?);",
                     {qint64(TableId), ToDoId, FileName, Attachment, QString("-x"), QString("Docs"),
                      QString("About\r\nit")});
        return Db().GetLastInsertRowID();
    }

    // Makes every Action ("INSERT", "UPDATE", "DELETE") on Table fail for
    // the rows matched by When (over NEW or OLD).
    void FailOn(const QString& Action, const QString& Table, const QString& When)
    {
        static int n = 0;
        Db().ExecSQL(QString("CREATE TRIGGER fail%1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                         .arg(++n)
                         .arg(Action, Table, When));
    }

    bool Exists(const QString& Attachment) const { return QFile::exists(AttDir + Attachment); }

    // Runs Action (which shows a dialog of type D modally); Fill gets the
    // dialog once it is shown and closes it.
    template <typename D>
    bool WhenShown(const std::function<void(D&)>& Fill, const std::function<void()>& Action)
    {
        return hvmtest::WhenShown<D>(Fill, Action);
    }

    hvmtest::TempDir Tmp;
    QString AttDir;

private:
    TSettings m_Saved;
};
