// The confirmation page of the licence dialog driven like a user: typed
// customer and licence values (not saved), the template button, menu and
// page switch, and sending through the recording mail program.
#include "contacts/formCustomerEdit.h"
#include "contacts/formLicenseEdit.h"
#include "contacts/valuefields.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/pages_testinput.h"
#include "platform/mailtemp.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Drives the licence dialog with synthetic key presses, clicks and menu actions, and compares the
// confirmation page and the recorded mail with exact texts. The fixture gives each test a
// temporary folder with its own database, runtime directory and two templates, and puts recorders
// in place of the mail program and the prompts. The tests type into a customer and a licence
// dialog that are both opened with id -1, switch to the confirmation page so that the template is
// filled from these fields, and then send. The database and Settings are shared by the whole
// process, so they are reset before and after each test.
mode_t ModeOf(const QString& Path)
{
    struct stat St {};
    EXPECT_EQ(::lstat(QFile::encodeName(Path).constData(), &St), 0) << Path.toStdString();
    return St.st_mode & 07777;
}

class LicenceConfirm : public ::testing::Test {
protected:
    // A failed ASSERT in here skips the test body, but TearDown still runs, so the clean-up there
    // must cope with a half-finished setup.
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        CloseDatabase();
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        ASSERT_TRUE(CreateProjectsTable() && CreateVersionsTable() && CreateCustomersTable() && CreateLicensesTable()
                    && CreateFilesTable(*MainDatabase));
        Settings = TSettings();
        Settings.SettingsDir = Tmp.Path() + "/";
        // XDG_RUNTIME_DIR names this folder before it exists, because the Runtime member is
        // initialised before SetUp runs. The XDG rules ask for mode 0700, which mkpath does not
        // ensure under the current umask, hence the chmod.
        QDir().mkpath(Tmp.File("runtime"));
        ::chmod(QFile::encodeName(Tmp.File("runtime")).constData(), 0700);
        QDir().mkpath(Tmp.File("Templates/Licenses"));
        // The default template in another case than "Default.txt".
        ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("Templates/Licenses/DEFAULT.TXT"), Template));
        ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("Templates/Licenses/Short.Txt"), "Licence %LICNO% for %NAME%"));
    }
    void TearDown() override
    {
        // Must happen here and not later: Tmp and the XDG_RUNTIME_DIR override are fixture members
        // and are destroyed only after TearDown.
        RemoveRegisteredMailSendFolders();
        CloseDatabase();
        Settings = TSettings();
    }
    // Types Text into W, "\n" pressing Enter.
    static void Type(QWidget* W, const QString& Text)
    {
        W->setFocus();
        // Splitting gives one piece more than there are line breaks: "a\nb" types a, Enter, b,
        // while a text without a break presses no Enter. The field is not cleared first, so the
        // text is added at the cursor.
        const QStringList Lines = Text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < Lines.size(); ++i) {
            if (i > 0)
                pagestest::KeyClick(W, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            pagestest::KeyClicks(W, Lines[i]);
        }
    }
    static void Click(QWidget* W) { pagestest::MouseClick(W, Qt::NoModifier, QPoint(4, 4)); }
    // Clicks the tab of Page in the dialog's page control.
    static void ClickTab(TfrmLicenseEdit& D, QWidget* Page)
    {
        // The click point comes from the page's own index, so the helper keeps working when tabs
        // are reordered.
        QTabBar* Bar = D.pcLicense->tabBar();
        pagestest::MouseClick(Bar, Qt::NoModifier, Bar->tabRect(D.pcLicense->indexOf(Page)).center());
    }
    // A new customer with typed, unsaved names and two addresses.
    void FillCustomer(TfrmCustomerEdit& C)
    {
        Type(C.txtFirstName, "Jane");
        Type(C.txtName, "Smith");
        Type(C.txtEMail, " jane@x.example \nsecond@x.example");
    }
    void FillLicence(TfrmLicenseEdit& D)
    {
        Type(D.txtLicNo, "L-7");
        Type(D.txtLicKey, "ABCD-EFGH");
        // The line break and the "ä" matter for the attachment, which is expected with CRLF and
        // with the two UTF-8 bytes of that letter.
        Type(D.txtLicFileData, "KEY=ABCD\nNAME=Jäne");
    }

    // The declaration order counts here. Runtime calls Tmp.File in its initialiser, and the two
    // installers are built from the recorders declared above them; destruction runs the other way
    // round.
    hvmtest::TempDir Tmp;
    hvmtest::EnvVar Runtime{"XDG_RUNTIME_DIR", QFile::encodeName(Tmp.File("runtime"))};
    TRecordingMailSender Mail;
    TMailSenderInstaller UseMail{Mail};
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};

    // Header lines, a blank line, then the body. "%-" swallows the line break after it, so "Dear
    // Jane," and " your key:" end up on one line. "$%$" yields a plain percent sign, so
    // "$%$NAME$%$" becomes the text %NAME% and is not replaced by the name.
    const QByteArray Template = "ToName: %FIRSTNAME% %NAME%\r\nFrom: sales@firm.example\r\nSubject: Licence %LICNO%\r\n"
                                "AttachmentFileName: ../%LICNO%.lic\r\n\r\nDear %FIRSTNAME%,%-\r\n your key: %LICENSEKEY%"
                                " $%$NAME$%$";
};

TEST_F(LicenceConfirm, OpeningThePageFillsTheDefaultTemplateFromUnsavedFields)
{
    TfrmCustomerEdit Customer(-1);
    Customer.show();
    FillCustomer(Customer);
    TfrmLicenseEdit D(-1, &Customer);
    D.show();
    FillLicence(D);
    EXPECT_FALSE(D.tbConfirmSend->isEnabled());   // no text yet
    ClickTab(D, D.tabConfirm);
    ASSERT_EQ(D.pcLicense->currentWidget(), D.tabConfirm);
    EXPECT_EQ(D.txtConfirmData->toPlainText(),
              "ToName: Jane Smith\nFrom: sales@firm.example\nSubject: Licence L-7\n"
              "AttachmentFileName: ../L-7.lic\n\nDear Jane, your key: ABCD-EFGH %NAME%");
    EXPECT_TRUE(D.tbConfirmSend->isEnabled());

    // A typed text is kept when the page is opened again.
    ClickTab(D, D.tabLicense);
    D.txtConfirmData->setPlainText("typed");
    ClickTab(D, D.tabConfirm);
    EXPECT_EQ(D.txtConfirmData->toPlainText(), "typed");

    // The menu lists both files by their names, each with its real path.
    QStringList Captions, Paths;
    for (QAction* A : D.pmnuConfirmTemplate->actions()) {
        Captions << A->text();
        Paths << A->data().toString();
    }
    EXPECT_EQ(Captions, (QStringList{"DEFAULT", "Short"}));
    EXPECT_EQ(Paths, (QStringList{Tmp.File("Templates/Licenses/DEFAULT.TXT"), Tmp.File("Templates/Licenses/Short.Txt")}));
    // Choosing a template replaces whatever is on the page, here "typed", whereas merely opening
    // the page kept it.
    D.pmnuConfirmTemplate->actions().at(1)->trigger();
    EXPECT_EQ(D.txtConfirmData->toPlainText(), "Licence L-7 for Smith");
    // The button loads the default template again.
    Click(D.tbConfirmTemplate);
    EXPECT_TRUE(D.txtConfirmData->toPlainText().startsWith("ToName: Jane Smith\n"));

    // A template file that went away changes nothing.
    QFile::remove(Tmp.File("Templates/Licenses/Short.Txt"));
    // The menu still holds the entry with the path of the deleted file, so this triggers a load
    // that fails; the text loaded by the button has to survive it.
    D.pmnuConfirmTemplate->actions().at(1)->trigger();
    EXPECT_TRUE(D.txtConfirmData->toPlainText().startsWith("ToName: Jane Smith\n"));

    // Without addresses, or with a blank text, sending is disabled.
    D.txtConfirmData->setPlainText(" \n ");
    EXPECT_FALSE(D.tbConfirmSend->isEnabled());
    TfrmCustomerEdit NoMail(-1);
    // This dialog is never shown: the state of the send button follows the text and the customer's
    // addresses, not the opening of the page.
    TfrmLicenseEdit D2(-1, &NoMail);
    D2.txtConfirmData->setPlainText("text");
    EXPECT_FALSE(D2.tbConfirmSend->isEnabled());
    EXPECT_TRUE(Mail.Sent().isEmpty());
}

TEST_F(LicenceConfirm, WithoutTheCustomerDialogTheTemplateStaysUnchanged)
{
    TfrmLicenseEdit D(-1, nullptr);
    D.show();
    ClickTab(D, D.tabConfirm);
    // Nothing is processed without the customer dialog: placeholders, "%-" and "$%$" stay as
    // written. Only the line ends differ, as the edit field returns "\n" for each CRLF.
    EXPECT_EQ(D.txtConfirmData->toPlainText(), QString::fromUtf8(Template).replace("\r\n", "\n"));
}

TEST_F(LicenceConfirm, EachMailTypeSendsThePageWithTheLicenceFileAttached)
{
    // Type 0 asks first: Yes sends with NoDialog unset, No sends with it set, and Cancel sends
    // nothing. Types 1 and 2 give the same two results without a question, so their Answer is
    // empty and no message box may appear.
    const struct {
        int MailType;
        std::optional<TMsgResult> Answer;   // the question of type 0
        bool ByMenu;                        // the send menu's second address
        bool Sent;
        bool NoDialog;
    } Cases[] = {
        {0, TMsgResult::Yes, false, true, false},
        {0, TMsgResult::No, true, true, true},
        {0, TMsgResult::Cancel, false, false, false},
        {1, std::nullopt, true, true, false},
        {2, std::nullopt, false, true, true},
    };
    TfrmCustomerEdit Customer(-1);
    Customer.show();
    FillCustomer(Customer);
    TfrmLicenseEdit D(-1, &Customer);
    D.show();
    FillLicence(D);
    // The page is opened once for all cases, so sending must leave its text and the fields usable
    // for the next send.
    ClickTab(D, D.tabConfirm);
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.MailType << " menu " << C.ByMenu);
        Settings.Licenses.SendConfirmMailType = C.MailType;
        // The count of message boxes below is meant for one case, so the prompts are cleared each
        // time. The sent mails are not cleared, which is why Before is taken.
        Prompts.Clear();
        if (C.Answer)
            Prompts.AnswerMessage(*C.Answer);
        QByteArray Content;
        mode_t FileMode = 0, FolderMode = 0;
        // The attachment is read while the mail is being handed over. The lambda writes to locals
        // of this round, so it has to be installed anew before each send. A failed ASSERT leaves
        // only the lambda; the checks below then fail on the empty Content.
        Mail.SetInspector([&](const TMailMessage& M) {
            QFile F(M.AttachmentFile);
            ASSERT_TRUE(F.open(QIODevice::ReadOnly));
            Content = F.readAll();
            FileMode = ModeOf(M.AttachmentFile);
            FolderMode = ModeOf(QFileInfo(M.AttachmentFile).path());
        });
        const qsizetype Before = Mail.Sent().size();
        if (C.ByMenu)
            D.pmnuConfirmSendMail->actions().at(1)->trigger();
        else
            Click(D.tbConfirmSend);
        EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), C.Answer ? 1 : 0);
        if (!C.Sent) {
            EXPECT_EQ(Mail.Sent().size(), Before);
            continue;
        }
        ASSERT_EQ(Mail.Sent().size(), Before + 1);
        const TMailMessage& M = Mail.Sent().last();
        EXPECT_EQ(M.Recipient, C.ByMenu ? QString("\"Jane Smith\" <second@x.example>")
                                        : QString("\"Jane Smith\" <jane@x.example>"));
        EXPECT_EQ(M.Subject, "Licence L-7");
        EXPECT_EQ(M.Body, "Dear Jane, your key: ABCD-EFGH %NAME%");
        EXPECT_EQ(M.NoDialog, C.NoDialog);
        // Only the last part of the name; the file in a fresh private folder.
        EXPECT_EQ(QFileInfo(M.AttachmentFile).fileName(), "L-7.lic");
        EXPECT_TRUE(QFileInfo(M.AttachmentFile).path().startsWith(Tmp.File("runtime") + "/halvorn-manager/send-"));
        // No line break is added at the end, and the "\n" of the edit field has become CRLF.
        EXPECT_EQ(Content, QByteArray("KEY=ABCD\r\nNAME=J\xc3\xa4ne"));
        EXPECT_EQ(FileMode, mode_t(0600));
        EXPECT_EQ(FolderMode, mode_t(0700));
    }
    // Five cases, less the cancelled one.
    EXPECT_EQ(Mail.Sent().size(), 4);
}

} // namespace

namespace {

TEST_F(LicenceConfirm, WithoutPluginsTheValueButtonsStayDisabledAndTheProgramNumbers)
{
    // The precondition of the whole test: with a value provider the buttons and numbering modes
    // could differ.
    ASSERT_EQ(ValueProvider(), nullptr);
    TfrmCustomerEdit Customer(-1);
    Customer.show();
    TfrmLicenseEdit Licence(-1, &Customer);
    for (QToolButton* B : {Customer.btnCustNo, Customer.tbRegPlugin, Licence.btnLicNo, Licence.btnLicKey, Licence.tbRegPlugin})
        EXPECT_FALSE(B->isEnabled()) << B->objectName().toStdString();
    // A remembered index from an earlier run changes nothing.
    for (int Remembered : {-1, 0, 3}) {
        EXPECT_EQ(AutoNumberMode(TValueField::CustNo, Remembered), TAutoNumber::Program);
        EXPECT_EQ(AutoNumberMode(TValueField::LicNo, Remembered), TAutoNumber::Program);
    }
    // Index 0 would name a first plugin, so the click below also shows that a remembered choice
    // does not bring the disabled button to life. QToolButton::click does nothing on a disabled
    // button.
    Settings.Licenses.LastLicNoPlgIdx = 0;
    Licence.btnLicNo->click();   // disabled: nothing
    EXPECT_TRUE(Licence.txtLicNo->text().isEmpty());
}

} // namespace
