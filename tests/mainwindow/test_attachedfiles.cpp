// Attached files: the data functions on real SQLite files in a temporary
// folder, and the files pane driven like a user (the file dialog filled and
// confirmed, questions answered by scripted prompts, opening recorded).
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formFilesEdit.h"

#include "core/fileutils.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/widgetutils.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using hvmtest::ReadAll;
using hvmtest::WriteAll;

// Two databases with their files tables, a database folder with its
// "Attachments" folder and a folder of source files; the settings and the
// desktop services are put back afterwards.
class AttachedFilesTest : public ::testing::Test {
protected:
    // Settings, the sort markers, ListSearchText and the two databases are globals, so the tests
    // are independent of each other only because this resets them and points DatabaseDir at a
    // temporary folder. When an ASSERT fails here, gtest skips the test body and still runs
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        // These three copies must be taken before the assignments below, because TearDown writes
        // them back.
        m_Saved = Settings;
        m_SavedAsc = SortMarkerAsc;
        m_SavedDesc = SortMarkerDesc;
        // Two different marks let a test read the sort direction from a column caption, as in
        // "Dateiname °" for ascending and "Dateiname ^" for descending.
        SortMarkerAsc = QStringLiteral("°");
        SortMarkerDesc = QStringLiteral("^");
        ListSearchText.clear();
        ASSERT_TRUE(QDir().mkpath(Tmp.File("db/Attachments")));
        ASSERT_TRUE(QDir().mkpath(Tmp.File("src/folder")));
        Settings.DatabaseDir = Tmp.File("db/");
        Settings.Files.CategoryList.clear();
        Settings.Files.SortOrder = DefaultFilesSortOrder();
        Settings.Snippets.FilesSortOrder = DefaultFilesSortOrder();
        // CreateFilesTable dereferences the global database pointers, so both databases have to be
        // open first. ASSERT stops the set-up here when opening fails, where EXPECT would go on.
        ASSERT_TRUE(OpenDatabase(Tmp.File("db/Halvorn.db")));
        ASSERT_TRUE(OpenSnippetsDatabase(Tmp.File("db/Snippets.db")));
        ASSERT_TRUE(CreateFilesTable(*MainDatabase));
        ASSERT_TRUE(CreateFilesTable(*SnippetsDatabase));
        // The three contents differ, so reading a stored copy also shows which source it came
        // from. README has no extension, which the numbering of copies has to cope with.
        ASSERT_TRUE(WriteAll(Src("report.pdf"), "%PDF-1.4 report"));
        ASSERT_TRUE(WriteAll(Src("notes.txt"), "notes"));
        ASSERT_TRUE(WriteAll(Src("README"), "read me"));
    }

    // Fixture members are destroyed after TearDown, so the databases are closed while their folder
    // still belongs to the test.
    void TearDown() override
    {
        CloseDatabase();
        CloseSnippetsDatabase();
        Settings = m_Saved;
        SortMarkerAsc = m_SavedAsc;
        SortMarkerDesc = m_SavedDesc;
        ListSearchText.clear();
    }

    QString Src(const QString& Name) const { return Tmp.File("src/" + Name); }
    // Ends with a slash, so a copy's name can be appended directly, as in Att() + "report2.pdf".
    QString Att() const { return Tmp.File("db/Attachments/"); }
    // Sorted by name and not by time of copying: "README1" is listed before "report1.pdf" even
    // when it was copied later.
    QStringList AttachmentNames() const
    {
        return QDir(Att()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // "filename|attachment" of every row of one owner, by id.
    static QStringList Rows(TSQLiteDatabase& Db, int TableId, qint64 RowId)
    {
        QStringList rows;
        // Ordering by id lets a test take last() as the newest row. A link has an empty
        // attachment, so its entry ends with the bar, while a copy reads "report.pdf|report1.pdf".
        const auto t = Db.GetTable("SELECT filename, attachment FROM files WHERE tableid=? AND tablerowid=? ORDER BY id;",
                                   {qint64(TableId), RowId});
        for (; !t->Eof(); t->Next())
            rows << t->FieldAsString(0) + "|" + t->FieldAsString(1);
        return rows;
    }

    // COUNT(*) gives one row even for an empty table, so the field is read without a check for the
    // end. The rows of every owner are counted, unlike in Rows.
    static qint64 Count(TSQLiteDatabase& Db)
    {
        return Db.GetTable("SELECT COUNT(*) FROM files;")->FieldAsInteger(0);
    }

    // Writes a row without copying a file, so a test can store combinations that adding through
    // the pane would not give, such as the attachment "../victim.txt". The result is used as the
    // new row's id.
    qint64 InsertRow(TSQLiteDatabase& Db, int TableId, qint64 RowId, const QString& FileName,
                     const QString& Attachment, const QString& Arguments = {})
    {
        TAttachedFile f;
        f.TableId = TableId;
        f.RowId = RowId;
        f.FileName = FileName;
        f.Attachment = Attachment;
        f.Arguments = Arguments;
        return InsertAttachedFile(Db, f);
    }

    hvmtest::TempDir Tmp;
    // The order of these members matters. Each installer gets a reference to the object declared
    // above it, so that object must be constructed before the installer and destroyed after it.
    TScriptedPrompts Prompts_;
    TPromptsInstaller UsePrompts{Prompts_};
    TRecordingShell Shell_;
    TShellInstaller UseShell{Shell_};

private:
    TSettings m_Saved;
    QString m_SavedAsc;
    QString m_SavedDesc;
};

// Runs Action (which shows the files dialog modally) and lets Fill act on the
// dialog once it is on screen, like a user would.
void WithFilesDialog(const std::function<void(TfrmFilesEdit&)>& Fill, const std::function<void()>& Action)
{
    // Without this check, a dialog that did not appear would leave the expectations inside Fill
    // unexecuted, and the test could pass without having tested them.
    EXPECT_TRUE(hvmtest::WhenShown<TfrmFilesEdit>(Fill, Action)) << "the files dialog was not shown";
}

// The lookup needs both the widget's type and its object name, so renaming a control in the dialog
// means changing the string here too. The failure message gives the name that was not found.
template <typename T>
T* Child(QWidget& Parent, const char* Name)
{
    T* w = Parent.findChild<T*>(QString::fromLatin1(Name));
    EXPECT_NE(w, nullptr) << Name;
    return w;
}

// Fills the dialog for one file and confirms it.
std::function<void(TfrmFilesEdit&)> Enter(const QString& Name, bool AsCopy, const QString& Category = {},
                                          const QString& Description = {}, const QString& Arguments = {})
{
    // Captured by value, because the function is called after Enter has returned and its
    // parameters are gone.
    return [=](TfrmFilesEdit& d) {
        Child<QLineEdit>(d, "txtFileName")->setText(Name);
        // Index 0 stores a link and index 1 a copy; the tests that set or read this box themselves
        // use the same numbers.
        Child<QComboBox>(d, "cmbSaveAs")->setCurrentIndex(AsCopy ? 1 : 0);
        Child<QComboBox>(d, "cbCategory")->setEditText(Category);
        Child<QPlainTextEdit>(d, "txtDescription")->setPlainText(Description);
        Child<QLineEdit>(d, "txtArguments")->setText(Arguments);
        // Must come last: it confirms the dialog with the values set above and lets the modal call
        // in the pane go on.
        Child<QPushButton>(d, "btnOk")->click();
    };
}

// Column 0 shows the display name, so a link stored with its full path appears here as plain
// "notes.txt".
QStringList Captions(QTreeWidget* List)
{
    QStringList c;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        c << List->topLevelItem(i)->text(0);
    return c;
}

// Clearing first makes Rows the complete selection, and an empty list selects nothing. The numbers
// are positions in the displayed order, so they have to be worked out again after an edit, a
// delete or a new sort order.
void SelectRows(QTreeWidget* List, const QList<int>& Rows)
{
    List->clearSelection();
    for (int r : Rows)
        List->topLevelItem(r)->setSelected(true);
}

// ---------------------------------------------------------------------------
// The whole road through the pane: three copies of one file, a link, edit,
// open and delete, checked in the database and on disk.

TEST_F(AttachedFilesTest, PaneAttachesCopiesLinksEditsOpensAndDeletes)
{
    // The owner kind picks the database and the sort setting, and 42 is the id stored with each
    // row. No project with that id is created, because these tests use the files table alone.
    TFilesPane pane(foProject);
    pane.SetOwner(42);
    pane.LoadFilesList();
    QTreeWidget* list = pane.List();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(pane.EditAction()->isEnabled());
    EXPECT_FALSE(pane.SearchAction()->isEnabled());

    // The same source is added three times. Each row keeps "report.pdf" as its file name while the
    // copies become report1.pdf, report2.pdf and report3.pdf, so no copy overwrites an earlier
    // one.
    for (int i = 0; i < 3; ++i)
        WithFilesDialog(Enter(Src("report.pdf"), true, "Docs"), [&] { pane.AddFiles(); });
    EXPECT_EQ(AttachmentNames(), QStringList({"report1.pdf", "report2.pdf", "report3.pdf"}));
    EXPECT_EQ(Rows(*MainDatabase, foProject, 42),
              QStringList({"report.pdf|report1.pdf", "report.pdf|report2.pdf", "report.pdf|report3.pdf"}));
    EXPECT_EQ(ReadAll(Att() + "report2.pdf"), "%PDF-1.4 report");
    EXPECT_EQ(Captions(list), QStringList({"report.pdf", "report.pdf", "report.pdf"}));
    // The new row is the selected one.
    ASSERT_EQ(list->selectedItems().size(), 1);
    // The captions are equal, so comparing item pointers is what identifies the new row. The rows
    // tie on name, category and description and are ordered by id, which puts the newest at index
    // 2.
    EXPECT_EQ(list->selectedItems().first(), list->topLevelItem(2));
    EXPECT_TRUE(pane.EditAction()->isEnabled());

    WithFilesDialog(Enter(Src("notes.txt"), false, "Text", "line one\nline two", "-v"), [&] { pane.AddFiles(); });
    // For a link the full path is stored as the file name and the attachment stays empty. The
    // number of copies on disk therefore remains three.
    EXPECT_EQ(Rows(*MainDatabase, foProject, 42).last(), Src("notes.txt") + "|");
    EXPECT_EQ(AttachmentNames().size(), 3);
    {
        // Reads the columns with a query to see what the dialog's values became: the line break
        // set as "\n" in the text box arrives in the table as "\r\n".
        const auto t = MainDatabase->GetTable("SELECT arguments, category, description FROM files WHERE filename=?;",
                                              {Src("notes.txt")});
        ASSERT_EQ(t->RowCount(), 1);
        EXPECT_EQ(t->FieldAsString(0), "-v");
        EXPECT_EQ(t->FieldAsString(1), "Text");
        EXPECT_EQ(t->FieldAsString(2), "line one\r\nline two");
    }
    // Sorted by file name: the link "notes.txt" comes first.
    EXPECT_EQ(Captions(list), QStringList({"notes.txt", "report.pdf", "report.pdf", "report.pdf"}));
    // The stored break has two characters, but the list shows a single space so that the
    // description fits on one line.
    EXPECT_EQ(list->topLevelItem(0)->text(2), "line one line two");
    // The category used last comes first. "Docs" was entered three times and is still listed once.
    EXPECT_EQ(Settings.Files.CategoryList, QStringList({"Text", "Docs"}));

    // Edit the second copy: its name, arguments, category and description
    // change, its stored copy does not.
    const QList<qint64> all = [&] {
        // The ids are taken while the list shows the link followed by the three copies, so all[2]
        // keeps meaning the row of report2.pdf when later steps move it. Column 3 holds the id.
        QList<qint64> ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            ids << list->topLevelItem(i)->text(3).toLongLong();
        return ids;
    }();
    SelectRows(list, {2});
    WithFilesDialog(
        [&](TfrmFilesEdit& d) {
            // An existing row cannot be switched between link and copy, and a copy's source cannot
            // be chosen again. The box is disabled but still shows index 1, so the user sees which
            // of the two it is.
            EXPECT_FALSE(Child<QComboBox>(d, "cmbSaveAs")->isEnabled());
            EXPECT_EQ(Child<QComboBox>(d, "cmbSaveAs")->currentIndex(), 1);
            EXPECT_FALSE(Child<QWidget>(d, "btnFileSel")->isEnabled());
            EXPECT_EQ(Child<QLineEdit>(d, "txtFileName")->text(), "report.pdf");
            Child<QLineEdit>(d, "txtFileName")->setText("Quarterly report.pdf");
            Child<QComboBox>(d, "cbCategory")->setEditText("Reports");
            Child<QPlainTextEdit>(d, "txtDescription")->setPlainText("Q3");
            Child<QPushButton>(d, "btnOk")->click();
        },
        [&] { pane.EditFile(); });
    const std::optional<TAttachedFile> edited = ReadAttachedFile(*MainDatabase, all[2]);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->FileName, "Quarterly report.pdf");
    // The attachment still names report2.pdf although the file name is now different. The two are
    // independent: the first finds the copy on disk, the second is what the user sees.
    EXPECT_EQ(edited->Attachment, "report2.pdf");
    EXPECT_EQ(edited->Category, "Reports");
    EXPECT_EQ(edited->Description, "Q3");
    EXPECT_EQ(ReadAll(Att() + "report2.pdf"), "%PDF-1.4 report");
    // Without regard to case "Quarterly" sorts before "report", so the edited row moves from index
    // 2 to index 1. The selections below use its new place.
    EXPECT_EQ(Captions(list), QStringList({"notes.txt", "Quarterly report.pdf", "report.pdf", "report.pdf"}));

    // Open the copy and the link: the desktop gets the copy's path and the
    // linked file (documents take no arguments).
    SelectRows(list, {1});
    // The edited row is opened by its attachment, so the path checked below ends in report2.pdf
    // and not in "Quarterly report.pdf".
    pane.OpenSelectedFile();
    SelectRows(list, {0});
    pane.OpenSelectedFile();
    // ASSERT, because the next lines index into the recorded calls.
    ASSERT_EQ(Shell_.Calls().size(), 2);
    EXPECT_EQ(Shell_.Calls()[0].Kind, TShellCallKind::Local);
    EXPECT_EQ(Shell_.Calls()[0].Url.toLocalFile(), QFileInfo(Att() + "report2.pdf").absoluteFilePath());
    EXPECT_EQ(Shell_.Calls()[1].Url.toLocalFile(), QFileInfo(Src("notes.txt")).absoluteFilePath());

    // Delete one copy after the question, then the link and a copy together.
    SelectRows(list, {1});
    // The answer has to be queued before the call, since the question is asked and answered inside
    // DeleteFiles.
    Prompts_.AnswerMessage(TMsgResult::Yes);
    pane.DeleteFiles();
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Question);
    EXPECT_EQ(Prompts_.Last().Buttons, TMsgButtons::YesNo);
    // With No as the default, pressing Enter without reading deletes nothing.
    EXPECT_EQ(Prompts_.Last().Default, TMsgResult::No);
    EXPECT_EQ(Prompts_.Last().Text, "Soll der ausgewählte Eintrag gelöscht werden?");
    EXPECT_EQ(AttachmentNames(), QStringList({"report1.pdf", "report3.pdf"}));
    EXPECT_FALSE(ReadAttachedFile(*MainDatabase, all[2]));

    // "No" keeps everything.
    SelectRows(list, {0, 1});
    Prompts_.AnswerMessage(TMsgResult::No);
    pane.DeleteFiles();
    // Four rows less the copy deleted above leaves three, and the refused question must not change
    // that.
    EXPECT_EQ(Count(*MainDatabase), 3);

    SelectRows(list, {0, 1});
    Prompts_.AnswerMessage(TMsgResult::Yes);
    pane.DeleteFiles();
    EXPECT_EQ(Prompts_.Last().Text, "Sollen alle ausgewählten Einträge gelöscht werden?");
    // Rows 0 and 1 were the link and report1.pdf. What is left is the row of report3.pdf with its
    // copy.
    EXPECT_EQ(Count(*MainDatabase), 1);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(Src("notes.txt"))) << "a link never deletes the linked file";
    EXPECT_EQ(AttachmentNames().size(), 1);
    EXPECT_TRUE(Prompts_.Errors().isEmpty()) << Prompts_.Errors().join("\n").toStdString();
}

// The number goes in front of the last dot, so "archive.tar.gz" becomes "archive.tar1.gz". In
// ".hidden" the leading dot is also the last one, the part before it is empty and the result is
// "1.hidden". Numbering starts at 1 even when the plain name is free.
TEST_F(AttachedFilesTest, CopyNamesNumberFromOneAlsoWithoutExtension)
{
    struct TCase {
        const char* Source;
        QStringList Expected;
    };
    ASSERT_TRUE(WriteAll(Src("archive.tar.gz"), "x"));
    ASSERT_TRUE(WriteAll(Src(".hidden"), "x"));
    const TCase cases[] = {
        {"README", {"README1", "README2"}},
        {"archive.tar.gz", {"archive.tar1.gz", "archive.tar2.gz"}},
        {".hidden", {"1.hidden", "2.hidden"}},
    };
    for (const TCase& c : cases) {
        QStringList got;
        // The second round has to step past the name taken by the first, which shows that an
        // existing copy is not overwritten.
        for (int i = 0; i < 2; ++i)
            got << CopyToAttachments(Att(), Src(c.Source));
        EXPECT_EQ(got, c.Expected) << c.Source;
    }
    // A duplicated row gets its own copy of a stored copy.
    EXPECT_EQ(DuplicateAttachment(Att(), "README1"), "README11");
    // The stored name is numbered like any other source: "README1" plus 1 gives "README11", which
    // is not an eleventh copy of README.
    EXPECT_EQ(ReadAll(Att() + "README11"), "read me");
    EXPECT_EQ(DuplicateAttachment(Att(), "missing1.txt"), "");

    // A folder is not copied, a missing folder of copies copies nothing.
    EXPECT_EQ(CopyToAttachments(Att(), Src("folder")), "");
    // An empty name is the sign of failure, and callers must test for it before they write a row.
    // A row with an empty attachment counts as a link.
    EXPECT_EQ(CopyToAttachments(Tmp.File("missing/"), Src("README")), "");
    EXPECT_EQ(CopyToAttachments("", Src("README")), "");
}

TEST_F(AttachedFilesTest, CopyFailureAsksAndAddsLinkOnYesOnly)
{
    TFileAddRequest req;
    req.TableId = foToDo;
    req.RowId = 7;
    req.AsCopy = true;
    req.Names = {Src("report.pdf")};

    // The folder of copies is gone: the copy fails.
    const QString missing = Tmp.File("nowhere/");
    int asked = 0;
    // The callback runs when a copy fails and gets the name as it stands in the request. Its
    // answer decides what happens to that file; Stop leaves no row and sets Stopped.
    TFileAddResult r = AddAttachedFiles(*MainDatabase, missing, req, [&](const QString& Name) {
        ++asked;
        EXPECT_EQ(Name, Src("report.pdf"));
        return TCopyFailChoice::Stop;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Added, 0);
    EXPECT_EQ(Count(*MainDatabase), 0);

    // With AddAsLink the file is still recorded, by its full path and without an attachment, and
    // it counts as added.
    r = AddAttachedFiles(*MainDatabase, missing, req, [](const QString&) { return TCopyFailChoice::AddAsLink; });
    EXPECT_EQ(r.Added, 1);
    EXPECT_EQ(Rows(*MainDatabase, foToDo, 7), QStringList({Src("report.pdf") + "|"}));

    // Multi-file mode: Stop ends the loop, the rows before it stay.
    TFileAddRequest multi = req;
    // A different owner id keeps these rows apart from the link that owner 7 already has.
    multi.RowId = 8;
    multi.Multi = true;
    // The folder of copies exists this time, so notes.txt succeeds. The missing gone.txt is what
    // fails, and README behind it is not reached.
    multi.Names = {Src("notes.txt"), Src("gone.txt"), Src("README")};
    asked = 0;
    r = AddAttachedFiles(*MainDatabase, Att(), multi, [&](const QString& Name) {
        ++asked;
        EXPECT_EQ(Name, Src("gone.txt"));
        return TCopyFailChoice::Stop;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Added, 1);
    EXPECT_EQ(Rows(*MainDatabase, foToDo, 8), QStringList({"notes.txt|notes1.txt"}));
    // The folder matches the table: the finished file has both its row and its copy, and the two
    // files after it have neither.
    EXPECT_EQ(AttachmentNames(), QStringList({"notes1.txt"}));
}

TEST_F(AttachedFilesTest, PaneAsksOnFailedCopyWithErrorIcon)
{
    TFilesPane pane(foProject);
    pane.SetOwner(1);
    // Removing the folder makes the copy fail while the database still works, so the fallback to a
    // link can be written.
    ASSERT_TRUE(QDir(Att()).removeRecursively());
    // The pane turns the button into the choice tested above: Yes stores the link, and Cancel
    // further down adds nothing.
    Prompts_.AnswerMessage(TMsgResult::Yes);
    WithFilesDialog(Enter(Src("report.pdf"), true), [&] { pane.AddFiles(); });
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Error);
    EXPECT_EQ(Prompts_.Last().Buttons, TMsgButtons::YesNoCancel);
    EXPECT_EQ(Prompts_.Last().Caption, "Fehler beim Kopieren der Datei");
    EXPECT_EQ(Rows(*MainDatabase, foProject, 1), QStringList({Src("report.pdf") + "|"}));

    Prompts_.AnswerMessage(TMsgResult::Cancel);
    WithFilesDialog(Enter(Src("report.pdf"), true), [&] { pane.AddFiles(); });
    // The one row is the link from the first round.
    EXPECT_EQ(Count(*MainDatabase), 1);
}

TEST_F(AttachedFilesTest, FailedInsertRemovesItsCopy)
{
    // The trigger refuses a single file name, which separates a database failure from a copy
    // failure. A copied file is stored without its folder, so the condition matches "notes.txt"
    // although the request names the full path.
    MainDatabase->ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON files WHEN NEW.filename = 'notes.txt' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    TFileAddRequest req;
    req.TableId = foProject;
    req.RowId = 3;
    req.AsCopy = true;
    req.Names = {Src("notes.txt")};
    // No copy fails in this test, so the question callback can be left empty.
    TFileAddResult r = AddAttachedFiles(*MainDatabase, Att(), req, {});
    EXPECT_TRUE(r.WriteError);
    // The value -1 means that no row was written.
    EXPECT_EQ(r.NewId, -1);
    EXPECT_TRUE(AttachmentNames().isEmpty());

    // Multi-file mode: the failing line loses its copy, the others stay and
    // the new id is the last one before the failure.
    req.Multi = true;
    // The second line is refused by the trigger and the empty one is skipped without being counted
    // or reported. The run continues to README after the failure, which makes two added rows.
    req.Names = {Src("report.pdf"), Src("notes.txt"), "", Src("README")};
    r = AddAttachedFiles(*MainDatabase, Att(), req, {});
    EXPECT_TRUE(r.WriteError);
    EXPECT_EQ(r.Added, 2);
    EXPECT_EQ(AttachmentNames(), QStringList({"README1", "report1.pdf"}));
    EXPECT_EQ(Rows(*MainDatabase, foProject, 3), QStringList({"report.pdf|report1.pdf", "README|README1"}));
    const auto first = MainDatabase->GetTable("SELECT id FROM files WHERE attachment='report1.pdf';");
    // README was inserted after the failure, yet the reported id is that of the report.pdf row.
    // Code that selects the new row therefore lands on the last one before the error.
    EXPECT_EQ(r.NewId, first->FieldAsInteger(0));

    // Through the pane the user gets the write-error message.
    TFilesPane pane(foProject);
    pane.SetOwner(3);
    Prompts_.AnswerMessage(TMsgResult::Ok);
    WithFilesDialog(Enter(Src("notes.txt"), true), [&] { pane.AddFiles(); });
    EXPECT_EQ(Prompts_.Last().Caption, "Fehler beim Schreiben der Daten");
    // The list is the same as before the pane's attempt, so the copy made for the refused row was
    // removed again.
    EXPECT_EQ(AttachmentNames(), QStringList({"README1", "report1.pdf"}));
}

TEST_F(AttachedFilesTest, FailedCommitRollsBackAndRemovesTheCopies)
{
    // A deferred foreign key fails only at the commit.
    CloseDatabase();
    // A separate file is used because the key has to be part of the table from its creation.
    // TearDown closes this database through the same global.
    ASSERT_TRUE(OpenDatabase(Tmp.File("db/fk.db")));
    MainDatabase->ExecSQL("PRAGMA foreign_keys = ON;");
    MainDatabase->ExecSQL("CREATE TABLE owners (id INTEGER PRIMARY KEY);");
    // The deferred key lets both INSERTs pass and moves the error to the COMMIT. An immediate key
    // would fail at the INSERT, which is the case of the previous test.
    MainDatabase->ExecSQL("CREATE TABLE files (id INTEGER PRIMARY KEY, tableid BYTE, tablerowid INTEGER "
                          "REFERENCES owners(id) DEFERRABLE INITIALLY DEFERRED, filename TEXT, attachment TEXT, "
                          "arguments TEXT, category VARCHAR(64), description TEXT);");
    TFileAddRequest req;
    req.TableId = foProject;
    req.RowId = 99;   // no such owner
    req.AsCopy = true;
    req.Multi = true;
    req.Names = {Src("report.pdf"), Src("notes.txt")};
    const TFileAddResult r = AddAttachedFiles(*MainDatabase, Att(), req, {});
    // Both inserts had succeeded before the commit failed, so the count and the new id have to be
    // taken back along with the rows and the two copies.
    EXPECT_TRUE(r.WriteError);
    EXPECT_EQ(r.Added, 0);
    EXPECT_EQ(r.NewId, -1);
    EXPECT_EQ(Count(*MainDatabase), 0);
    EXPECT_TRUE(AttachmentNames().isEmpty());
    // The database is usable again (not left inside the transaction).
    EXPECT_NO_THROW(MainDatabase->ExecSQL("BEGIN;"));
    // SQLite does not nest transactions, so the BEGIN above would have thrown if the failed one
    // were still open. This ends the one it started.
    EXPECT_NO_THROW(MainDatabase->ExecSQL("COMMIT;"));
}

TEST_F(AttachedFilesTest, CopyIsRemovedOnlyAfterItsRowIsDeleted)
{
    const QString a = CopyToAttachments(Att(), Src("report.pdf"));
    const QString b = CopyToAttachments(Att(), Src("report.pdf"));
    const QString c = CopyToAttachments(Att(), Src("report.pdf"));
    const qint64 ia = InsertRow(*MainDatabase, foPerson, 5, "report.pdf", a);
    const qint64 ib = InsertRow(*MainDatabase, foPerson, 5, "report.pdf", b);
    const qint64 ic = InsertRow(*MainDatabase, foPerson, 5, "report.pdf", c);
    // The three calls above number the copies in order, so b is report2.pdf. The trigger names it
    // directly and thereby protects the row ib alone.
    MainDatabase->ExecSQL("CREATE TRIGGER keep BEFORE DELETE ON files WHEN OLD.attachment = 'report2.pdf' "
                          "BEGIN SELECT RAISE(ABORT, 'kept'); END;");

    // The row goes first and the copy follows only when that worked. In the opposite order, a
    // refused DELETE would leave a row pointing to a file that no longer exists.
    EXPECT_FALSE(DeleteAttachedFile(*MainDatabase, ib, Att()));
    EXPECT_TRUE(QFileInfo::exists(Att() + b));

    // Several rows: the one that fails keeps its copy, the others go.
    EXPECT_FALSE(DeleteAttachedFileList(*MainDatabase, {ia, ib, ic}, Att()));
    // The refusal in the middle neither stops the list nor undoes the other deletions: report1.pdf
    // and report3.pdf are gone, although the overall result is false.
    EXPECT_EQ(AttachmentNames(), QStringList({"report2.pdf"}));
    EXPECT_EQ(Count(*MainDatabase), 1);

    // An owner's rows: when the DELETE fails no copy is touched.
    EXPECT_FALSE(DeleteAttachedFiles(*MainDatabase, foPerson, 5, Att()));
    // The protected row is the one this owner has left, so the single DELETE for the owner fails
    // and its copy stays.
    EXPECT_EQ(AttachmentNames(), QStringList({"report2.pdf"}));
}

TEST_F(AttachedFilesTest, DeleteAttachedFilesRemovesOneOwnerInTheRightDatabase)
{
    // Snippets and projects share one folder of copies, so the second copy becomes report2.pdf
    // although its row goes into the other database.
    const QString s1 = CopyToAttachments(Att(), Src("report.pdf"));
    const QString p1 = CopyToAttachments(Att(), Src("report.pdf"));
    // Id 4 is used for three kinds of owner. Only the pair of kind and id identifies an owner, and
    // a delete that ignored the kind would take rows of the others.
    InsertRow(*SnippetsDatabase, foSnippet, 4, "report.pdf", s1);
    InsertRow(*SnippetsDatabase, foSnippet, 4, Src("notes.txt"), "");
    InsertRow(*MainDatabase, foProject, 4, "report.pdf", p1);
    InsertRow(*MainDatabase, foVersion, 4, Src("notes.txt"), "");

    // The variant for callers with their own transaction removes no file.
    QStringList paths;
    MainDatabase->ExecSQL("BEGIN;");
    // The paths are handed back because a removed file cannot be rolled back. The caller commits
    // first and then passes them to RemoveAttachmentCopies; after a rollback it would simply drop
    // the list.
    EXPECT_TRUE(DeleteAttachedFileRows(*MainDatabase, foProject, 4, Att(), paths));
    EXPECT_EQ(paths, QStringList({Att() + p1}));
    EXPECT_TRUE(QFileInfo::exists(Att() + p1));
    MainDatabase->ExecSQL("COMMIT;");
    RemoveAttachmentCopies(paths);
    EXPECT_FALSE(QFileInfo::exists(Att() + p1));
    EXPECT_EQ(Rows(*MainDatabase, foVersion, 4).size(), 1) << "another owner kind with the same id stays";

    // This overload gets neither database nor folder. It takes the snippets database from the
    // owner kind and must find the copies below the configured database folder, which is why SetUp
    // sets DatabaseDir.
    EXPECT_TRUE(DeleteAttachedFiles(foSnippet, 4));
    EXPECT_EQ(Count(*SnippetsDatabase), 0);
    EXPECT_FALSE(QFileInfo::exists(Att() + s1));
    EXPECT_EQ(Count(*MainDatabase), 1);
    // An owner without rows is no failure; an unknown kind is.
    EXPECT_TRUE(DeleteAttachedFiles(foSnippet, 4));
    EXPECT_FALSE(DeleteAttachedFiles(0, 4));
    EXPECT_FALSE(DeleteAttachedFiles(8, 4));
}

TEST_F(AttachedFilesTest, UnsafeAttachmentNamesTouchNothingOutside)
{
    // The file lies one level above the folder of copies, exactly where "../victim.txt" would lead
    // if the name were simply appended to the folder.
    ASSERT_TRUE(WriteAll(Tmp.File("db/victim.txt"), "keep me"));
    // The names climb out with either kind of slash or by way of a subfolder, give an absolute
    // path, or mean the folder itself or its parent. The last one ends in a null character, at
    // which a C string would stop.
    const QString names[] = {
        "../victim.txt", "..\\victim.txt", "sub/../../victim.txt", Tmp.File("db/victim.txt"), "..", ".",
        QString("victim.txt") + QChar(0),
    };
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        // An empty path is the refusal, and the open, delete and duplicate calls below are
        // expected to respect it.
        EXPECT_EQ(AttachmentCopyPath(Att(), n), "");
        const qint64 id = InsertRow(*MainDatabase, foCustomer, 9, "victim.txt", n);
        QString path;
        // A refused attachment must not make the row count as a link: the result is NotFound and
        // nothing reaches the shell.
        EXPECT_EQ(OpenAttachedFileById(*MainDatabase, id, Att(), path), TOpenFileResult::NotFound);
        EXPECT_TRUE(Shell_.Calls().isEmpty());
        // The row itself can still be removed and that counts as success, so such an entry does
        // not stay in the list for good.
        EXPECT_TRUE(DeleteAttachedFile(*MainDatabase, id, Att()));
        EXPECT_TRUE(QFileInfo::exists(Tmp.File("db/victim.txt")));
        EXPECT_EQ(DuplicateAttachment(Att(), n), "");
    }
    for (const QString& n : names)
        InsertRow(*MainDatabase, foCustomer, 9, "victim.txt", n);
    // The loop before the previous one deleted its rows, so they were inserted again for the bulk
    // functions. This row has owner 10, so that the list variant takes it alone and the seven of
    // owner 9 remain for the owner variant.
    const qint64 many = InsertRow(*MainDatabase, foCustomer, 10, "victim.txt", "../victim.txt");
    EXPECT_TRUE(DeleteAttachedFileList(*MainDatabase, {many}, Att()));
    EXPECT_TRUE(DeleteAttachedFiles(*MainDatabase, foCustomer, 9, Att()));
    EXPECT_EQ(Count(*MainDatabase), 0);
    EXPECT_EQ(ReadAll(Tmp.File("db/victim.txt")), "keep me");
    // The check in the other direction: a plain file name is still accepted and joined to the
    // folder.
    EXPECT_TRUE(AttachmentCopyPath(Att(), "report1.pdf") == Att() + "report1.pdf");
}

TEST_F(AttachedFilesTest, OpeningUsesTheDesktopOrAnArgumentList)
{
    const QString tool = Src("tool.sh");
    ASSERT_TRUE(WriteAll(tool, "#!/bin/sh\necho hi\n"));
    // The owner's execute permission is added because the file is expected to be started as a
    // program, not handed to the desktop like a document.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
    const qint64 program = InsertRow(*MainDatabase, foProject, 1, tool, "", "--name \"a b\" ;rm -rf x");
    const qint64 folder = InsertRow(*MainDatabase, foProject, 1, Src("folder") + "/", "");
    const qint64 missing = InsertRow(*MainDatabase, foProject, 1, Src("gone.txt"), "");
    const qint64 url = InsertRow(*MainDatabase, foProject, 1, "https://example.org/x", "");

    QString path;
    EXPECT_EQ(OpenAttachedFileById(*MainDatabase, program, Att(), path), TOpenFileResult::Opened);
    ASSERT_EQ(Shell_.Calls().size(), 1);
    EXPECT_EQ(Shell_.Last().Kind, TShellCallKind::Program);
    EXPECT_EQ(Shell_.Last().Program, QFileInfo(tool).absoluteFilePath());
    // Quotes hold "a b" together as one argument and are removed. The list goes to the program
    // without a command shell, so the semicolon has no special meaning and ";rm" is ordinary text.
    EXPECT_EQ(Shell_.Last().Arguments, QStringList({"--name", "a b", ";rm", "-rf", "x"}));
    EXPECT_EQ(Shell_.Last().WorkingDir, QFileInfo(tool).absolutePath());

    EXPECT_EQ(OpenAttachedFileById(*MainDatabase, folder, Att(), path), TOpenFileResult::Opened);
    EXPECT_EQ(Shell_.Last().Kind, TShellCallKind::Local);
    // The folder was stored with a trailing slash; the recorded path has none.
    EXPECT_EQ(Shell_.Last().Url.toLocalFile(), QFileInfo(Src("folder")).absoluteFilePath());

    EXPECT_EQ(OpenAttachedFileById(*MainDatabase, missing, Att(), path), TOpenFileResult::NotFound);
    // The path is filled in even though nothing was opened, so that the message to the user can
    // name the file.
    EXPECT_EQ(path, Src("gone.txt"));
    EXPECT_EQ(OpenAttachedFileById(*MainDatabase, url, Att(), path), TOpenFileResult::NotFound);
    // NoRow is kept apart from NotFound because the pane treats them differently: a missing file
    // gives a message, a missing row gives none.
    EXPECT_EQ(OpenAttachedFileById(*MainDatabase, 12345, Att(), path), TOpenFileResult::NoRow);
    // The program and the folder are the two calls; the three failed attempts did not reach the
    // shell.
    EXPECT_EQ(Shell_.Calls().size(), 2);

    // Through the pane's open command: the messages.
    Prompts_.AnswerMessage(TMsgResult::Ok);
    OpenFileById(nullptr, missing, foProject);
    EXPECT_EQ(Prompts_.Last().Text, "Die Datei \"" + Src("gone.txt") + "\" wurde nicht gefunden!");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Error);

    // The folder exists but the desktop now reports a failure, which leads to the second message
    // instead of "not found".
    Shell_.SetLocalResult(false);
    Prompts_.AnswerMessage(TMsgResult::Ok);
    OpenFileById(nullptr, folder, foProject);
    EXPECT_EQ(Prompts_.Last().Text, "Die Datei \"" + Src("folder") + "\" konnte nicht geöffnet werden!");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Error);

    OpenFileById(nullptr, 12345, foProject);   // no row: nothing at all
    EXPECT_EQ(Prompts_.Calls().size(), 2);
}

TEST_F(AttachedFilesTest, LinksExpandPathMacros)
{
    // The macro context is global and TearDown does not restore it, so the test puts it back
    // itself in its last line.
    const TPathMacroContext saved = PathMacroContext();
    TPathMacroContext ctx = saved;
    const QString prj = Tmp.File("src");
    ctx.PrjPath = [prj] { return prj; };
    SetPathMacroContext(ctx);

    TAttachedFile link;
    link.FileName = "%PRJPATH%/notes.txt";
    EXPECT_EQ(EffectiveFilePath(link, Att()), Src("notes.txt"));
    EXPECT_EQ(FileDisplayName(link, Att()), "notes.txt");
    TAttachedFile copy;
    // For a copy the attachment decides the path and the file name is just a label. No report7.pdf
    // exists on disk, so neither function depends on the file being there.
    copy.FileName = "Shown name.pdf";
    copy.Attachment = "report7.pdf";
    EXPECT_EQ(EffectiveFilePath(copy, Att()), Att() + "report7.pdf");
    EXPECT_EQ(FileDisplayName(copy, Att()), "Shown name.pdf");

    // A copy of a name given with macros is read from the expanded path.
    TFileAddRequest req;
    req.TableId = foProject;
    req.RowId = 1;
    req.AsCopy = true;
    req.Names = {"%PRJPATH%/report.pdf"};
    const TFileAddResult r = AddAttachedFiles(*MainDatabase, Att(), req, {});
    EXPECT_EQ(r.Added, 1);
    // The macro is used to find the source and is not stored: the row holds the last part of the
    // expanded path.
    EXPECT_EQ(Rows(*MainDatabase, foProject, 1), QStringList({"report.pdf|report1.pdf"}));
    SetPathMacroContext(saved);
}

TEST_F(AttachedFilesTest, SortOrderAfterColumnClick)
{
    // The numbers are column tags in their displayed order: 0 file name, 1 category, 2
    // description, 3 id.
    const QList<int> order{0, 1, 2, 3};
    struct TCase {
        const char* Stored;
        int Tag;
        bool Shift;
        const char* Expected;
    };
    // A star means descending. Clicking the column that is already first toggles the star, and
    // another column moves to the front ascending; with Shift the result is descending in either
    // case. A click on 1 in "filename|category|description|id" gives category, then 0, 2 and 3. An
    // unknown tag such as 7 leaves the order as it was.
    const TCase cases[] = {
        {"filename|category|description|id", 0, false, "*filename|category|description|id"},
        {"*filename|category|description|id", 0, false, "filename|category|description|id"},
        {"FILENAME|category|description|id", 0, false, "*FILENAME|category|description|id"},
        {"filename|category|description|id", 1, false, "category|filename|description|id"},
        {"category|filename|description|id", 1, true, "*category|filename|description|id"},
        {"*category|filename|description|id", 1, true, "*category|filename|description|id"},
        {"filename|category|description|id", 3, false, "id|filename|category|description"},
        {"", 2, false, "description|filename|category|id"},
        {"filename|category", 7, false, "filename|category"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FilesSortOrderAfterClick(c.Stored, c.Tag, order, c.Shift), c.Expected) << c.Stored << " " << c.Tag;
    // The other keys follow in the displayed column order.
    EXPECT_EQ(FilesSortOrderAfterClick("filename|id", 1, {2, 1, 3, 0}, false), "category|description|id|filename");

    bool desc = false;
    EXPECT_EQ(FilesSortColumnTag("*description|id", desc), 2);
    EXPECT_TRUE(desc);
    EXPECT_EQ(FilesSortColumnTag("id|filename", desc), 3);
    // The flag was true from the call before, so this shows that it is also written for an
    // ascending order.
    EXPECT_FALSE(desc);
    // A sort by id alone marks no column, whereas "id|filename" above gives tag 3.
    EXPECT_EQ(FilesSortColumnTag("id", desc), -1);
    EXPECT_EQ(FilesSortColumnTag("name; DROP TABLE files|id", desc), -1);

    // Items that are no column of "files" never reach the query.
    EXPECT_EQ(FilesSortOrderSql("filename|x) ; DROP TABLE files; --|*id"),
              "filename COLLATE NOCASE ASC, id COLLATE NOCASE DESC");
    // When no valid column remains, the default order is used, so the query still has something to
    // sort by.
    EXPECT_EQ(FilesSortOrderSql("bogus"), FilesSortOrderSql(DefaultFilesSortOrder()));
}

TEST_F(AttachedFilesTest, PaneSortsByColumnClickAndMarksTheColumn)
{
    // The capital C would come first in a plain byte comparison; in the expected order it comes
    // last, because case is ignored.
    InsertRow(*MainDatabase, foProject, 2, Src("b.txt"), "");
    InsertRow(*MainDatabase, foProject, 2, Src("a.txt"), "");
    InsertRow(*MainDatabase, foProject, 2, Src("C.txt"), "");
    // The categories run against the names: C.txt gets x, a.txt y and b.txt z. A sort by category
    // thus gives an order that neither direction of the name sort produces.
    MainDatabase->ExecSQL("UPDATE files SET category = CASE filename WHEN ? THEN 'z' WHEN ? THEN 'y' ELSE 'x' END;",
                          {Src("b.txt"), Src("a.txt")});
    TFilesPane pane(foProject);
    pane.SetOwner(2);
    pane.LoadFilesList();
    QTreeWidget* list = pane.List();
    EXPECT_EQ(Captions(list), QStringList({"a.txt", "b.txt", "C.txt"}));
    EXPECT_EQ(list->headerItem()->text(0), "Dateiname °");

    // The file name is already the first key, so this click turns it to descending.
    pane.ColumnClick(0, false);
    EXPECT_EQ(Settings.Files.SortOrder, "*filename|category|description|id");
    EXPECT_EQ(Captions(list), QStringList({"C.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(list->headerItem()->text(0), "Dateiname ^");

    pane.ColumnClick(1, false);
    EXPECT_EQ(Settings.Files.SortOrder, "category|filename|description|id");
    EXPECT_EQ(Captions(list), QStringList({"C.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(list->headerItem()->text(0), "Dateiname");
    EXPECT_EQ(list->headerItem()->text(1), "Kategorie °");

    // The second argument stands for Shift and makes the first click descending. The descriptions
    // are all empty, so the setting and the header are checked but not the order of the rows.
    pane.ColumnClick(2, true);
    EXPECT_EQ(Settings.Files.SortOrder, "*description|filename|category|id");
    EXPECT_EQ(list->headerItem()->text(1), "Kategorie");
    EXPECT_EQ(list->headerItem()->text(2), "Beschreibung ^");

    // A moved column keeps its tag: the click on it still sorts by category.
    list->header()->moveSection(1, 3);
    // The argument is the column's tag and not its place on screen. After the move the columns
    // stand as 0, 2, 3, 1, and the keys behind category follow them: filename, description, id.
    pane.ColumnClick(1, false);
    EXPECT_EQ(Settings.Files.SortOrder, "category|filename|description|id");

    // Each owner kind sorts by its own setting.
    Settings.Version.FilesSortOrder = "*id|filename";
    // No owner is set, so the list has no rows to show, but loading still marks the sorted column.
    TFilesPane version(foVersion);
    version.LoadFilesList();
    EXPECT_EQ(version.List()->headerItem()->text(3), "Id ^");
}

TEST_F(AttachedFilesTest, PaneSearchFindsAndWrapsAround)
{
    for (const char* n : {"report.pdf", "notes.txt", "README", "other.PDF"})
        InsertRow(*MainDatabase, foProject, 3, Src(n), "");
    TFilesPane pane(foProject);
    pane.SetOwner(3);
    pane.LoadFilesList();
    QTreeWidget* list = pane.List();
    // Sorted: notes.txt, other.PDF, README, report.pdf
    ASSERT_EQ(Captions(list), QStringList({"notes.txt", "other.PDF", "README", "report.pdf"}));
    EXPECT_TRUE(pane.SearchAction()->isEnabled());

    Prompts_.AnswerInput("pdf");
    pane.SearchNextFile();   // no text yet: asks first
    EXPECT_EQ(Prompts_.Last().Caption, "Text suchen");
    EXPECT_EQ(ListSearchText, "pdf");
    // "pdf" finds "other.PDF" because case is ignored.
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>({list->topLevelItem(1)}));
    pane.SearchNextFile();
    // The search continues behind the selected row: README at index 2 does not match, so the next
    // hit is index 3.
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>({list->topLevelItem(3)}));
    // With the last row selected the search starts again at the top.
    pane.SearchNextFile();
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>({list->topLevelItem(1)}));

    // Search asks again, prefilled with the shared text; cancel keeps it.
    Prompts_.CancelInput();
    pane.SearchFiles();
    EXPECT_EQ(Prompts_.Last().Value, "pdf");
    EXPECT_EQ(ListSearchText, "pdf");
}

TEST_F(AttachedFilesTest, PaneActionsFollowTheSelection)
{
    for (const char* n : {"a", "b"})
        InsertRow(*MainDatabase, foLicense, 1, Src(n), "");
    TFilesPane pane(foLicense);
    pane.SetOwner(1);
    pane.LoadFilesList();
    QTreeWidget* list = pane.List();
    // The order is edit, delete, open, search, search next. Edit and open need exactly one
    // selected row and delete at least one, while both searches depend on the list having rows.
    const auto states = [&] {
        return QList<bool>{pane.EditAction()->isEnabled(), pane.DeleteAction()->isEnabled(),
                           pane.OpenAction()->isEnabled(), pane.SearchAction()->isEnabled(),
                           pane.SearchNextAction()->isEnabled()};
    };
    SelectRows(list, {});
    EXPECT_EQ(states(), QList<bool>({false, false, false, true, true}));
    SelectRows(list, {0});
    EXPECT_EQ(states(), QList<bool>({true, true, true, true, true}));
    SelectRows(list, {0, 1});
    EXPECT_EQ(states(), QList<bool>({false, true, false, true, true}));
    // The tool buttons are the same commands under their own names.
    EXPECT_NE(pane.findChild<QWidget*>("tbFilesEdit"), nullptr);
    // Comparing pointers proves that the menu entry is the same action object, so enabling one
    // enables the other.
    EXPECT_EQ(pane.findChild<QAction*>("pmnuFilesDelete"), pane.DeleteAction());

    // The previous position is kept by a reload without a row to select.
    SelectRows(list, {1});
    pane.LoadFilesList();
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>({list->topLevelItem(1)}));

    // The third argument replaces "Files" in the object names, giving lvSrcFiles or tbSrcFilesNew.
    // Code that looks a control up by name depends on it.
    TFilesPane snippet(foSnippet, nullptr, "SrcFiles");
    EXPECT_EQ(snippet.objectName(), "grpSrcFiles");
    EXPECT_EQ(snippet.List()->objectName(), "lvSrcFiles");
    EXPECT_NE(snippet.findChild<QAction*>("pmnuSrcFilesOpen"), nullptr);
    EXPECT_NE(snippet.findChild<QWidget*>("tbSrcFilesNew"), nullptr);
}

TEST_F(AttachedFilesTest, NewIsRefusedWhileTheOwnerIsNotStored)
{
    struct TCase {
        int TableId;
        const char* Text;
    };
    const TCase cases[] = {
        {foVersion, "Der Versions-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
        {foToDo, "Der ToDo-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
        {foPerson, "Der Personen-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
        {foCustomer, "Der Kunden-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
        {foLicense, "Der Lizenz-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können."},
    };
    for (const TCase& c : cases) {
        TFilesPane pane(c.TableId);
        // The second argument says that the owner is not stored yet, so there is no id a file row
        // could refer to.
        pane.SetOwner(0, false);
        Prompts_.AnswerMessage(TMsgResult::Ok);
        // The refusal belongs to the command, so the test triggers the action. The message takes
        // the place of the files dialog, which is why nothing here fills one in.
        pane.NewAction()->trigger();
        EXPECT_EQ(Prompts_.Last().Text, c.Text);
        EXPECT_EQ(Prompts_.Last().Caption, "Dateien hinzufügen");
        EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Information);
    }
    EXPECT_EQ(Count(*MainDatabase), 0);
}

TEST_F(AttachedFilesTest, SnippetFilesStayInTheSnippetsDatabase)
{
    TFilesPane pane(foSnippet, nullptr, "SrcFiles");
    pane.SetOwner(11);
    WithFilesDialog(Enter(Src("report.pdf"), true), [&] { pane.AddFiles(); });
    WithFilesDialog(Enter(Src("notes.txt"), false), [&] { pane.AddFiles(); });
    EXPECT_EQ(Count(*MainDatabase), 0);
    EXPECT_EQ(Rows(*SnippetsDatabase, foSnippet, 11),
              QStringList({"report.pdf|report1.pdf", Src("notes.txt") + "|"}));
    // Only the rows are kept apart by database. The copy lies in the same folder that the main
    // database uses.
    EXPECT_EQ(AttachmentNames(), QStringList({"report1.pdf"}));
    EXPECT_EQ(pane.List()->topLevelItemCount(), 2);
}

TEST_F(AttachedFilesTest, PaneAddsManyFilesInOneGo)
{
    TFilesPane pane(foToDo);
    pane.SetOwner(6);
    WithFilesDialog(
        [&](TfrmFilesEdit& d) {
            // Switches the dialog to the box that takes one file per line.
            Child<QPushButton>(d, "btnMultiFiles")->click();
            Child<QPlainTextEdit>(d, "txtMultiFiles")
                ->setPlainText(Src("report.pdf") + "\n" + Src("folder") + "/\n\n" + Src("README") + "\n");
            Child<QComboBox>(d, "cbCategory")->setEditText("Batch");
            Child<QPushButton>(d, "btnOk")->click();
        },
        [&] { pane.AddFiles(); });
    EXPECT_EQ(Rows(*MainDatabase, foToDo, 6),
              QStringList({Src("report.pdf") + "|", Src("folder") + "|", Src("README") + "|"}));
    // The last new row is selected.
    ASSERT_EQ(pane.List()->selectedItems().size(), 1);
    // README was the last line entered but is not the last row shown, since report.pdf sorts
    // behind it. The selection follows the order of adding.
    EXPECT_EQ(pane.List()->selectedItems().first()->text(0), "README");

    WithFilesDialog(
        [&](TfrmFilesEdit& d) {
            Child<QPushButton>(d, "btnMultiFiles")->click();
            // The box works for the whole batch, and naming one file twice gives two rows with
            // separately numbered copies.
            Child<QComboBox>(d, "cmbSaveAs")->setCurrentIndex(1);
            Child<QPlainTextEdit>(d, "txtMultiFiles")->setPlainText(Src("report.pdf") + "\n" + Src("report.pdf"));
            Child<QPushButton>(d, "btnOk")->click();
        },
        [&] { pane.AddFiles(); });
    EXPECT_EQ(AttachmentNames(), QStringList({"report1.pdf", "report2.pdf"}));
    // Three links from the first batch and two copies from the second.
    EXPECT_EQ(Count(*MainDatabase), 5);

    // Cancel adds nothing.
    WithFilesDialog([&](TfrmFilesEdit& d) { Child<QPushButton>(d, "btnCancel")->click(); },
                    [&] { pane.AddFiles(); });
    EXPECT_EQ(Count(*MainDatabase), 5);
}

TEST_F(AttachedFilesTest, DoubleClickEditsTheSelectedRowOrAdds)
{
    InsertRow(*MainDatabase, foProject, 8, Src("notes.txt"), "");
    TFilesPane pane(foProject);
    pane.SetOwner(8);
    pane.LoadFilesList();
    SelectRows(pane.List(), {0});
    WithFilesDialog(
        [&](TfrmFilesEdit& d) {
            // The window title tells which command the double click started; Cancel then closes
            // the dialog without changing the row.
            EXPECT_EQ(d.windowTitle(), "Angeschlossene Datei bearbeiten");
            Child<QPushButton>(d, "btnCancel")->click();
        },
        [&] { pane.ListDblClick(); });
    // With nothing selected, the double click falls back to adding a file.
    SelectRows(pane.List(), {});
    WithFilesDialog(
        [&](TfrmFilesEdit& d) {
            EXPECT_EQ(d.windowTitle(), "Angeschlossene Datei erstellen");
            Child<QPushButton>(d, "btnCancel")->click();
        },
        [&] { pane.ListDblClick(); });
}

TEST_F(AttachedFilesTest, FailedQueryLeavesTheListEmpty)
{
    InsertRow(*MainDatabase, foProject, 1, Src("notes.txt"), "");
    TFilesPane pane(foProject);
    pane.SetOwner(1);
    pane.LoadFilesList();
    EXPECT_EQ(pane.List()->topLevelItemCount(), 1);
    int loaded = 0;
    // Connected after the first load, so the count of one below belongs to the failed load alone.
    QObject::connect(&pane, &TFilesPane::FilesListLoaded, [&] { ++loaded; });
    MainDatabase->ExecSQL("DROP TABLE files;");
    pane.LoadFilesList();
    // The old row must not stay on screen after a failed query. The signal is sent all the same,
    // so whatever listens to it learns that the list is now empty.
    EXPECT_EQ(pane.List()->topLevelItemCount(), 0);
    EXPECT_EQ(loaded, 1);
    std::vector<TAttachedFile> rows;
    // Here the failure is visible in the return value, while the pane just shows an empty list.
    EXPECT_FALSE(LoadAttachedFiles(*MainDatabase, foProject, 1, DefaultFilesSortOrder(), rows));
}

TEST_F(AttachedFilesTest, TextsAreStoredEncodedAndReadBack)
{
    TAttachedFile f;
    f.TableId = foProject;
    f.RowId = 1;
    // The quote, semicolon and comment marks would change the statement if the text were pasted
    // into it. They have to come back unchanged.
    f.FileName = "it's $HOME'; DROP TABLE files; --";
    f.Arguments = "-a 'b'";
    f.Category = "$SQ$";
    f.Description = "a\r\nb";
    const qint64 id = InsertAttachedFile(*MainDatabase, f);
    ASSERT_GT(id, 0);
    const auto raw = MainDatabase->GetTable("SELECT filename FROM files WHERE id=?;", {id});
    // Compares the field as it is stored with the encoded text. The checks below then go through
    // ReadAttachedFile, which must give back the original.
    EXPECT_EQ(raw->FieldText(0), EncodeSqlText(f.FileName));
    const std::optional<TAttachedFile> back = ReadAttachedFile(*MainDatabase, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FileName, f.FileName);
    EXPECT_EQ(back->Arguments, f.Arguments);
    EXPECT_EQ(back->Category, f.Category);
    EXPECT_EQ(back->Description, f.Description);
    EXPECT_EQ(back->TableId, foProject);
    EXPECT_EQ(back->RowId, 1);

    TAttachedFile changed = *back;
    changed.FileName = "new";
    // An update ignores this field. If it were written, the row would lose the name of its copy
    // and the file would be left behind in the folder.
    changed.Attachment = "must-not-be-written";
    EXPECT_TRUE(UpdateAttachedFile(*MainDatabase, changed));
    EXPECT_EQ(ReadAttachedFile(*MainDatabase, id)->FileName, "new");
    EXPECT_EQ(ReadAttachedFile(*MainDatabase, id)->Attachment, "");
}

} // namespace
