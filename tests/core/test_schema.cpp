#include "core/schema.h"
#include "core/sqlitedb.h"

#include "common/testutil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The name serves as the failure label and also goes into queries and SchemaColumns, so it must
// match the real table name. std::function lets lambdas and plain functions share one list.
struct TCreator {
    const char* table;
    std::function<bool()> create;
};

// The creators in the order the start-up runs them.
std::vector<TCreator> MainCreators()
{
    // The lambdas dereference MainDatabase when they are called, not when the list is built. The
    // list may therefore be made early, but the database must be open before create runs.
    return {
        {"state", [] { return CreateStateTable(*MainDatabase); }},
        {"projects", CreateProjectsTable},
        {"versions", CreateVersionsTable},
        {"files", [] { return CreateFilesTable(*MainDatabase); }},
        {"persrole", CreatePersRoleTable},
        {"todo", CreateToDoTable},
        {"persons", CreatePersonsTable},
        {"customers", CreateCustomersTable},
        {"licenses", CreateLicensesTable},
    };
}

// "state" and "files" exist in both databases, which is why their creators take the database as an
// argument.
std::vector<TCreator> SnippetsCreators()
{
    return {
        {"state", [] { return CreateStateTable(*SnippetsDatabase); }},
        {"folders", CreateFoldersTable},
        {"snippets", CreateSnippetsTable},
        {"files", [] { return CreateFilesTable(*SnippetsDatabase); }},
    };
}

// name -> sql of every table in sqlite_master, sorted by name.
QStringList MasterRows(TSQLiteDatabase& Db)
{
    QStringList rows;
    // The fixed order lets two snapshots be compared as plain lists.
    const auto t = Db.GetTable("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name;");
    for (; !t->Eof(); t->Next())
        rows << t->FieldByName("name") + " = " + t->FieldByName("sql");
    return rows;
}

// Returns one entry per column in declaration order, with Field choosing what to read, such as
// "name" or "type". SQLite reports no rows for an unknown table, so the list is then empty.
QStringList TableInfo(TSQLiteDatabase& Db, const QString& Table, const char* Field)
{
    QStringList values;
    const auto t = Db.GetTable("PRAGMA table_info(" + Table + ");");
    for (; !t->Eof(); t->Next())
        values << t->FieldByName(Field);
    return values;
}

class Schema : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a usable
    // directory.
    void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }
    void TearDown() override
    {
        // Runs before m_dir is destroyed, so the connections are gone before the directory object
        // is.
        CloseDatabase();
        CloseSnippetsDatabase();
    }
    QString MainFile() const { return m_dir.File("Halvorn.db"); }
    QString SnippetsFile() const { return m_dir.File("Snippets.db"); }
    // Must keep returning void, because ASSERT_TRUE leaves the function with a plain return.
    void OpenAndCreateAll()
    {
        ASSERT_TRUE(OpenDatabase(MainFile()));
        for (const TCreator& c : MainCreators())
            ASSERT_TRUE(c.create()) << c.table;
        ASSERT_TRUE(OpenSnippetsDatabase(SnippetsFile()));
        for (const TCreator& c : SnippetsCreators())
            ASSERT_TRUE(c.create()) << c.table;
    }

    hvmtest::TempDir m_dir;
};

TEST(SchemaText, CreateStatementsAndColumns)
{
    EXPECT_EQ(SchemaCreateSQL("state"),
              "CREATE TABLE IF NOT EXISTS state (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT,"
              "value INTEGER,success INTEGER,version VARCHAR(19));");
    EXPECT_EQ(SchemaCreateSQL("folders"),
              "CREATE TABLE IF NOT EXISTS folders (id INTEGER PRIMARY KEY AUTOINCREMENT,parentid INTEGER,"
              "name TEXT,recentsyntax TEXT);");
    EXPECT_EQ(SchemaCreateSQL("files"),
              "CREATE TABLE IF NOT EXISTS files (id INTEGER PRIMARY KEY AUTOINCREMENT,tableid BYTE,"
              "tablerowid INTEGER,filename TEXT,attachment TEXT,arguments TEXT,category VARCHAR(64),"
              "description TEXT);");
    EXPECT_TRUE(SchemaCreateSQL("projects").startsWith(
        "CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name VARCHAR(64) UNIQUE,"
        "title VARCHAR(128),"));
    EXPECT_EQ(SchemaCreateSQL("nosuch"), "");

    // Column counts including id.
    struct Case { const char* table; int columns; const char* last; };
    const Case cases[] = {
        {"state", 5, "version"}, {"projects", 17, "notes"}, {"versions", 6, "description"},
        {"files", 8, "description"}, {"persrole", 5, "description"}, {"todo", 17, "changelog"},
        {"persons", 36, "workwebsite"}, {"customers", 28, "regdata"}, {"licenses", 19, "licfiledata"},
        {"folders", 4, "recentsyntax"}, {"snippets", 10, "misc"},
    };
    for (const Case& c : cases) {
        QStringList cols = SchemaColumns(c.table);
        // The fatal check comes first so that first() and last() are never called on an empty
        // list.
        ASSERT_EQ(cols.size(), c.columns) << c.table;
        EXPECT_EQ(cols.first(), "id");
        EXPECT_EQ(cols.last(), c.last) << c.table;
        // removeDuplicates() edits the list and returns how many entries it dropped, so it comes
        // after the other checks; 0 means all names are distinct.
        EXPECT_EQ(cols.removeDuplicates(), 0) << c.table;
    }
    // Table names are looked up without regard to case.
    EXPECT_EQ(SchemaColumns("TODO"), SchemaColumns("todo"));
    EXPECT_TRUE(SchemaColumns("nosuch").isEmpty());
    // Indexes count from id at 0, so mid(9, 2) covers columns 9 and 10. This pins the order in the
    // middle of the list, which the count and last name would not catch.
    EXPECT_EQ(SchemaColumns("persons").mid(9, 2), QStringList({"comment", "privstate"}));
    EXPECT_EQ(SchemaColumns("persons").at(22), "workfirm");
}

TEST_F(Schema, FreshFilesGetEveryTableEmptyAndExactlyAsDefined)
{
    OpenAndCreateAll();
    EXPECT_TRUE(QFileInfo::exists(MainFile()));
    EXPECT_TRUE(QFileInfo::exists(SnippetsFile()));

    // Stored schema text: SQLite keeps the statement without "IF NOT EXISTS"
    // and the closing semicolon.
    const auto state = MainDatabase->GetTable("SELECT sql FROM sqlite_master WHERE name = 'state';");
    EXPECT_EQ(state->FieldByName("sql"),
              "CREATE TABLE state (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT,value INTEGER,"
              "success INTEGER,version VARCHAR(19))");

    // The pointers are borrowed from the shared databases, which must stay open while the loop
    // runs.
    struct DbCase { TSQLiteDatabase* db; std::vector<TCreator> creators; };
    const DbCase dbs[] = {{MainDatabase.get(), MainCreators()}, {SnippetsDatabase.get(), SnippetsCreators()}};
    for (const DbCase& d : dbs) {
        for (const TCreator& c : d.creators) {
            // List equality checks the order of the columns as well as their names.
            EXPECT_EQ(TableInfo(*d.db, c.table, "name"), SchemaColumns(c.table)) << c.table;
            // COUNT(*) yields a row even for an empty table, so field 0 can be read without an Eof
            // check.
            EXPECT_EQ(d.db->GetTable(QString("SELECT COUNT(*) FROM ") + c.table + ";")->FieldAsInteger(0), 0)
                << c.table;
        }
    }
    // Declared types that decide how values read back.
    const QStringList fileTypes = TableInfo(*SnippetsDatabase, "files", "type");
    EXPECT_EQ(fileTypes.mid(0, 3), QStringList({"INTEGER", "BYTE", "INTEGER"}));
    EXPECT_EQ(TableInfo(*MainDatabase, "projects", "type").at(1), "VARCHAR(64)");
    // Only the main database has the main tables.
    EXPECT_FALSE(SnippetsDatabase->TableExists("projects"));
    EXPECT_FALSE(MainDatabase->TableExists("snippets"));

    // The projects name is unique.
    MainDatabase->ExecSQL("INSERT INTO projects(name) VALUES('p');");
    EXPECT_THROW(MainDatabase->ExecSQL("INSERT INTO projects(name) VALUES('p');"), ESQLiteException);
}

TEST_F(Schema, SecondStartFindsTablesAndChangesNothing)
{
    OpenAndCreateAll();
    // This row would be lost if the second start dropped and rebuilt the table.
    MainDatabase->ExecSQL("INSERT INTO todo(title) VALUES('keep');");
    const QStringList mainBefore = MasterRows(*MainDatabase);
    const QStringList snippetsBefore = MasterRows(*SnippetsDatabase);
    CloseDatabase();
    CloseSnippetsDatabase();
    EXPECT_EQ(MainDatabase, nullptr);
    EXPECT_EQ(SnippetsDatabase, nullptr);

    OpenAndCreateAll();
    EXPECT_EQ(MasterRows(*MainDatabase), mainBefore);
    EXPECT_EQ(MasterRows(*SnippetsDatabase), snippetsBefore);
    EXPECT_EQ(MainDatabase->GetTable("SELECT title FROM todo;")->FieldByName("title"), "keep");
    // Calling a creator again right away also succeeds.
    EXPECT_TRUE(CreateToDoTable());
    EXPECT_TRUE(CreateStateTable(*SnippetsDatabase));
}

TEST_F(Schema, ExistingTableInOtherCaseIsLeftAlone)
{
    {
        // An older file: PROJECTS in upper case and without newer columns.
        TSQLiteDatabase old(MainFile());
        // SQLite matches table names without regard to case, so this table occupies the name
        // "projects". The enclosing block closes the connection before the shared one opens.
        old.ExecSQL("CREATE TABLE PROJECTS (id INTEGER PRIMARY KEY AUTOINCREMENT,name VARCHAR(64) UNIQUE);");
    }
    ASSERT_TRUE(OpenDatabase(MainFile()));
    // Plants a known result: a creator that ran a statement would replace it, which the pointer
    // comparison below detects.
    MainQuery = MainDatabase->GetTable("SELECT 1 AS marker;");
    const TSQLiteTable* before = MainQuery.get();
    EXPECT_TRUE(CreateProjectsTable());
    EXPECT_EQ(MainQuery.get(), before);          // nothing was run
    EXPECT_EQ(MainQuery->RowCount(), 1);
    // Still two columns, so the creator does not upgrade an existing table.
    EXPECT_EQ(TableInfo(*MainDatabase, "projects", "name"), QStringList({"id", "name"}));

    // A missing table is created and its statement replaces the shared result.
    EXPECT_TRUE(CreateVersionsTable());
    ASSERT_NE(MainQuery, nullptr);
    // CREATE TABLE returns neither rows nor columns, which tells its result from the one-row
    // marker.
    EXPECT_EQ(MainQuery->RowCount(), 0);
    EXPECT_EQ(MainQuery->ColumnCount(), 0);
    EXPECT_TRUE(MainDatabase->TableExists("versions"));
}

TEST_F(Schema, CreatorsReportFailure)
{
    // No database open.
    EXPECT_FALSE(CreateProjectsTable());
    EXPECT_FALSE(CreateSnippetsTable());

    ASSERT_TRUE(OpenDatabase(MainFile()));
    // The database is open here, so the failure comes from the table name having no definition.
    EXPECT_FALSE(CreateSchemaTable(*MainDatabase, "nosuch"));

    // Another connection holds the file locked: the creator fails, no throw.
    TSQLiteDatabase other(MainFile());
    other.ExecSQL("BEGIN EXCLUSIVE TRANSACTION;");
    EXPECT_FALSE(CreateToDoTable());
    EXPECT_FALSE(CreateStateTable(*MainDatabase));
    other.ExecSQL("END TRANSACTION;");
    // The same call succeeds once the lock is released, so the earlier failure leaves the
    // connection usable.
    EXPECT_TRUE(CreateToDoTable());

    // A database that is neither of the two shared ones works too.
    TSQLiteDatabase loose(m_dir.File("loose.db"));
    EXPECT_TRUE(CreateFilesTable(loose));
    EXPECT_TRUE(loose.TableExists("files"));
}

TEST_F(Schema, OpenFailureKeepsThePreviousDatabase)
{
    ASSERT_TRUE(OpenDatabase(MainFile()));
    TSQLiteDatabase* previous = MainDatabase.get();
    // SQLite can create a missing file but not missing folders, so this open fails.
    EXPECT_FALSE(OpenDatabase(m_dir.File("missing/folder/Halvorn.db")));
    EXPECT_EQ(MainDatabase.get(), previous);
    EXPECT_FALSE(OpenSnippetsDatabase(m_dir.File("missing/folder/Snippets.db")));
    EXPECT_EQ(SnippetsDatabase, nullptr);

    // Leaves a result in place to show that CloseDatabase drops it along with the connection.
    MainQuery = MainDatabase->GetTable("SELECT 1;");
    CloseDatabase();
    EXPECT_EQ(MainQuery, nullptr);
    EXPECT_EQ(MainDatabase, nullptr);
    CloseDatabase();   // nothing open: no effect
}

TEST_F(Schema, CloseAtExitVacuumsAndCloses)
{
    OpenAndCreateAll();
    const QString big(2000, QChar('x'));
    for (TSQLiteDatabase* db : {MainDatabase.get(), SnippetsDatabase.get()}) {
        db->ExecSQL("BEGIN EXCLUSIVE TRANSACTION;");
        // Writes 200 x 2000 = 400,000 characters per database, inside one transaction to avoid 200
        // separate commits.
        for (int i = 0; i < 200; ++i)
            db->ExecSQL("INSERT INTO files(description) VALUES(?);", {big});
        db->ExecSQL("END TRANSACTION;");
        // Deleting rows puts their pages on the free list; without auto-vacuum the file keeps its
        // size until VACUUM rewrites it.
        db->ExecSQL("DELETE FROM files;");
    }
    const qint64 mainSize = QFileInfo(MainFile()).size();
    const qint64 snippetsSize = QFileInfo(SnippetsFile()).size();
    SnippetsQuery = SnippetsDatabase->GetTable("SELECT 1;");

    CloseDatabasesAtExit();
    EXPECT_EQ(MainDatabase, nullptr);
    EXPECT_EQ(MainQuery, nullptr);
    EXPECT_EQ(SnippetsDatabase, nullptr);
    EXPECT_EQ(SnippetsQuery, nullptr);
    // With about 400,000 bytes of text gone, only nearly empty tables remain, so falling below a
    // quarter shows the free pages were really removed.
    EXPECT_LT(QFileInfo(MainFile()).size(), mainSize / 4);
    EXPECT_LT(QFileInfo(SnippetsFile()).size(), snippetsSize / 4);

    // A failing VACUUM (the file is locked) still closes, and a missing
    // snippets database is no error.
    ASSERT_TRUE(OpenDatabase(MainFile()));
    TSQLiteDatabase other(MainFile());
    other.ExecSQL("BEGIN EXCLUSIVE TRANSACTION;");
    CloseDatabasesAtExit();
    EXPECT_EQ(MainDatabase, nullptr);
    other.ExecSQL("END TRANSACTION;");
}

TEST_F(Schema, CloseAtExitLeavesAFileWithoutFreePagesAsItIs)
{
    OpenAndCreateAll();
    // Inserts only: 200 x 500 = 100,000 characters fill many pages, yet none is freed, so there is
    // nothing for VACUUM to reclaim.
    for (int i = 0; i < 200; ++i)
        MainDatabase->ExecSQL("INSERT INTO files(description) VALUES(?);", {QString(500, QChar('y'))});
    CloseDatabase();
    // Read after closing, so the snapshot holds everything the first session wrote and differences
    // can only come from the reopen and exit close.
    const QByteArray Before = hvmtest::ReadAll(MainFile());
    ASSERT_TRUE(OpenDatabase(MainFile()));
    CloseDatabasesAtExit();
    EXPECT_EQ(MainDatabase, nullptr);
    // Not rewritten: the same bytes, the file change counter included.
    EXPECT_EQ(hvmtest::ReadAll(MainFile()), Before);
}

TEST(SchemaPaths, IsAsciiPath)
{
    struct Case { QString path; bool ascii; };
    // The accepted range ends at 126: 127 is already refused, while an empty path, spaces, colons
    // and backslashes pass. The last case lies outside the 16-bit range, so QString stores it as
    // two surrogate units, both far above the limit.
    const Case cases[] = {
        {"", true},
        {"C:\\Program Files\\Halvorn 2\\Data: 1\\", true},
        {"/home/user/.local/share/Halvorn/", true},
        {QString("a") + QChar(126), true},
        {QString("a") + QChar(127), false},
        {QString::fromUtf8("C:\\Dokumente\\M\xC3\xBCller\\"), false},
        {QString::fromUtf8("/srv/\xE2\x82\xAC/"), false},
        {QString::fromUtf8("/srv/\xF0\x9F\x98\x80"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAsciiPath(c.path), c.ascii) << c.path.toStdString();
}

} // namespace
