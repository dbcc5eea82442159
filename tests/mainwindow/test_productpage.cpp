#include "mainwindow/productpage.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "core/fileutils.h"
#include "core/formLangSel.h"
#include "core/language.h"
#include "core/rtf.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/listheight.h"
#include "mainwindow/notes.h"
#include "mainwindow/notespage.h"
#include "pages_testinput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using pagestest::KeyClick;
using pagestest::KeyClicks;
using pagestest::MouseClick;
using pagestest::MouseDClick;

// Runs Action on the modal dialog of type T as soon as it is shown.
template <class T>
void OnModal(std::function<void(T*)> Action)
{
    // A zero timer fires when an event loop next runs, and for a modal dialog that is the loop
    // inside its own exec. OnModal therefore has to be called before the click that opens the
    // dialog, because that click does not return until the dialog closes. Action is captured by
    // copy, since OnModal has long returned by then.
    QTimer::singleShot(0, [Action] {
        auto* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the test. It keeps Action from getting a
        // null pointer when the active modal widget is missing or is not a T.
        ASSERT_NE(Dialog, nullptr);
        Action(Dialog);
    });
}

// The expected texts and numbers in the tests below are derived from these values, so a change
// here has to be carried through to them.
TProjectRow SampleRow()
{
    TProjectRow R;
    R.Id = 7;
    R.Name = QStringLiteral("Tool");
    R.Title = QStringLiteral("Tool");
    R.Edition = QStringLiteral("Pro");
    R.Type = QStringLiteral("Freeware");
    R.Version = QStringLiteral("1.0");
    // Minutes: 125 is 2 * 60 + 5, which the page shows as "2 Std., 5 Min.".
    R.WorkTime = 125;
    // Zero means that no stopwatch is running; any start time stored here would bring the start
    // button up pressed after a load.
    R.WorkTimeStart = 0;
    R.Language = QStringLiteral("English\r\nDeutsch");
    R.IconFile = QStringLiteral("/nowhere/tool.ico");
    R.PrjFile = QStringLiteral("%PRJPATH%/tool.pro");
    R.PrjPath = QStringLiteral("/src/tool");
    R.PrjPrgFile = QStringLiteral("%PRJPATH%/bin/tool");
    R.ProgLang = QStringLiteral("C++");
    // The last line has no "=", so it shows whether an untouched line is given back as it was read
    // instead of being rebuilt from a name and a value.
    R.UserDef = QStringLiteral("Lizenz=GPL\r\nWeb=https://example.org/tool\r\nNo equals sign");
    R.Description = QStringLiteral("A tool.\r\nSecond line.");
    R.Notes = QStringLiteral("kept");
    return R;
}

// Compares field by field, so a column added to TProjectRow has to be added here too, or its loss
// would pass unnoticed.
bool SameRow(const TProjectRow& A, const TProjectRow& B)
{
    return A.Id == B.Id && A.Name == B.Name && A.Title == B.Title && A.Edition == B.Edition && A.Type == B.Type
        && A.Version == B.Version && A.WorkTime == B.WorkTime && A.WorkTimeStart == B.WorkTimeStart
        && A.Language == B.Language && A.IconFile == B.IconFile && A.PrjFile == B.PrjFile && A.PrjPath == B.PrjPath
        && A.PrjPrgFile == B.PrjPrgFile && A.ProgLang == B.ProgLang && A.UserDef == B.UserDef
        && A.Description == B.Description && A.Notes == B.Notes;
}

// The pages and the fixture work on the same Project object: the pages set Modified and IconFile
// in it, and the tests read or reset them there. Settings, the path macro context and the language
// strings are globals, so SetUp brings them to a known state.
class ProductPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no translations loaded the controls show their built-in German texts, which the
        // tests compare with.
        LangStrings.clear();
        SavedSettings = Settings;
        // Rule 3 splits the list area in half, a fixed start for the layout tests.
        Settings.ListHeight = 3;
        // Has to be read before InstallPathMacros below changes the context, or TearDown would
        // have nothing of the earlier state to put back.
        SavedContext = PathMacroContext();
        // Matches the id in SampleRow. It must not be -1, which stands for no loaded project and
        // makes the icon clicks do nothing.
        Project.Id = 7;
        // The lambda reads Now when it is called, so a test that moves Now also moves the clock of
        // pages already built.
        Pages = std::make_unique<TProductPages>(Project, [this] { return Now; });
        Pages->ProductPage->resize(700, 500);
        Pages->ProjectPage->resize(700, 500);
        // Showing the pages gets them laid out, which the tests that read geometry or click into a
        // table cell depend on.
        Pages->ProductPage->show();
        Pages->ProjectPage->show();
        Pages->InstallPathMacros();
    }
    void TearDown() override
    {
        // The pages go first, while the settings and the path context they worked with are still
        // in place.
        Pages.reset();
        SetPathMacroContext(SavedContext);
        Settings = SavedSettings;
    }

    void Load(const TProjectRow& Row)
    {
        Pages->Load(Row);
        // Cleared after loading, so that a later check of the flag sees just what the test itself
        // did.
        Project.Modified = false;
    }
    // Takes the row by value and lets the pages overwrite their columns in the copy. What they do
    // not write, such as the notes, keeps the value passed in, so the default argument makes the
    // result directly comparable with an edited SampleRow.
    TProjectRow Stored(TProjectRow Row = SampleRow()) const
    {
        Pages->Store(Row);
        return Row;
    }

    TProject Project;
    // A fixed moment in UTC makes elapsed times exact; tests advance it with addSecs.
    QDateTime Now = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    std::unique_ptr<TProductPages> Pages;
    TSettings SavedSettings;
    TPathMacroContext SavedContext;
    // Order matters for the next four members: each installer refers to the object declared above
    // it, and since members are destroyed in reverse, the installer goes before its target. All
    // four exist before SetUp creates the pages.
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
    TRecordingShell Shell;
    TShellInstaller UseShell{Shell};
};

TEST_F(ProductPages, LoadShowsTheRowAndStoreGivesItBack)
{
    int Signals = 0;
    QObject::connect(Pages.get(), &TProductPages::Modified, [&Signals] { ++Signals; });
    // Calls the pages directly instead of the fixture's Load, which resets Modified and would hide
    // a load that wrongly sets it.
    Pages->Load(SampleRow());
    EXPECT_EQ(Signals, 0);
    EXPECT_FALSE(Project.Modified);
    EXPECT_EQ(Pages->txtProdName->text(), QStringLiteral("Tool"));
    EXPECT_EQ(Pages->cbProdType->currentText(), QStringLiteral("Freeware"));
    // The row separates languages with line breaks, while the field shows them separated by
    // commas.
    EXPECT_EQ(Pages->txtProdLang->text(), QStringLiteral("English, Deutsch"));
    EXPECT_EQ(Pages->txtProdWorkTime->text(), QStringLiteral("2 Std., 5 Min."));
    // QPlainTextEdit hands out bare "\n", so the pages have to restore "\r\n" when storing; the
    // row comparison at the end covers that.
    EXPECT_EQ(Pages->txtProdDescr->toPlainText(), QStringLiteral("A tool.\nSecond line."));
    // One table row for each stored line, including the one without "=".
    EXPECT_EQ(Pages->vleUserDef->rowCount(), 3);
    EXPECT_EQ(Pages->vleUserDef->item(1, 0)->text(), QStringLiteral("Web"));
    EXPECT_EQ(Pages->vleUserDef->item(1, 1)->text(), QStringLiteral("https://example.org/tool"));
    // Loading puts the icon path into the shared Project, as the icon label lies outside these
    // pages.
    EXPECT_EQ(Project.IconFile, QStringLiteral("/nowhere/tool.ico"));
    EXPECT_FALSE(Pages->btnProdWorkTimeStart->isChecked());

    // Only the id, name and notes are preset, because the pages do not supply them. The other
    // columns must come from Store; one that was skipped would keep its default and differ from
    // the sample.
    TProjectRow Empty;
    Empty.Id = 7;
    Empty.Name = QStringLiteral("Tool");
    Empty.Notes = QStringLiteral("kept");
    Pages->Store(Empty);
    EXPECT_TRUE(SameRow(Empty, SampleRow()));
}

TEST_F(ProductPages, EveryFieldEditReachesItsColumn)
{
    // One case of the table: the widget to type into, the column the text must end up in, what is
    // typed, and the resulting column value.
    struct TField {
        const char* Name;
        std::function<QWidget*()> Target;
        // A pointer to member lets one loop both set the expected value and read the stored one,
        // and it also decides below whether the field belongs to the project info.
        QString TProjectRow::*Column;
        const char* Typed;
        const char* Expected;
    };
    auto* P = Pages.get();
    const TField Fields[] = {
        {"txtProdName", [P] { return P->txtProdName; }, &TProjectRow::Title, " X", "Tool X"},
        {"txtProdEdition", [P] { return P->txtProdEdition; }, &TProjectRow::Edition, "2", "Pro2"},
        {"cbProdType", [P] { return P->cbProdType->lineEdit(); }, &TProjectRow::Type, "!", "Freeware!"},
        {"txtProdVersion", [P] { return P->txtProdVersion; }, &TProjectRow::Version, ".1", "1.0.1"},
        {"txtProdDescr", [P] { return P->txtProdDescr; }, &TProjectRow::Description, " Third.",
         "A tool.\r\nSecond line. Third."},
        {"cbProgLang", [P] { return P->cbProgLang->lineEdit(); }, &TProjectRow::ProgLang, "20", "C++20"},
        {"txtPrjFile", [P] { return P->txtPrjFile; }, &TProjectRow::PrjFile, "~", "%PRJPATH%/tool.pro~"},
        {"txtPrjPath", [P] { return P->txtPrjPath; }, &TProjectRow::PrjPath, "/x", "/src/tool/x"},
        {"txtPrjPrgFile", [P] { return P->txtPrjPrgFile; }, &TProjectRow::PrjPrgFile, "2", "%PRJPATH%/bin/tool2"},
    };
    // The row is loaded again for each case, so an edit from one round cannot show up in the next.
    for (const TField& F : Fields) {
        Load(SampleRow());
        int Info = 0;
        // Connected after the load, so that just the signals caused by typing are counted.
        const auto Connection =
            QObject::connect(Pages.get(), &TProductPages::PrjInfoChanged, [&Info] { ++Info; });
        QWidget* W = F.Target();
        // The expected values are the sample text with the typed text appended, for example "1.0"
        // and ".1" giving "1.0.1", so the cursor must stand at the end first. Editable combo boxes
        // take part through their line edit.
        if (auto* Memo = qobject_cast<QPlainTextEdit*>(W))
            Memo->moveCursor(QTextCursor::End);
        else if (auto* Edit = qobject_cast<QLineEdit*>(W))
            Edit->end(false);
        KeyClicks(W, QString::fromUtf8(F.Typed));
        EXPECT_TRUE(Project.Modified) << F.Name;
        // Title, edition, type, version and description must announce a change of project info.
        // The language and path fields must stay silent, though they too set Modified.
        const bool InfoField = (F.Column == &TProjectRow::Title || F.Column == &TProjectRow::Edition
                                || F.Column == &TProjectRow::Type || F.Column == &TProjectRow::Version
                                || F.Column == &TProjectRow::Description);
        // Tests for more than zero, not for an exact number, since the typed texts differ in
        // length and several keys may signal several times.
        EXPECT_EQ(Info > 0, InfoField) << F.Name;
        // Info lives for one round only; a connection left in place would write to a dead variable
        // in the next.
        QObject::disconnect(Connection);

        TProjectRow Expected = SampleRow();
        // Exactly one column differs from the sample, so the comparison also catches an edit that
        // leaks into another column.
        Expected.*F.Column = QString::fromUtf8(F.Expected);
        EXPECT_TRUE(SameRow(Stored(), Expected)) << F.Name << ": " << (Stored().*F.Column).toStdString();
    }
}

TEST_F(ProductPages, LengthLimitsStopTypingButKeepStoredValues)
{
    Load(SampleRow());
    Pages->txtProdVersion->clear();
    KeyClicks(Pages->txtProdVersion, QString(25, u'9'));
    // Of 25 typed digits the first 19 are kept and the rest refused.
    EXPECT_EQ(Pages->txtProdVersion->text(), QString(19, u'9'));

    // Both values exceed what can be typed (24 over 19, 5000 over 4096) and still have to survive
    // a load and store. A plain QLineEdit::setMaxLength would cut the version to the limit on
    // loading, so the limit has to act on typing alone.
    TProjectRow Long = SampleRow();
    Long.Version = QString(24, u'v');
    Long.Description = QString(5000, u'd');
    Load(Long);
    EXPECT_EQ(Stored().Version, Long.Version);
    EXPECT_EQ(Stored().Description, Long.Description);
    // A too long value can be shortened, not lengthened.
    KeyClick(Pages->txtProdVersion, Qt::Key_Backspace);
    // One character less than 24, but still above 19, so the "w" typed next has to be refused.
    EXPECT_EQ(Pages->txtProdVersion->text().size(), 23);
    KeyClicks(Pages->txtProdVersion, QStringLiteral("w"));
    EXPECT_EQ(Pages->txtProdVersion->text().size(), 23);
    Pages->txtProdDescr->moveCursor(QTextCursor::End);
    KeyClicks(Pages->txtProdDescr, QStringLiteral("more"));
    EXPECT_EQ(Stored().Description.size(), 5000);

    TProjectRow Short = SampleRow();
    // Leaves room for two characters: 4094 + 2 = 4096. Of "abcd" the "ab" gets in and the "cd" is
    // refused, which shows that the limit is checked key by key.
    Short.Description = QString(4094, u'd');
    Load(Short);
    Pages->txtProdDescr->moveCursor(QTextCursor::End);
    KeyClicks(Pages->txtProdDescr, QStringLiteral("abcd"));
    EXPECT_EQ(Stored().Description, QString(4094, u'd') + QStringLiteral("ab"));
}

TEST_F(ProductPages, UserDefinedNamesDropTheEqualsSign)
{
    Load(SampleRow());
    QTableWidget* L = Pages->vleUserDef;
    // A key in the list counts as an edit.
    L->setFocus();
    L->setCurrentCell(0, 0);
    KeyClick(L, Qt::Key_Right);
    // Moving to another cell already sets Modified, although no text has changed.
    EXPECT_TRUE(Project.Modified);

    // Insert adds a row whose name is typed with "=" dropped.
    L->setCurrentCell(2, 0);
    // Insert does two things: it appends row 3 and opens the editor on its name cell, which is why
    // the editor can be fetched right away.
    KeyClick(L, Qt::Key_Insert);
    ASSERT_EQ(L->rowCount(), 4);
    auto* NameEditor = qobject_cast<QLineEdit*>(L->indexWidget(L->model()->index(3, 0)));
    ASSERT_NE(NameEditor, nullptr);
    KeyClicks(NameEditor, QStringLiteral("Home=page"));
    // The stored form is name=value, so an "=" within a name would be taken for the separator on
    // the next load.
    EXPECT_EQ(NameEditor->text(), QStringLiteral("Homepage"));
    KeyClick(NameEditor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits queued
    EXPECT_EQ(L->item(3, 0)->text(), QStringLiteral("Homepage"));
    L->setCurrentCell(3, 1);
    L->editItem(L->item(3, 1));
    auto* ValueEditor = qobject_cast<QLineEdit*>(L->indexWidget(L->model()->index(3, 1)));
    ASSERT_NE(ValueEditor, nullptr);
    // The value column has no such restriction: "a=b" is kept whole and stored as "Homepage=a=b".
    KeyClicks(ValueEditor, QStringLiteral("a=b"));
    KeyClick(ValueEditor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(L->item(3, 1)->text(), QStringLiteral("a=b"));

    // An edited row is written from its cells; the untouched line without
    // "=" stays as it was read; an added empty row is not stored.
    L->item(0, 1)->setText(QStringLiteral("MIT"));
    L->setCurrentCell(3, 0);
    // Down on the last row appends a further empty row, so four rows become five while the stored
    // text below still has four lines.
    KeyClick(L, Qt::Key_Down);
    EXPECT_EQ(L->rowCount(), 5);
    EXPECT_EQ(Stored().UserDef,
              QStringLiteral("Lizenz=MIT\r\nWeb=https://example.org/tool\r\nNo equals sign\r\nHomepage=a=b"));

    // Ctrl+Delete removes the current row.
    L->setCurrentCell(1, 0);
    KeyClick(L, Qt::Key_Delete, Qt::ControlModifier);
    // "No equals sign" has moved up from row 2 to row 1 and must still come back unchanged, so the
    // text remembered for a line has to move along with its row.
    EXPECT_EQ(Stored().UserDef, QStringLiteral("Lizenz=MIT\r\nNo equals sign\r\nHomepage=a=b"));
}

// A cell still open in its editor (the user typed and then saved by a way
// that leaves the editor open: a menu, a tool button, closing the window)
// counts as an edit, and its text is what is stored.
TEST_F(ProductPages, AUserDefinedCellStillBeingEditedIsStored)
{
    Load(SampleRow());
    QTableWidget* L = Pages->vleUserDef;
    L->setCurrentCell(0, 1);
    L->editItem(L->item(0, 1));
    auto* Editor = qobject_cast<QLineEdit*>(L->indexWidget(L->model()->index(0, 1)));
    ASSERT_NE(Editor, nullptr);
    // Selecting first makes the typing replace "GPL" instead of adding to it.
    Editor->selectAll();
    KeyClicks(Editor, QStringLiteral("MIT"));
    // The flag has to be set while the text is still in the editor and not yet in the table item.
    EXPECT_TRUE(Project.Modified);
    // No Return was pressed and no events were processed, so Store itself has to pick up the open
    // editor's text.
    EXPECT_EQ(Stored().UserDef, QStringLiteral("Lizenz=MIT\r\nWeb=https://example.org/tool\r\nNo equals sign"));
}

TEST_F(ProductPages, UserDefinedValuesOpenAddressesAndFiles)
{
    hvmtest::TempDir Dir;
    const QString File = Dir.File(QStringLiteral("readme.txt"));
    // The file has to exist on disk, because a missing one leads to a message instead of a shell
    // call.
    ASSERT_TRUE(hvmtest::WriteAll(File, "x"));
    TProjectRow Row = SampleRow();
    // The rows are 0 Web, 1 Ftp, 2 File, 3 Missing and 4 Empty. Web has blanks around it and a
    // scheme in capitals, to show that the value is trimmed and the scheme recognised in either
    // case.
    Row.UserDef = QStringLiteral("Web= HTTPS://example.org/a \r\nFtp=ftp://example.org/f\r\nFile=") + File
        + QStringLiteral("\r\nMissing=") + Dir.File(QStringLiteral("gone.txt")) + QStringLiteral("\r\nEmpty=  ");
    Load(Row);
    QTableWidget* L = Pages->vleUserDef;

    L->setCurrentCell(0, 1);
    // Mouse events for an item view go to its viewport, so the click is sent there at the centre
    // of the cell. The later cases call the slot directly and depend on the current cell alone.
    MouseDClick(L->viewport(), Qt::NoModifier, L->visualItemRect(L->item(0, 1)).center());
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Url);
    EXPECT_EQ(Shell.Last().Url.toString(), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(L->indexWidget(L->model()->index(0, 1)), nullptr);   // no cell editor opened

    // The name column is current here; the value of the row is opened all the same.
    L->setCurrentCell(1, 0);
    Pages->vleUserDefDblClick();
    EXPECT_EQ(Shell.Last().Url.toString(), QStringLiteral("ftp://example.org/f"));

    L->setCurrentCell(2, 1);
    Pages->vleUserDefDblClick();
    ASSERT_EQ(Shell.Calls().size(), 3);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Shell.Last().Url.toLocalFile(), File);

    // A value made of blanks counts as empty: neither the shell nor a prompt is called, so the
    // shell count stays at 3.
    L->setCurrentCell(4, 1);
    Pages->vleUserDefDblClick();
    EXPECT_EQ(Shell.Calls().size(), 3);
    EXPECT_EQ(Prompts.Calls().size(), 0);

    // A file that is missing, and a browser that fails.
    Prompts.AnswerMessage(TMsgResult::Ok);
    L->setCurrentCell(3, 1);
    Pages->vleUserDefDblClick();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Datei nicht gefunden"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    // The shell now reports failure for addresses, which leads to a message with no icon, unlike
    // the error icon for the missing file.
    Shell.SetUrlResult(false);
    Prompts.AnswerMessage(TMsgResult::Ok);
    L->setCurrentCell(0, 1);
    Pages->vleUserDefDblClick();
    EXPECT_EQ(Prompts.Last().Text, QStringLiteral("Ihr Standard-Webbrowser konnte nicht geöffnet werden!"));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Kein Standard-Webbrowser gefunden"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::None);
    // Opening values is not an edit, even when it fails.
    EXPECT_FALSE(Project.Modified);
}

TEST_F(ProductPages, SelectButtons)
{
    hvmtest::TempDir Dir;
    const QString File = Dir.File(QStringLiteral("tool.pro"));
    ASSERT_TRUE(hvmtest::WriteAll(File, "x"));
    TProjectRow Row = SampleRow();
    // Emptied so that the first file choice has to fill the folder field.
    Row.PrjPath.clear();
    Load(Row);

    // An empty folder field takes the chosen file's folder.
    Prompts.AnswerOpenFile(File);
    MouseClick(Pages->btnPrjFileSelect);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Projektdatei auswählen"));
    // Value holds the place where the dialog starts, which is empty because the folder field is.
    EXPECT_EQ(Prompts.Last().Value, QString());
    EXPECT_EQ(Pages->txtPrjFile->text(), File);
    EXPECT_EQ(Pages->txtPrjPath->text(), Dir.Path());
    EXPECT_TRUE(Project.Modified);

    // A filled folder field stays; the dialog starts there.
    Pages->txtPrjPath->setText(QStringLiteral("/elsewhere"));
    Prompts.AnswerOpenFile(File);
    MouseClick(Pages->btnPrjFileSelect);
    EXPECT_EQ(Prompts.Last().Value, QStringLiteral("/elsewhere"));
    EXPECT_EQ(Pages->txtPrjPath->text(), QStringLiteral("/elsewhere"));

    // The program file changes only its own field; Cancel changes nothing.
    Prompts.AnswerOpenFile(File + QStringLiteral(".exe"));
    MouseClick(Pages->btnPrjPrgFileSelect);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Programmdatei auswählen"));
    EXPECT_EQ(Pages->txtPrjPrgFile->text(), File + QStringLiteral(".exe"));
    EXPECT_EQ(Pages->txtPrjFile->text(), File);
    Prompts.AnswerOpenFile(QString());
    MouseClick(Pages->btnPrjPrgFileSelect);
    EXPECT_EQ(Pages->txtPrjPrgFile->text(), File + QStringLiteral(".exe"));

    // The folder: only an existing folder is taken.
    Prompts.AnswerFolder(Dir.File(QStringLiteral("missing")));
    MouseClick(Pages->btnPrjPathSelect);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Bitte wählen Sie den Projektordner aus:"));
    // The folder dialog also starts from the current content of the folder field.
    EXPECT_EQ(Prompts.Last().Value, QStringLiteral("/elsewhere"));
    // The chosen folder does not exist, so the answer is dropped and the old text stays.
    EXPECT_EQ(Pages->txtPrjPath->text(), QStringLiteral("/elsewhere"));
    Prompts.AnswerFolder(Dir.Path());
    MouseClick(Pages->btnPrjPathSelect);
    EXPECT_EQ(Pages->txtPrjPath->text(), Dir.Path());

    // Shift + click empties the field without a dialog.
    const qsizetype Asked = Prompts.Calls().size();
    // The selections above have set the flag; without the reset the check below could not tell
    // whether emptying counts as an edit.
    Project.Modified = false;
    MouseClick(Pages->btnPrjFileSelect, Qt::ShiftModifier);
    MouseClick(Pages->btnPrjPathSelect, Qt::ShiftModifier);
    MouseClick(Pages->btnPrjPrgFileSelect, Qt::ShiftModifier);
    EXPECT_EQ(Prompts.Calls().size(), Asked);
    EXPECT_TRUE(Pages->txtPrjFile->text().isEmpty());
    EXPECT_TRUE(Pages->txtPrjPath->text().isEmpty());
    EXPECT_TRUE(Pages->txtPrjPrgFile->text().isEmpty());
    EXPECT_TRUE(Project.Modified);
    // Looks at the stored columns as well, since an empty field alone does not show that the
    // change reaches the row.
    const TProjectRow S = Stored();
    EXPECT_TRUE(S.PrjFile.isEmpty() && S.PrjPath.isEmpty() && S.PrjPrgFile.isEmpty());
}

TEST_F(ProductPages, OpenButtonsExpandMacrosAndOnlyTheProgramButtonRuns)
{
    hvmtest::TempDir Dir;
    ASSERT_TRUE(QDir(Dir.Path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File(QStringLiteral("tool.pro")), "x"));
    const QString Program = Dir.File(QStringLiteral("bin/tool"));
    ASSERT_TRUE(hvmtest::WriteAll(Program, "#!/bin/sh\nexit 0\n"));
    // The owner's execute bit makes the script count as a program. The same file is later opened
    // through the project file button, where it must be passed on as a document despite that bit.
    QFile::setPermissions(Program, QFile::permissions(Program) | QFileDevice::ExeOwner);
    TProjectRow Row = SampleRow();
    // The sample's file fields start with %PRJPATH%, so with this folder "%PRJPATH%/tool.pro"
    // expands to tool.pro in the temporary folder.
    Row.PrjPath = Dir.Path();
    Load(Row);

    Pages->btnPrjFileOpen->click();
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Shell.Last().Url.toLocalFile(), Dir.File(QStringLiteral("tool.pro")));

    Pages->btnPrjPathOpen->click();
    ASSERT_EQ(Shell.Calls().size(), 2);
    EXPECT_EQ(Shell.Last().Url.toLocalFile(), Dir.Path());

    Pages->btnPrjPrgFileOpen->click();
    ASSERT_EQ(Shell.Calls().size(), 3);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Program);
    EXPECT_EQ(Shell.Last().Program, Program);
    EXPECT_TRUE(Shell.Last().Arguments.isEmpty());
    // The program starts in its own folder, bin, and not in the project folder.
    EXPECT_EQ(Shell.Last().WorkingDir, Dir.File(QStringLiteral("bin")));

    // Without a folder the project file's folder is opened.
    Pages->txtPrjPath->clear();
    // An absolute path is needed here, because the folder field is empty and %PRJPATH% takes its
    // value from it. The buttons act on what the fields show now, without a store in between.
    Pages->txtPrjFile->setText(Dir.File(QStringLiteral("tool.pro")));
    Pages->btnPrjPathOpen->click();
    ASSERT_EQ(Shell.Calls().size(), 4);
    EXPECT_EQ(Shell.Last().Url.toLocalFile(), Dir.Path());

    // The project file button never runs a program.
    Pages->txtPrjFile->setText(Program);
    Pages->btnPrjFileOpen->click();
    ASSERT_EQ(Shell.Calls().size(), 5);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Local);

    // Failures.
    Pages->txtPrjPath->setText(Dir.File(QStringLiteral("gone")));
    Prompts.AnswerMessage(TMsgResult::Ok);
    Pages->btnPrjPathOpen->click();
    EXPECT_EQ(Prompts.Last().Text, QStringLiteral("Das Projektverzeichnis konnte nicht geöffnet werden!"));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Projektverzeichnis öffnen"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::None);
    // The program file exists, so this covers a failed start and not a failed search.
    Shell.SetProgramResult(false);
    Pages->txtPrjPrgFile->setText(Program);
    Prompts.AnswerMessage(TMsgResult::Ok);
    Pages->btnPrjPrgFileOpen->click();
    EXPECT_EQ(Prompts.Last().Text, QStringLiteral("Die Programmdatei konnte nicht ausgeführt werden!"));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Programmdatei ausführen"));
    Pages->txtPrjFile->setText(Dir.File(QStringLiteral("gone.pro")));
    Prompts.AnswerMessage(TMsgResult::Ok);
    Pages->btnPrjFileOpen->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Datei nicht gefunden"));

    // Empty fields open nothing.
    const qsizetype Calls = Shell.Calls().size();
    Pages->Clear();
    Pages->btnPrjFileOpen->click();
    Pages->btnPrjPathOpen->click();
    Pages->btnPrjPrgFileOpen->click();
    EXPECT_EQ(Shell.Calls().size(), Calls);
}

TEST_F(ProductPages, LanguagesDialogKeepsOnlyListedLanguages)
{
    Settings.LanguageList = {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Français")};
    TProjectRow Row = SampleRow();
    // Blanks, a lower-case name, a language missing from the list and a trailing line break. The
    // field shows trimmed entries without the empty one, but leaves the spelling alone: "english,
    // Klingon".
    Row.Language = QStringLiteral("  english\r\nKlingon\r\n");
    Load(Row);
    EXPECT_EQ(Pages->txtProdLang->text(), QStringLiteral("english, Klingon"));

    OnModal<TfrmLangSel>([](TfrmLangSel* D) {
        QStringList Checked;
        for (int I = 0; I < D->lstLang->count(); ++I) {
            QListWidgetItem* Item = D->lstLang->item(I);
            // The state is read before "Français" gets its check mark below, so Checked holds just
            // what the dialog had preselected.
            if (Item->checkState() == Qt::Checked)
                Checked << Item->text();
            if (Item->text() == QStringLiteral("Français"))
                Item->setCheckState(Qt::Checked);
        }
        // "  english" matches the listed "English" regardless of blanks and case. "Klingon" has no
        // entry to tick, which is why it is lost on OK.
        EXPECT_EQ(Checked, QStringList{QStringLiteral("English")});
        D->btnOk->click();
    });
    Pages->btnProdLangSel->click();
    // The result is built from the dialog's list, so it has the list's spelling and the unlisted
    // language is gone.
    EXPECT_EQ(Pages->LanguagesText(), QStringLiteral("English\r\nFrançais"));
    EXPECT_EQ(Pages->txtProdLang->text(), QStringLiteral("English, Français"));
    EXPECT_TRUE(Project.Modified);
    EXPECT_EQ(Stored().Language, QStringLiteral("English\r\nFrançais"));

    // Cancel keeps everything.
    Project.Modified = false;
    OnModal<TfrmLangSel>([](TfrmLangSel* D) { D->btnCancel->click(); });
    Pages->btnProdLangSel->click();
    EXPECT_FALSE(Project.Modified);
    EXPECT_EQ(Stored().Language, QStringLiteral("English\r\nFrançais"));
}

TEST_F(ProductPages, DescriptionEditor)
{
    Load(SampleRow());
    int Info = 0;
    QObject::connect(Pages.get(), &TProductPages::PrjInfoChanged, [&Info] { ++Info; });
    OnModal<TfrmTextEdit>([](TfrmTextEdit* D) {
        EXPECT_EQ(D->windowTitle(), QStringLiteral("Produktbeschreibung bearbeiten"));
        // The dialog works with "\r\n" line ends, the form used in the row, not the "\n" of the
        // edit field.
        EXPECT_EQ(D->Text(), QStringLiteral("A tool.\r\nSecond line."));
        D->SetText(QStringLiteral("New\r\ntext"));
        D->btnOk->click();
    });
    Pages->btnProdDescrEdit->click();
    EXPECT_EQ(Stored().Description, QStringLiteral("New\r\ntext"));
    EXPECT_TRUE(Project.Modified);
    // Taking over the whole text must announce the change once, not once for each piece of the
    // replacement.
    EXPECT_EQ(Info, 1);

    OnModal<TfrmTextEdit>([](TfrmTextEdit* D) {
        D->SetText(QStringLiteral("ignored"));
        D->btnCancel->click();
    });
    Pages->btnProdDescrEdit->click();
    // Cancel leaves the text from the first dialog, although the second one had already been given
    // a different text.
    EXPECT_EQ(Stored().Description, QStringLiteral("New\r\ntext"));
}

TEST_F(ProductPages, IconClicks)
{
    // The label belongs to the test body and is destroyed at its end, before TearDown destroys the
    // pages it is attached to.
    QLabel Icon;
    Icon.resize(32, 32);
    Icon.show();
    Pages->AttachIconLabel(&Icon);
    QStringList Shown;
    // Connected before the load on purpose: the check below expects the reset as the sole entry,
    // so loading a row must not emit this signal.
    QObject::connect(Pages.get(), &TProductPages::IconFileChanged, [&Shown](const QString& F) { Shown << F; });
    Load(SampleRow());

    // A plain click does nothing; Shift + click resets.
    MouseClick(&Icon);
    EXPECT_EQ(Project.IconFile, QStringLiteral("/nowhere/tool.ico"));
    MouseClick(&Icon, Qt::ShiftModifier);
    EXPECT_TRUE(Project.IconFile.isEmpty());
    EXPECT_TRUE(Project.Modified);
    EXPECT_EQ(Shown, QStringList{QString()});
    EXPECT_TRUE(Stored().IconFile.isEmpty());

    // A double-click picks a file; a vanished file is still stored.
    Prompts.AnswerOpenFile(QStringLiteral("/gone/new.ico"));
    MouseDClick(&Icon);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Projekt-Icon auswählen"));
    EXPECT_TRUE(Prompts.Last().Filter.contains(QLatin1String("*.ico")));
    EXPECT_EQ(Project.IconFile, QStringLiteral("/gone/new.ico"));
    EXPECT_EQ(Shown.last(), QStringLiteral("/gone/new.ico"));
    EXPECT_EQ(Stored().IconFile, QStringLiteral("/gone/new.ico"));

    // Nothing happens while no project is loaded.
    Project.Id = -1;
    MouseClick(&Icon, Qt::ShiftModifier);
    MouseDClick(&Icon);
    // With id -1 neither Shift + click may clear the path nor the double-click replace it, so the
    // last chosen file stays.
    EXPECT_EQ(Project.IconFile, QStringLiteral("/gone/new.ico"));
}

TEST_F(ProductPages, WorkTimeByHand)
{
    Load(SampleRow());
    // The steps build on each other, starting from 125 minutes. "90" gives 215 and "1:30", also 90
    // minutes, gives 305. The sign of "-1:30" covers hours and minutes, giving 215, and "+ 15" may
    // contain a blank, giving 230. "1:2:3" is not a valid time and changes nothing. "-4:00" takes
    // off 240 and leaves -10, as the total may fall below zero.
    const struct {
        const char* Input;
        qint64 Total;
    } Steps[] = {{"90", 215}, {"1:30", 305}, {"-1:30", 215}, {"+ 15", 230}, {"1:2:3", 230}, {"-4:00", -10}};
    for (const auto& S : Steps) {
        Prompts.AnswerInput(QString::fromUtf8(S.Input));
        Pages->btnProdWorkTimeAdd->click();
        EXPECT_EQ(Pages->WorkTime(), S.Total) << S.Input;
    }
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Arbeitszeit ändern"));
    // Division that truncates toward zero turns -10 minutes into 0 hours and a remainder of -10,
    // so the sign shows up at the minutes.
    EXPECT_EQ(Pages->txtProdWorkTime->text(), QStringLiteral("0 Std., -10 Min."));
    EXPECT_EQ(Stored().WorkTime, -10);
    EXPECT_TRUE(Project.Modified);

    Project.Modified = false;
    // Both a cancelled prompt and an input of blanks have to leave the total and the flag
    // untouched.
    Prompts.CancelInput();
    Pages->btnProdWorkTimeAdd->click();
    Prompts.AnswerInput(QStringLiteral("   "));
    Pages->btnProdWorkTimeAdd->click();
    EXPECT_EQ(Pages->WorkTime(), -10);
    EXPECT_FALSE(Project.Modified);
}

TEST_F(ProductPages, StopwatchAddsTheElapsedMinutes)
{
    Load(SampleRow());
    EXPECT_EQ(Pages->btnProdWorkTimeStart->toolTip(), QStringLiteral("Zeitmessung starten"));
    Pages->btnProdWorkTimeStart->click();
    EXPECT_TRUE(Pages->btnProdWorkTimeStart->isChecked());
    EXPECT_EQ(Pages->btnProdWorkTimeStart->toolTip(), QStringLiteral("Zeitmessung beenden"));
    EXPECT_TRUE(Project.Modified);
    const qint64 Start = Pages->WorkTimeStart();
    // The start is kept as seconds in local time. The expected value goes through the same
    // conversion with the system time zone, so the test does not depend on where it runs.
    EXPECT_EQ(Start, TStopwatch({}, QTimeZone::systemTimeZone()).LocalUnixSeconds(Now));

    // Leaving the project and coming back: the start is in the row.
    const TProjectRow Left = Stored();
    EXPECT_EQ(Left.WorkTimeStart, Start);
    // Clear stops the display, not the measurement: the start time lives on in the stored row, and
    // loading that row presses the button again.
    Pages->Clear();
    EXPECT_FALSE(Pages->btnProdWorkTimeStart->isChecked());
    Load(Left);
    EXPECT_TRUE(Pages->btnProdWorkTimeStart->isChecked());

    // Cancel: the stopwatch runs on and the button stays down.
    Now = Now.addSecs(2 * 3600 + 15 * 60 + 30);
    Prompts.AnswerMessage(TMsgResult::Cancel);
    Pages->btnProdWorkTimeStart->click();
    EXPECT_EQ(Prompts.Last().Text, QStringLiteral("Die Zeitmessung wird gestoppt.\r\n\r\nSoll die bisherige Arbeitszeit "
                                                  "von 2 Std., 15 Min. zur Projektarbeitszeit hinzugefügt werden?"));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Zeitmessung beenden"));
    EXPECT_EQ(Prompts.Last().Buttons, TMsgButtons::YesNoCancel);
    EXPECT_EQ(Prompts.Last().Default, TMsgResult::Cancel);
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Question);
    // A checkable button flips its state on the click itself, so the handler has to press it again
    // after Cancel.
    EXPECT_TRUE(Pages->btnProdWorkTimeStart->isChecked());
    EXPECT_EQ(Pages->WorkTimeStart(), Start);
    EXPECT_EQ(Pages->WorkTime(), 125);

    // Yes adds the whole minutes since the start.
    Prompts.AnswerMessage(TMsgResult::Yes);
    Pages->btnProdWorkTimeStart->click();
    // 125 + 135 = 260 minutes, shown as 4 hours and 20 minutes.
    EXPECT_EQ(Pages->WorkTime(), 125 + 135);
    EXPECT_EQ(Pages->txtProdWorkTime->text(), QStringLiteral("4 Std., 20 Min."));
    EXPECT_FALSE(Pages->btnProdWorkTimeStart->isChecked());
    // Stopping resets the start to zero; otherwise the next load would show the stopwatch as
    // running.
    EXPECT_EQ(Stored().WorkTimeStart, 0);
    EXPECT_EQ(Stored().WorkTime, 260);

    // 59 seconds and Yes: nothing added, stopped.
    Pages->btnProdWorkTimeStart->click();
    // Less than one whole minute, so even Yes adds 0.
    Now = Now.addSecs(59);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Pages->btnProdWorkTimeStart->click();
    EXPECT_EQ(Pages->WorkTime(), 260);
    EXPECT_EQ(Pages->WorkTimeStart(), 0);

    // No discards the time; a clock set back never subtracts.
    Pages->btnProdWorkTimeStart->click();
    Now = Now.addSecs(600);
    Prompts.AnswerMessage(TMsgResult::No);
    Pages->btnProdWorkTimeStart->click();
    EXPECT_EQ(Pages->WorkTime(), 260);
    Pages->btnProdWorkTimeStart->click();
    // The elapsed time is now -3600 seconds. Counted as it stands it would take 60 minutes off and
    // leave 200.
    Now = Now.addSecs(-3600);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Pages->btnProdWorkTimeStart->click();
    EXPECT_EQ(Pages->WorkTime(), 260);
    EXPECT_FALSE(Pages->btnProdWorkTimeStart->isChecked());
}

TEST_F(ProductPages, ListHeightTable)
{
    // Height 300, tool-bar bottoms 30 (persons) and 40 (files).
    const struct {
        int Rule, Persons, Files, Expected;
    } Cases[] = {
        {1, 0, 0, 75},  {2, 0, 0, 100}, {3, 0, 0, 150}, {4, 0, 0, 200}, {5, 0, 0, 225}, {6, 0, 0, 150},
        {-1, 3, 1, 150}, {0, 3, 1, 200}, {0, 2, 0, 300 - 40 - 59}, {0, 1, 3, 100}, {0, 0, 3, 30 + 59},
        {0, 2, 2, 150}, {0, 0, 0, 150},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(SplitListHeight(C.Rule, 300, C.Persons, C.Files, 30, 40), C.Expected)
            << C.Rule << " " << C.Persons << " " << C.Files;
    // Rounding with an odd height: a third of 301 is cut to 100.
    EXPECT_EQ(SplitListHeight(2, 301, 0, 0, 0, 0), 100);
    // Two thirds is 301 - 100 = 201; computing 602 / 3 and cutting the result would give 200.
    EXPECT_EQ(SplitListHeight(4, 301, 0, 0, 0, 0), 201);
}

TEST_F(ProductPages, ProjectPageSharesItsHeightByTheRule)
{
    // These widgets are handed to the pages but belong to the test body, so they are destroyed
    // before the pages. Qt allows that order, as a child widget removes itself from its parent
    // when it dies.
    QTreeWidget Persons;
    QTreeWidget Files;
    QWidget PersonsBar;
    QWidget FilesBar;
    PersonsBar.setFixedHeight(24);
    FilesBar.setFixedHeight(24);
    // The tree given as parent owns the item. Persons ends up with two entries and Files with
    // none, the uneven case needed for rule 0 below.
    new QTreeWidgetItem(&Persons, QStringList{"A"});
    new QTreeWidgetItem(&Persons, QStringList{"B"});
    Pages->SetPersRoleList(&PersonsBar, &Persons);
    Pages->SetFilesList(&FilesBar, &Files);
    QGroupBox* PersGroup = Pages->grpPersRole;
    QGroupBox* FilesGroup = Pages->grpFiles;

    Settings.ListHeight = 3;
    Pages->tabProjectResize();
    // The sum of both heights depends on the page size and not on the rule, so it serves as a
    // reference after the rule changes.
    const int Shared = PersGroup->height() + FilesGroup->height();
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below it; 6
    // is the gap between the groups.
    EXPECT_EQ(FilesGroup->y(), PersGroup->geometry().bottom() + 1 + 6);
    EXPECT_EQ(FilesGroup->geometry().bottom() + 1, Pages->ProjectPage->height());
    // An odd sum cannot be halved evenly, so a difference of one pixel is accepted.
    EXPECT_LE(std::abs(PersGroup->height() - FilesGroup->height()), 1);

    // Two persons and no files: the files group keeps only its tool bar
    // and 50 pixels (plus 9 below the bar).
    Settings.ListHeight = 0;
    Pages->tabProjectResize();
    const QMargins M = FilesGroup->layout()->contentsMargins();
    // Works out the lower edge of the tool bar within the group from the frame, the layout margin
    // and the height of the bar's panel, so the check holds for styles with other frame sizes.
    const int FilesBarBottom = FilesGroup->contentsRect().top() + M.top() + Pages->pnlFiles->sizeHint().height();
    EXPECT_EQ(FilesGroup->height(), FilesBarBottom + 59);
    // What the files group gives up goes to the persons group in full.
    EXPECT_EQ(PersGroup->height() + FilesGroup->height(), Shared);

    // Changing the setting moves nothing by itself; the new rule takes effect with the next
    // layout, here caused by the resize.
    Settings.ListHeight = 1;
    Pages->ProjectPage->resize(700, 600);   // the resize lays the page out again
    // Rule 1 gives persons a quarter of the shared height, cut to whole pixels by the integer
    // division.
    EXPECT_EQ(PersGroup->height(), (PersGroup->height() + FilesGroup->height()) / 4);
}

TEST_F(ProductPages, ComboListsAndChangelogFormats)
{
    Settings.ProductTypeList = {QStringLiteral("Freeware"), QStringLiteral("Shareware")};
    Settings.ProgrammingLanguageList = {QStringLiteral("C++")};
    Pages->FillComboLists();
    Load(SampleRow());
    EXPECT_EQ(Pages->cbProdType->count(), 2);
    Pages->cbProdType->setEditText(QStringLiteral("Shareware"));
    Pages->cbProgLang->setEditText(QStringLiteral("Rust"));
    // Puts the current text at the front of each list. "Shareware" was already there and moves up
    // without becoming a duplicate; "Rust" is new and is added.
    Pages->RememberComboTexts();
    EXPECT_EQ(Settings.ProductTypeList, (QStringList{"Shareware", "Freeware"}));
    EXPECT_EQ(Settings.ProgrammingLanguageList, (QStringList{"Rust", "C++"}));
    // The lists have changed, but the text in the field must survive that.
    EXPECT_EQ(Pages->cbProgLang->currentText(), QStringLiteral("Rust"));

    hvmtest::TempDir Dir;
    Settings.SettingsDir = Dir.Path() + u'/';
    QComboBox Formats;
    Formats.addItem(QStringLiteral("old"));
    // There is no template folder yet, so the old entry is cleared and nothing takes its place.
    FillChangelogFormats(&Formats);
    EXPECT_EQ(Formats.count(), 0);
    // Each folder below Templates/Changelog becomes one format, named after the folder.
    for (const char* Name : {"Text", "HTML", "bbcode"})
        ASSERT_TRUE(QDir().mkpath(Dir.File(QStringLiteral("Templates/Changelog/") + QLatin1String(Name))));
    FillChangelogFormats(&Formats);
    QStringList Items;
    for (int I = 0; I < Formats.count(); ++I)
        Items << Formats.itemText(I);
    EXPECT_EQ(Items.size(), 3);
    EXPECT_TRUE(Items.contains(QStringLiteral("bbcode")));
    // After filling, the first entry is selected instead of none.
    EXPECT_EQ(Formats.currentIndex(), 0);
}

TEST_F(ProductPages, ControlsCarryTheirNamesAndTexts)
{
    // The controls are looked up by object name, so renaming just the member would not fail here,
    // but changing the object name would.
    for (const char* Name :
         {"grpProduct", "txtProdName", "txtProdEdition", "cbProdType", "txtProdDescr", "btnProdDescrEdit",
          "txtProdVersion", "btnProdVer", "btnVerToVerList", "txtProdLang", "btnProdLangSel", "txtProdWorkTime",
          "btnProdWorkTimeAdd", "btnProdWorkTimeStart", "vleUserDef"})
        EXPECT_NE(Pages->ProductPage->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
    for (const char* Name :
         {"cbProgLang", "grpPrjFiles", "txtPrjFile", "txtPrjPath", "txtPrjPrgFile", "btnPrjFileSelect",
          "btnPrjFileOpen", "btnPrjPathSelect", "btnPrjPathOpen", "btnPrjPrgFileSelect", "btnPrjPrgFileOpen",
          "grpPersRole", "pnlPersRole", "grpFiles", "pnlFiles"})
        EXPECT_NE(Pages->ProjectPage->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
    EXPECT_EQ(Pages->lblProdName->text(), QStringLiteral("Produktname:"));
    EXPECT_EQ(Pages->btnProdWorkTimeAdd->toolTip(), QStringLiteral("Arbeitszeit ändern..."));
    EXPECT_FALSE(Pages->btnProdVer->isEnabled());
    EXPECT_TRUE(Pages->txtProdLang->isReadOnly());
    EXPECT_TRUE(Pages->txtProdWorkTime->isReadOnly());

    // An entry has the form "Main|", the control's name, "=" and the text. ApplyLanguage can be
    // called on pages already built and changes their labels in place.
    LangStrings = QStringList{QStringLiteral("Main|lblProdName=Product name:")};
    Pages->ApplyLanguage();
    EXPECT_EQ(Pages->lblProdName->text(), QStringLiteral("Product name:"));
    // This list is global and TearDown does not restore it, so it is emptied here.
    LangStrings.clear();
}

// The pages against a real projects row: load it, edit every field the
// way a user does, store and write it, read it back.
class ProductPagesDatabase : public ProductPages {
protected:
    void SetUp() override
    {
        // The base part comes first, since it creates the pages. If opening the database then
        // fails, the fatal ASSERT in SetUp keeps the test body from running.
        ProductPages::SetUp();
        ASSERT_TRUE(OpenDatabase(Dir.File(QStringLiteral("Halvorn.db"))));
        ASSERT_TRUE(CreateProjectsTable());
    }
    void TearDown() override
    {
        // The database is closed while the temporary folder still exists.
        CloseDatabase();
        ProductPages::TearDown();
    }
    // Destroyed with the fixture and so after TearDown, which means the folder outlives the open
    // database file.
    hvmtest::TempDir Dir;
};

TEST_F(ProductPagesDatabase, EditsReachTheProjectsRowAndViewingWritesNothing)
{
    const qint64 Id = InsertProject(*MainDatabase, QStringLiteral("Tool"), QStringLiteral("Lizenz=\r\nWeb="));
    TProjectRow Row;
    ASSERT_TRUE(ReadProjectRow(*MainDatabase, QStringLiteral("Tool"), Row));
    ASSERT_EQ(Row.Id, Id);
    // Assigned in place, because the pages already work on this very object. The id now comes from
    // the database and not from the sample.
    Project = TProject();
    Project.Id = Id;
    // Shares the same Project with the product pages, so an edit on either side sets the one
    // Modified flag.
    TNotesPage Notes(Project);
    Pages->Load(Row);
    Notes.Load(Row);
    Project.Modified = false;

    // QLineEdit::setText leaves the cursor at the end, so " Pro" is appended to the loaded title
    // "Tool". The other fields start out empty.
    KeyClicks(Pages->txtProdName, QStringLiteral(" Pro"));
    KeyClicks(Pages->txtProdEdition, QStringLiteral("Home"));
    KeyClicks(Pages->cbProdType->lineEdit(), QStringLiteral("Freeware"));
    // The apostrophe would break an SQL statement that takes the text in unquoted, so it has to
    // come back unchanged from the database.
    KeyClicks(Pages->txtProdDescr, QStringLiteral("It's $5"));
    KeyClicks(Pages->txtProdVersion, QStringLiteral("2.1"));
    KeyClicks(Pages->cbProgLang->lineEdit(), QStringLiteral("C++"));
    KeyClicks(Pages->txtPrjFile, QStringLiteral("%PRJPATH%/tool.pro"));
    KeyClicks(Pages->txtPrjPath, QStringLiteral("/src/tool"));
    KeyClicks(Pages->txtPrjPrgFile, QStringLiteral("/src/tool/tool"));
    Pages->vleUserDef->item(1, 1)->setText(QStringLiteral("https://example.org"));
    Prompts.AnswerInput(QStringLiteral("1:05"));
    Pages->btnProdWorkTimeAdd->click();
    // Left running on purpose, so that a start time other than zero is written and read back.
    Pages->btnProdWorkTimeStart->click();
    Prompts.AnswerInput(QStringLiteral("Ideas"));
    Notes.tbNotesNew->click();
    KeyClicks(Notes.txtNotes, QStringLiteral("note"));
    EXPECT_TRUE(Project.Modified);

    // Starts from the row as read, which keeps the id and name. Both Store calls then fill their
    // own columns in the same copy before it is written once.
    TProjectRow Out = Row;
    Pages->Store(Out);
    Notes.Store(Out);
    WriteProjectRow(*MainDatabase, Out);
    TProjectRow Back;
    // The row is still found as "Tool": editing the product name changes the title column and not
    // the name.
    ASSERT_TRUE(ReadProjectRow(*MainDatabase, QStringLiteral("Tool"), Back));
    EXPECT_EQ(Back.Title, QStringLiteral("Tool Pro"));
    EXPECT_EQ(Back.Edition, QStringLiteral("Home"));
    EXPECT_EQ(Back.Type, QStringLiteral("Freeware"));
    EXPECT_EQ(Back.Description, QStringLiteral("It's $5"));
    EXPECT_EQ(Back.Version, QStringLiteral("2.1"));
    EXPECT_EQ(Back.ProgLang, QStringLiteral("C++"));
    EXPECT_EQ(Back.PrjFile, QStringLiteral("%PRJPATH%/tool.pro"));
    EXPECT_EQ(Back.PrjPath, QStringLiteral("/src/tool"));
    EXPECT_EQ(Back.PrjPrgFile, QStringLiteral("/src/tool/tool"));
    EXPECT_EQ(Back.UserDef, QStringLiteral("Lizenz=\r\nWeb=https://example.org"));
    // The new project starts at 0 minutes, and "1:05" adds 65.
    EXPECT_EQ(Back.WorkTime, 65);
    EXPECT_EQ(Back.WorkTimeStart, TStopwatch({}, QTimeZone::systemTimeZone()).LocalUnixSeconds(Now));
    std::vector<TProjectNote> Pages2;
    int Active = -1;
    ParseNotes(Back.Notes, Pages2, Active);
    // The new note joins the default one, "Allgemein", and stays the active one, at index 1.
    ASSERT_EQ(Pages2.size(), 2u);
    EXPECT_EQ(Pages2[0].Name, QStringLiteral("Allgemein"));
    EXPECT_EQ(Pages2[1].Name, QStringLiteral("Ideas"));
    EXPECT_EQ(Active, 1);
    // The note was typed as plain characters but is stored as rich text.
    EXPECT_TRUE(IsRichText(Pages2[1].Text));

    // Coming back and only looking: nothing is modified, and what the
    // pages would store is exactly the row as read.
    Pages->Clear();
    Notes.Clear();
    Pages->Load(Back);
    Notes.Load(Back);
    Project.Modified = false;
    Notes.cbNotes->setCurrentIndex(0);
    // Ends on index 1, the note that was active when the row was written. The active note is part
    // of the stored text, so stopping at 0 would make the final comparison fail.
    Notes.cbNotes->setCurrentIndex(1);
    Pages->tabProjectResize();
    EXPECT_FALSE(Project.Modified);
    TProjectRow Again = Back;
    Pages->Store(Again);
    Notes.Store(Again);
    // Covers the notes column too, and a stopwatch that is still running.
    EXPECT_TRUE(SameRow(Again, Back));
}

} // namespace
