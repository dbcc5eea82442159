// Folders and snippets in a snippets database file, without a window.
#include "snippets/snippetstore.h"

#include "core/schema.h"
#include "core/sqlitedb.h"
#include "mainwindow/attachedfiles.h"

#include "common/testutil.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include "core/rtf.h"

#include <gtest/gtest.h>

namespace {

// Fixture that gives each test its own database file with the three tables the store functions
// touch, plus an attachments folder on disk. The tests call the store functions on Db and then
// check the tables and the folder.
class SnippetStore : public ::testing::Test {
protected:
    // A failed ASSERT here is fatal, so googletest skips the test body and no test runs against a
    // half-built database.
    void SetUp() override
    {
        Db = std::make_unique<TSQLiteDatabase>(Tmp.File("Snippets.db"));
        for (const char* T : {"folders", "snippets", "files"})
            ASSERT_TRUE(CreateSchemaTable(*Db, QString::fromLatin1(T)));
        // The trailing slash matters, because AttachCopy appends the bare file name to this text.
        Attachments = Tmp.Path() + "/Attachments/";
        QDir().mkpath(Attachments);
    }

    qint64 Folder(qint64 Parent, const QString& Name) { return InsertFolder(*Db, Parent, Name); }
    qint64 Snippet(qint64 Parent, const QString& Name) { return InsertSnippet(*Db, Parent, Name, "C++"); }
    // Reads the first column of the first row without checking for one, so it suits queries such
    // as COUNT(*) that yield a row even on empty tables.
    qint64 Count(const QString& Sql) { return Db->GetTable(Sql)->FieldAsInteger(0); }

    // An attached copy of a snippet: a files row and its file.
    QString AttachCopy(qint64 SnippetId, const QString& Name)
    {
        hvmtest::WriteAll(Attachments + Name, "data");
        // The row points at its snippet through the pair tableid and tablerowid. It holds only the
        // bare file name, which is why the delete functions also need the attachments folder as an
        // argument.
        Db->ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment,description,category,arguments) "
                    "VALUES(?,?,?,?,'','','');",
                    {qint64(foSnippet), SnippetId, Name, Name});
        return Attachments + Name;
    }

    // Declared before Db so that it is destroyed after it: the database object is gone before the
    // directory that holds its file.
    hvmtest::TempDir Tmp;
    std::unique_ptr<TSQLiteDatabase> Db;
    QString Attachments;
};

} // namespace

TEST_F(SnippetStore, UniqueNamesFillTheFirstGapAndCompareExactly)
{
    Snippet(0, "Neuer Code-Snippet 1");
    Snippet(0, "Neuer Code-Snippet 3");
    Snippet(0, "neuer code-snippet 2");
    // 1 and 3 are taken. The entry with number 2 differs in letter case, so it does not block the
    // name and 2 is the first gap.
    EXPECT_EQ(UniqueSnippetName(*Db, 0, "Neuer Code-Snippet"), "Neuer Code-Snippet 2");
    // Another folder does not count.
    const qint64 F = Folder(0, "F");
    // Names are unique per folder: the new folder is empty, so numbering starts at 1 although the
    // root already has a 1.
    EXPECT_EQ(UniqueSnippetName(*Db, F, "Neuer Code-Snippet"), "Neuer Code-Snippet 1");
    Folder(F, "Sub 1");
    EXPECT_EQ(UniqueFolderName(*Db, F, "Sub"), "Sub 2");
    // The last argument selects the comparison: false ignores ASCII letter case, true demands the
    // exact spelling.
    EXPECT_TRUE(SnippetNameExists(*Db, 0, "NEUER CODE-SNIPPET 1", false));
    EXPECT_FALSE(SnippetNameExists(*Db, 0, "NEUER CODE-SNIPPET 1", true));
    // The percent sign spans the middle of the name, so the pattern hits "Neuer Code-Snippet 3".
    EXPECT_TRUE(SnippetNameExists(*Db, 0, "Neuer%3", false)) << "LIKE keeps its wildcards";
}

TEST(SnippetSyntax, NewSnippetSyntaxRule)
{
    const struct {
        const char* Def;
        const char* Recent;
        const char* Expected;
    } Cases[] = {
        {"(Keine)", "Python", "Python"},   // the none entry lets the folder decide
        {"(None)", "Python", "Python"},    // also in English
        {"(keine)", "SQL", "SQL"},         // and in any letter case
        {"", "SQL", "SQL"},
        {"(Keine)", "", "(Keine)"},        // no recent syntax: the none entry
        {"Java", "Python", "Java"},        // any other default wins
        {"Gone Lang", "Python", "Gone Lang"},
    };
    // The third argument is the none entry as the dialog shows it. "(None)" has to be recognised
    // although "(Keine)" is passed here.
    for (const auto& C : Cases)
        EXPECT_EQ(NewSnippetSyntax(C.Def, C.Recent, "(Keine)"), QString::fromUtf8(C.Expected)) << C.Def << "/" << C.Recent;
}

TEST_F(SnippetStore, RowsComeBackUnchangedAndRecentSyntaxFollowsTheSave)
{
    const qint64 F = Folder(0, "Tools");
    // The apostrophe and the dollar sign are the characters the stored encoding replaces, so the
    // name already tests encoding on insert and decoding on read.
    const qint64 Id = InsertSnippet(*Db, F, "It's $1", "(Keine)");
    // The result is dereferenced unchecked, which is valid only because the row was inserted just
    // above; for an unknown id ReadSnippet returns an empty result.
    TSnippetRow Row = *ReadSnippet(*Db, Id);
    EXPECT_EQ(Row.Name, "It's $1");
    EXPECT_EQ(Row.ParentId, F);
    Row.Syntax = "Perl";
    Row.Author = "O'Brien $HOME";
    Row.SourceCode = "my $x = 'a';\r\nprint $x;\r\n";
    Row.Sample = "x\ny";
    Row.Description = "{\\rtf1\\ansi Text}";
    EXPECT_EQ(WriteSnippet(*Db, Row), TSnippetWrite::Written);
    // Takes the id of the snippet, not of the folder. The check below reads the value by folder id
    // F, so the call has to find the parent folder through the snippet.
    EXPECT_TRUE(SetFolderRecentSyntax(*Db, Id, Row.Syntax));
    const TSnippetRow Back = *ReadSnippet(*Db, Id);
    EXPECT_EQ(Back.Author, Row.Author);
    EXPECT_EQ(Back.SourceCode, Row.SourceCode);
    EXPECT_EQ(Back.Sample, Row.Sample);
    EXPECT_EQ(Back.Description, Row.Description);
    EXPECT_EQ(GetFolderRecentSyntax(*Db, F), "Perl");
    // Stored in the encoded form older versions read.
    EXPECT_EQ(Db->GetTable("SELECT author FROM snippets WHERE id = ?;", {Id})->FieldText(0),
              EncodeSqlText("O'Brien $HOME"));
}

TEST_F(SnippetStore, SavingADeletedSnippetReportsNoRow)
{
    TSnippetRow Row;
    Row.Id = 4711;
    // The tables are empty, so the update hits nothing. NoRow tells the caller that the snippet is
    // gone, and the read after it proves that saving did not insert a new row.
    EXPECT_EQ(WriteSnippet(*Db, Row), TSnippetWrite::NoRow);
    EXPECT_FALSE(ReadSnippet(*Db, 4711));
}

TEST_F(SnippetStore, DeletingAFolderTreeRemovesEverythingBelowWithItsFiles)
{
    const qint64 Keep = Folder(0, "Keep");
    const qint64 KeepSnippet = Snippet(Keep, "stays");
    const QString KeptCopy = AttachCopy(KeepSnippet, "kept.txt");
    const qint64 A = Folder(0, "A");
    const qint64 B = Folder(A, "B");
    // C holds no snippet of its own, so the delete must also walk through an empty folder to reach
    // D and its attached file.
    const qint64 C = Folder(B, "C");
    const qint64 D = Folder(C, "D");
    Snippet(A, "a");
    Snippet(B, "b");
    const QString Copy = AttachCopy(Snippet(D, "d"), "deep.txt");
    ASSERT_TRUE(DeleteFolder(*Db, A, Attachments));
    // The one folder, snippet and files row left over belong to Keep, a sibling of A; a delete
    // that reached too far would give 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM folders;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM snippets;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 1);
    EXPECT_FALSE(QFile::exists(Copy));
    EXPECT_TRUE(QFile::exists(KeptCopy));
    (void)C;
}

TEST_F(SnippetStore, AParentCycleNeitherHangsTheDeleteNorSurvivesIt)
{
    const qint64 A = Folder(0, "A");
    const qint64 B = Folder(A, "B");
    // Each folder is now the other's parent. Walking down from A leads to B and back to A, so the
    // delete ends only if it does not follow a folder it has already visited.
    Db->ExecSQL("UPDATE folders SET parentid = ? WHERE id = ?;", {B, A});   // A <-> B
    Snippet(B, "in cycle");
    ASSERT_TRUE(DeleteFolder(*Db, A, Attachments));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM folders;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM snippets;"), 0);
}

TEST_F(SnippetStore, AFailedDeleteRollsBackAndKeepsTheCopies)
{
    const qint64 A = Folder(0, "A");
    const QString Copy = AttachCopy(Snippet(A, "a"), "a.txt");
    // Deleting folders fails half-way: the snippets deleted before come back.
    Db->ExecSQL("CREATE TRIGGER nodelete BEFORE DELETE ON folders BEGIN SELECT RAISE(ABORT, 'no'); END;");
    // RAISE(ABORT) undoes only the failing statement. The earlier deletes return only if the whole
    // operation runs in one transaction, and the file survives only if it is removed after the
    // database part has succeeded.
    EXPECT_FALSE(DeleteFolder(*Db, A, Attachments));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM snippets;"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 1);
    EXPECT_TRUE(QFile::exists(Copy));
}

TEST_F(SnippetStore, DeletingASnippetRemovesItsAttachedFiles)
{
    const qint64 Id = Snippet(0, "x");
    const QString Copy = AttachCopy(Id, "x.txt");
    ASSERT_TRUE(DeleteSnippet(*Db, Id, Attachments));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM snippets;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
    EXPECT_FALSE(QFile::exists(Copy));
}

TEST_F(SnippetStore, SearchFindsPlainTextOfRichColumnsAndJoinsConditions)
{
    // A description stored as RTF, with umlauts written as \u escapes.
    QTextDocument Doc;
    QTextCursor(&Doc).insertText(QStringLiteral("Größenänderung der Fenster"));
    const QString Rtf = DocumentToRtf(Doc);
    // Guards the test itself: if the RTF held the literal umlauts, a search in the raw column
    // would hit as well and the cases below would not prove that RTF is turned into text.
    ASSERT_FALSE(Rtf.contains(QStringLiteral("Größen")));
    const qint64 Resize = Snippet(0, "Resize");
    TSnippetRow Row = *ReadSnippet(*Db, Resize);
    Row.Description = Rtf;
    Row.SourceCode = "cost = 5$; it's";
    ASSERT_EQ(WriteSnippet(*Db, Row), TSnippetWrite::Written);
    Snippet(0, "Other resize");
    Snippet(0, "Zeta");

    // Keeps the order of the hits, so the cases check sorting too: "Resize" was inserted first,
    // yet "Other resize" is expected before it.
    auto Names = [&](const TSnippetSearch& S) {
        QStringList L;
        for (const TSnippetHit& H : SearchSnippets(*Db, S))
            L << H.Name;
        return L;
    };
    // The four search texts are name, source, description and everywhere, in that order. An empty
    // text sets no condition, but four empty ones give no hits instead of all snippets.
    const struct {
        TSnippetSearch Search;
        QStringList Expected;
    } Cases[] = {
        {{"", "", "größenÄnderung", ""}, {}},                       // umlauts compare exactly
        {{"", "", "Größenänderung", ""}, {"Resize"}},
        {{"", "", "", "änderung der"}, {"Resize"}},                  // everywhere, RTF as text
        {{"resize", "", "", ""}, {"Other resize", "Resize"}},        // by name, ASCII case ignored
        {{"resize", "", "", "Fenster"}, {"Resize"}},                 // both must hold
        {{"", "5$; it's", "", ""}, {"Resize"}},                      // quote and dollar
        {{"Z%a", "", "", ""}, {"Zeta"}},                             // % matches any text
        {{"R_size", "", "", ""}, {"Other resize", "Resize"}},        // _ any one character
        {{"", "", "rtf1", ""}, {}},                                  // not the RTF source
        {{}, {}},                                                    // nothing to search
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Names(C.Search), C.Expected)
            << C.Search.Name.toStdString() << "|" << C.Search.Source.toStdString() << "|"
            << C.Search.Description.toStdString() << "|" << C.Search.Full.toStdString();
}
