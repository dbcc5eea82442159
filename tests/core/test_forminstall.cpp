// The first-run set-up dialog driven like a user (language, radio buttons,
// folder fields, OK, keys), the configuration it writes, and the language
// selection dialog and the splash window.
#include "test_startup_fixtures.h"

#include "core/formInstall.h"
#include "core/formLangSel.h"
#include "core/formSplash.h"
#include "core/startup.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace hvmstartup;

namespace {

// Drives the set-up dialog against a test environment and compares the widgets, the messages and
// the files that result. A test either builds the dialog itself and clicks its widgets, or lets
// RunFirstSetup show it modally; in the second case WhenDialogShown has to be called first,
// because RunFirstSetup returns only after the dialog has ended. Messages and folder questions go
// to scripted prompts, so an answer is queued before the click that leads to the question. The
// language and the shared folder are program-wide settings, which is why some tests set them
// explicitly before they check texts or paths.
const QByteArray kDeclaration = "<?xml version=\"1.0\"?>\r\n";

// Joins the expected bytes by hand instead of using the XML writer, so a change in line ends,
// indentation or element order shows up as a difference. The arguments are inserted without
// escaping: a path with an ampersand has to be passed in already as "&amp;".
QByteArray ExpectedConfig(const QString& Db, const QString& Src, const QString& Ini, const QString& Language)
{
    return kDeclaration + "<Database>\r\n  <Path>" + Db.toUtf8() + "</Path>\r\n</Database>\r\n"
           + "<SnippetsDatabase>\r\n  <Path>" + Src.toUtf8() + "</Path>\r\n</SnippetsDatabase>\r\n"
           + "<Settings>\r\n  <Path>" + Ini.toUtf8() + "</Path>\r\n  <InstallLanguage>" + Language.toUtf8()
           + "</InstallLanguage>\r\n</Settings>\r\n";
}

// Sends the key straight to Target, without needing a visible window or the focus. sendEvent
// returns after the event has been handled, so the caller can check the outcome on the next line,
// and the event may live on the stack.
void PressKey(QWidget* Target, int Key)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &Press);
}

// Runs Action on the set-up dialog once RunFirstSetup shows it; the action
// must end the dialog (OK or Cancel).
void WhenDialogShown(std::function<void(TfrmInstall&)> Action)
{
    // A timer is needed because the caller is about to block in the modal dialog; the dialog's own
    // event loop is what lets the timer fire.
    auto* Timer = new QTimer;
    Timer->setInterval(10);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Action] {
        // The cast gives null while no modal window is open, and also when the modal window is of
        // another type. In both cases the timer keeps running and looks again 10 ms later.
        auto* Dialog = qobject_cast<TfrmInstall*>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        // Stopped before the action runs: the action may itself run an event loop, and a second
        // tick there would carry it out twice.
        Timer->stop();
        // The timer is in the middle of its own signal here, and deleting it at once would destroy
        // the running lambda together with the captured Action. The deletion therefore waits for
        // the event loop.
        Timer->deleteLater();
        Action(*Dialog);
    });
    Timer->start();
}

// Gives each test its own environment and scripted prompts. A test that leads to a question has to
// queue the answer first; a test that expects silence checks that Prompts.Calls() is empty.
class FormInstall : public ::testing::Test {
protected:
    // Provides two languages besides the built-in one: the shipped English file and a small one
    // with just two keys, which makes the fallback to German visible. Call it before building a
    // dialog that should list them. A failed ASSERT in here ends this helper but not the calling
    // test.
    void ShipLanguages()
    {
        QDir().mkpath(Env.ProgramDir + "Language");
        ASSERT_TRUE(QFile::copy(QStringLiteral(HVM_BIN_DIR "/Language/English.lng"),
                                Env.ProgramDir + "Language/English.lng"));
        hvmtest::WriteAll(Env.ProgramDir + "Language/Testish.lng",
                          "General|lblLanguage=Sprak\r\nInstall|grpDB=Databas\r\n");
    }
    // A QDialog starts with the result Rejected, so false covers both "still open" and
    // "cancelled". Tests that have to tell a cancel apart listen to the rejected signal instead.
    bool Accepted(const TfrmInstall& D) const { return D.result() == QDialog::Accepted; }

    TStartupEnv Env;
    TScriptedPrompts Prompts;
    // Declared after Prompts because it refers to it: members are built in this order and
    // destroyed in reverse, so the installer never outlives the prompts.
    TPromptsInstaller UsePrompts{Prompts};
};

} // namespace

TEST_F(FormInstall, WithoutLanguageFolderOnlyTheBuiltInLanguageAndGermanTexts)
{
    TfrmInstall D(Env.ProgramDir);
    ASSERT_EQ(D.cbLanguage->count(), 1);
    EXPECT_EQ(D.cbLanguage->currentText(), QStringLiteral("Deutsch (intern)"));
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Halvorn Manager einrichten"));
    EXPECT_EQ(D.lblLanguage->text(), QStringLiteral("Sprache / Language:"));
    EXPECT_EQ(D.findChild<QGroupBox*>("grpSrc")->title(), QStringLiteral("Code-Snippets"));
    EXPECT_EQ(D.rbIniMultiUser->text(), QStringLiteral("Für Mehrbenutzersysteme"));
    EXPECT_EQ(D.btnOk->text(), QStringLiteral("Ok"));
    EXPECT_EQ(D.btnDBSelect->toolTip(), QStringLiteral("Ordner auswählen..."));
    // The program folder is writable here, so the USB choice is preselected in all three groups;
    // that in turn keeps the path fields and their buttons disabled.
    EXPECT_TRUE(D.rbDBUSB->isChecked());
    EXPECT_TRUE(D.rbSrcUSB->isChecked());
    EXPECT_TRUE(D.rbIniUSB->isChecked());
    for (const char* Name : {"txtDBPath", "btnDBSelect", "txtSrcPath", "btnSrcSelect", "txtIniPath", "btnIniSelect"})
        EXPECT_FALSE(D.findChild<QWidget*>(Name)->isEnabled()) << Name;
}

TEST_F(FormInstall, ChoosingALanguageAppliesItsTextsAtOnce)
{
    ShipLanguages();
    TfrmInstall D(Env.ProgramDir);
    // The built-in language plus the two files from ShipLanguages.
    EXPECT_EQ(D.cbLanguage->count(), 3);
    EXPECT_EQ(D.cbLanguage->itemText(0), QStringLiteral("Deutsch (intern)"));
    EXPECT_EQ(D.cbLanguage->currentText(), QStringLiteral("English"));
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Set up Halvorn Manager"));
    EXPECT_EQ(D.lblLanguage->text(), QStringLiteral("Language:"));
    EXPECT_EQ(D.btnCancel->text(), QStringLiteral("Cancel"));

    D.cbLanguage->setCurrentIndex(D.cbLanguage->findText("Testish"));
    // The file supplies just "Sprak"; the second half stays in the label so that the field can be
    // recognised in a foreign language. With English the label is the single word.
    EXPECT_EQ(D.lblLanguage->text(), QStringLiteral("Sprak / Language:"));
    EXPECT_EQ(D.grpDB->title(), QStringLiteral("Databas"));
    EXPECT_EQ(D.grpIni->title(), QStringLiteral("Benutzereinstellungen")) << "missing keys keep the German text";

    // Going back to the built-in entry has to replace the texts of the file as well, or "Databas"
    // would remain in the group title.
    D.cbLanguage->setCurrentIndex(0);
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Halvorn Manager einrichten"));
    EXPECT_EQ(D.grpDB->title(), QStringLiteral("Projekte und Personen"));
}

TEST_F(FormInstall, TheUserDefinedOptionEnablesOnlyItsOwnFolderField)
{
    TfrmInstall D(Env.ProgramDir);
    // Bundles the widgets of one group so that the same steps can run for database, snippets and
    // settings.
    struct TGroup {
        QRadioButton* UserDef;
        QRadioButton* Other;
        QLineEdit* Field;
        QToolButton* Button;
    };
    const TGroup Groups[] = {{D.rbDBUserDef, D.rbDBMultiUser, D.txtDBPath, D.btnDBSelect},
                             {D.rbSrcUserDef, D.rbSrcCommon, D.txtSrcPath, D.btnSrcSelect},
                             {D.rbIniUserDef, D.rbIniMultiUser, D.txtIniPath, D.btnIniSelect}};
    for (const TGroup& G : Groups) {
        G.UserDef->click();
        for (const TGroup& Other : Groups) {
            // Compares addresses, which works because both loops take references into the same
            // array. With a copy in either loop Mine would be false for each group.
            const bool Mine = &Other == &G;
            EXPECT_EQ(Other.Field->isEnabled(), Mine) << Other.Field->objectName().toStdString();
            EXPECT_EQ(Other.Button->isEnabled(), Mine);
        }
        // Leaves the user-defined option again before the next round. Otherwise this field would
        // stay enabled and the inner loop, which expects exactly one enabled field, would fail.
        G.Other->click();
        EXPECT_FALSE(G.Field->isEnabled());
        EXPECT_FALSE(G.Button->isEnabled());
    }
}

TEST_F(FormInstall, TheFolderButtonTakesOnlyAnExistingFolder)
{
    TfrmInstall D(Env.ProgramDir);
    D.rbDBUserDef->click();
    // A marker text: it shows that the first two answers leave the field untouched.
    D.txtDBPath->setText("before");
    // The three answers are used in the order they are queued, one for each click below: a folder
    // that does not exist, a cancel, and an existing folder.
    Prompts.AnswerFolder(Env.Dir.File("missing"));
    Prompts.AnswerFolder(QString());   // cancelled
    Prompts.AnswerFolder(Env.Dir.Path());
    D.btnDBSelect->click();
    EXPECT_EQ(D.txtDBPath->text(), QStringLiteral("before"));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Bitte wählen Sie den Ordner für die Datenbank aus."));
    D.btnDBSelect->click();
    EXPECT_EQ(D.txtDBPath->text(), QStringLiteral("before"));
    D.btnDBSelect->click();
    EXPECT_EQ(D.txtDBPath->text(), Env.Dir.Path());

    D.rbSrcUserDef->click();
    Prompts.AnswerFolder(Env.Dir.Path());
    D.btnSrcSelect->click();
    EXPECT_EQ(Prompts.Last().Caption,
              QStringLiteral("Bitte wählen Sie den Ordner für die \"Code-Snippets\" Datenbank aus."));
    EXPECT_EQ(D.txtSrcPath->text(), Env.Dir.Path());
}

TEST_F(FormInstall, OkWritesTheConfigurationByteExactly)
{
    ShipLanguages();
    // Pairs the clicks of one run with the exact file they have to produce.
    struct TCase {
        std::function<void(TfrmInstall&)> Choose;
        QByteArray Expected;
    };
    // Not created here, so its existence at the end of the test is the work of the set-up.
    const QString Own = Env.Dir.File("own folder");
    // The expected values show the mapping: USB becomes %GLOBAL%, the common folder %COMMON%,
    // multi-user %PERSONAL%, and a user-defined folder is written as typed. The first case changes
    // nothing and so records the preselected choices, including English.
    const TCase Cases[] = {
        {[](TfrmInstall&) {}, ExpectedConfig("%GLOBAL%", "%GLOBAL%", "%GLOBAL%", "English")},
        {[](TfrmInstall& D) {
             D.rbDBCommon->click();
             D.rbSrcMultiUser->click();
             D.rbIniMultiUser->click();
             // The built-in language is stored under the name displayed in the list, "Deutsch
             // (intern)".
             D.cbLanguage->setCurrentIndex(0);
         },
         ExpectedConfig("%COMMON%", "%PERSONAL%", "%PERSONAL%", "Deutsch (intern)")},
        {[Own](TfrmInstall& D) {
             D.rbDBUserDef->click();
             D.txtDBPath->setText(Own + "/db");
             D.rbSrcUserDef->click();
             D.txtSrcPath->setText(Own + "/snippets");
             D.rbIniUserDef->click();
             // Tests two things at once: the ampersand has to be escaped in the file, and a path
             // without a root is taken relative to the program folder, as the folder check after
             // the loop shows.
             D.txtIniPath->setText("settings & more");
         },
         ExpectedConfig(Own + "/db", Own + "/snippets", "settings &amp; more", "English")},
    };
    for (const TCase& C : Cases) {
        // With the file of the previous case in place RunFirstSetup would go on without a dialog,
        // and the action armed below would find nothing to act on.
        QFile::remove(Env.ConfigFile());
        // C can be captured by reference because RunFirstSetup returns, with the dialog closed,
        // before the loop moves on.
        WhenDialogShown([&C](TfrmInstall& D) {
            C.Choose(D);
            D.btnOk->click();
        });
        ASSERT_TRUE(RunFirstSetup(Env.ProgramDir));
        EXPECT_EQ(hvmtest::ReadAll(Env.ConfigFile()), C.Expected);
        EXPECT_TRUE(Prompts.Calls().isEmpty());
    }
    // The folders were created by the check, and the next start goes on
    // without asking.
    EXPECT_TRUE(QFileInfo(Own + "/snippets").isDir());
    EXPECT_TRUE(QFileInfo(Env.ProgramDir + "settings & more").isDir());
    // No action is armed here: the configuration of the last case has to be enough, since nobody
    // would close a dialog.
    EXPECT_TRUE(RunFirstSetup(Env.ProgramDir));
}

TEST_F(FormInstall, ADatabasePathWithAnUmlautKeepsTheDialogOpen)
{
    TfrmInstall D(Env.ProgramDir);
    D.rbSrcUserDef->click();
    const QString Folder = Env.Dir.File(QStringLiteral("Müll"));
    D.txtSrcPath->setText(Folder);
    Prompts.AnswerMessage(TMsgResult::Ok);
    D.btnOk->click();
    EXPECT_FALSE(Accepted(D));
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Ungültige Zeichen im Datenbank-Pfad"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    // The message names the complete database file, so a folder typed without a final slash gets
    // one before the file name is added.
    EXPECT_TRUE(Prompts.Last().Text.endsWith("Ungültiger Pfad:\r\n" + Folder + "/Snippets.db"));
    EXPECT_FALSE(QFile::exists(Env.ConfigFile()));
    // The characters are checked before folders are created, so a refused path leaves nothing
    // behind.
    EXPECT_FALSE(QFileInfo(Folder).exists());

    // The umlaut path is still in the text field, but it no longer counts once another option is
    // chosen. The same dialog can then be accepted.
    D.rbSrcUSB->click();
    D.btnOk->click();
    EXPECT_TRUE(Accepted(D));
    EXPECT_TRUE(QFile::exists(Env.ConfigFile()));
}

TEST_F(FormInstall, AFolderThatCannotBeCreatedKeepsTheDialogOpen)
{
    // A plain file used as the parent folder: creating anything below it fails even for an
    // administrator, which a test based on access rights could not rely on.
    hvmtest::WriteAll(Env.Dir.File("blocker"), "x");
    const QString Bad = Env.Dir.File("blocker") + "/db";
    TfrmInstall D(Env.ProgramDir);
    D.rbDBUserDef->click();
    D.txtDBPath->setText(Bad);
    Prompts.AnswerMessage(TMsgResult::Ok);
    D.btnOk->click();
    EXPECT_FALSE(Accepted(D));
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Ordner nicht verwendbar"));
    EXPECT_TRUE(Prompts.Last().Text.contains(Bad + "/"));
    EXPECT_FALSE(QFile::exists(Env.ConfigFile()));

    D.txtDBPath->setText(Env.Dir.File("fine"));
    D.btnOk->click();
    EXPECT_TRUE(Accepted(D));
    EXPECT_TRUE(hvmtest::ReadAll(Env.ConfigFile()).contains(Env.Dir.File("fine").toUtf8()));
}

TEST_F(FormInstall, AConfigurationThatCannotBeWrittenKeepsTheDialogOpen)
{
    // Opening a folder for writing as a file fails, so the choices pass their checks and the error
    // comes from saving.
    QDir().mkpath(Env.ConfigFile());   // a folder in the way of the file
    TfrmInstall D(Env.ProgramDir);
    Prompts.AnswerMessage(TMsgResult::Ok);
    D.btnOk->click();
    EXPECT_FALSE(Accepted(D));
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Fehler beim Schreiben der Daten"));
    EXPECT_TRUE(Prompts.Last().Text.contains(Env.ConfigFile()));

    // With the obstacle gone, a second OK on the same dialog repeats the save and succeeds.
    QDir(Env.ConfigFile()).removeRecursively();
    D.btnOk->click();
    EXPECT_TRUE(Accepted(D));
    EXPECT_TRUE(QFileInfo(Env.ConfigFile()).isFile());
}

TEST_F(FormInstall, AReadOnlyProgramFolderGetsItsConfigurationInTheUserFolder)
{
    // The program folder lies below a plain file, so it can neither be created nor written to.
    hvmtest::WriteAll(Env.Dir.File("blocker"), "x");
    const QString Locked = Env.Dir.File("blocker") + "/prog/";
    WhenDialogShown([](TfrmInstall& D) {
        D.rbDBMultiUser->click();
        D.rbSrcMultiUser->click();
        D.rbIniMultiUser->click();
        D.btnOk->click();
    });
    ASSERT_TRUE(RunFirstSetup(Locked));
    // The configuration moves to the user's configuration folder when the program folder refuses
    // it. The language is the built-in one because this program folder has no language files.
    const QString Fallback = Env.ConfigHome + "/Halvorn Manager/Halvorn.config";
    EXPECT_EQ(hvmtest::ReadAll(Fallback),
              ExpectedConfig("%PERSONAL%", "%PERSONAL%", "%PERSONAL%", "Deutsch (intern)"));
    EXPECT_TRUE(RunFirstSetup(Locked)) << "found again without a dialog";
}

TEST_F(FormInstall, CancelEndsWithoutCreatingAnyFileOrFolder)
{
    // Picks options that point outside the program folder before cancelling, to show that merely
    // choosing them creates no folder.
    WhenDialogShown([](TfrmInstall& D) {
        D.rbDBCommon->click();
        D.rbIniMultiUser->click();
        D.btnCancel->click();
    });
    EXPECT_FALSE(RunFirstSetup(Env.ProgramDir));
    // Hidden entries are included so that a leftover dot file would be noticed too.
    EXPECT_TRUE(QDir(Env.ProgramDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo(Env.DataHome).exists());
    EXPECT_FALSE(QFileInfo(Env.CommonDir).exists());
}

TEST_F(FormInstall, KeysConfirmCancelAndOpenTheHelp)
{
    {
        TfrmInstall D(Env.ProgramDir);
        bool Rejected = false;
        // The signal is the proof here, as result() would read Rejected even if the key had done
        // nothing.
        QObject::connect(&D, &QDialog::rejected, [&] { Rejected = true; });
        // The key goes to a child widget, not to the dialog, so it has to travel up to the dialog
        // to have an effect.
        PressKey(D.txtDBPath, Qt::Key_Escape);
        EXPECT_TRUE(Rejected);
        EXPECT_FALSE(QFile::exists(Env.ConfigFile()));
    }
    {
        TfrmInstall D(Env.ProgramDir);
        D.rbDBUserDef->click();
        D.txtDBPath->setText(Env.Dir.File("typed"));
        PressKey(D.txtDBPath, Qt::Key_Return);
        EXPECT_TRUE(Accepted(D));
        EXPECT_TRUE(hvmtest::ReadAll(Env.ConfigFile()).contains("typed"));
    }
    TRecordingShell Shell;
    TShellInstaller UseShell(Shell);
    const QString HelpDir = Env.Dir.File("help/");
    QDir().mkpath(HelpDir);
    // The folder exists but is still empty, so the first request for help has to end in the
    // message.
    Shell.SetHelpFolder(HelpDir);
    TfrmInstall D(Env.ProgramDir);
    Prompts.AnswerMessage(TMsgResult::Ok);
    PressKey(D.cbLanguage, Qt::Key_F1);
    ASSERT_EQ(Prompts.Calls().size(), 1) << "no help page: the message";
    EXPECT_EQ(Prompts.Last().Text,
              QStringLiteral("Die Hilfeseite \"%1install.html\" konnte nicht geöffnet werden!").arg(HelpDir));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Hilfedatei nicht gefunden"));
    // The message belongs to the dialog, although the key was sent to the combo box.
    EXPECT_EQ(Prompts.Last().Parent, &D);

    hvmtest::WriteAll(HelpDir + "install.html", "<html></html>");
    D.btnHelp->click();
    // One recorded call in total: the button opened the page, and the earlier F1 without a page
    // opened nothing.
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Url.fileName(), QStringLiteral("install.html"));
    EXPECT_EQ(Prompts.Calls().size(), 1);
    // Asking for help must not confirm the dialog.
    EXPECT_NE(D.result(), QDialog::Accepted);
}

TEST_F(FormInstall, BuildStartupConfigSkipsAGroupWithoutChoice)
{
    TInstallChoices C;
    // None leaves out the whole Database element. The Settings element below stays even without a
    // Path, because it also carries the language.
    C.Database = TInstallLocation::None;
    C.Snippets = TInstallLocation::Common;
    C.Settings = TInstallLocation::Common;   // no shared settings folder
    C.Language = "English";
    TXmlDoc Doc;
    BuildStartupConfig(C, Doc);
    EXPECT_EQ(Doc.SaveToBytes(2, true),
              kDeclaration + "<SnippetsDatabase>\r\n  <Path>%COMMON%</Path>\r\n</SnippetsDatabase>\r\n"
                             "<Settings>\r\n  <InstallLanguage>English</InstallLanguage>\r\n</Settings>\r\n");
}

TEST(FormLangSel, ShowsASortedCheckListAndReturnsTheTickedEntries)
{
    // These tests do not use the fixture, so the built-in German texts are loaded explicitly
    // instead of relying on the language left by an earlier test.
    LoadLanguageFile(QString());
    TfrmLangSel D;
    EXPECT_EQ(D.windowTitle(), QStringLiteral("Sprachen auswählen"));
    EXPECT_EQ(D.btnCancel->text(), QStringLiteral("Abbrechen"));
    // The entries are passed unsorted and one ticked name in lower case: the list has to sort
    // them, match "english" to "English" and return the spelling of the entry.
    D.SetLanguages({"German", "English", "French"}, {"english", "French"});
    ASSERT_EQ(D.lstLang->count(), 3);
    EXPECT_EQ(D.lstLang->item(0)->text(), QStringLiteral("English"));
    EXPECT_EQ(D.CheckedLanguages(), (QStringList{"English", "French"}));
    // After sorting, row 1 is French and row 2 is German, so this swaps the two ticks and leaves
    // English alone.
    D.lstLang->item(1)->setCheckState(Qt::Unchecked);
    D.lstLang->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(D.CheckedLanguages(), (QStringList{"English", "German"}));
    PressKey(D.lstLang, Qt::Key_Return);
    EXPECT_EQ(D.result(), QDialog::Accepted);

    TfrmLangSel E;
    bool Rejected = false;
    QObject::connect(&E, &QDialog::rejected, [&] { Rejected = true; });
    PressKey(E.lstLang, Qt::Key_Escape);
    EXPECT_TRUE(Rejected);
}

TEST(FormSplash, ShowsTheVersionInformationOfTheProgram)
{
    LoadLanguageFile(QString());
    // Passes the path of the running test program, so the version and description expected below
    // are those found for that file.
    TfrmSplash S(QCoreApplication::applicationFilePath());
    EXPECT_EQ(S.size(), QSize(430, 190));
    EXPECT_EQ(S.lblTitle->text(), QStringLiteral("Halvorn Manager"));
    EXPECT_EQ(S.lblVersion->text(), QStringLiteral("Version 1.9.0.0"));
    EXPECT_EQ(S.lblDesc->text(), QStringLiteral("Project management for software developers"));
    EXPECT_EQ(S.lblRights->text(), QStringLiteral("Alle Rechte vorbehalten."));
    EXPECT_FALSE(S.lblCopy->text().isEmpty());
    EXPECT_EQ(S.lblState->text(), QStringLiteral("Halvorn Manager wird geladen..."));
    S.SetState("Initialisiere Datenbank...");
    // Looks the label up by object name as well, which fails if the widget is renamed.
    EXPECT_EQ(S.findChild<QLabel*>("lblState")->text(), QStringLiteral("Initialisiere Datenbank..."));
}

TEST_F(FormInstall, FirstStartSetsUpThenCreatesBothDatabasesAndTheNextStartAsksNothing)
{
    ShipLanguages();
    WhenDialogShown([](TfrmInstall& D) {
        // Changes just the snippets group, so the two databases must end up in different folders:
        // the main one beside the program, the snippets in the personal folder.
        D.rbSrcMultiUser->click();
        D.btnOk->click();
    });
    ASSERT_TRUE(RunFirstSetup(Env.ProgramDir));
    // Has to follow RunFirstSetup, whose configuration tells it where to create the databases; 0
    // means the start succeeded.
    ASSERT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_EQ(Settings.MainDbFile, Env.ProgramDir + "Halvorn.db");
    EXPECT_EQ(Settings.SnippetsDbFile, Env.PersonalDir() + "Snippets.db");
    EXPECT_EQ(ColumnsOf(*MainDatabase, "licenses"), SchemaColumns("licenses"));
    EXPECT_EQ(ColumnsOf(*SnippetsDatabase, "folders"), SchemaColumns("folders"));
    EXPECT_EQ(Settings.Language, QStringLiteral("English")) << "the language chosen at set-up";
    EXPECT_TRUE(Prompts.Calls().isEmpty());
    // Both databases are closed before the globals are reset, so that the second start opens the
    // files afresh.
    CloseDatabase();
    CloseSnippetsDatabase();

    // Imitates a new program start: the second run has to find its way through the saved files,
    // not through values left in memory.
    TStartupEnv::ResetGlobals();
    EXPECT_TRUE(RunFirstSetup(Env.ProgramDir));
    EXPECT_EQ(InitApplication(Env.Exe()), 0);
    EXPECT_TRUE(Prompts.Calls().isEmpty());
}

// A program folder that cannot be written (an installed program) is not
// offered as the first choice: the user's own folders are.
TEST_F(FormInstall, AReadOnlyProgramFolderPreselectsTheUserFolders)
{
    hvmtest::WriteAll(Env.Dir.File("blocker"), "x");
    TfrmInstall D(Env.Dir.File("blocker") + "/prog/");
    // The dialog itself has to detect that the folder is unusable, since nothing has been clicked
    // yet.
    for (QRadioButton* R : {D.rbDBMultiUser, D.rbSrcMultiUser, D.rbIniMultiUser})
        EXPECT_TRUE(R->isChecked()) << qPrintable(R->objectName());
    for (QRadioButton* R : {D.rbDBUSB, D.rbSrcUSB, D.rbIniUSB})
        EXPECT_FALSE(R->isChecked()) << qPrintable(R->objectName());

    // Choosing it anyway is refused with a message.
    D.show();
    QTest::mouseClick(D.rbDBUSB, Qt::LeftButton);
    Prompts.AnswerMessage(TMsgResult::Ok);
    // Return on a radio button has to act like OK, which brings up the refusal.
    QTest::keyClick(D.rbDBUSB, Qt::Key_Return);
    EXPECT_FALSE(Accepted(D));
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Ordner nicht verwendbar"));
}

// A shared folder that cannot be used keeps the dialog open and tells the
// user what an administrator has to do, with the commands for that folder.
TEST_F(FormInstall, AnUnusableSharedFolderSaysWhatAnAdministratorMustDo)
{
    hvmtest::WriteAll(Env.Dir.File("blocker"), "x");
    // The blank in the name is deliberate: it forces the quoting of the commands checked below.
    const QString Shared = Env.Dir.File("blocker") + "/shared folder/";
    SetCommonDataDir(Shared);
    TfrmInstall D(Env.ProgramDir);
    D.show();
    QTest::mouseClick(D.rbDBCommon, Qt::LeftButton);
    Prompts.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(D.btnOk, Qt::LeftButton);
    EXPECT_FALSE(Accepted(D));
    EXPECT_FALSE(QFile::exists(Env.ConfigFile()));
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Gemeinsamer Ordner nicht verwendbar"));
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    // The commands name the folder without its final slash, so "/x/shared folder/" becomes
    // '/x/shared folder'.
    const QString Quoted = "'" + Shared.chopped(1) + "'";   // a blank: quoted for the shell
    for (const QString& Line : {Shared, "sudo mkdir -p " + Quoted, "sudo chgrp users " + Quoted,
                                "sudo chmod 2775 " + Quoted, QStringLiteral("HALVORN_SHARED_DIR")})
        EXPECT_TRUE(Prompts.Last().Text.contains(Line)) << qPrintable(Line);

    // The same in English.
    ShipLanguages();
    // The dialog stays open while the language changes, so the second message shows that its text
    // is looked up when needed and not when the dialog is built.
    LoadLanguageFile(Env.ProgramDir + "Language/English.lng");
    Prompts.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(D.btnOk, Qt::LeftButton);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Shared folder cannot be used"));
    EXPECT_TRUE(Prompts.Last().Text.contains("An administrator has to create it"));
    EXPECT_TRUE(Prompts.Last().Text.contains("sudo chmod 2775 " + Quoted));

    // Once it can be used, the set-up goes through.
    SetCommonDataDir(Env.CommonDir);
    // No answer is queued for this click. The shared folder is determined and checked again at
    // each OK, so the open dialog accepts the new one and creates it.
    QTest::mouseClick(D.btnOk, Qt::LeftButton);
    EXPECT_TRUE(Accepted(D));
    EXPECT_TRUE(QFileInfo(Env.CommonDir).isDir());
}

// The environment variable chooses the shared folder; the folder set by
// the program (tests, packagers) comes first, the build's folder last.
TEST_F(FormInstall, TheEnvironmentChoosesTheSharedFolder)
{
    // Clears the folder set by the program, which would otherwise win over the variable.
    SetCommonDataDir(QString());
    {
        // The null array stands for a variable that is not set; a variable that is set but empty
        // is a separate case in the table.
        hvmtest::EnvVar Unset("HALVORN_SHARED_DIR", QByteArray());
        EXPECT_EQ(CommonDataDir(), QStringLiteral(HVM_SHARED_DATA_DIR));
    }
    // The value is tidied and ends in exactly one slash: "/srv//halvorn/../shared" becomes
    // "/srv/shared/". An empty or blank value counts as no value and leads to the build's folder.
    const struct {
        QByteArray Value;
        QString Expected;
    } Cases[] = {
        {"/srv/halvorn", "/srv/halvorn/"},
        {"/srv/halvorn/", "/srv/halvorn/"},
        {"/srv//halvorn/../shared", "/srv/shared/"},
        {"", QStringLiteral(HVM_SHARED_DATA_DIR)},
        {"   ", QStringLiteral(HVM_SHARED_DATA_DIR)},
    };
    for (const auto& C : Cases) {
        hvmtest::EnvVar Set("HALVORN_SHARED_DIR", C.Value);
        EXPECT_EQ(CommonDataDir(), C.Expected) << C.Value.constData();
        EXPECT_EQ(ResolveFolderMacro("%COMMON%", TFolderKind::Database, Env.ProgramDir), C.Expected);
    }

    // A set-up with the shared choice puts the databases there.
    const QString Shared = Env.Dir.File("from-env");
    // Stays in force to the end of the test, so the last check has a variable to compete with.
    hvmtest::EnvVar Set("HALVORN_SHARED_DIR", Shared.toUtf8());
    TfrmInstall D(Env.ProgramDir);
    D.show();
    QTest::mouseClick(D.rbDBCommon, Qt::LeftButton);
    QTest::mouseClick(D.rbSrcCommon, Qt::LeftButton);
    QTest::mouseClick(D.btnOk, Qt::LeftButton);
    EXPECT_TRUE(Accepted(D));
    EXPECT_TRUE(QFileInfo(Shared).isDir());
    // The macro is stored and not the resolved path, so the folder is worked out anew from the
    // variable whenever the configuration is used.
    EXPECT_TRUE(hvmtest::ReadAll(Env.ConfigFile()).contains("<Path>%COMMON%</Path>"));
    // The variable still names another folder here, which proves the precedence; a final slash is
    // added to this value too.
    SetCommonDataDir(QStringLiteral("/elsewhere"));
    EXPECT_EQ(CommonDataDir(), QStringLiteral("/elsewhere/"));
}
