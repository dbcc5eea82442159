/*
 * Drives the text editor, the project picker and the about box through their widgets, while
 * scripted prompts and a recording shell stand in for the user and the desktop. A test queues an
 * answer in Prompts, clicks a button and then reads back what was asked or opened. Modal dialogs
 * block in exec(), so the click or key that ends them is queued beforehand with a zero timer and
 * fires once exec() runs the event loop. The dialogs read the globals Settings, LangStrings and
 * ListSearchText, so these have to be set before the dialog or action that uses them.
 */
#include "mainwindow/formInfo.h"
#include "mainwindow/formPrjList.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/formTextEdit.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "hvm_version.h"
#include "pages_testinput.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using pagestest::KeyClick;
using pagestest::MouseClick;

class Dialogs : public ::testing::Test {
protected:
    // The globals outlive a test, so each test starts by emptying the text lists and copying
    // Settings as a whole; a test may then change any setting freely.
    void SetUp() override
    {
        // Without language strings the dialogs show their built-in German texts, which the
        // expected captions rely on.
        LangStrings.clear();
        ListSearchText.clear();
        SavedSettings = Settings;
    }
    void TearDown() override
    {
        Settings = SavedSettings;
        ListSearchText.clear();
    }

    TSettings SavedSettings;
    TScriptedPrompts Prompts;
    // Declared after Prompts because it is built from it: members are created in order and
    // destroyed in reverse, so the installer goes before the object it refers to. Shell and
    // UseShell follow the same order.
    TPromptsInstaller UsePrompts{Prompts};
    TRecordingShell Shell;
    TShellInstaller UseShell{Shell};
};

// ---------------------------------------------------------------------------
// Text editor

TEST_F(Dialogs, TextEditorRemembersWordWrap)
{
    Settings.TextEditWordWrap = true;
    {
        // Each dialog lives in its own block, so the second one is built from the setting the
        // first one left behind.
        TfrmTextEdit D;
        EXPECT_TRUE(D.tbWordWrap->isChecked());
        EXPECT_EQ(D.txtText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(D.txtText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        D.tbWordWrap->click();
        EXPECT_EQ(D.txtText->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_TRUE(Settings.TextEditWordWrap);   // stored when the dialog closes
        // With D as context the timer cannot fire after the dialog is gone.
        QTimer::singleShot(0, &D, [&D] { D.btnCancel->click(); });
        // Cancel discards the text but not the view option: the word wrap state is stored on this
        // path as well as on OK.
        EXPECT_EQ(D.exec(), QDialog::Rejected);
    }
    EXPECT_FALSE(Settings.TextEditWordWrap);
    {
        TfrmTextEdit D;
        EXPECT_FALSE(D.tbWordWrap->isChecked());
        EXPECT_EQ(D.txtText->lineWrapMode(), QPlainTextEdit::NoWrap);
        D.tbWordWrap->click();
        QTimer::singleShot(0, &D, [&D] { D.btnOk->click(); });
        EXPECT_EQ(D.exec(), QDialog::Accepted);
    }
    EXPECT_TRUE(Settings.TextEditWordWrap);
}

// The text editor's tool bar shows every command with an icon at the size
// the dialog opens with; nothing is left in an overflow.
TEST_F(Dialogs, TextEditorToolBarShowsEveryCommandWithAnIcon)
{
    // Needed before the dialog is built: the check below reads QIcon::name(), which is empty for
    // an icon that does not come from a theme.
    SetUpIconThemes();
    TfrmTextEdit D;
    // The tool bar gets its final geometry only when shown and laid out, so events are processed
    // before it is inspected.
    D.show();
    QApplication::processEvents();
    // Comparing the joined list with an empty string makes a failure print the problems
    // themselves.
    EXPECT_EQ(hvmtest::ToolBarProblems(D.tbTextEdit).join("; ").toStdString(), "");
    for (QToolButton* Button : {D.tbCopy, D.tbPaste, D.tbSearch, D.tbSaveToFile})
        EXPECT_FALSE(Button->icon().name().isEmpty()) << qPrintable(Button->objectName());
}

TEST_F(Dialogs, TextEditorTextAndKeys)
{
    TfrmTextEdit D;
    D.setWindowTitle(QStringLiteral("Caption"));
    // The input mixes CR LF, CR and LF. The memo holds a plain LF for each, and Text() gives back
    // CR LF for each, whatever came in.
    D.SetText(QStringLiteral("one\r\ntwo\rthree\nfour"));
    EXPECT_EQ(D.txtText->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
    EXPECT_EQ(D.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    EXPECT_GE(D.minimumWidth(), 240);
    EXPECT_GE(D.minimumHeight(), 125);
    EXPECT_EQ(D.tbSearch->toolTip(), QStringLiteral("Text suchen..."));
    EXPECT_EQ(D.btnCancel->text(), QStringLiteral("Abbrechen"));

    // Enter in the memo is a line break, not OK; Esc cancels.
    QTimer::singleShot(0, &D, [&D] {
        QTextCursor C = D.txtText->textCursor();
        C.movePosition(QTextCursor::End);
        D.txtText->setTextCursor(C);
        KeyClick(D.txtText, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_TRUE(D.isVisible());
        KeyClick(&D, Qt::Key_Escape);
    });
    EXPECT_EQ(D.exec(), QDialog::Rejected);
    // Esc does not roll the memo back: the line break typed before it is still in Text(). A caller
    // has to go by the result of exec() to know whether the text counts.
    EXPECT_EQ(D.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\n"));
}

TEST_F(Dialogs, TextEditorCopyWithoutSelectionCopiesAll)
{
    TfrmTextEdit D;
    D.SetText(QStringLiteral("alpha beta"));
    // textCursor() returns a copy, so moving C has no effect on the memo until setTextCursor()
    // hands it back.
    QTextCursor C = D.txtText->textCursor();
    C.setPosition(5);
    D.txtText->setTextCursor(C);
    D.tbCopy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha beta"));
    // Copying everything leaves no selection behind, and the cursor moves from 5 to the start.
    EXPECT_FALSE(D.txtText->textCursor().hasSelection());
    EXPECT_EQ(D.txtText->textCursor().position(), 0);

    // The first call drops the anchor at 6, the second extends to 10, which selects "beta".
    C.setPosition(6);
    C.setPosition(10, QTextCursor::KeepAnchor);
    D.txtText->setTextCursor(C);
    D.tbCopy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta"));
    QApplication::clipboard()->setText(QStringLiteral("gamma"));
    // The copy left "beta" selected, so the paste replaces it instead of inserting beside it.
    D.tbPaste->click();
    EXPECT_EQ(D.txtText->toPlainText(), QStringLiteral("alpha gamma"));
}

TEST_F(Dialogs, TextEditorFiles)
{
    hvmtest::TempDir Dir;
    const QString In = Dir.File(QStringLiteral("in.txt"));
    // The literal is split after \xdf because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it. These single bytes are not valid UTF-8, so reading the
    // file needs the Windows-1252 decoding.
    ASSERT_TRUE(hvmtest::WriteAll(In, QByteArray("Gr\xfc\xdf" "e\r\nzwei")));   // Windows-1252
    TfrmTextEdit D;
    D.SetText(QStringLiteral("old text"));

    Prompts.AnswerOpenFile(In);
    D.tbLoadFromFile->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Laden aus Datei"));
    EXPECT_EQ(D.txtText->toPlainText(), QStringLiteral("Grüße\nzwei"));

    QTextCursor C = D.txtText->textCursor();
    // Selects the five characters of the first line. Paste from file replaces just these with both
    // lines of the file, so the old "zwei" follows as a third line, whereas load replaces the
    // whole text.
    C.setPosition(0);
    C.setPosition(5, QTextCursor::KeepAnchor);
    D.txtText->setTextCursor(C);
    Prompts.AnswerOpenFile(In);
    D.tbPasteFromFile->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Einfügen aus Datei"));
    EXPECT_EQ(D.txtText->toPlainText(), QStringLiteral("Grüße\nzwei\nzwei"));

    // Files that do not exist are ignored.
    Prompts.AnswerOpenFile(Dir.File(QStringLiteral("missing.txt")));
    D.tbLoadFromFile->click();
    Prompts.AnswerOpenFile(Dir.File(QStringLiteral("missing.txt")));
    D.tbPasteFromFile->click();
    // A missing file leaves the memo as it was; load does not empty it first.
    EXPECT_EQ(D.txtText->toPlainText(), QStringLiteral("Grüße\nzwei\nzwei"));

    // A name without an extension gets .txt, so "out" is read back as out.txt. The next save shows
    // that an extension already typed, .log, is kept.
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("out")));
    D.tbSaveToFile->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Speichern in Datei"));
    // Saving writes UTF-8 even though the text was loaded from a Windows-1252 file.
    EXPECT_EQ(QString::fromUtf8(hvmtest::ReadAll(Dir.File(QStringLiteral("out.txt")))),
              QStringLiteral("Grüße\nzwei\nzwei"));
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("out.log")));
    D.tbSaveToFile->click();
    EXPECT_TRUE(QFile::exists(Dir.File(QStringLiteral("out.log"))));
    // With "All files" chosen the name stays as typed.
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("README")), 1);
    D.tbSaveToFile->click();
    EXPECT_TRUE(QFile::exists(Dir.File(QStringLiteral("README"))));
    EXPECT_FALSE(QFile::exists(Dir.File(QStringLiteral("README.txt"))));

    // A file that cannot be written is reported.
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("no/such/folder/out.txt")));
    Prompts.AnswerMessage(TMsgResult::Ok);
    D.tbSaveToFile->click();
    // The save prompt takes the first queued answer and the error message the second, so the last
    // prompt recorded is the error.
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Fehler beim Schreiben der Daten"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
}

// The search ignores case: "abc" is found at 0, 4 and 8. After the last match the selection stays
// at 8 rather than returning to 0.
TEST_F(Dialogs, TextEditorSearchDoesNotWrap)
{
    TfrmTextEdit D;
    D.SetText(QStringLiteral("Abc abc\nABC"));
    Prompts.AnswerInput(QStringLiteral("abc"));
    D.tbSearch->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Text suchen"));
    EXPECT_EQ(D.txtText->textCursor().selectionStart(), 0);
    D.tbSearchNext->click();
    EXPECT_EQ(D.txtText->textCursor().selectionStart(), 4);
    D.tbSearchNext->click();
    EXPECT_EQ(D.txtText->textCursor().selectionStart(), 8);
    D.tbSearchNext->click();
    EXPECT_EQ(D.txtText->textCursor().selectionStart(), 8);

    // The search text is shared with every other search command.
    EXPECT_EQ(ListSearchText, QStringLiteral("abc"));
    Prompts.AnswerInput(QStringLiteral("x"));
    D.tbSearch->click();
    // Value is the text the prompt was opened with, not the answer: the answer was "x", but the
    // prompt offered the previous search.
    EXPECT_EQ(Prompts.Last().Value, QStringLiteral("abc"));

    TfrmTextEdit Empty;
    Empty.tbSearch->click();   // an empty memo asks nothing
    // Both prompts counted here come from the first dialog.
    EXPECT_EQ(Prompts.Count(TPromptKind::InputQuery), 2);
}

// ---------------------------------------------------------------------------
// Project picker

class PrjList : public Dialogs {
protected:
    // The base part runs first. A failed ASSERT in SetUp() keeps the test body from running, so
    // the tests can use MainDatabase without checking it.
    void SetUp() override
    {
        Dialogs::SetUp();
        ASSERT_TRUE(OpenDatabase(Dir.File(QStringLiteral("Halvorn.db"))));
        ASSERT_TRUE(CreateProjectsTable());
    }
    void TearDown() override
    {
        // The database file lies in Dir, which is destroyed with the fixture after TearDown(), so
        // the database is closed while its folder still exists.
        CloseDatabase();
        Dialogs::TearDown();
    }
    void AddProject(const QString& Name, const QString& Title)
    {
        // Bound parameters store quotes and "$1" literally. The ids follow the order of insertion,
        // starting at 1.
        MainDatabase->ExecSQL(QStringLiteral("INSERT INTO projects(name,title) VALUES(?,?);"), {Name, Title});
    }
    static QStringList Column(QTreeWidget* List, int Col)
    {
        QStringList L;
        for (int I = 0; I < List->topLevelItemCount(); ++I)
            L << List->topLevelItem(I)->text(Col);
        return L;
    }
    hvmtest::TempDir Dir;
};

// The OK button is disabled without a selection, yet Return still accepts the dialog. Callers
// therefore have to handle -1 even after Accepted.
TEST_F(PrjList, EmptyListStillClosesWithOk)
{
    TfrmPrjList D(*MainDatabase);
    EXPECT_EQ(D.lvProjects->topLevelItemCount(), 0);
    QTimer::singleShot(0, &D, [&D] {
        EXPECT_FALSE(D.btnOk->isEnabled());
        KeyClick(&D, Qt::Key_Return);
    });
    EXPECT_EQ(D.exec(), QDialog::Accepted);
    EXPECT_EQ(D.SelectedProjectId(), -1);
}

TEST_F(PrjList, ListsProjectsByNameAndReturnsTheId)
{
    AddProject(QStringLiteral("beta"), QStringLiteral("A product"));
    AddProject(QStringLiteral("Alpha"), QStringLiteral("Z product"));
    AddProject(QStringLiteral("gamma"), QStringLiteral("It's $1"));
    TfrmPrjList D(*MainDatabase);
    D.setWindowTitle(QStringLiteral("Move"));
    D.lblProjects->setText(QStringLiteral("Target:"));
    EXPECT_EQ(Column(D.lvProjects, 0), (QStringList{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(Column(D.lvProjects, 1), (QStringList{"Z product", "A product", "It's $1"}));
    // The third column holds the ids. "beta" was inserted first and has id 1 but stands in row 1
    // after sorting, so a row number mistaken for an id would show up here.
    EXPECT_EQ(Column(D.lvProjects, 2), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(D.lvProjects->headerItem()->text(0), QStringLiteral("Projektname"));
    EXPECT_EQ(D.size(), QSize(433, 343));

    D.lvProjects->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(D.btnOk->isEnabled());
    EXPECT_EQ(D.SelectedProjectId(), 1);
    QTimer::singleShot(0, &D, [&D] { D.btnOk->click(); });
    EXPECT_EQ(D.exec(), QDialog::Accepted);
    EXPECT_EQ(D.SelectedProjectId(), 1);

    D.lvProjects->clearSelection();
    EXPECT_FALSE(D.btnOk->isEnabled());
    QTimer::singleShot(0, &D, [&D] {
        // The signal is emitted directly, without the mouse press that would select the row, so
        // the item is selected first. Row 2 is "gamma" with id 3.
        QTreeWidgetItem* Item = D.lvProjects->topLevelItem(2);
        Item->setSelected(true);
        emit D.lvProjects->itemDoubleClicked(Item, 0);
    });
    EXPECT_EQ(D.exec(), QDialog::Accepted);
    EXPECT_EQ(D.SelectedProjectId(), 3);

    QTimer::singleShot(0, &D, [&D] { KeyClick(&D, Qt::Key_Escape); });
    EXPECT_EQ(D.exec(), QDialog::Rejected);
}

TEST_F(PrjList, FailingQueryGivesAnEmptyList)
{
    // Dropped before the dialog is built, since the list is filled on construction. A failed query
    // leaves it empty and the dialog usable.
    MainDatabase->ExecSQL(QStringLiteral("DROP TABLE projects;"));
    TfrmPrjList D(*MainDatabase);
    EXPECT_EQ(D.lvProjects->topLevelItemCount(), 0);
}

// ---------------------------------------------------------------------------
// About box

TEST_F(Dialogs, InfoTexts)
{
    TfrmInfo D;
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Über Halvorn Manager"));
    EXPECT_EQ(D.lblTitle->text(), QStringLiteral("Halvorn Manager"));
    EXPECT_EQ(D.lblVersion->text(), QStringLiteral("Version ") + QStringLiteral(HVM_VERSION_STRING));
    EXPECT_FALSE(D.lblCopyright->text().isEmpty());
    EXPECT_EQ(D.lblHomePage->text(), ProductHomePage());
    EXPECT_EQ(D.lblMailAddr->text(), ProductMailAddress());
    EXPECT_TRUE(ProductHomePage().contains(QLatin1String("example.org")));
    EXPECT_TRUE(ProductMailAddress().endsWith(QLatin1String(".invalid")));
    EXPECT_EQ(D.grpLang->title(), QStringLiteral("Sprachdatei"));
    EXPECT_EQ(D.lblLang->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(D.btnLicense->text(), QStringLiteral("Lizenzinformationen..."));
    // Plain text keeps Qt from guessing at markup in the label.
    EXPECT_EQ(D.lblHomePage->textFormat(), Qt::PlainText);
}

TEST_F(Dialogs, InfoLinksOpenThroughTheShell)
{
    // Entries have the form section|name=text and must be in place before the dialog is built.
    // Texts without an entry stay German, as the captions further down show.
    LangStrings = QStringList{QStringLiteral("Info|lblVersion=Ver. %s1%"), QStringLiteral("Lang|AuthorMail=t@example.org"),
                              QStringLiteral("Lang|AuthorSite=https://translator.example.org/"),
                              QStringLiteral("Info|grpLang=Language file")};
    TfrmInfo D;
    D.show();
    MouseClick(D.lblHomePage);
    // ASSERT rather than EXPECT, so that Last() is not read when nothing was recorded.
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Url.toString(), ProductHomePage());
    MouseClick(D.lblLangHomePage);
    EXPECT_EQ(Shell.Last().Url.toString(), QStringLiteral("https://translator.example.org/"));

    // The subject takes the version label from its ninth character on,
    // whatever the translated prefix is.
    const QString Version = D.lblVersion->text().mid(8);
    EXPECT_EQ(D.MailLink(), QStringLiteral("mailto:") + UrlEncode(ProductMailAddress(), QString())
                                + QStringLiteral("?subject=") + UrlEncode(QStringLiteral("Halvorn Manager ") + Version, QString()));
    // UrlEncode also escapes "@" as %40 and "." as %2E. The subject starts with the translated
    // title of the language group.
    EXPECT_EQ(D.LangMailLink(), QStringLiteral("mailto:t%40example%2Eorg?subject=")
                                    + UrlEncode(QStringLiteral("Language file: Halvorn Manager ") + Version, QString()));
    MouseClick(D.lblMailAddr);
    ASSERT_EQ(Shell.Calls().size(), 3);
    EXPECT_EQ(Shell.Last().Url.scheme(), QStringLiteral("mailto"));
    // QUrl::path() decodes the percent escapes, so the address compares in its plain form.
    EXPECT_EQ(Shell.Last().Url.path(), ProductMailAddress());
    MouseClick(D.lblLangMailAddr);
    ASSERT_EQ(Shell.Calls().size(), 4);
    EXPECT_EQ(Shell.Last().Url.path(), QStringLiteral("t@example.org"));

    // From here the shell reports failure for links, and each click needs a message answer queued
    // first.
    Shell.SetUrlResult(false);
    Prompts.AnswerMessage(TMsgResult::Ok);
    MouseClick(D.lblHomePage);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Kein Standard-Webbrowser gefunden"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::None);
    Prompts.AnswerMessage(TMsgResult::Ok);
    MouseClick(D.lblMailAddr);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Kein Standard-Mailclient gefunden"));
    LangStrings.clear();
}

TEST_F(Dialogs, InfoLicensePage)
{
    hvmtest::TempDir Dir;
    // The folder is given with its trailing slash, like ProgramDir in the flag test.
    Shell.SetHelpFolder(Dir.Path() + u'/');
    TfrmInfo D;
    Prompts.AnswerMessage(TMsgResult::Ok);
    D.btnLicense->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Hilfedatei nicht gefunden"));
    // The message names the page it looked for.
    EXPECT_EQ(Prompts.Last().Text,
              QStringLiteral("Die Hilfeseite \"%1\" konnte nicht geöffnet werden!").arg(Dir.File("license.html")));
    EXPECT_TRUE(Shell.Calls().isEmpty());

    ASSERT_TRUE(hvmtest::WriteAll(Dir.File(QStringLiteral("license.html")), "<html></html>"));
    // The same dialog finds the page now, so its existence is checked at each click and not once
    // on construction.
    D.btnLicense->click();
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Shell.Last().Url.toLocalFile(), Dir.File(QStringLiteral("license.html")));
}

TEST_F(Dialogs, InfoLanguageFlag)
{
    hvmtest::TempDir Dir;
    ASSERT_TRUE(QDir(Dir.Path()).mkpath(QStringLiteral("Language")));
    Settings.ProgramDir = Dir.Path() + u'/';
    Settings.Language = QStringLiteral("English");
    // Taken while the Language folder is still empty, so this is the built-in flag. The temporary
    // dialog is gone after this line, but the pixmap copy stays valid.
    const QPixmap Designed = TfrmInfo().imgLang->pixmap();

    // Without a flag file the designed flag stays.
    {
        TfrmInfo D;
        EXPECT_EQ(D.imgLang->pixmap().toImage(), Designed.toImage());
    }
    // The 20 by 12 size is what identifies the loaded flag below.
    QImage Flag(20, 12, QImage::Format_RGB32);
    Flag.fill(Qt::red);
    ASSERT_TRUE(Flag.save(Dir.File(QStringLiteral("Language/English.bmp")), "BMP"));
    {
        TfrmInfo D;
        EXPECT_EQ(D.imgLang->pixmap().size(), QSize(20, 12));
        EXPECT_EQ(D.imgLang->alignment() & Qt::AlignRight, Qt::AlignRight);
    }
    // A language name that would leave the folder is not looked up.
    ASSERT_TRUE(Flag.save(Dir.File(QStringLiteral("evil.bmp")), "BMP"));
    // Joined to the Language folder, this name would lead to the evil.bmp just saved. The file
    // exists, so the unchanged flag shows that the name was refused and not merely not found.
    Settings.Language = QStringLiteral("../evil");
    {
        TfrmInfo D;
        EXPECT_EQ(D.imgLang->pixmap().toImage(), Designed.toImage());
    }
}

} // namespace
