// The to-do actions on a real database: id numbers, state, priority,
// progress and version changes, deletes with attached files, moves and
// copies between projects, and the show / hide like the selected entry
// filters.
#include "todo/todoactions.h"

#include "test_todoactions_fixture.h"

#include "todo/filtercompiler.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using hvmtest::ReadAll;

// Runs the to-do actions against a SQLite database built anew in a temporary folder for each
// fixture test, then compares raw cells, row counts and files on disk with fixed expectations.
// Rows are mostly set up with plain SQL through Entry, Insert and AddCopy, and read back through
// Cell and Row, which show the text as stored. Failures are provoked by triggers made with FailOn;
// they stay in force until the test ends, so every later step of that test runs under them. Entry
// fills in known values (priority 3, version 0.9, finish time 2000000), and an unchanged cell is
// recognised by these.
class ToDoActions : public TToDoDbTest {};

// ---------------------------------------------------------------------------
// Id numbers

TEST(ToDoIdNumber, NumberOverwritesTheEndOfTheTemplateOrFollowsIt)
{
    // With prefix set, the number is appended to the whole template; without it, the digits
    // replace as many characters at the template's end.
    struct Case { const char* templ; bool prefix; qint64 number; const char* expected; };
    // "#00000000" with 42 loses its last two characters and becomes "#00000042", while the prefix
    // form keeps all nine and grows to "#0000000042". A template no longer than the number
    // disappears completely, as "ABC" does with 123.
    const Case cases[] = {
        {"#00000000", false, 42, "#00000042"},
        {"#00000000", true, 42, "#0000000042"},
        {"#00000000", false, 123, "#00000123"},
        {"AB", false, 123, "123"},          // a template shorter than the number
        {"ABC", false, 123, "123"},
        {"", false, 7, "7"},
        {"T-", true, 0, "T-0"},
        {"#00000000", false, 0, "#00000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToDoIdNumber(c.templ, c.prefix, c.number), c.expected) << c.templ << " " << c.number;
}

TEST_F(ToDoActions, NextNumberIsTheHighestIdPlusOne)
{
    // An empty table starts the count at 1, which keeps it distinct from the 0 of a failed query
    // below.
    EXPECT_EQ(NextToDoNumber(Db()), 1);
    Insert("id,projectid,title", {qint64(41), qint64(1), QString("x")});
    Insert("id,projectid,title", {qint64(7), qint64(1), QString("y")});
    // The highest id counts, not the newest row or the number of rows: 7 was inserted after 41,
    // and the result is still 42.
    EXPECT_EQ(NextToDoNumber(Db()), 42);
    TToDo options;
    options.IdTemplate = "#00000000";
    options.IdPrefix = false;
    EXPECT_EQ(ProposedToDoIdNumber(Db(), options), "#00000042");
    options.IdPrefix = true;
    EXPECT_EQ(ProposedToDoIdNumber(Db(), options), "#0000000042");

    // A failing query gives the number 0.
    Db().ExecSQL("DROP TABLE todo;");
    EXPECT_EQ(NextToDoNumber(Db()), 0);
    options.IdPrefix = false;
    // The number 0 overwrites the last zero with a zero, so the proposal looks just like the
    // template.
    EXPECT_EQ(ProposedToDoIdNumber(Db(), options), "#00000000");
}

// ---------------------------------------------------------------------------
// Reading and writing one entry

TEST_F(ToDoActions, EntryRoundTripKeepsEveryColumn)
{
    // The numeric fields all hold different values, so two columns swapped in the write or the
    // read would show up.
    TToDoEntry e;
    e.ProjectId = 4;
    e.CreateTime = 1230116400;
    e.FinishTime = 1230202800;
    e.State = 3;
    e.Priority = 1;
    e.Category = "It's $5";
    e.Type = 2;
    e.Private = true;
    e.Title = "Title 'quoted'";
    e.IdNumber = "#00000001";
    e.AssignedBy = "Ann";
    e.AssignedTo = "Bob";
    e.Progress = 7;
    e.Version = "1.2.3";
    e.Description = "line 1\r\nline 2";
    e.Changelog = "log";
    const qint64 id = InsertToDoEntry(Db(), e);
    ASSERT_GT(id, 0);

    // Row does not decode, so these checks pin the stored form itself; a round trip alone would
    // miss an encoding error that the read undoes.
    const QMap<QString, QString> r = Row(id);
    EXPECT_EQ(r["projectid"], "4");
    EXPECT_EQ(r["createtime"], "1230116400");
    EXPECT_EQ(r["finishtime"], "1230202800");
    EXPECT_EQ(r["state"], "3");
    EXPECT_EQ(r["priority"], "1");
    // An apostrophe is stored as $SQ$ and a typed dollar sign as the character 1, so typed text
    // cannot be mistaken for the marker. The literal is in two parts because C++ would otherwise
    // take the 5 as another digit of the hex escape.
    EXPECT_EQ(r["category"], "It$SQ$s \x01" "5");   // the stored text form
    EXPECT_EQ(r["type"], "2");
    // True is stored as -1 and false as 0. The value 1 is not accepted when reading, as the next
    // test shows.
    EXPECT_EQ(r["private"], "-1");
    EXPECT_EQ(r["title"], "Title $SQ$quoted$SQ$");
    EXPECT_EQ(r["idnumber"], "#00000001");
    EXPECT_EQ(r["assignedby"], "Ann");
    EXPECT_EQ(r["assignedto"], "Bob");
    EXPECT_EQ(r["progress"], "7");
    EXPECT_EQ(r["version"], "1.2.3");
    EXPECT_EQ(r["description"], "line 1\r\nline 2");
    EXPECT_EQ(r["changelog"], "log");

    TToDoEntry back;
    ASSERT_TRUE(ReadToDoEntry(Db(), id, back).Ok());
    EXPECT_EQ(back.Id, id);
    EXPECT_EQ(back.Category, "It's $5");
    EXPECT_EQ(back.Title, "Title 'quoted'");
    EXPECT_TRUE(back.Private);
    EXPECT_EQ(back.Progress, 7);

    // The update writes the whole entry back, so fields not touched here, such as the project 4,
    // must survive from the read. State 12 lies outside what ChangeToDoState accepts, but this
    // function does not check the range.
    back.Private = false;
    back.Title = "new";
    back.State = 12;   // written as it is
    ASSERT_TRUE(UpdateToDoEntry(Db(), back));
    EXPECT_EQ(Cell(id, "private"), "0");
    EXPECT_EQ(Cell(id, "title"), "new");
    EXPECT_EQ(Cell(id, "state"), "12");
    EXPECT_EQ(Cell(id, "projectid"), "4");

    // An entry deleted meanwhile cannot be saved: the write reports failure.
    Db().ExecSQL(QStringLiteral("DELETE FROM todo WHERE id = ?;"), {id});
    // An UPDATE that matches no row is not an error in SQL, so the result has to reflect whether a
    // row was really changed.
    EXPECT_FALSE(UpdateToDoEntry(Db(), back));
}

// SQLite lets these cells hold text or a real number where an integer is expected. Reading must
// refuse such a row instead of turning "abc" into 0 or 3.5 into 3, because a later save would then
// overwrite the stored value.
TEST_F(ToDoActions, ReadingRejectsValuesThatAreNoNumbers)
{
    const qint64 ok = Insert("projectid,title,private", {qint64(1), QString("a"), qint64(-1)});
    const qint64 nulls = Insert("projectid,title", {qint64(1), QString("b")});
    const qint64 text = Insert("projectid,title,state", {qint64(1), QString("c"), QString("abc")});
    const qint64 priv = Insert("projectid,title,private", {qint64(1), QString("d"), qint64(1)});
    const qint64 time = Insert("projectid,title,createtime", {qint64(1), QString("e"), QString("yesterday")});
    const qint64 real = Insert("projectid,title,progress", {qint64(1), QString("f"), 3.5});

    TToDoEntry e;
    EXPECT_TRUE(ReadToDoEntry(Db(), ok, e).Ok());
    EXPECT_TRUE(e.Private);
    // Absent numbers read as 0.
    ASSERT_TRUE(ReadToDoEntry(Db(), nulls, e).Ok());
    EXPECT_EQ(e.State, 0);
    EXPECT_EQ(e.Type, 0);
    // The same e still held Private = true from the read before, so this also shows that an absent
    // value resets the field and does not leave the old one.
    EXPECT_FALSE(e.Private);

    // The result names the column and the offending text, which lets a caller say exactly what is
    // wrong with the row.
    TToDoReadResult r = ReadToDoEntry(Db(), text, e);
    EXPECT_EQ(r.Status, TToDoReadStatus::BadValue);
    EXPECT_EQ(r.Column, "state");
    EXPECT_EQ(r.Value, "abc");
    r = ReadToDoEntry(Db(), priv, e);
    EXPECT_EQ(r.Status, TToDoReadStatus::BadValue);
    EXPECT_EQ(r.Column, "private");
    EXPECT_EQ(ReadToDoEntry(Db(), time, e).Column, "createtime");
    EXPECT_EQ(ReadToDoEntry(Db(), real, e).Column, "progress");
    // A missing row has its own status, apart from a row with a bad value.
    EXPECT_EQ(ReadToDoEntry(Db(), 999, e).Status, TToDoReadStatus::NotFound);
}

// ---------------------------------------------------------------------------
// State changes

TEST_F(ToDoActions, AutoProgressByStateAndStoredProgress)
{
    // State, stored progress, progress afterwards; the done options are all
    // off, so only AutoProgress acts.
    struct Case { int state; qint64 old; const char* expected; };
    // States 0 to 2 reset the progress to 0, and 6 and 7 set it to 20. States 4 and 5 raise only a
    // progress of 0 to 20 and leave 10 alone; 3 and 8 keep whatever is stored.
    const Case cases[] = {
        {0, 10, "0"}, {1, 10, "0"}, {2, 10, "0"}, {2, 0, "0"},
        {3, 0, "0"}, {3, 10, "10"},
        {4, 0, "20"}, {4, 10, "10"}, {5, 0, "20"}, {5, 10, "10"},
        {6, 10, "20"}, {7, 10, "20"}, {7, 0, "20"},
        {8, 0, "0"}, {8, 10, "10"},
    };
    TToDo o;
    o.VersionDoneToCurrent = o.PriorityDoneToNorm = o.ProgressDoneTo100 = o.FinishedDateDoneToNow = false;
    for (const bool autoProgress : {true, false}) {
        o.AutoProgress = autoProgress;
        for (const Case& c : cases) {
            // Each case gets a new entry, so the progress written by one case cannot become the
            // starting value of the next.
            const qint64 id = Entry(1, "e", 0, c.old);
            // The version 9.9 and the time 123 are passed in although their options are off;
            // neither may turn up in the row checked below.
            ChangeToDoState(Db(), {id}, c.state, "9.9", o, 123);
            const QMap<QString, QString> row = Row(id);
            EXPECT_EQ(row["state"], QString::number(c.state));
            EXPECT_EQ(row["progress"], autoProgress ? QString(c.expected) : QString::number(c.old))
                << "state " << c.state << " old " << c.old << " auto " << autoProgress;
            EXPECT_EQ(row["version"], "0.9");
            EXPECT_EQ(row["priority"], "3");
            EXPECT_EQ(row["finishtime"], "2000000");
        }
    }
}

// State 7 is the done state, the one for which the four "Done" options act. Every combination is
// tried to show that each option writes its own column and does not disturb the others.
TEST_F(ToDoActions, StateChangeWritesEveryOptionCombination)
{
    const qint64 now = 1700000000;
    // Each of the five options takes one bit of the mask: 5 is 1 + 4 and switches on
    // VersionDoneToCurrent and ProgressDoneTo100 only.
    for (int mask = 0; mask < 32; ++mask) {
        TToDo o;
        o.VersionDoneToCurrent = mask & 1;
        o.PriorityDoneToNorm = mask & 2;
        o.ProgressDoneTo100 = mask & 4;
        o.FinishedDateDoneToNow = mask & 8;
        o.AutoProgress = mask & 16;
        // The empty product version matters because the option must then leave the old version in
        // place and not blank it.
        for (const QString& pv : {QString(), QString("2.0")}) {
            const qint64 open = Entry(1, "open", 0, 0);
            const qint64 half = Entry(1, "half", 3, 10);
            const qint64 other = Entry(1, "other", 2, 4);
            const TToDoBatchResult r = ChangeToDoState(Db(), {open, half}, 7, pv, o, now);
            EXPECT_EQ(r.Changed, 2);
            EXPECT_EQ(r.Failed, 0);
            const QString where = QString("mask %1 pv '%2'").arg(mask).arg(pv);
            for (const qint64 id : {open, half}) {
                const QMap<QString, QString> row = Row(id);
                EXPECT_EQ(row["state"], "7") << qPrintable(where);
                EXPECT_EQ(row["version"], (o.VersionDoneToCurrent && !pv.isEmpty()) ? pv : QString("0.9"))
                    << qPrintable(where);
                EXPECT_EQ(row["priority"], o.PriorityDoneToNorm ? "2" : "3") << qPrintable(where);
                EXPECT_EQ(row["finishtime"], o.FinishedDateDoneToNow ? QString::number(now) : QString("2000000"))
                    << qPrintable(where);
                const QString oldProgress = id == open ? "0" : "10";
                // Both options lead to 20 for state 7, so either is enough, and having both on
                // makes no difference. With neither, the entries keep their 0 and 10.
                EXPECT_EQ(row["progress"], (o.ProgressDoneTo100 || o.AutoProgress) ? QString("20") : oldProgress)
                    << qPrintable(where);
                // Columns no state change touches.
                EXPECT_EQ(row["title"], id == open ? "open" : "half");
                EXPECT_EQ(row["category"], "Cat");
                EXPECT_EQ(row["createtime"], "1000000");
                EXPECT_EQ(row["type"], "1");
            }
            // An entry that was not selected stays as it was.
            EXPECT_EQ(Cell(other, "state"), "2");
            EXPECT_EQ(Cell(other, "progress"), "4");
        }
    }
}

TEST_F(ToDoActions, AutoProgressLooksAtEachEntrysOwnProgress)
{
    TToDo o;
    o.AutoProgress = true;
    const qint64 none = Entry(1, "a", 0, 0);
    const qint64 half = Entry(1, "b", 0, 10);
    // One call handles both entries, yet the results differ: the rule is applied to each row's
    // stored progress, not once for the whole selection.
    ChangeToDoState(Db(), {none, half}, 4, "", o, 0);
    EXPECT_EQ(Cell(none, "progress"), "20");
    EXPECT_EQ(Cell(half, "progress"), "10");

    // State 3 and state 8 leave the progress; state 1 resets it.
    ChangeToDoState(Db(), {half}, 3, "", o, 0);
    EXPECT_EQ(Cell(half, "progress"), "10");
    ChangeToDoState(Db(), {half}, 8, "", o, 0);
    EXPECT_EQ(Cell(half, "progress"), "10");
    ChangeToDoState(Db(), {half}, 1, "", o, 0);
    EXPECT_EQ(Cell(half, "progress"), "0");
    EXPECT_EQ(Cell(half, "state"), "1");

    // A progress that is no number counts as none.
    const qint64 odd = Insert("projectid,title,progress", {qint64(1), QString("odd"), QString("x")});
    ChangeToDoState(Db(), {odd}, 5, "", o, 0);
    EXPECT_EQ(Cell(odd, "progress"), "20");
}

// A batch is not one unit: every entry is written on its own, a refused row is counted and passed
// to the callback, and the rest of the selection is still handled.
TEST_F(ToDoActions, AFailingRowIsReportedAndTheOthersGoOn)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    const qint64 c = Entry(1, "c");
    // The refused entry stands in the middle of the list, so the change to c proves that the loop
    // went on after the failure.
    FailOn("UPDATE", "todo", QString("OLD.id = %1").arg(b));
    QList<qint64> reported;
    const auto onFailed = [&reported](qint64 Id) { reported << Id; };

    TToDoBatchResult r = ChangeToDoState(Db(), {a, b, c}, 5, "", TToDo(), 0, onFailed);
    EXPECT_EQ(r.Changed, 2);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(reported, QList<qint64>{b});
    EXPECT_EQ(Cell(a, "state"), "5");
    EXPECT_EQ(Cell(b, "state"), "0");
    EXPECT_EQ(Cell(c, "state"), "5");

    // The callback appends to the list, so it must be emptied before each call or ids from the
    // previous batch would be counted again.
    reported.clear();
    r = ChangeToDoPriority(Db(), {a, b, c}, 0, onFailed);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(reported, QList<qint64>{b});
    EXPECT_EQ(Cell(a, "priority"), "0");
    EXPECT_EQ(Cell(c, "priority"), "0");

    reported.clear();
    r = ChangeToDoProgress(Db(), {c, b, a}, 7, onFailed);
    EXPECT_EQ(r.Changed, 2);
    EXPECT_EQ(Cell(a, "progress"), "7");
    EXPECT_EQ(Cell(b, "progress"), "0");

    reported.clear();
    r = SetToDoVersionSelected(Db(), {a, b, c}, "3.0", onFailed);
    EXPECT_EQ(r.Changed, 2);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(reported, QList<qint64>{b});
    EXPECT_EQ(Cell(a, "version"), "3.0");
    EXPECT_EQ(Cell(b, "version"), "0.9");
    EXPECT_EQ(Cell(c, "version"), "3.0");
}

// States run from 0 to 8 and progress ends at 20, the value ProgressDoneTo100 writes. A value out
// of range is refused for the whole batch before any row changes, and 20 itself is still accepted.
TEST_F(ToDoActions, ValuesOutsideTheMenusChangeNothing)
{
    const qint64 a = Entry(1, "a", 2, 4);
    EXPECT_EQ(ChangeToDoState(Db(), {a}, 9, "", TToDo(), 0).Changed, 0);
    EXPECT_EQ(ChangeToDoState(Db(), {a}, -1, "", TToDo(), 0).Changed, 0);
    EXPECT_EQ(ChangeToDoPriority(Db(), {a}, 5).Changed, 0);
    EXPECT_EQ(ChangeToDoProgress(Db(), {a}, 21).Changed, 0);
    EXPECT_EQ(Row(a)["state"], "2");
    EXPECT_EQ(Row(a)["priority"], "3");
    EXPECT_EQ(Row(a)["progress"], "4");
    EXPECT_EQ(ChangeToDoProgress(Db(), {a}, 20).Changed, 1);
    EXPECT_EQ(Row(a)["progress"], "20");
}

// ---------------------------------------------------------------------------
// Versions

TEST_F(ToDoActions, VersionOfAllOrDoneEntriesOfOneProject)
{
    const qint64 open = Entry(1, "open", 0);
    const qint64 done = Entry(1, "done", 7);
    const qint64 foreign = Entry(2, "foreign", 7);
    // The version belongs to entries in state 7 of the given project: the open entry and the done
    // one of project 2 keep 0.9. The quotes show that this path encodes text as well.
    ASSERT_TRUE(SetToDoVersionDone(Db(), 1, "1.0 'beta'"));
    EXPECT_EQ(Cell(open, "version"), "0.9");
    EXPECT_EQ(Cell(done, "version"), "1.0 $SQ$beta$SQ$");
    EXPECT_EQ(Cell(foreign, "version"), "0.9");

    // An empty product version is written as an empty version.
    ASSERT_TRUE(SetToDoVersionAll(Db(), 1, ""));
    // This differs from ChangeToDoState, where an empty product version leaves the stored one
    // untouched.
    EXPECT_EQ(Cell(open, "version"), "");
    EXPECT_EQ(Cell(done, "version"), "");
    EXPECT_EQ(Cell(foreign, "version"), "0.9");
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(ToDoActions, DeletingEntriesRemovesTheirFilesRowsAndCopies)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    const qint64 keep = Entry(1, "keep");
    // Two entries may attach files with the same FileName; what tells the copies apart is the
    // stored name, and deletion has to go by that.
    AddCopy(a, "report.pdf", "report1.pdf", "A");
    // An empty attachment marks a link to a file elsewhere: there is no copy in the folder, so
    // just the row has to go.
    AddFileRow(a, "/some/link.txt", "");
    AddCopy(b, "report.pdf", "report2.pdf", "B");
    AddCopy(keep, "report.pdf", "report3.pdf", "K");
    // A files row of another owner kind with the same row id stays.
    AddFileRow(a, "/project/file.txt", "", 1);
    // A stored name that is no bare file name deletes nothing outside.
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("outside.txt"), "O"));
    // Joined to the attachments folder, this name would lead to the file one level up. The row is
    // deleted with its entry, but the file has to stay.
    AddFileRow(b, "outside.txt", "../outside.txt");

    const TToDoBatchResult r = DeleteToDoEntries(Db(), {a, b}, AttDir);
    EXPECT_EQ(r.Changed, 2);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(Cell(a, "title"), "<none>");
    EXPECT_EQ(Cell(b, "title"), "<none>");
    EXPECT_EQ(Cell(keep, "title"), "keep");
    // The one row left with tableid 3 is the copy of the kept entry; the link and the odd name
    // went with a and b.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid=3;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid=1;"), 1);
    EXPECT_FALSE(Exists("report1.pdf"));
    EXPECT_FALSE(Exists("report2.pdf"));
    EXPECT_TRUE(Exists("report3.pdf"));
    EXPECT_TRUE(QFile::exists(Tmp.File("outside.txt")));
}

TEST_F(ToDoActions, AnEntryThatCannotBeDeletedKeepsItsFilesAndTheOthersGo)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    const qint64 c = Entry(1, "c");
    AddCopy(a, "x.txt", "x1.txt", "A");
    AddCopy(b, "x.txt", "x2.txt", "B");
    AddCopy(c, "x.txt", "x3.txt", "C");
    FailOn("DELETE", "todo", QString("OLD.id = %1").arg(b));
    // The files of c cannot be deleted: c's todo row must come back too.
    FailOn("DELETE", "files", QString("OLD.tablerowid = %1").arg(c));

    // Each entry is deleted as a unit of its own, so a goes for good while b and c come back
    // whole, which makes 1 changed and 2 failed.
    const TToDoBatchResult r = DeleteToDoEntries(Db(), {a, b, c}, AttDir);
    EXPECT_EQ(r.Changed, 1);
    EXPECT_EQ(r.Failed, 2);
    EXPECT_EQ(Cell(a, "title"), "<none>");
    EXPECT_EQ(Cell(b, "title"), "b");
    EXPECT_EQ(Cell(c, "title"), "c");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid=?;", {b}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid=?;", {c}), 1);
    EXPECT_FALSE(Exists("x1.txt"));
    EXPECT_TRUE(Exists("x2.txt"));
    // A file removed from disk cannot be rolled back, so copies may go only once the rows are
    // certain to be gone.
    EXPECT_TRUE(Exists("x3.txt"));
}

TEST_F(ToDoActions, AFailedCommitKeepsEveryRowAndEveryCopy)
{
    const qint64 a = Entry(1, "a");
    AddCopy(a, "x.txt", "x1.txt", "A");
    // A deferred reference makes the commit fail after the DELETEs passed.
    Db().ExecSQL("PRAGMA foreign_keys=ON;");
    Db().ExecSQL("CREATE TABLE refs(todoid INTEGER REFERENCES todo(id) DEFERRABLE INITIALLY DEFERRED);");
    Db().ExecSQL("INSERT INTO refs VALUES(?);", {a});

    const TToDoBatchResult r = DeleteToDoEntries(Db(), {a}, AttDir);
    EXPECT_EQ(r.Changed, 0);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(Cell(a, "title"), "a");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 1);
    // The DELETE statements had all passed by then, so this holds only if the copies are removed
    // after the commit and not before it.
    EXPECT_TRUE(Exists("x1.txt"));
    // The database is usable again (no transaction left open).
    EXPECT_NO_THROW(Db().ExecSQL("BEGIN EXCLUSIVE TRANSACTION;"));
    // SQLite refuses a BEGIN inside an open transaction, so the line above would throw if the
    // failed commit had not been rolled back. This one closes the trial transaction again.
    EXPECT_NO_THROW(Db().ExecSQL("END TRANSACTION;"));
}

TEST_F(ToDoActions, DeletingAllDoneEntriesOfAProject)
{
    const qint64 done1 = Entry(1, "done1", 7);
    const qint64 done2 = Entry(1, "done2", 7);
    // State 6 also gets full progress from AutoProgress, but it does not count as done; the entry
    // and its copy must stay.
    const qint64 open = Entry(1, "open", 6);
    const qint64 foreign = Entry(2, "foreign", 7);
    AddCopy(done1, "a.txt", "a1.txt", "1");
    AddFileRow(done2, "/link", "");
    AddCopy(open, "a.txt", "a2.txt", "2");
    AddCopy(foreign, "a.txt", "a3.txt", "3");

    ASSERT_TRUE(DeleteDoneToDoEntries(Db(), 1, AttDir));
    EXPECT_EQ(Cell(done1, "title"), "<none>");
    EXPECT_EQ(Cell(done2, "title"), "<none>");
    EXPECT_EQ(Cell(open, "title"), "open");
    EXPECT_EQ(Cell(foreign, "title"), "foreign");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid IN (?,?);", {done1, done2}), 0);
    // What remains is one row each for the open entry and the one of project 2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 2);
    EXPECT_FALSE(Exists("a1.txt"));
    EXPECT_TRUE(Exists("a2.txt"));
    EXPECT_TRUE(Exists("a3.txt"));
}

// Unlike DeleteToDoEntries, which goes on past a bad row, this delete covers all done entries in
// one transaction: refusing done2 also brings back done1 and keeps both copies on disk.
TEST_F(ToDoActions, DeletingAllDoneEntriesIsAllOrNothing)
{
    const qint64 done1 = Entry(1, "done1", 7);
    const qint64 done2 = Entry(1, "done2", 7);
    AddCopy(done1, "a.txt", "a1.txt", "1");
    AddCopy(done2, "a.txt", "a2.txt", "2");
    FailOn("DELETE", "todo", QString("OLD.id = %1").arg(done2));

    EXPECT_FALSE(DeleteDoneToDoEntries(Db(), 1, AttDir));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo;"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 2);
    EXPECT_TRUE(Exists("a1.txt"));
    EXPECT_TRUE(Exists("a2.txt"));
}

// ---------------------------------------------------------------------------
// Moving and copying

TEST_F(ToDoActions, MovedEntriesKeepTheirFiles)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    const qint64 c = Entry(1, "c");
    const qint64 file = AddCopy(a, "x.txt", "x1.txt", "A");

    // Starts as true to show that the function clears the flag on success and does not merely set
    // it on failure.
    bool failed = true;
    EXPECT_EQ(MoveToDoEntries(Db(), {a, b}, 2, &failed), 2);
    EXPECT_FALSE(failed);
    EXPECT_EQ(Cell(a, "projectid"), "2");
    EXPECT_EQ(Cell(b, "projectid"), "2");
    EXPECT_EQ(Cell(c, "projectid"), "1");
    // Files rows refer to the entry's id, which a move does not change, so neither the rows nor
    // the copies on disk need touching.
    EXPECT_EQ(Cell(file, "tablerowid", "files"), QString::number(a));
    EXPECT_TRUE(Exists("x1.txt"));

    // The first failure ends the move.
    FailOn("UPDATE", "todo", QString("OLD.id = %1").arg(b));
    // Entry a has already moved to 3 and stays there, b is refused and stays in 2, and c is never
    // tried and stays in 1. The return value counts the moves made before the failure.
    EXPECT_EQ(MoveToDoEntries(Db(), {a, b, c}, 3, &failed), 1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Cell(a, "projectid"), "3");
    EXPECT_EQ(Cell(b, "projectid"), "2");
    EXPECT_EQ(Cell(c, "projectid"), "1");
}

TEST_F(ToDoActions, CopiesGetConsecutiveIdNumbersAndTheirOwnFiles)
{
    // Values the dialog would not offer are copied as stored.
    const qint64 a = Insert("projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,"
                            "assignedby,assignedto,progress,version,description,changelog",
                            {qint64(1), qint64(11), qint64(22), qint64(12), qint64(6), QString("It's"), qint64(9),
                             qint64(-1), QString("First $1"), QString("old"), QString("Ann"), QString("Bob"),
                             qint64(25), QString("1.0"), QString("d\r\ne"), QString("log")});
    const qint64 b = Entry(1, "Second");
    const qint64 c = Entry(1, "Third");
    AddCopy(b, "report.pdf", "report1.pdf", "PDF");
    AddFileRow(b, "%PRJPATH%/link.txt", "");
    // The highest id counts across all projects: this row in project 9 pushes it to 50, so the
    // copies made in project 2 start at 51.
    Insert("id,projectid,title", {qint64(50), qint64(9), QString("highest")});

    const TToDoCopyResult r = CopyToDoEntries(Db(), {a, b, c}, 2, AttDir, "#00000000", false);
    EXPECT_FALSE(r.ReadFailed);
    EXPECT_FALSE(r.WriteFailed);
    EXPECT_TRUE(r.SkippedFiles.isEmpty());
    ASSERT_EQ(r.NewIds.size(), 3);

    const QStringList numbers = {"#00000051", "#00000052", "#00000053"};
    const QList<qint64> sources = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        QMap<QString, QString> copy = Row(r.NewIds[i]);
        QMap<QString, QString> source = Row(sources[i]);
        EXPECT_EQ(copy["projectid"], "2");
        EXPECT_EQ(copy["idnumber"], numbers[i]);
        EXPECT_EQ(source["projectid"], "1");
        // These three columns must differ between source and copy. With them removed, comparing
        // the whole rows covers every other column, including the state and priority values no
        // menu offers.
        for (const char* key : {"id", "projectid", "idnumber"}) {
            copy.remove(key);
            source.remove(key);
        }
        EXPECT_EQ(copy, source) << i;
    }
    EXPECT_EQ(Row(r.NewIds[0])["state"], "12");
    EXPECT_EQ(Row(r.NewIds[0])["category"], "It$SQ$s");

    // The copied entry's files: a new copy beside the stored one and the link.
    const auto T = Db().GetTable("SELECT filename,attachment,arguments,category,description FROM files "
                                 "WHERE tableid=3 AND tablerowid=? ORDER BY id;",
                                 {r.NewIds[1]});
    ASSERT_EQ(T->RowCount(), 2);
    EXPECT_EQ(T->FieldAsString(0), "report.pdf");
    // The new name is the stored name with a number put before the extension: "report1.pdf"
    // becomes "report11.pdf", beginning with 1.
    EXPECT_EQ(T->FieldAsString(1), "report11.pdf");
    EXPECT_EQ(T->FieldAsString(2), "-x");
    EXPECT_EQ(T->FieldAsString(3), "Docs");
    EXPECT_EQ(T->FieldAsString(4), "About\r\nit");
    T->Next();
    EXPECT_EQ(T->FieldAsString(0), "%PRJPATH%/link.txt");
    EXPECT_EQ(T->FieldAsString(1), "");
    EXPECT_EQ(ReadAll(AttDir + "report11.pdf"), "PDF");
    EXPECT_EQ(ReadAll(AttDir + "report1.pdf"), "PDF");
    // The source keeps its own rows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid=?;", {b}), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid IN (?,?);", {r.NewIds[0], r.NewIds[2]}), 0);

    // With the prefix option the number follows the template.
    const TToDoCopyResult p = CopyToDoEntries(Db(), {c}, 2, AttDir, "T-", true);
    ASSERT_EQ(p.NewIds.size(), 1);
    // The last copy now has the highest id, so the next number is one more: after 53 the copy gets
    // "T-54".
    EXPECT_EQ(Cell(p.NewIds[0], "idnumber"), "T-" + QString::number(r.NewIds[2] + 1));
}

TEST_F(ToDoActions, ACopyNeverReplacesAStoredFile)
{
    const qint64 a = Entry(1, "a");
    AddCopy(a, "notes.txt", "notes1.txt", "original");
    // Takes the first name the copy would choose. The number then goes up until a name is free, so
    // "notes1" with 1 is skipped and "notes12.txt" is used.
    ASSERT_TRUE(hvmtest::WriteAll(AttDir + "notes11.txt", "someone else's"));
    const TToDoCopyResult r = CopyToDoEntries(Db(), {a}, 1, AttDir, "#", true);
    ASSERT_EQ(r.NewIds.size(), 1);
    // Copying into the entry's own project is allowed and gives a second entry there.
    EXPECT_EQ(Cell(r.NewIds[0], "projectid"), "1");
    const auto T = Db().GetTable("SELECT attachment FROM files WHERE tablerowid=?;", {r.NewIds[0]});
    ASSERT_EQ(T->RowCount(), 1);
    EXPECT_EQ(T->FieldAsString(0), "notes12.txt");
    EXPECT_EQ(ReadAll(AttDir + "notes11.txt"), "someone else's");
    EXPECT_EQ(ReadAll(AttDir + "notes12.txt"), "original");
}

TEST_F(ToDoActions, AFileThatCannotBeCopiedIsSkippedAndReported)
{
    const qint64 a = Entry(1, "Broken");
    AddFileRow(a, "gone.pdf", "gone1.pdf");             // the stored copy is missing
    AddFileRow(a, "evil.txt", "../outside.txt");        // not a bare name
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("outside.txt"), "O"));
    AddCopy(a, "fine.txt", "fine1.txt", "F");
    AddFileRow(a, "/link", "");

    const TToDoCopyResult r = CopyToDoEntries(Db(), {a}, 2, AttDir, "#0000", false);
    ASSERT_EQ(r.NewIds.size(), 1);
    // Each report consists of the entry's title and the file's FileName, not the stored name, in
    // the order of the files rows.
    EXPECT_EQ(r.SkippedFiles, (QStringList{"Broken: gone.pdf", "Broken: evil.txt"}));
    const auto T = Db().GetTable("SELECT filename,attachment FROM files WHERE tablerowid=? ORDER BY id;",
                                 {r.NewIds[0]});
    // Of four files rows two are copied. A skipped file gets no row, so the new entry never points
    // to a copy that is not there.
    ASSERT_EQ(T->RowCount(), 2);
    EXPECT_EQ(T->FieldAsString(1), "fine11.txt");
    T->Next();
    EXPECT_EQ(T->FieldAsString(0), "/link");
    EXPECT_TRUE(Exists("fine11.txt"));
    // This is where the copy of "../outside.txt" would land if the name were followed and numbered
    // as usual.
    EXPECT_FALSE(QFile::exists(Tmp.Path() + "/outside1.txt"));
}

TEST_F(ToDoActions, AFilesRowThatCannotBeWrittenTakesItsCopyAlong)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    AddCopy(a, "x.txt", "x1.txt", "A");
    AddCopy(b, "y.txt", "y1.txt", "B");
    // The trigger relies on the naming rule: the copy of "x1.txt" is called "x11.txt". If that
    // rule changes, the trigger no longer fires and this test has to follow.
    FailOn("INSERT", "files", "NEW.attachment = 'x11.txt'");

    const TToDoCopyResult r = CopyToDoEntries(Db(), {a, b}, 2, AttDir, "#", true);
    ASSERT_EQ(r.NewIds.size(), 2);
    EXPECT_FALSE(r.WriteFailed);
    // Without its row nothing would refer to the new copy any more, so it has to be removed from
    // disk again.
    EXPECT_FALSE(Exists("x11.txt"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid=?;", {r.NewIds[0]}), 0);
    // The next entry's files follow.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid=?;", {r.NewIds[1]}), 1);
    EXPECT_TRUE(Exists("y11.txt"));
}

TEST_F(ToDoActions, TheCopyEndsAtAnEntryThatCannotBeReadOrWritten)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    // There is no entry 999, so the copy stops there: a is done, b is not reached, and the copy of
    // a is kept.
    TToDoCopyResult r = CopyToDoEntries(Db(), {a, 999, b}, 2, AttDir, "#", true);
    EXPECT_TRUE(r.ReadFailed);
    EXPECT_EQ(r.NewIds.size(), 1);

    FailOn("INSERT", "todo", "NEW.title = 'b'");
    // The second a would be copied without trouble; it is missing from NewIds because the refused
    // b ends the run.
    r = CopyToDoEntries(Db(), {a, b, a}, 2, AttDir, "#", true);
    EXPECT_TRUE(r.WriteFailed);
    EXPECT_EQ(r.NewIds.size(), 1);
    // One copy of a from each of the two calls.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE projectid=2;"), 2);
}

// ---------------------------------------------------------------------------
// Show / hide like the selected entry

TEST_F(ToDoActions, ValueFiltersMatchExactlyTheEntriesWithThatValue)
{
    const qint64 apostrophe = Insert("projectid,category,state,version", {qint64(1), QString("it's"), qint64(2), QString("1.0")});
    const qint64 same = Insert("projectid,category,state,version", {qint64(1), QString("it's"), qint64(7), QString("2.0")});
    const qint64 other = Insert("projectid,category,state,version", {qint64(1), QString("its"), qint64(2), QString("1.0")});

    const auto ids = [this](const QString& Filter) {
        // The filter takes the same way as a filter typed by the user: its text is compiled to SQL
        // with parameters and not pasted into the query.
        const TCompiledFilter f = CompileViewFilter(Filter, ToDoFilterColumns(), TFilterMacroContext());
        // EXPECT and not ASSERT, because a fatal googletest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(f.Ok) << qPrintable(f.Error);
        // The project id comes first because its question mark stands before the filter's; the
        // compiled parameters must follow in their own order.
        TSqlParams params{qint64(1)};
        params.insert(params.end(), f.Params.begin(), f.Params.end());
        QList<qint64> found;
        // The compiled text is put straight after the project condition, so it has to bring its
        // own leading AND.
        const auto T = Db().GetTable("SELECT id FROM todo WHERE projectid = ?" + f.Sql + " ORDER BY id;", params);
        for (; !T->Eof(); T->Next())
            found << T->FieldAsInteger(0);
        return found;
    };

    const std::optional<QString> show = ToDoValueFilter(Db(), apostrophe, "category", true);
    ASSERT_TRUE(show);
    // The filter carries the stored form of the value, with the apostrophe encoded. That also
    // keeps it from ending the quoted text early.
    EXPECT_EQ(*show, "category = 'it$SQ$s'");
    EXPECT_EQ(ids(*show), (QList<qint64>{apostrophe, same}));
    const std::optional<QString> hide = ToDoValueFilter(Db(), apostrophe, "category", false);
    ASSERT_TRUE(hide);
    // Hiding is the exact opposite within the project: "its" stays, and both entries with "it's"
    // are left out.
    EXPECT_EQ(ids(*hide), QList<qint64>{other});

    const std::optional<QString> state = ToDoValueFilter(Db(), other, "state", true);
    ASSERT_TRUE(state);
    // The number is quoted like text and must still match the integer 2 in the cell.
    EXPECT_EQ(*state, "state = '2'");
    EXPECT_EQ(ids(*state), (QList<qint64>{apostrophe, other}));
    EXPECT_EQ(ids(*ToDoValueFilter(Db(), same, "version", false)), (QList<qint64>{apostrophe, other}));

    // No filter is returned for a column that is not offered for this, for a text that is no
    // column name, or for an entry that does not exist.
    EXPECT_FALSE(ToDoValueFilter(Db(), apostrophe, "title", true));
    EXPECT_FALSE(ToDoValueFilter(Db(), apostrophe, "category; DROP TABLE todo", true));
    EXPECT_FALSE(ToDoValueFilter(Db(), 999, "category", true));
}

// ---------------------------------------------------------------------------
// Persons

TEST_F(ToDoActions, PersonNamesInTheOrderOfFirstMiddleAndFamilyName)
{
    const auto person = [this](const QString& Name, const QString& First, const QString& Mid, const QString& Alias) {
        Db().ExecSQL("INSERT INTO persons(name,firstname,midname,alias) VALUES(?,?,?,?);", {Name, First, Mid, Alias});
    };
    person("Zeller", "Anna", "", "");
    person("Muster", "Max", "", "Maxi");
    person("O'Neil", "Anna", "B.", "");
    // Both persons called Anna are ordered by middle name, and an empty one sorts before "B.";
    // ordering by family name would reverse them. The alias appears in brackets only where there
    // is one.
    EXPECT_EQ(ToDoPersonNames(Db(), 0), (QStringList{"Anna Zeller", "Anna B. O'Neil", "Max Muster (Maxi)"}));
    // The format 2 puts the family name first in the text, but the order of the list stays the
    // same.
    EXPECT_EQ(ToDoPersonNames(Db(), 2), (QStringList{"Zeller, Anna", "O'Neil, Anna B.", "Muster, Max (Maxi)"}));
    Db().ExecSQL("DROP TABLE persons;");
    // A failing query gives an empty list and no exception reaches the caller.
    EXPECT_TRUE(ToDoPersonNames(Db(), 0).isEmpty());
}

} // namespace
