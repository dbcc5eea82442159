/*
 * Gives each test a fresh main database and default settings, then lets it add rows and query the
 * persons list. SetUp opens the database inside Tmp and creates the tables; the Add methods insert
 * rows and return the new ids, which AddRole takes to link a person to a project. Search builds a
 * request and Names runs it through QueryPersonsList.
 */
#pragma once
// A main database in a temporary folder with the program's tables, and
// persons, roles and attached files added through bound parameters.
#include "contacts/persons.h"
#include "contacts/persroles.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"

#include "common/testutil.h"

#include <QDir>

#include <gtest/gtest.h>

namespace contactstest {

// Filled in member order: TPerson{"Maier", "Anna"} sets Name and FirstName and leaves the rest
// empty with Gender 0.
struct TPerson {
    QString Name, FirstName, MidName, Alias;
    qint64 Gender = 0;
    QString PrivEMail, WorkEMail, Comment, WorkFirm;
};

class PersonsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database and Settings are global, so whatever an earlier test left is closed and
        // reset here.
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        // A failed assertion in SetUp makes gtest skip the test body; TearDown still runs.
        ASSERT_TRUE(CreateProjectsTable() && CreatePersonsTable() && CreatePersRoleTable()
                    && CreateFilesTable(*MainDatabase));
        Settings = TSettings();
    }
    void TearDown() override
    {
        // Closed here because Tmp, a member, deletes its folder only after TearDown.
        CloseDatabase();
        Settings = TSettings();
    }
    TSQLiteDatabase& Db() { return *MainDatabase; }

    qint64 AddPerson(const TPerson& P)
    {
        Db().ExecSQL(QStringLiteral("INSERT INTO persons(name,firstname,midname,alias,gender,privemail,workemail,"
                                    "comment,workfirm) VALUES(?,?,?,?,?,?,?,?,?);"),
                     {P.Name, P.FirstName, P.MidName, P.Alias, P.Gender, P.PrivEMail, P.WorkEMail, P.Comment,
                      P.WorkFirm});
        // Must follow its insert directly, since another insert would change the id.
        return Db().GetLastInsertRowID();
    }
    qint64 AddProject(const QString& Name)
    {
        Db().ExecSQL(QStringLiteral("INSERT INTO projects(name) VALUES(?);"), {Name});
        return Db().GetLastInsertRowID();
    }
    qint64 AddRole(qint64 Project, qint64 Person, const QString& Role, const QString& Description = {})
    {
        Db().ExecSQL(QStringLiteral("INSERT INTO persrole(projectid,personid,role,description) VALUES(?,?,?,?);"),
                     {Project, Person, Role, Description});
        return Db().GetLastInsertRowID();
    }
    qint64 Count(const QString& Sql, const TSqlParams& Params = {})
    {
        // Reads the first column of the first row, so Sql should return one, as SELECT COUNT(*)
        // does.
        return Db().GetTable(Sql, Params)->FieldAsInteger(0);
    }
    // Every row of the three tables and the schema objects, to prove that a
    // query changed nothing.
    QString Snapshot()
    {
        // Covers ids, person names, roles and schema names; a change to another column, such as
        // comment, does not show.
        QString s;
        for (const char* q : {"SELECT group_concat(id || ':' || name, ';') FROM persons;",
                              "SELECT group_concat(id || ':' || personid || ':' || role, ';') FROM persrole;",
                              "SELECT group_concat(id, ';') FROM files;",
                              "SELECT group_concat(name, ';') FROM sqlite_master;"})
            s += Db().GetTable(QString::fromLatin1(q))->FieldText(0) + QStringLiteral(" # ");
        return s;
    }

    // The family names of the list for a search, in list order.
    QStringList Names(const TPersonsListRequest& R)
    {
        QStringList names;
        for (const TPersonRow& row : QueryPersonsList(Db(), R).Rows)
            names << row.Name;
        return names;
    }
    QStringList Search(const QString& Text, TPersonsFieldSet Fields = TPersonsFieldSet::TextFields,
                       const QString& Role = {})
    {
        TPersonsListRequest r;
        r.Filter = PersonsSearchFilter(Text, Fields);
        r.RoleFilter = Role;
        r.SortOrder = PersonsDefaultSortOrder();
        return Names(r);
    }

    hvmtest::TempDir Tmp;
};

} // namespace contactstest
