// The files dialog driven like a user: fields set, buttons clicked, keys
// pressed; the refusal messages come from scripted prompts.
#include "mainwindow/formFilesEdit.h"

#include "mainwindow/attachedfiles.h"

#include "core/fileutils.h"
#include "core/settings.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using hvmtest::WriteAll;

// Each test works on real files in a temporary folder and answers message boxes through a script.
// The dialog reads global state (Settings, the macro context, the text editor hook), so SetUp
// copies the first two and TearDown restores them. Without that, a category remembered in one test
// would turn up in the next.
class FilesEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        // Copied before anything below changes the globals; a later copy would restore the test
        // values instead.
        m_Saved = Settings;
        m_SavedContext = PathMacroContext();
        // One folder and two files exist. Names used later, such as missing.txt, x1 or gone.txt,
        // are never created, so they stand for missing files.
        ASSERT_TRUE(QDir().mkpath(Tmp.File("dir")));
        ASSERT_TRUE(WriteAll(Tmp.File("a.txt"), "a"));
        ASSERT_TRUE(WriteAll(Tmp.File("b.txt"), "b"));
        // The mixed case matters: ordered without regard to case, api comes first, while a plain
        // character order would put it last, behind the capitals.
        Settings.Files.CategoryList = {"Manual", "Build", "api"};
        Settings.ListSortByUsage = true;
    }

    void TearDown() override
    {
        Settings = m_Saved;
        SetPathMacroContext(m_SavedContext);
        // An empty function takes the hook out again. The one installed by a test captures a local
        // string by reference, which is gone once the test body ends.
        SetFilesTextEditor({});
    }

    // Looks the widget up by object name at any depth below Parent. A name that is not found is
    // reported here, but the null pointer still goes back to the caller, since an ASSERT cannot
    // leave a function that returns a value.
    template <typename T>
    T* Child(QWidget& Parent, const char* Name)
    {
        T* w = Parent.findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }

    // Clicks OK on a shown dialog; true when the dialog accepted and closed.
    bool ClickOk(TfrmFilesEdit& D)
    {
        // The dialog has to be shown first: one that was never shown is invisible anyway, and the
        // test for a closed dialog below would mean nothing.
        D.show();
        Child<QPushButton>(D, "btnOk")->click();
        return D.result() == QDialog::Accepted && !D.isVisible();
    }

    // Looks at the latest prompt only, so call it right after the refused click. Name must be the
    // text as it was entered, blanks included.
    void ExpectNotFound(const QString& Name)
    {
        const TPromptCall c = Prompts_.Last();
        EXPECT_EQ(c.Text, "Die Datei \"" + Name + "\" wurde nicht gefunden!");
        EXPECT_EQ(c.Caption, "Datei nicht gefunden");
        EXPECT_EQ(c.Icon, TMsgIcon::Error);
    }

    // Delivers the press synchronously, so its effect can be checked on return. The event carries
    // no text: it suits Return, Escape and shortcuts, but would not type a letter.
    static void Key(QWidget* W, int K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        W->setFocus();
        QKeyEvent press(QEvent::KeyPress, K, M);
        QApplication::sendEvent(W, &press);
    }

    // Order counts here: UsePrompts takes a reference to Prompts_, so Prompts_ is declared before
    // it. Destruction runs backwards, which removes the installer while the prompts still exist.
    hvmtest::TempDir Tmp;
    TScriptedPrompts Prompts_;
    TPromptsInstaller UsePrompts{Prompts_};

private:
    TSettings m_Saved;
    TPathMacroContext m_SavedContext;
};

// A new dialog has the choices for adding hidden or locked until PrepareAdd releases them. The
// dialog is never shown here, so visibility is asked with isVisibleTo; isVisible would be false
// for every child.
TEST_F(FilesEditTest, CreatedForAddingWithTheSingleFileLayout)
{
    TfrmFilesEdit d;
    EXPECT_FALSE(Child<QWidget>(d, "btnMultiFiles")->isVisibleTo(&d));
    EXPECT_FALSE(Child<QWidget>(d, "cmbSaveAs")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d, "txtMultiFiles")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d, "btnMultiFilesSel")->isEnabled());
    // The list already holds three categories, yet none may be preselected, or a file would get
    // one by accident.
    EXPECT_EQ(Child<QComboBox>(d, "cbCategory")->currentText(), "");
    EXPECT_EQ(Child<QComboBox>(d, "cbCategory")->lineEdit()->maxLength(), 64);

    d.PrepareAdd();
    EXPECT_EQ(d.windowTitle(), "Angeschlossene Datei erstellen");
    EXPECT_FALSE(d.EditMode());
    EXPECT_TRUE(Child<QWidget>(d, "btnMultiFiles")->isVisibleTo(&d));
    auto* saveAs = Child<QComboBox>(d, "cmbSaveAs");
    EXPECT_TRUE(saveAs->isEnabled());
    ASSERT_EQ(saveAs->count(), 2);
    EXPECT_EQ(saveAs->itemText(0), "Verweis auf Originaldatei");
    EXPECT_EQ(saveAs->itemText(1), "Anlage / Kopie");
    // Index 0 is the link and index 1 the copy. Other tests pick the kind by these numbers, so the
    // order of the entries is part of what is checked.
    EXPECT_EQ(saveAs->currentIndex(), 0);

    // The multi-file button switches the mode back and forth.
    auto* multi = Child<QPushButton>(d, "btnMultiFiles");
    // The two sets of controls exclude each other: one click locks the single name and opens the
    // list, the next click reverses it.
    multi->click();
    EXPECT_TRUE(d.MultiMode());
    EXPECT_FALSE(Child<QWidget>(d, "txtFileName")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d, "btnFileSel")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(d, "txtMultiFiles")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(d, "btnMultiFilesSel")->isEnabled());
    multi->click();
    EXPECT_FALSE(d.MultiMode());
    EXPECT_TRUE(Child<QWidget>(d, "txtFileName")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d, "txtMultiFiles")->isEnabled());
}

TEST_F(FilesEditTest, OkCheckOfSingleNames)
{
    // Name is the text entered, AsCopy the kind, EditMode whether an existing row is edited, and
    // Accepted the expected outcome of OK.
    struct TCase {
        QString Name;
        bool AsCopy;
        bool EditMode;
        bool Accepted;
    };
    // A link may point to a file or a folder, a copy needs a file, and a blank name is refused for
    // both. In edit mode a link must still exist, while the name of a stored copy need not be
    // found on disk.
    const TCase cases[] = {
        {Tmp.File("a.txt"), false, false, true},
        {Tmp.File("a.txt"), true, false, true},
        {Tmp.File("dir"), false, false, true},      // a link to a folder
        {Tmp.File("dir"), true, false, false},      // a copy of a folder
        {Tmp.File("missing.txt"), false, false, false},
        {Tmp.File("missing.txt"), true, false, false},
        {"", false, false, false},
        {"   ", true, false, false},
        {Tmp.File("missing.txt"), false, true, false},   // an edited link is checked
        {"any name.pdf", true, true, true},               // an edited copy is not
    };
    // A fresh dialog for each case keeps texts and results apart; the trace names the failing row,
    // for example "any name.pdf copy edit".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString() + (c.AsCopy ? " copy" : " link") + (c.EditMode ? " edit" : " add"));
        TfrmFilesEdit d;
        if (c.EditMode) {
            // The kind cannot be picked in edit mode because the box is locked. It follows from
            // Attachment: a stored name makes the row a copy, an empty one a link.
            TAttachedFile f;
            f.FileName = c.Name;
            f.Attachment = c.AsCopy ? "stored1.pdf" : "";
            d.PrepareEdit(f);
        } else {
            d.PrepareAdd();
            Child<QComboBox>(d, "cmbSaveAs")->setCurrentIndex(c.AsCopy ? 1 : 0);
            Child<QLineEdit>(d, "txtFileName")->setText(c.Name);
        }
        // The answer must be queued before the click, because the message appears while the click
        // is still being handled. Accepted cases show no message and get no answer.
        if (!c.Accepted)
            Prompts_.AnswerMessage(TMsgResult::Ok);
        EXPECT_EQ(ClickOk(d), c.Accepted);
        if (!c.Accepted) {
            ExpectNotFound(c.Name);
            EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        }
    }
    // Prompts_ lives through all the cases, so one look after the loop covers them.
    EXPECT_TRUE(Prompts_.Errors().isEmpty()) << Prompts_.Errors().join("\n").toStdString();
}

TEST_F(FilesEditTest, NamesWithPathMacrosAreCheckedExpanded)
{
    // Starts from the current context so that only the project path differs.
    TPathMacroContext ctx = PathMacroContext();
    const QString prj = Tmp.Path();
    // The path is captured by value because the function stays installed after the local string is
    // gone, until TearDown restores the old context.
    ctx.PrjPath = [prj] { return prj; };
    SetPathMacroContext(ctx);
    TfrmFilesEdit d;
    d.PrepareAdd();
    // With the context above this expands to the a.txt made in SetUp, so the check finds a file
    // although the typed text is no usable path.
    Child<QLineEdit>(d, "txtFileName")->setText("%PRJPATH%/a.txt");
    EXPECT_TRUE(ClickOk(d));
    EXPECT_EQ(d.FileNameText(), "%PRJPATH%/a.txt") << "the name is kept as typed";
}

TEST_F(FilesEditTest, MultiFileCheckCorrectsLinksAndReportsTheFirstMissingLine)
{
    TfrmFilesEdit d;
    d.PrepareAdd();
    Child<QPushButton>(d, "btnMultiFiles")->click();
    auto* memo = Child<QPlainTextEdit>(d, "txtMultiFiles");
    // Two good lines, the folder with a trailing slash, then two missing files. Only x1 is
    // reported, which is why a single answer is queued.
    memo->setPlainText(Tmp.File("a.txt") + "\n" + Tmp.File("dir") + "/\n" + Tmp.File("x1") + "\n" + Tmp.File("x2"));
    Prompts_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(ClickOk(d));
    ExpectNotFound(Tmp.File("x1"));
    // The slash behind the folder is gone although the check failed: lines are corrected in the
    // memo even when the dialog stays open.
    EXPECT_EQ(memo->toPlainText(),
              Tmp.File("a.txt") + "\n" + Tmp.File("dir") + "\n" + Tmp.File("x1") + "\n" + Tmp.File("x2"));

    // The empty line in the middle and the one at the end are skipped, so four lines of text give
    // two names.
    memo->setPlainText(Tmp.File("a.txt") + "\n\n" + Tmp.File("dir") + "/\n");
    EXPECT_TRUE(ClickOk(d));
    EXPECT_EQ(d.MultiFileNames(), QStringList({Tmp.File("a.txt"), Tmp.File("dir")}));

    // As copies, a folder line is refused.
    TfrmFilesEdit c;
    c.PrepareAdd();
    Child<QPushButton>(c, "btnMultiFiles")->click();
    Child<QComboBox>(c, "cmbSaveAs")->setCurrentIndex(1);
    // The same folder passed as a link above. The file in front of it is fine, so the message must
    // name the second line.
    Child<QPlainTextEdit>(c, "txtMultiFiles")->setPlainText(Tmp.File("a.txt") + "\n" + Tmp.File("dir"));
    Prompts_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(ClickOk(c));
    ExpectNotFound(Tmp.File("dir"));
}

TEST_F(FilesEditTest, PassingCheckRemembersTheCategory)
{
    TfrmFilesEdit d;
    d.PrepareAdd();
    Child<QLineEdit>(d, "txtFileName")->setText(Tmp.File("missing"));
    // Differs from the stored "Build" only in case, which shows below that the two count as one
    // category.
    Child<QComboBox>(d, "cbCategory")->setEditText("build");
    Prompts_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(ClickOk(d));
    // A refused OK leaves the list as it was; a category is remembered only once the file check
    // has passed.
    EXPECT_EQ(Settings.Files.CategoryList, QStringList({"Manual", "Build", "api"}));

    Child<QLineEdit>(d, "txtFileName")->setText(Tmp.File("a.txt"));
    EXPECT_TRUE(ClickOk(d));
    // The used category moves to the front in its new spelling and the old "Build" goes, so the
    // list keeps three entries.
    EXPECT_EQ(Settings.Files.CategoryList, QStringList({"build", "Manual", "api"}));
    EXPECT_EQ(d.Category(), "build");

    // The list is offered sorted unless it is kept in the order of use.
    Settings.ListSortByUsage = false;
    // The box is filled on construction, without PrepareAdd, so the setting has to change before
    // this dialog is made.
    TfrmFilesEdit sorted;
    auto* combo = Child<QComboBox>(sorted, "cbCategory");
    ASSERT_EQ(combo->count(), 3);
    // The stored order is build, Manual, api. Having api first shows that sorting ignores case.
    EXPECT_EQ(combo->itemText(0), "api");
    EXPECT_EQ(combo->itemText(2), "Manual");
}

TEST_F(FilesEditTest, EditModeShowsTheRowAndKeepsItsKind)
{
    TAttachedFile f;
    f.FileName = "report.pdf";
    // A stored name makes this row a copy, so index 1 is expected below and the file button is
    // locked.
    f.Attachment = "report3.pdf";
    f.Arguments = "--page 2";
    f.Category = "Docs";
    f.Description = "first\r\nsecond";
    TfrmFilesEdit d;
    d.PrepareEdit(f);
    EXPECT_TRUE(d.EditMode());
    EXPECT_EQ(d.windowTitle(), "Angeschlossene Datei bearbeiten");
    EXPECT_EQ(Child<QLineEdit>(d, "txtFileName")->text(), "report.pdf");
    EXPECT_EQ(Child<QLineEdit>(d, "txtArguments")->text(), "--page 2");
    EXPECT_EQ(Child<QComboBox>(d, "cbCategory")->currentText(), "Docs");
    // The edit field works with bare line feeds, while Description() gives back the stored CR LF
    // form. A reader of the widget text would get the wrong line ends.
    EXPECT_EQ(Child<QPlainTextEdit>(d, "txtDescription")->toPlainText(), "first\nsecond");
    EXPECT_EQ(Child<QComboBox>(d, "cmbSaveAs")->currentIndex(), 1);
    EXPECT_FALSE(Child<QComboBox>(d, "cmbSaveAs")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d, "btnFileSel")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d, "btnMultiFiles")->isVisibleTo(&d));
    EXPECT_EQ(d.Description(), "first\r\nsecond");

    TAttachedFile link;
    // Attachment stays empty, so this row is a link: its target may be chosen anew, though the
    // kind stays fixed.
    link.FileName = Tmp.File("a.txt");
    TfrmFilesEdit l;
    l.PrepareEdit(link);
    EXPECT_EQ(Child<QComboBox>(l, "cmbSaveAs")->currentIndex(), 0);
    EXPECT_TRUE(Child<QWidget>(l, "btnFileSel")->isEnabled());
}

TEST_F(FilesEditTest, FileChoosersFillTheFields)
{
    TfrmFilesEdit d;
    d.SetDefaultFolder(Tmp.File("dir"));
    d.PrepareAdd();
    auto* name = Child<QLineEdit>(d, "txtFileName");

    // An existing file is preselected; a missing one starts in its folder,
    // or in the default folder when that folder does not exist either.
    name->setText(Tmp.File("a.txt"));
    // Last().Value is the path the chooser was opened with, so it tells where the search starts,
    // apart from the file that is answered.
    Prompts_.AnswerOpenFile(Tmp.File("b.txt"));
    Child<QToolButton>(d, "btnFileSel")->click();
    EXPECT_EQ(Prompts_.Last().Caption, "Datei auswählen");
    EXPECT_EQ(Prompts_.Last().Value, Tmp.File("a.txt"));
    EXPECT_EQ(name->text(), Tmp.File("b.txt"));

    name->setText(Tmp.File("gone.txt"));
    // An empty answer stands for a cancelled chooser.
    Prompts_.AnswerOpenFile("");
    Child<QToolButton>(d, "btnFileSel")->click();
    EXPECT_EQ(Prompts_.Last().Value, Tmp.Path());
    EXPECT_EQ(name->text(), Tmp.File("gone.txt")) << "cancel keeps the text";

    name->setText(Tmp.File("nofolder/gone.txt"));
    Prompts_.AnswerOpenFile("");
    Child<QToolButton>(d, "btnFileSel")->click();
    EXPECT_EQ(Prompts_.Last().Value, Tmp.File("dir"));

    // The button for several files is locked in single mode, and clicking a locked button does
    // nothing, so the mode is switched first.
    Child<QPushButton>(d, "btnMultiFiles")->click();
    Prompts_.AnswerOpenFiles({Tmp.File("a.txt"), Tmp.File("b.txt")});
    Child<QPushButton>(d, "btnMultiFilesSel")->click();
    EXPECT_EQ(Prompts_.Last().Caption, "Dateien auswählen");
    EXPECT_EQ(Child<QPlainTextEdit>(d, "txtMultiFiles")->toPlainText(), Tmp.File("a.txt") + "\n" + Tmp.File("b.txt"));
}

TEST_F(FilesEditTest, KeysAndLeavingTheNameField)
{
    TfrmFilesEdit d;
    d.PrepareAdd();
    d.show();
    auto* name = Child<QLineEdit>(d, "txtFileName");
    auto* args = Child<QLineEdit>(d, "txtArguments");
    auto* desc = Child<QPlainTextEdit>(d, "txtDescription");

    // Leaving the name field drops a trailing separator.
    name->setText(Tmp.File("dir") + "/");
    // Sent straight to the field, so the reaction can be tested without really moving the focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(name, &leave);
    EXPECT_EQ(name->text(), Tmp.File("dir"));
    name->setText("/");
    QApplication::sendEvent(name, &leave);
    EXPECT_EQ(name->text(), "/") << "the root folder keeps its slash";

    // Ctrl+F11 undoes, Ctrl+A selects all.
    args->setText("one");
    args->setFocus();
    args->insert("two");
    Key(args, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(args->text(), "one");
    Key(args, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(args->selectedText(), "one");

    // Enter in the description makes a line, Enter elsewhere presses OK.
    desc->setPlainText("x");
    // setPlainText leaves the cursor at the start; without this move the new line would land in
    // front of the x.
    desc->moveCursor(QTextCursor::End);
    Key(desc, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(desc->toPlainText(), "x\n");
    // The name field still holds "/", an existing folder. A link to a folder is allowed, so OK
    // passes without a message.
    Key(args, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);

    TfrmFilesEdit e;
    e.PrepareAdd();
    e.show();
    // The name is still empty, which OK would refuse; Escape closes the dialog without that check.
    Key(Child<QLineEdit>(e, "txtFileName"), Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), QDialog::Rejected);
}

// Enter in the open category list takes the item and closes the list only.
TEST_F(FilesEditTest, EnterInAnOpenListChoosesTheItemAndKeepsTheDialogOpen)
{
    TfrmFilesEdit d;
    d.PrepareAdd();
    d.show();
    // PressKey gets no target widget, so the dialog is made active and the box focused before keys
    // are sent.
    QApplication::setActiveWindow(&d);
    auto* category = Child<QComboBox>(d, "cbCategory");
    ASSERT_GE(category->count(), 2);
    category->setFocus();
    // The box starts without a choice. From the first entry, one Down leads to the second, whose
    // text is kept for the comparison.
    category->setCurrentIndex(0);
    const QString second = category->itemText(1);
    ASSERT_TRUE(hvmtest::PressKey(Qt::Key_Down, Qt::AltModifier));   // opens the list
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    hvmtest::PressKey(Qt::Key_Down);
    hvmtest::PressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The same Return must not go on to press OK, which would refuse the empty name with a
    // message.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(category->currentText(), second);
    d.close();
}

TEST_F(FilesEditTest, DescriptionEditorIsUsedWhenInstalled)
{
    {
        // Made before an editor is installed, so its button is locked. The scope ends this dialog
        // before the hook is set.
        TfrmFilesEdit d;
        EXPECT_FALSE(Child<QWidget>(d, "btnDescrEdit")->isEnabled());
    }
    QString caption;
    // The editor changes Text in place and returns true to have it taken over.
    SetFilesTextEditor([&](QWidget*, const QString& Caption, QString& Text) {
        caption = Caption;
        Text = Text + "\r\nmore";
        return true;
    });
    TfrmFilesEdit d;
    Child<QPlainTextEdit>(d, "txtDescription")->setPlainText("text");
    auto* button = Child<QToolButton>(d, "btnDescrEdit");
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(caption, "Dateibeschreibung bearbeiten");
    // The CR LF added by the editor appears as a line feed in the field and comes back as CR LF
    // from Description().
    EXPECT_EQ(Child<QPlainTextEdit>(d, "txtDescription")->toPlainText(), "text\nmore");
    EXPECT_EQ(d.Description(), "text\r\nmore");
}

} // namespace
