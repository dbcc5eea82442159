// Version rows: the list with its whitelisted sort order and id tie-break,
// the files text, writes, deletes with attached files, the time of day.
#include "mainwindow/versions.h"

#include "core/sqlitedb.h"
#include "core/timeutils.h"
#include "mainwindow/attachedfiles.h"

#include "common/testutil.h"
#include "test_changelog_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a QString into a std::string, so a failed comparison prints readable text.
std::string Std(const QString& S) { return S.toStdString(); }

// Gives each test its own database file with the schema and the fixture rows, and an empty
// attachments folder beside it.
class VersionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        Db = std::make_unique<TSQLiteDatabase>(Tmp.File("Halvorn.db"));
        hvmtest::CreateMainSchema(*Db);
        hvmtest::LoadFixture(*Db);
        // Ends with a slash because file names are appended to it directly.
        Attachments = Tmp.Path() + "/Attachments/";
        ASSERT_TRUE(QDir().mkpath(Attachments));
    }

    // Gives the rows in list order as "version#id"; the id tells the two rows with version "1.1"
    // apart.
    QStringList Texts(const QString& SortOrder, qint64 Project = 1)
    {
        QStringList L;
        for (const TVersionRow& R : ReadVersionList(*Db, Project, SortOrder))
            L << QString("%1#%2").arg(R.Data.Version).arg(R.Id);
        return L;
    }

    // A files row of owner kind Kind; a copy when Attachment is not empty.
    qint64 Attach(int Kind, qint64 Row, const QString& FileName, const QString& Attachment = QString())
    {
        TAttachedFile F;
        F.TableId = Kind;
        F.RowId = Row;
        F.FileName = FileName;
        F.Attachment = Attachment;
        // Only a row with an attachment name gets a real file in the folder; the others are plain
        // links.
        if (!Attachment.isEmpty()) {
            EXPECT_TRUE(hvmtest::WriteAll(Attachments + Attachment, "copy"));
        }
        const qint64 Id = InsertAttachedFile(*Db, F);
        EXPECT_GT(Id, 0);
        return Id;
    }

    // Reads the first field of the first row, so the query has to return a number there.
    qint64 Count(const QString& Sql)
    {
        const auto T = Db->GetTable(Sql);
        return T->FieldAsInteger(0);
    }

    // Declared before Db, so it is destroyed after it: the database object is gone before the
    // folder that holds its file.
    hvmtest::TempDir Tmp;
    std::unique_ptr<TSQLiteDatabase> Db;
    QString Attachments;
};

} // namespace

TEST_F(VersionsTest, ListOrderWithWhitelistAndIdTieBreak)
{
    // The default order shows the highest version text first; the two rows
    // "1.1" differ in their publication time.
    EXPECT_EQ(Texts(DefaultVersionSortOrder()), (QStringList{"v2.0#5", "1.1#2", "1.1#3", "1.0#1"}));
    // Equal in every sorted column: the id decides, in both directions.
    EXPECT_EQ(Texts("version"), (QStringList{"v2.0#5", "1.1#2", "1.1#3", "1.0#1"}));
    // For the version column the star means ascending, as the plain key lists the highest version
    // first. The ids of the two "1.1" rows stay ascending either way.
    EXPECT_EQ(Texts("*version"), (QStringList{"1.0#1", "1.1#2", "1.1#3", "v2.0#5"}));
    EXPECT_EQ(Texts("*publishtime|id"), (QStringList{"1.1#3", "1.1#2", "v2.0#5", "1.0#1"}));
    // Anything but the five columns is dropped; nothing left: the default.
    EXPECT_EQ(Texts("version; DROP TABLE versions"), Texts(DefaultVersionSortOrder()));
    // "(select 1)" is dropped and *state remains, which sorts descending. Rows 1 and 2 share state
    // 0, so the id puts 1 before 2.
    EXPECT_EQ(Texts("(select 1)|*state"), (QStringList{"v2.0#5", "1.1#3", "1.0#1", "1.1#2"}));
    // All five rows are still there after the sort order with DROP TABLE in it: four of project 1
    // and one of another project.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions;"), 5);
    EXPECT_TRUE(ReadVersionList(*Db, 99, DefaultVersionSortOrder()).empty());

    // The id shows up twice: once as a requested key and once as the fixed tie-break at the end.
    EXPECT_EQ(Std(VersionOrderBySql("version|id")), "version COLLATE NOCASE DESC, id COLLATE NOCASE ASC, id ASC");
}

TEST_F(VersionsTest, FilesTextAndOpenFileListAreOrderedByName)
{
    Attach(foVersion, 1, "b.pdf", "b1.pdf");
    Attach(foVersion, 1, "A.txt");
    Attach(foVersion, 1, "C:\\docs\\Old.doc");   // a link stored by an older version
    Attach(foVersion, 1, "%PRJPATH%/notes/readme.md");
    Attach(foToDo, 1, "todo-file.txt");           // another owner kind with the same row id
    Attach(foVersion, 4, "other-project.txt");

    // Sorted by id, so Rows[0] is version 1, which owns the files, and Rows[1] is version 2, which
    // has none.
    const std::vector<TVersionRow> Rows = ReadVersionList(*Db, 1, "id");
    ASSERT_EQ(Rows.size(), 4u);
    EXPECT_EQ(Rows[0].Id, 1);
    // The order follows the stored name without regard to case, not the shown one:
    // "%PRJPATH%/...", "A.txt", "b.pdf", "C:\\docs\\...". Sorted by the shown names, readme.md
    // would come last.
    EXPECT_EQ(Std(Rows[0].FilesText), "readme.md, A.txt, b.pdf, Old.doc");
    EXPECT_EQ(Rows[1].FilesText, "");

    const std::vector<TVersionFile> Files = ReadVersionFiles(*Db, 1);
    QStringList Names;
    for (const TVersionFile& F : Files)
        Names << F.Name;
    EXPECT_EQ(Names, (QStringList{"readme.md", "A.txt", "b.pdf", "Old.doc"}));
}

TEST_F(VersionsTest, WriteAndReadBack)
{
    TVersionData D;
    // Quotes and dollar signs are in the text because the stored form replaces both; reading has
    // to turn them back.
    D.Version = "2.0 'beta' $1";
    D.PublishTime = 1735599900;
    D.State = 3;
    D.Description = "Line one\r\nLine 'two' $";
    const qint64 Id = InsertVersion(*Db, 1, D);
    TVersionData Back;
    ASSERT_TRUE(ReadVersion(*Db, Id, Back));
    EXPECT_EQ(Back, D);
    // Stored in the program's text encoding.
    const auto T = Db->GetTable("SELECT version FROM versions WHERE id = ?;", {Id});
    // Each quote is stored as $SQ$ and the dollar sign as the character 1. The literal is split
    // because the digit "1" after \x01 would otherwise be read as part of the hex escape.
    EXPECT_EQ(Std(T->FieldText(0)), "2.0 $SQ$beta$SQ$ \x01" "1");

    D.Version = "2.0";
    // -1 has to survive the round trip like a real state number.
    D.State = -1;
    UpdateVersion(*Db, Id, D);
    ASSERT_TRUE(ReadVersion(*Db, Id, Back));
    EXPECT_EQ(Back, D);
    EXPECT_FALSE(ReadVersion(*Db, 999, Back));

    // The state is an index from 0 into the list: 1 gives "b", while 2 and -1 lie outside and give
    // an empty text.
    EXPECT_EQ(VersionStateText(1, {"a", "b"}), "b");
    EXPECT_EQ(VersionStateText(2, {"a", "b"}), "");
    EXPECT_EQ(VersionStateText(-1, {"a", "b"}), "");
    // A line break of two characters, \r\n, becomes a single blank.
    EXPECT_EQ(VersionDescriptionLine("a\r\nb\r\nc"), "a b c");
}

TEST_F(VersionsTest, DeleteTakesTheFilesAlongInOneTransaction)
{
    Attach(foVersion, 1, "a.pdf", "a1.pdf");
    Attach(foVersion, 1, "link.txt");
    Attach(foVersion, 2, "b.pdf", "b1.pdf");
    Attach(foVersion, 3, "keep.pdf", "keep1.pdf");
    Attach(foToDo, 1, "todo.pdf", "todo1.pdf");   // same row id, other owner

    // Versions 1 and 2 own three of the five files rows, one of them a link with no copy to
    // remove.
    ASSERT_TRUE(DeleteVersionRows(*Db, {1, 2}, Attachments));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id IN (1,2);"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tableid = 2 AND tablerowid IN (1,2);"), 0);
    EXPECT_FALSE(QFile::exists(Attachments + "a1.pdf"));
    EXPECT_FALSE(QFile::exists(Attachments + "b1.pdf"));
    EXPECT_TRUE(QFile::exists(Attachments + "keep1.pdf"));
    EXPECT_TRUE(QFile::exists(Attachments + "todo1.pdf"));
    // The rows left are those of version 3 and of the to-do, 5 - 3 = 2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 2);
    // To-dos carrying the deleted version's text stay as they are.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE version = '1.0';"), 4);
}

TEST_F(VersionsTest, AVersionThatCannotBeDeletedKeepsItsFiles)
{
    Attach(foVersion, 1, "a.pdf", "a1.pdf");
    Attach(foVersion, 2, "b.pdf", "b1.pdf");
    // The trigger makes SQLite refuse the delete of version 2 alone, so one call meets both
    // success and failure.
    Db->ExecSQL("CREATE TRIGGER keep2 BEFORE DELETE ON versions WHEN old.id = 2 BEGIN SELECT RAISE(ABORT, 'kept'); END;");

    // The result is false as soon as one version fails, but the run does not end there: version 3,
    // named after the failing one, is deleted too. So each version succeeds or fails by itself.
    EXPECT_FALSE(DeleteVersionRows(*Db, {1, 2, 3}, Attachments));
    // Versions 1 and 3 went with their files; version 2 and its file stay.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id IN (1,3);"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id = 2;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid = 2;"), 1);
    EXPECT_TRUE(QFile::exists(Attachments + "b1.pdf"));
    EXPECT_FALSE(QFile::exists(Attachments + "a1.pdf"));

    // A failed files delete rolls its version back as well.
    Db->ExecSQL("DROP TRIGGER keep2;");
    // Now the versions row could go, but its files row cannot. Version 2 still has the row for
    // b.pdf, so the trigger fires.
    Db->ExecSQL("CREATE TRIGGER nofiles BEFORE DELETE ON files BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    EXPECT_FALSE(DeleteVersionRows(*Db, {2}, Attachments));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id = 2;"), 1);
    // The copy on disk must outlast the failed delete, since a rollback brings back rows but not a
    // removed file.
    EXPECT_TRUE(QFile::exists(Attachments + "b1.pdf"));
}

TEST_F(VersionsTest, ANewDateKeepsTheTimeOfDay)
{
    // Midnight of that day is 1709251200, and 37800 seconds more make 10:30.
    const qint64 Stored = 1709289000;   // 2024-03-01 10:30:00
    EXPECT_EQ(PublishDate(Stored), QDate(2024, 3, 1));
    const qint64 Moved = PublishTimeOnDate(Stored, QDate(2024, 5, 17));
    TDateTime DT = UnixTimeToDateTime(quint32(Moved));
    QDate Date;
    QTime Time;
    DecodeDateTime(DT, Date, Time);
    EXPECT_EQ(Date, QDate(2024, 5, 17));
    EXPECT_EQ(Time, QTime(10, 30));
    // Choosing the date it already has must give back the very same number.
    EXPECT_EQ(PublishTimeOnDate(Stored, QDate(2024, 3, 1)), Stored);
    // Before 1970 the time of day is counted forward from midnight too.
    EXPECT_EQ(PublishDate(-1), QDate(1969, 12, 31));
    // -1 is 23:59:59 on 1969-12-31, that is 86399 seconds after midnight. January 2 starts at
    // 86400, so the sum is 172799. A plain -1 % 86400 would give -1 in C++ and land on the wrong
    // day.
    EXPECT_EQ(PublishTimeOnDate(-1, QDate(1970, 1, 2)), 86400 + 86399);
}

TEST(VersionSort, ColumnClickOrders)
{
    // The column numbers in displayed order, from left to right; 5 is the files column.
    const QList<int> Tags{0, 1, 2, 3, 4, 5};
    // A click on the leading column flips its star, and the name is compared without regard to
    // case. Another column moves to the front without a star, and the remaining keys follow in
    // displayed order. Shift sets the star at once and keeps one that is already there.
    struct Case {
        const char* Stored;
        int Tag;
        bool Shift;
        const char* Expected;
    };
    const Case Cases[] = {
        {"version|publishtime|state|description|id", 0, false, "*version|publishtime|state|description|id"},
        {"*version|publishtime|state|description|id", 0, false, "version|publishtime|state|description|id"},
        {"VERSION|id", 0, false, "*VERSION|id"},
        {"version|publishtime|state|description|id", 2, false, "state|version|publishtime|description|id"},
        {"version|publishtime|state|description|id", 2, true, "*state|version|publishtime|description|id"},
        {"*state|version", 2, true, "*state|version|publishtime|description|id"},
        // The files column has no key: nothing changes.
        {"version|id", 5, false, "version|id"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Std(VersionSortOrderAfterClick(C.Stored, C.Tag, Tags, C.Shift)), std::string(C.Expected))
            << C.Stored << " " << C.Tag;
    // Moved columns give their keys in the displayed order.
    EXPECT_EQ(Std(VersionSortOrderAfterClick("x", 4, {3, 5, 4, 0, 2, 1}, false)),
              "id|description|version|state|publishtime");

    // Desc is written by each successful call: the first sets it to true, the second has to set it
    // back to false.
    bool Desc = false;
    EXPECT_EQ(VersionSortColumnTag("*publishtime|id", Desc), 1);
    EXPECT_TRUE(Desc);
    EXPECT_EQ(VersionSortColumnTag("description|id", Desc), 3);
    EXPECT_FALSE(Desc);
    // The files column has no sort key, so no column is reported.
    EXPECT_EQ(VersionSortColumnTag("files|id", Desc), -1);
}
