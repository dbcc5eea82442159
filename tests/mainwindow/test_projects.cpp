/*
 * Tests the project functions against an SQLite database that is opened in a temporary directory
 * before a test and closed after it, with a folder for attached copies beside it. The tests fill
 * the tables through the fixture's helpers or plain SQL, call the function in question, then query
 * the rows and look at the disk to see what changed. They reach the database through the global
 * MainDatabase, so tests on this fixture cannot overlap within one process. Reading, writing,
 * naming, renaming, cascading deletes and the stopwatch warning are covered this way, while the
 * texts of the info panel are checked without a database.
 */
#include "mainwindow/projects.h"

#include "core/language.h"
#include "core/schema.h"
#include "core/sqlitedb.h"

#include "common/testutil.h"
#include "qtprint.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class Projects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language table is global, so it is emptied to keep strings loaded earlier in the
        // process from affecting the texts compared below.
        LangStrings.clear();
        // A failed ASSERT here makes gtest skip the test body, which would otherwise dereference
        // MainDatabase through Db(). TearDown still runs in that case.
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        for (const char* T : {"state", "projects", "versions", "files", "persrole", "todo", "persons",
                              "customers", "licenses"})
            ASSERT_TRUE(CreateSchemaTable(*MainDatabase, QLatin1String(T)));
        // The trailing slash matters: the tests append bare file names directly to this path.
        Attachments = Tmp.Path() + "/Attachments/";
        QDir().mkpath(Attachments);
    }
    void TearDown() override { CloseDatabase(); }

    // Valid from the successful open in SetUp until TearDown, as the pointer is not checked here.
    TSQLiteDatabase& Db() { return *MainDatabase; }

    qint64 Add(const QString& Name) { return InsertProject(Db(), Name, QString()); }

    // Takes the first column of the first row, which suits COUNT(*) queries because they return
    // exactly one row even when nothing matches.
    qint64 Count(const QString& Sql, const TSqlParams& Params = {})
    {
        const auto T = Db().GetTable(Sql, Params);
        return T->FieldAsInteger(0);
    }

    // As a member it is destroyed after TearDown has run, so the database is closed before its
    // directory object goes away.
    hvmtest::TempDir Tmp;
    QString Attachments;
};

} // namespace

TEST_F(Projects, RowRoundTripWritesAllFifteenColumnsAndNothingElse)
{
    const qint64 A = Add("Alpha");
    const qint64 B = Add("Beta");
    TProjectRow Row;
    ASSERT_TRUE(ReadProjectRow(Db(), "Alpha", Row));
    EXPECT_EQ(Row.Id, A);
    EXPECT_EQ(Row.Title, "Alpha");
    EXPECT_EQ(Row.WorkTime, 0);

    // The quote, dollar sign, markup, line breaks and umlauts in these values would come back
    // altered if the write pasted them into SQL unescaped or mangled their encoding.
    Row.Title = "It's $5 <b>x</b>";
    Row.Edition = "Pro";
    Row.Type = "Freeware";
    Row.Version = "1.2.3";
    Row.WorkTime = 125;
    Row.WorkTimeStart = 1700000000;
    Row.Language = "Deutsch\r\nEnglish";
    Row.IconFile = "/icons/a.ico";
    Row.PrjFile = "%PRJPATH%/a.pro";
    Row.PrjPath = "/src/alpha";
    Row.PrjPrgFile = "/bin/alpha";
    Row.ProgLang = "C++";
    Row.UserDef = "Web=https://example.org\r\nLizenz=";
    Row.Description = QString::fromUtf8("Zwei\r\nZeilen äöü");
    Row.Notes = "notes text";
    // No row has this name, yet the values are found under "Alpha" afterwards, so the write must
    // neither store Name nor use it to locate the row.
    Row.Name = "ignored by the update";
    WriteProjectRow(Db(), Row);

    TProjectRow Back;
    ASSERT_TRUE(ReadProjectRow(Db(), "Alpha", Back));
    Row.Name = "Alpha";
    EXPECT_EQ(Back.Title, Row.Title);
    EXPECT_EQ(Back.Edition, Row.Edition);
    EXPECT_EQ(Back.Type, Row.Type);
    EXPECT_EQ(Back.Version, Row.Version);
    EXPECT_EQ(Back.WorkTime, 125);
    EXPECT_EQ(Back.WorkTimeStart, 1700000000);
    EXPECT_EQ(Back.Language, Row.Language);
    EXPECT_EQ(Back.IconFile, Row.IconFile);
    EXPECT_EQ(Back.PrjFile, Row.PrjFile);
    EXPECT_EQ(Back.PrjPath, Row.PrjPath);
    EXPECT_EQ(Back.PrjPrgFile, Row.PrjPrgFile);
    EXPECT_EQ(Back.ProgLang, Row.ProgLang);
    EXPECT_EQ(Back.UserDef, Row.UserDef);
    EXPECT_EQ(Back.Description, Row.Description);
    EXPECT_EQ(Back.Notes, Row.Notes);
    EXPECT_EQ(Back.Name, "Alpha");

    // Stored in the program's text encoding, so older readers see the same bytes.
    const auto Raw = Db().GetTable("SELECT title FROM projects WHERE id = ?;", {A});
    EXPECT_EQ(Raw->FieldText(0), EncodeSqlText(Row.Title));

    // An update without a proper WHERE clause would have overwritten this second row as well.
    TProjectRow Other;
    ASSERT_TRUE(ReadProjectRow(Db(), "Beta", Other));
    EXPECT_EQ(Other.Id, B);
    EXPECT_EQ(Other.Title, "Beta");
    EXPECT_EQ(Other.Version, "");
}

TEST_F(Projects, ReadOfAMissingNameFillsNothing)
{
    Add("Alpha");
    TProjectRow Row;
    // A preset value shows that a failed read leaves the caller's row as it was instead of
    // clearing it.
    Row.Title = "untouched";
    EXPECT_FALSE(ReadProjectRow(Db(), "alpha", Row));   // names compare exactly
    EXPECT_FALSE(ReadProjectRow(Db(), "Gamma", Row));
    EXPECT_EQ(Row.Title, "untouched");
    EXPECT_EQ(Row.Id, -1);
}

TEST_F(Projects, NewProjectsGetTheFirstFreeNumberAndAnEmptyRecord)
{
    EXPECT_EQ(UniqueProjectName(Db(), "Neues Projekt"), "Neues Projekt 1");
    Add("Neues Projekt 1");
    Add("Neues Projekt 3");
    // With 1 and 3 taken the result is 2: the gap is filled, rather than counting on from the
    // highest number to 4.
    EXPECT_EQ(UniqueProjectName(Db(), "Neues Projekt"), "Neues Projekt 2");
    EXPECT_TRUE(ProjectNameExists(Db(), "Neues Projekt 3"));
    EXPECT_FALSE(ProjectNameExists(Db(), "neues projekt 3"));

    const qint64 Id = InsertProject(Db(), "It's new", "Lizenz=");
    // Queried directly because a TProjectRow hides the difference between NULL and zero: a new
    // project's worktime is NULL here, while ReadProjectRow reports it as 0.
    const auto T = Db().GetTable("SELECT name, title, userdef, worktime, worktimestart, prjprgfile, notes "
                                 "FROM projects WHERE id = ?;",
                                 {Id});
    ASSERT_EQ(T->RowCount(), 1);
    EXPECT_EQ(T->FieldAsString(0), "It's new");
    EXPECT_EQ(T->FieldAsString(1), "It's new");
    EXPECT_EQ(T->FieldAsString(2), "Lizenz=");
    EXPECT_TRUE(T->IsNull(3));
    EXPECT_TRUE(T->IsNull(4));
    EXPECT_TRUE(T->IsNull(5));
    EXPECT_FALSE(T->IsNull(6));
    EXPECT_THROW(InsertProject(Db(), "It's new", ""), ESQLiteException);   // unique names
}

TEST_F(Projects, PredefinedNamesLoseTheirEqualsSigns)
{
    QStringList List{"Lizenz", "Web=Seite"};
    // The equals sign separates a name from its value in this text, so "Web=Seite" becomes
    // "WebSeite" before its own "=" is added. Entries are joined by CRLF with none at the end, and
    // the caller's list is changed in place to the cleaned names.
    EXPECT_EQ(PreDefUserDefText(List), "Lizenz=\r\nWebSeite=");
    EXPECT_EQ(List, QStringList({"Lizenz", "WebSeite"}));
    QStringList Empty;
    EXPECT_EQ(PreDefUserDefText(Empty), "");
}

TEST_F(Projects, RenameRefusesTakenNamesAndAllowsCaseChanges)
{
    Add("Alpha");
    Add("Beta");
    // Renaming a project to its present name succeeds, so its own row must not count as a taken
    // name.
    QString Same = "Alpha";
    EXPECT_TRUE(RenameProject(Db(), "Alpha", Same));

    QString Taken = "Beta";
    EXPECT_FALSE(RenameProject(Db(), "Alpha", Taken));
    // On refusal the new name, passed by reference, is set back to the old one, so the caller can
    // go on showing the argument.
    EXPECT_EQ(Taken, "Alpha");
    EXPECT_TRUE(ProjectNameExists(Db(), "Alpha"));

    QString Case = "ALPHA";
    EXPECT_TRUE(RenameProject(Db(), "Alpha", Case));
    EXPECT_TRUE(ProjectNameExists(Db(), "ALPHA"));
    EXPECT_FALSE(ProjectNameExists(Db(), "Alpha"));
    EXPECT_EQ(ProjectNames(Db()), QStringList({"ALPHA", "Beta"}));
}

// When the check for a taken name cannot run but the rename itself goes
// through, the result says so: the tree must follow the row, or the node
// would name a project that no longer exists.
TEST_F(Projects, RenameResultFollowsTheRowWhenOnlyTheCheckFails)
{
    Add("Alpha");
    Add("Beta");
    // SQLite asks this callback while preparing a statement. Denying SQLITE_SELECT stops queries,
    // but a plain UPDATE raises other action codes and still goes through.
    const auto DenySelect = [](void*, int Action, const char*, const char*, const char*, const char*) {
        return Action == SQLITE_SELECT ? SQLITE_DENY : SQLITE_OK;
    };
    sqlite3_set_authorizer(Db().Handle(), DenySelect, nullptr);
    QString NewName = "Gamma";
    const bool Renamed = RenameProject(Db(), "Alpha", NewName);
    QString Taken = "Beta";
    const bool TakenRenamed = RenameProject(Db(), "Gamma", Taken);
    // The authorizer has to go before ProjectNames below, which needs to read. Keeping both
    // results in variables lets the checks wait until then.
    sqlite3_set_authorizer(Db().Handle(), nullptr, nullptr);

    EXPECT_TRUE(Renamed);
    EXPECT_FALSE(TakenRenamed);   // the unique name refuses it
    EXPECT_EQ(ProjectNames(Db()), QStringList({"Beta", "Gamma"}));
}

namespace {

// A project with two of everything: attached files (one a copy), persons'
// roles, versions with a copy each, to-dos with a copy each.
struct TOwned {
    qint64 Id = -1;
    // Bare file names, relative to the attachments folder.
    QStringList Copies;
};

} // namespace

TEST_F(Projects, DeleteCascadeRemovesEverythingOfTheProjectAndNothingElse)
{
    auto Populate = [&](const QString& Name) {
        TOwned O;
        O.Id = Add(Name);
        // Creates a real file together with the row that names it. The table id says what the row
        // id refers to: 1 a project, 2 a version, 3 a to-do.
        auto Copy = [&](int TableId, qint64 RowId, const QString& File) {
            // ASSERT needs a function returning void and leaves just this inner lambda, so
            // Populate, which returns a value, could not use it directly.
            ASSERT_TRUE(hvmtest::WriteAll(Attachments + File, "data"));
            Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(?,?,?,?);",
                         {qint64(TableId), RowId, QString("orig.txt"), File});
            O.Copies << File;
        };
        // An empty attachment marks a linked file: there is a row to delete but no copy on disk.
        Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(1,?,'/a/link.txt','');",
                     {O.Id});
        Copy(1, O.Id, Name + "-prj1.txt");
        for (int i = 0; i < 2; ++i) {
            Db().ExecSQL("INSERT INTO persrole(projectid,personid,role) VALUES(?,1,'Dev');", {O.Id});
            Db().ExecSQL("INSERT INTO versions(projectid,version) VALUES(?,'1.0');", {O.Id});
            // The row id is read before Copy runs, since the insert into files inside Copy would
            // replace it with the id of the new file row.
            Copy(2, Db().GetLastInsertRowID(), Name + "-ver" + QString::number(i) + ".txt");
            Db().ExecSQL("INSERT INTO todo(projectid,title) VALUES(?,'Do');", {O.Id});
            Copy(3, Db().GetLastInsertRowID(), Name + "-todo" + QString::number(i) + ".txt");
        }
        return O;
    };
    const TOwned A = Populate("A");
    const TOwned B = Populate("B");
    // Rows of persons and customers (tables 4, 5) whose ids equal A's.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(4,?,'p.txt','');", {A.Id});

    ASSERT_TRUE(DeleteProjectByName(Db(), "A", Attachments));

    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE id = ?;", {A.Id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM persrole WHERE projectid = ?;", {A.Id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE projectid = ?;", {A.Id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE projectid = ?;", {A.Id}), 0);
    // Files of versions and to-dos can't be traced through their deleted parents any more, so they
    // are found by the name prefix. The linked file has no attachment name and is covered by the
    // next check.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid IN (1,2,3) AND attachment LIKE 'A-%';"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 1 AND tablerowid = ?;", {A.Id}), 0);
    for (const QString& C : A.Copies)
        EXPECT_FALSE(QFileInfo::exists(Attachments + C)) << qPrintable(C);

    // B keeps everything, and so does the person's file.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE id = ?;", {B.Id}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM persrole WHERE projectid = ?;", {B.Id}), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE projectid = ?;", {B.Id}), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE projectid = ?;", {B.Id}), 2);
    // One copy for the project, two for versions and two for to-dos make five; the linked file
    // does not match the pattern.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE attachment LIKE 'B-%';"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 4;"), 1);
    for (const QString& C : B.Copies)
        EXPECT_TRUE(QFileInfo::exists(Attachments + C)) << qPrintable(C);

    // A project that no longer exists is deleted at once.
    EXPECT_TRUE(DeleteProjectByName(Db(), "A", Attachments));
}

TEST_F(Projects, DeleteLeavesCopiesOutsideTheFolderOrStillNamedAlone)
{
    const qint64 A = Add("A");
    const qint64 B = Add("B");
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("outside.txt"), "keep"));
    ASSERT_TRUE(hvmtest::WriteAll(Attachments + "shared.txt", "keep"));
    // Attachments lies directly inside the temporary directory, so this name leads to outside.txt
    // one level up, and ".." in the next row to that directory itself.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(1,?,'x','../outside.txt');", {A});
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(1,?,'x','..');", {A});
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(1,?,'x','shared.txt');", {A});
    // B still names the same copy, so deleting A must leave the file on disk.
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(1,?,'x','shared.txt');", {B});

    ASSERT_TRUE(DeleteProjectByName(Db(), "A", Attachments));
    EXPECT_TRUE(QFileInfo::exists(Tmp.File("outside.txt")));
    EXPECT_TRUE(QFileInfo::exists(Attachments + "shared.txt"));
    EXPECT_TRUE(QFileInfo(Attachments).isDir());
    // The rows of A go even where their copies stay.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid = ?;", {A}), 0);
}

TEST_F(Projects, AFailedCascadeChangesNothing)
{
    const qint64 A = Add("A");
    ASSERT_TRUE(hvmtest::WriteAll(Attachments + "a.txt", "data"));
    Db().ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(1,?,'a.txt','a.txt');", {A});
    Db().ExecSQL("INSERT INTO persrole(projectid,personid) VALUES(?,1);", {A});
    // A missing table makes one step of the cascade fail after others ran.
    Db().ExecSQL("DROP TABLE todo;");

    EXPECT_FALSE(DeleteProjectByName(Db(), "A", Attachments));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE id = ?;", {A}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid = ?;", {A}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM persrole WHERE projectid = ?;", {A}), 1);
    // A rollback restores rows but not files, so copies may be removed only once the database part
    // has succeeded.
    EXPECT_TRUE(QFileInfo::exists(Attachments + "a.txt"));
    // No transaction is left open.
    EXPECT_NO_THROW(Db().ExecSQL("BEGIN IMMEDIATE TRANSACTION;"));
    // Ends the transaction begun by the check above; SQLite refuses a BEGIN inside an open
    // transaction, which is how a leftover one would show.
    Db().ExecSQL("END TRANSACTION;");
}

TEST_F(Projects, StopwatchWarningListsTenNamesAndTheTotal)
{
    QString Names;
    EXPECT_EQ(RunningStopwatchProjects(Db(), Names), 0);
    EXPECT_EQ(Names, "");

    for (int i = 1; i <= 12; ++i) {
        // Padding to two digits makes alphabetical and numeric order agree; unpadded, P10 would
        // sort before P2.
        const qint64 Id = Add(QString("P%1").arg(i, 2, 10, QLatin1Char('0')));
        Db().ExecSQL("UPDATE projects SET worktimestart = ? WHERE id = ?;", {qint64(1700000000 + i), Id});
    }
    Db().ExecSQL("UPDATE projects SET worktimestart = 1 WHERE name = 'P12';");   // 1 is no running stopwatch
    Add("Idle");
    // Twelve were started and P12 was set back to 1, which leaves 11. Idle has a NULL start and is
    // not counted.
    EXPECT_EQ(RunningStopwatchProjects(Db(), Names), 11);
    // The total counts all 11, but the list stops after ten names and a line of dots stands for
    // P11.
    EXPECT_EQ(Names, "P01\r\nP02\r\nP03\r\nP04\r\nP05\r\nP06\r\nP07\r\nP08\r\nP09\r\nP10\r\n...\r\n");
    const QString Text = WorkTimeAlertText(11, Names);
    EXPECT_TRUE(Text.startsWith("Für 11 Projekte ist die Arbeitszeiterfassung noch aktiv:\r\n\r\nP01\r\n"));
    EXPECT_TRUE(Text.contains("P10\r\n...\r\n\r\nDie Erfassung"));
    EXPECT_TRUE(Text.endsWith("dennoch beenden?"));

    // For a single project the name goes into the sentence itself, so the line break that ends
    // "Tool\r\n" has to be dropped.
    EXPECT_EQ(WorkTimeAlertText(1, "Tool\r\n"),
              QString::fromUtf8("Für das Projekt \"Tool\" ist die Arbeitszeiterfassung noch aktiv.\r\n\r\n"
                                "Die Erfassung der Arbeitszeit wird nach dem Beenden fortgesetzt.\r\n\r\n"
                                "Möchten Sie Halvorn Manager dennoch beenden?"));
}

// Uses no fixture, as these functions work on strings alone.
TEST(ProjectInfo, NameAndDescriptionLines)
{
    struct TCase {
        const char *Title, *Edition, *Version, *Type, *Expected;
    };
    // The space after the title stays even when the version is empty, hence "Tool " and the two
    // spaces in "A & B  - x". Edition brackets and the dash before the type appear only when those
    // fields are filled.
    const TCase Cases[] = {
        {"Tool", "", "1.0", "Freeware", "Tool 1.0 - Freeware"},
        {"Tool", "", "", "", "Tool "},
        {"Tool", "Pro", "2", "", "Tool (Pro) 2"},
        {"A & B", "", "", "x", "A & B  - x"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ProjectInfoNameText(C.Title, C.Edition, C.Version, C.Type), QString(C.Expected));
    // CRLF and a lone LF each turn into one space, so the description fits on one line.
    EXPECT_EQ(ProjectInfoDescText("one\r\ntwo\nthree"), "one two three");
    // Long descriptions are cut: 300 characters come back as 250.
    EXPECT_EQ(ProjectInfoDescText(QString(300, 'x')).size(), 250);
}
