// Licence confirmations: filling templates, the header lines, sending
// through the mail program with a private attachment, and the template list.
#include "contacts/confirmmail.h"

#include "core/timeutils.h"
#include "platform/mailtemp.h"
#include "platform/sysinfo.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// 2024-03-05 14:07:09 as "now".
TConfirmValues SampleValues()
{
    // Every field gets a text of its own, so a placeholder wired to the wrong field shows up in
    // the expected string. The licence dates and the birth date stay unset here; the date test
    // relies on that.
    TConfirmValues V;
    V.AppName = "Halvorn Manager";
    V.AppVersion = "3.1";
    // A fixed moment keeps the expected texts independent of the clock. Month 03 and minute 07
    // differ, so mixing up "mm" (month) and "nn" (minute) would be noticed.
    V.Now = EncodeDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    V.CustNo = "K-100";
    V.RegName = "Reg Name";
    V.Name = "Smith";
    V.FirstName = "Jane";
    V.MidName = "Q";
    V.Alias = "JQ";
    V.Prefix = "Ms";
    V.Suffix = "PhD";
    V.Comment = "cust comment";
    V.Firm = "ACME";
    V.Dept = "R&D";
    V.UstId = "DE123";
    V.State = "Germany";
    V.Country = "Bavaria";
    V.PostalCode = "80331";
    V.City = "Munich";
    V.Street = "Main St";
    V.Number = "7a";
    V.Telephone = "tel";
    V.Mobile = "mob";
    V.Fax = "fax";
    V.MiscPhone = "misc";
    V.Website = "https://acme.example";
    V.Email = "jane@acme.example";
    V.LicNo = "L-42";
    V.LicType = "Single";
    V.LicModel = "Perpetual";
    V.LicProduct = "Widget";
    V.LicAddInfo = "extra";
    V.LicCount = 12;
    V.LicenseKey = "ABCD-EFGH";
    V.LicComment = "lic comment";
    return V;
}

// Passing the format settings explicitly keeps the expected dates independent of the locale of the
// machine that runs the tests.
QString Expand(const QString& Template, const TConfirmValues& V)
{
    // Neutral formats: short date "mm/dd/yyyy", long time "hh:nn:ss".
    return ExpandConfirmTemplate(Template, V, NeutralFormatSettings());
}

TEST(ConfirmTemplate, EveryFieldPlaceholderTakesItsValue)
{
    // The rows mix placeholders with plain text, because the text between them must survive
    // untouched. In "%NAME%%NAME%" the second "%" closes the first placeholder and must not also
    // open the next one, which gives "SmithSmith".
    const TConfirmValues V = SampleValues();
    const struct {
        const char* Template;
        const char* Expected;
    } Cases[] = {
        {"%APPNAME% %APPVERSION%", "Halvorn Manager 3.1"},
        {"%CUSTNO%|%REGNAME%", "K-100|Reg Name"},
        {"%NAME%|%FIRSTNAME%|%MIDNAME%|%ALIAS%", "Smith|Jane|Q|JQ"},
        {"%PREFIX%|%SUFFIX%|%COMMENT%", "Ms|PhD|cust comment"},
        {"%FIRM%|%DEPT%|%USTID%", "ACME|R&D|DE123"},
        {"%STATE%|%COUNTRY%", "Germany|Bavaria"},
        {"%POSTALCODE% %CITY%, %STREET% %NUMBER%", "80331 Munich, Main St 7a"},
        {"%TELEPHONE%|%MOBILE%|%FAX%|%MISCPHONE%|%WEBSITE%", "tel|mob|fax|misc|https://acme.example"},
        {"%EMAIL%", "jane@acme.example"},
        {"%LICNO%|%LICTYPE%|%LICMODEL%|%LICPRODUCT%|%LICADDINFO%", "L-42|Single|Perpetual|Widget|extra"},
        {"%LICCOUNT%|%LICENSEKEY%|%LICCOMMENT%", "12|ABCD-EFGH|lic comment"},
        {"Dear %PREFIX% %NAME%,\r\nkey: %LICENSEKEY%", "Dear Ms Smith,\r\nkey: ABCD-EFGH"},
        {"%NAME%%NAME%", "SmithSmith"},
    };
    // The template is added to the failure message, since all rows share this one check.
    for (const auto& C : Cases)
        EXPECT_EQ(Expand(C.Template, V), QString(C.Expected)) << C.Template;
}

TEST(ConfirmTemplate, DatesInShortFormatAndInFormatForms)
{
    // SampleValues leaves the record dates null, so this copy covers the empty case: a null date
    // expands to nothing, whether or not the placeholder carries a format.
    TConfirmValues Unset = SampleValues();
    TConfirmValues Set = SampleValues();
    // Here day and month cannot be confused unnoticed: the short format gives "12/01/2023", while
    // the form "dd/mm/yyyy" gives "01/12/2023".
    Set.RequestDate = QDate(2023, 12, 1);
    Set.IssueDate = QDate(2024, 1, 31);
    Set.SentDate = QDate(2024, 2, 2);
    Set.ValidFromDate = QDate(2024, 2, 3);
    Set.ValidToDate = QDate(2025, 2, 3);
    Set.BirthDate = QDate(1980, 7, 9);
    const struct {
        const char* Template;
        const char* WhenSet;
        const char* WhenUnset;
    } Cases[] = {
        // The current date and time do not depend on the record's dates.
        {"%DATE%", "03/05/2024", "03/05/2024"},
        {"%TIME%", "14:07:09", "14:07:09"},
        {"%DATETIME%", "03/05/2024 14:07:09", "03/05/2024 14:07:09"},
        {"%DATETIME:yyyy-mm-dd hh:nn:ss%", "2024-03-05 14:07:09", "2024-03-05 14:07:09"},
        {"%DATETIME:dd.mm.yy%", "05.03.24", "05.03.24"},
        {"[%REQUESTDATE%]", "[12/01/2023]", "[]"},
        {"[%ISSUEDATE%]", "[01/31/2024]", "[]"},
        {"[%SENTDATE%]", "[02/02/2024]", "[]"},
        {"[%VALIDFROMDATE%]", "[02/03/2024]", "[]"},
        {"[%VALIDTODATE%]", "[02/03/2025]", "[]"},
        {"[%BIRTHDATE%]", "[07/09/1980]", "[]"},
        {"[%ISSUEDATE:yyyy-mm-dd%]", "[2024-01-31]", "[]"},
        {"[%REQUESTDATE:dd/mm/yyyy%]", "[01/12/2023]", "[]"},
        {"[%SENTDATE:yyyymmdd%]", "[20240202]", "[]"},
        {"[%VALIDFROMDATE:d.m.yyyy%]", "[3.2.2024]", "[]"},
        {"[%VALIDTODATE:yyyy%]", "[2025]", "[]"},
        {"[%BIRTHDATE:dd.mm.yyyy%]", "[09.07.1980]", "[]"},
        // A licence date is a date: its time part is midnight.
        {"[%ISSUEDATE:hh:nn%]", "[00:00]", "[]"},
        // Every form of one name, not just the first.
        {"%ISSUEDATE:yyyy%/%ISSUEDATE:mm%/%ISSUEDATE:yyyy%", "2024/01/2024", "//"},
    };
    // Each template runs against both records. For rows built on the current time the two results
    // must be equal; for the others the unset record must leave only the surrounding text, such as
    // "[]" or "//".
    for (const auto& C : Cases) {
        EXPECT_EQ(Expand(C.Template, Set), QString(C.WhenSet)) << C.Template;
        EXPECT_EQ(Expand(C.Template, Unset), QString(C.WhenUnset)) << C.Template;
    }
}

TEST(ConfirmTemplate, ProtectedPercentAndLineJoins)
{
    // Two notations are tested together because their order matters. "$%$" yields a plain "%", and
    // "%-" directly before a line break removes itself and the break. Joins have to be found
    // before "$%$" becomes "%", otherwise "$%$-\r\nx" would lose its line break. The "%" signs
    // made from "$%$" must not be read as placeholders either, otherwise "$%$NAME$%$" would end up
    // as "Smith".
    const TConfirmValues V = SampleValues();
    const struct {
        const char* Template;
        const char* Expected;
    } Cases[] = {
        {"$%$NAME$%$", "%NAME%"},
        {"%DATETIME:yyyy% $%$NAME$%$", "2024 %NAME%"},
        {"%DATETIME:yyyy%$%$NAME$%$", "2024%NAME%"},
        {"100$%$ sure, %NAME%", "100% sure, Smith"},
        {"$%$$%$", "%%"},
        // A protected "%" never ends a placeholder.
        {"%NAME$%$", "%NAME%"},
        {"Hello %-\r\nworld", "Hello world"},
        {"Hello %-\nworld", "Hello world"},
        {"one%-\r\ntwo%-\nthree", "onetwothree"},
        {"a %- b\r\nc", "a %- b\r\nc"},         // not at the end of a line
        {"a%-\r\n%NAME%", "aSmith"},             // the joined text is still filled
        {"$%$-\r\nx", "%-\r\nx"},                // a protected "%" joins nothing
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Expand(C.Template, V), QString(C.Expected)) << C.Template;
}

TEST(ConfirmTemplate, EmailLines)
{
    TConfirmValues One = SampleValues();
    One.Email = "first@x.example";
    TConfirmValues Two = SampleValues();
    // The blanks around the second address show that a line is trimmed before it is inserted. The
    // break at the end adds no visible third address.
    Two.Email = "first@x.example\r\n  second@x.example \r\n";
    TConfirmValues LfOnly = SampleValues();
    // A bare line feed has to separate addresses just as a CR LF pair does.
    LfOnly.Email = "a@x.example\nb@x.example";
    const struct {
        const TConfirmValues* Values;
        const char* Template;
        const char* Expected;
    } Cases[] = {
        {&One, "[%EMAIL:1%]", "[first@x.example]"},
        {&One, "[%EMAIL:2%]", "[]"},
        {&Two, "[%EMAIL:2%]", "[second@x.example]"},
        {&Two, "[%EMAIL:3%]", "[]"},
        {&LfOnly, "[%EMAIL:2%]", "[b@x.example]"},
        {&Two, "[%EMAIL:0%]", "[]"},
        {&Two, "[%EMAIL:-1%]", "[]"},
        {&Two, "[%EMAIL:x%]", "[]"},
        {&Two, "[%EMAIL:1.5%]", "[]"},
        {&Two, "[%EMAIL: 1%]", "[]"},
        {&Two, "[%EMAIL:%]", "[]"},
        {&Two, "[%EMAIL:99999999999999999999%]", "[]"},
        {&Two, "[%EMAIL:02%]", "[second@x.example]"},
        {&Two, "%EMAIL:1%, %EMAIL:2%", "first@x.example, second@x.example"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Expand(C.Template, *C.Values), QString(C.Expected)) << C.Template;
}

TEST(ConfirmTemplate, HostileTemplatesAndValuesEndAndStayText)
{
    TConfirmValues V = SampleValues();
    TConfirmValues Tricky = SampleValues();
    // The two values refer to each other: Name contains %FIRM% and Firm contains %NAME%. If
    // inserted text were scanned again, the expansion would go round in circles; a single pass
    // over the template puts both in literally.
    Tricky.Name = "%FIRM% $%$ %DATETIME:yyyy";
    Tricky.Firm = "%-\r\n%NAME%";
    // What is not a complete, known placeholder must come out exactly as written. A "%" that opens
    // nothing is copied and the search goes on with the next character: in "%%NAME%%" the second
    // "%" opens the placeholder, which gives "%Smith%".
    const struct {
        const TConfirmValues* Values;
        const char* Template;
        const char* Expected;
    } Cases[] = {
        // A format form without its closing "%" stays text.
        {&V, "Date: %DATETIME:yyyy", "Date: %DATETIME:yyyy"},
        {&V, "%NAME% %ISSUEDATE:", "Smith %ISSUEDATE:"},
        {&V, "%EMAIL:2", "%EMAIL:2"},
        {&V, "%", "%"},
        {&V, "%%", "%%"},
        {&V, "%%NAME%%", "%Smith%"},
        {&V, "50% of %NAME%", "50% of Smith"},
        {&V, "%FOO% %NAME%", "%FOO% Smith"},
        {&V, "%name% %Name%", "%name% %Name%"},           // names are case-sensitive
        {&V, "%DATETIMEX% %NAME %", "%DATETIMEX% %NAME %"},
        {&V, "%UNKNOWN:yyyy%", "%UNKNOWN:yyyy%"},
        {&V, "%:yyyy%", "%:yyyy%"},
        // Inserted values are never filled again.
        {&Tricky, "%NAME%", "%FIRM% $%$ %DATETIME:yyyy"},
        {&Tricky, "%FIRM%|%NAME%", "%-\r\n%NAME%|%FIRM% $%$ %DATETIME:yyyy"},
        {&V, "", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Expand(C.Template, *C.Values), QString(C.Expected)) << C.Template;
}

TEST(ConfirmTemplate, WithoutOpenDialogsTheTemplateStaysUnchanged)
{
    // The template holds a placeholder, a protected percent, a format form and a line join, so
    // partial processing with a null record would change at least one of them.
    const QString Template = "%NAME% $%$ %DATETIME:yyyy% %-\r\nx";
    EXPECT_EQ(ExpandConfirmTemplate(Template, nullptr), Template);
    const TConfirmValues V = SampleValues();
    // This overload takes a pointer and no format settings, so the template has no date whose form
    // would depend on them. It also shows that "$%$" is resolved once a record is given.
    EXPECT_EQ(ExpandConfirmTemplate(QStringLiteral("%NAME% $%$"), &V), QStringLiteral("Smith %"));
}

TEST(ConfirmHeader, HeaderLinesAndBody)
{
    const struct {
        const char* Text;
        bool Valid;
        const char* ToName;
        const char* From;
        const char* Subject;
        const char* Attach;
        const char* Body;
    } Cases[] = {
        {"", false, "", "", "", "", ""},
        {"ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D", false, "", "", "", "", ""},
        {"ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D\r\n", false, "", "", "", "", ""},
        {"ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D\r\n\r\n", true, "A", "B", "C", "D", ""},
        {"ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D\r\nx", true, "A", "B", "C", "D", ""},
        {"ToName:   Jane Smith  \nfrom: me@x\nSUBJECT: Your licence\nattachmentfilename: key.lic\n\nHello\nBye",
         true, "Jane Smith", "me@x", "Your licence", "key.lic", "Hello\r\nBye"},
        // The upper line wins; lines without a prefix are dropped.
        {"Subject: first\r\nSubject: second\r\nnoise\r\nToName: N\r\nToName: M\r\nbody 1\r\n\r\nbody 3",
         true, "N", "", "first", "", "body 1\r\n\r\nbody 3"},
        // Header prefixes after line 5 are body.
        {"a\r\nb\r\nc\r\nd\r\ne\r\nSubject: late", true, "", "", "", "", "Subject: late"},
        // The blank after the colon belongs to the prefix.
        {"ToName:X\r\nSubject:Y\r\n\r\n\r\n\r\n", true, "", "", "", "", ""},
    };
    for (const auto& C : Cases) {
        // For an invalid text the fields must be empty too, even if the four lines present hold
        // proper values.
        const TConfirmHeader H = ParseConfirmHeader(C.Text);
        EXPECT_EQ(H.Valid, C.Valid) << C.Text;
        EXPECT_EQ(H.ToName, QString(C.ToName)) << C.Text;
        EXPECT_EQ(H.From, QString(C.From)) << C.Text;
        EXPECT_EQ(H.Subject, QString(C.Subject)) << C.Text;
        EXPECT_EQ(H.AttachmentFileName, QString(C.Attach)) << C.Text;
        EXPECT_EQ(H.Body, QString(C.Body)) << C.Text;
    }
}

TEST(ConfirmHeader, RecipientAddressAndAttachmentName)
{
    // Quotes, commas, angle brackets and line breaks are taken out of the name without a
    // replacement, hence "bossBcc" in the second row: a break left in would start a new mail
    // header line. If nothing but blanks remains, the address stands alone. Without an address the
    // result is empty, whatever the name is.
    const struct {
        const char* Name;
        const char* Address;
        const char* Expected;
    } Recipients[] = {
        {"Jane Smith", "jane@x.example", "\"Jane Smith\" <jane@x.example>"},
        {"Smith, \"Jane\" <boss>\r\nBcc: x", "jane@x.example", "\"Smith Jane bossBcc: x\" <jane@x.example>"},
        {"", "jane@x.example", "jane@x.example"},
        {" \"<>, ", "jane@x.example", "jane@x.example"},
        {"Jane", "", ""},
    };
    for (const auto& C : Recipients)
        EXPECT_EQ(ConfirmRecipient(C.Name, C.Address), QString(C.Expected)) << C.Name;

    // Separators, angle brackets, quotes and white space all make the test fail, because they
    // could turn one recipient into several or add a display name.
    const struct {
        const char* Address;
        bool Bare;
    } Addresses[] = {
        {"jane@x.example", true}, {"", false}, {"a@x, b@y", false}, {"a@x,b@y", false},
        {"Jane <a@x>", false}, {"a@x;b@y", false}, {"a@x\r\nb@y", false}, {"\"a\"@x", false},
        {"a b@x", false}, {"a@x\t", false},
    };
    for (const auto& C : Addresses)
        EXPECT_EQ(IsBareMailAddress(C.Address), C.Bare) << C.Address;

    // Only the last path part is kept, with "/" and "\" both counting as separators on this
    // platform as well. An empty result means that no usable name is left, as for "a/..". Three
    // dots are an ordinary file name and stay.
    const struct {
        const char* Value;
        const char* Name;
    } Names[] = {
        {"key.lic", "key.lic"}, {"../../etc/passwd", "passwd"}, {"/tmp/x/key.lic", "key.lic"},
        {"C:\\Licences\\key.lic", "key.lic"}, {"", ""}, {".", ""}, {"..", ""}, {"a/..", ""},
        {"dir/", ""}, {"a\\.", ""}, {"...", "..."}, {".key", ".key"},
    };
    for (const auto& C : Names)
        EXPECT_EQ(ConfirmAttachmentName(C.Value), QString(C.Name)) << C.Value;
    // Tested apart from the table, because a C string in a row would end at the zero character and
    // never hand it over.
    EXPECT_EQ(ConfirmAttachmentName(QString("a") + QChar(0) + "b"), QString());
}

// Returns the permission bits without the file type. A failed lookup is reported and gives 0,
// which matches none of the expected modes.
mode_t ModeOf(const QString& Path)
{
    struct stat St {};
    // lstat looks at a symbolic link itself instead of its target. The path is cleaned first
    // because a trailing slash would make the system follow the link after all.
    EXPECT_EQ(::lstat(QFile::encodeName(QDir::cleanPath(Path)).constData(), &St), 0) << Path.toStdString();
    return St.st_mode & 07777;
}

// Names of the per-message folders below a parent. A parent that does not exist gives an empty
// list, so callers need not check for it.
QStringList SendFolders(const QString& Parent)
{
    return QDir(Parent).entryList({"send-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Both temporary parents point into a folder of the test.
class ConfirmSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without its own folder.
        ASSERT_TRUE(Root.IsValid());
        // The environment variables already name these folders, since the members are built before
        // SetUp runs. The chmod below sets owner-only access whatever the umask is.
        QDir().mkpath(Root.File("runtime"));
        QDir().mkpath(Root.File("tmp"));
        ::chmod(QFile::encodeName(Root.File("runtime")).constData(), 0700);
    }
    // Runs while the members still exist, so the test's own folders and variables are in place.
    // The registration is not tied to the fixture object and would otherwise carry over into the
    // next test.
    void TearDown() override { RemoveRegisteredMailSendFolders(); }

    // The "on" parent: below XDG_RUNTIME_DIR.
    QString OnParent() const { return Root.File("runtime") + "/halvorn-manager/"; }
    // The login name in the path keeps users apart who share one system temp folder.
    QString OffParent() const { return Root.File("tmp") + "/halvorn-manager-" + LoginName() + "/"; }
    static QString LoginName()
    {
        const QString User = GetLoginUserName();
        // Without a login name the effective user id still gives a path of the user's own.
        return User.isEmpty() ? QString::number(::geteuid()) : User;
    }

    // The order of the members matters. Root comes first because the two variables below are built
    // from it, and it is destroyed last. Mail and Prompts likewise precede the installers that are
    // given them.
    hvmtest::TempDir Root;
    hvmtest::EnvVar Runtime{"XDG_RUNTIME_DIR", QFile::encodeName(Root.File("runtime"))};
    hvmtest::EnvVar Tmp{"TMPDIR", QFile::encodeName(Root.File("tmp"))};
    TRecordingMailSender Mail;
    TMailSenderInstaller UseMail{Mail};
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};

    // The quotes in the name and the folder in the attachment name are there on purpose: the
    // message must show "Jane JJ Smith" and "licence.key".
    const QString Text = "ToName: Jane \"JJ\" Smith\r\nFrom: sales@firm.example\r\nSubject: Your licence\r\n"
                         "AttachmentFileName: keys/licence.key\r\n\r\nDear Jane,\r\nyour key.";
    // The umlaut makes the byte comparison meaningful, because the attachment has to be UTF-8.
    const QString LicenceFile = "KEY=ABCD\r\nNAME=Jäne\r\n";
};

TEST_F(ConfirmSend, EachMailTypeHandsTheMessageWithAPrivateAttachment)
{
    // Type 1 sends with the mail dialog and type 2 without it, neither asking first. Type 0 and
    // unknown numbers leave the choice to the user: Yes opens the message for editing, No sends it
    // directly.
    const struct {
        int MailType;
        std::optional<TMsgResult> Answer;   // the question of type 0
        bool NoDialog;
    } Cases[] = {
        {0, TMsgResult::Yes, false},
        {0, TMsgResult::No, true},
        {1, std::nullopt, false},
        {2, std::nullopt, true},
        {7, TMsgResult::Yes, false},        // an unknown type asks
        {-1, TMsgResult::No, true},
    };
    QStringList Folders;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.MailType);
        // Drops the calls and answers of the previous round, so the count of message boxes below
        // applies to this case alone.
        Prompts.Clear();
        if (C.Answer)
            Prompts.AnswerMessage(*C.Answer);
        QByteArray Content;
        mode_t FileMode = 0, FolderMode = 0, ParentMode = 0;
        // The attachment is read during the send call, so it must be complete on disk by then. The
        // lambda refers to locals of this round and is therefore replaced in each round. An ASSERT
        // inside it leaves only the lambda; Content then stays empty and the comparison below
        // fails.
        Mail.SetInspector([&](const TMailMessage& M) {
            QFile F(M.AttachmentFile);
            ASSERT_TRUE(F.open(QIODevice::ReadOnly));
            Content = F.readAll();
            FileMode = ModeOf(M.AttachmentFile);
            FolderMode = ModeOf(QFileInfo(M.AttachmentFile).path());
            ParentMode = ModeOf(OnParent());
        });
        const qsizetype Before = Mail.Sent().size();
        // The blanks around the address must be trimmed before it is checked and used. The options
        // are the mail type and the temp folder setting; true selects the parent given by
        // OnParent.
        EXPECT_EQ(SendConfirmMail(nullptr, Text, " jane@x.example ", LicenceFile, {C.MailType, true}),
                  TConfirmSendResult::Sent);
        // Mail keeps the messages of all rounds, so the growth is checked, not the total.
        ASSERT_EQ(Mail.Sent().size(), Before + 1);
        const TMailMessage& M = Mail.Sent().last();
        EXPECT_EQ(M.Recipient, QString("\"Jane JJ Smith\" <jane@x.example>"));
        EXPECT_EQ(M.Subject, QString("Your licence"));
        EXPECT_EQ(M.Body, QString("Dear Jane,\r\nyour key."));
        EXPECT_EQ(M.NoDialog, C.NoDialog);
        EXPECT_EQ(QFileInfo(M.AttachmentFile).fileName(), QString("licence.key"));
        // The expected layout is parent, then a "send-" folder, then the file under its plain
        // name. The recipient thus sees "licence.key", and messages with equal attachment names do
        // not collide.
        const QString Folder = QFileInfo(M.AttachmentFile).path();
        EXPECT_EQ(QFileInfo(Folder).path() + "/", OnParent());
        EXPECT_TRUE(QFileInfo(Folder).fileName().startsWith("send-"));
        EXPECT_EQ(Content, LicenceFile.toUtf8());
        EXPECT_EQ(FileMode, mode_t(0600));
        EXPECT_EQ(FolderMode, mode_t(0700));
        EXPECT_EQ(ParentMode, mode_t(0700));
        // The file stays for the mail program.
        EXPECT_TRUE(QFileInfo::exists(M.AttachmentFile));
        // Two sends must never share a folder, even though name and content of the attachment are
        // the same.
        EXPECT_FALSE(Folders.contains(Folder));
        Folders << Folder;
        if (C.Answer) {
            // The question has to show what will really go out: the cleaned recipient and the
            // attachment name without its folder.
            ASSERT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
            const TPromptCall Q = Prompts.Last();
            EXPECT_EQ(Q.Buttons, TMsgButtons::YesNoCancel);
            EXPECT_EQ(Q.Icon, TMsgIcon::Information);
            EXPECT_EQ(Q.Caption, QString("Bestätigungsnachricht versenden"));
            EXPECT_EQ(Q.Text, QString("An: \"Jane JJ Smith\" <jane@x.example>\r\nVon: sales@firm.example\r\n"
                                      "Betreff: Your licence\r\nAnlagenname: licence.key\r\n\r\n"
                                      "Möchten Sie die Nachricht vor dem Versenden im Mail-Client bearbeiten?"));
        } else {
            EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 0);
        }
    }
    // Removed at exit.
    RemoveRegisteredMailSendFolders();
    // as_const keeps the loop from detaching the shared Qt list.
    for (const QString& Folder : std::as_const(Folders))
        EXPECT_FALSE(QFileInfo::exists(Folder)) << Folder.toStdString();
}

TEST_F(ConfirmSend, TempFolderSettingOffUsesTheSystemTempFolderOfTheUser)
{
    // Both parents are checked before sending, so a wrong path is told apart from a send that
    // ignores the setting.
    EXPECT_EQ(MailTempParent(false), OffParent());
    EXPECT_EQ(MailTempParent(true), OnParent());
    ASSERT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {2, false}), TConfirmSendResult::Sent);
    const QString File = Mail.Sent().last().AttachmentFile;
    EXPECT_EQ(QFileInfo(QFileInfo(File).path()).path() + "/", OffParent());
    EXPECT_EQ(ModeOf(OffParent()), mode_t(0700));
    EXPECT_EQ(ModeOf(File), mode_t(0600));
}

TEST_F(ConfirmSend, WithoutRuntimeFolderTheCacheFolderIsUsed)
{
    // Replaces the value set by the fixture, so that the runtime folder is no longer available and
    // the cache path is chosen.
    hvmtest::EnvVar NoRuntime("XDG_RUNTIME_DIR", QByteArray());
    hvmtest::EnvVar Cache("XDG_CACHE_HOME", QFile::encodeName(Root.File("cache")));
    EXPECT_EQ(MailTempParent(true), Root.File("cache") + "/halvorn-manager/temp/");
    ASSERT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {1, true}), TConfirmSendResult::Sent);
    // The fixture does not create the cache folder, so the send has to build the whole path, and
    // the last part must be closed to other users.
    EXPECT_EQ(ModeOf(Root.File("cache") + "/halvorn-manager/temp"), mode_t(0700));
}

TEST_F(ConfirmSend, NothingIsWrittenWhenCancelledOrTooShort)
{
    Prompts.AnswerMessage(TMsgResult::Cancel);
    EXPECT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {0, true}),
              TConfirmSendResult::Cancelled);
    // Type 2 asks nothing, so this refusal comes from the missing fifth line alone.
    EXPECT_EQ(SendConfirmMail(nullptr, "ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D",
                              "jane@x.example", LicenceFile, {2, true}),
              TConfirmSendResult::NotSent);
    EXPECT_TRUE(Mail.Sent().isEmpty());
    // Not even the parent folder may exist: both outcomes are decided before the disk is touched.
    EXPECT_FALSE(QFileInfo::exists(OnParent()));
    // The one box is the question that was cancelled. A text that is too short is refused without
    // a message.
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);

    // Exactly five lines: sent with an empty body.
    EXPECT_EQ(SendConfirmMail(nullptr, "ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D\r\n",
                              "a@x.example", LicenceFile, {2, true}),
              TConfirmSendResult::NotSent);
    // Text after the fourth break forms a fifth line, which is enough to send; its content is
    // dropped. The call before this one ends at that break and so has four lines only.
    EXPECT_EQ(SendConfirmMail(nullptr, "ToName: A\r\nFrom: B\r\nSubject: C\r\nAttachmentFileName: D\r\nignored",
                              "a@x.example", LicenceFile, {2, true}),
              TConfirmSendResult::Sent);
    ASSERT_EQ(Mail.Sent().size(), 1);
    EXPECT_EQ(Mail.Sent().last().Body, QString());
    EXPECT_EQ(Mail.Sent().last().Recipient, QString("\"A\" <a@x.example>"));
}

TEST_F(ConfirmSend, RefusalsShowAnErrorAndWriteNothing)
{
    // Three header lines; each row adds the fourth and thereby decides on the attachment name. One
    // row leaves that line blank, which counts as an empty name.
    const QString Head = "ToName: A\r\nFrom: B\r\nSubject: C\r\n";
    const struct {
        QString Text;
        QString Address;
        const char* ErrorPart;
    } Cases[] = {
        {Head + "AttachmentFileName: \r\n\r\nbody", "a@x.example", "Der Anlagenname \"\""},
        {Head + "AttachmentFileName: .\r\n\r\nbody", "a@x.example", "Der Anlagenname \".\""},
        {Head + "AttachmentFileName: ..\r\n\r\nbody", "a@x.example", "Der Anlagenname \"..\""},
        {Head + "AttachmentFileName: keys/..\r\n\r\nbody", "a@x.example", "Der Anlagenname \"keys/..\""},
        {Head + "\r\n\r\nbody", "a@x.example", "Der Anlagenname \"\""},
        {Head + "AttachmentFileName: k.lic\r\n\r\nbody", "a@x.example, boss@y.example", "nicht genau eine"},
        {Head + "AttachmentFileName: k.lic\r\n\r\nbody", "Boss <boss@y.example>", "nicht genau eine"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        Prompts.Clear();
        Prompts.AnswerMessage(TMsgResult::Ok);
        // Type 0 would normally ask. As exactly one box appears and it is the error, attachment
        // name and address must be checked before the question.
        EXPECT_EQ(SendConfirmMail(nullptr, C.Text, C.Address, LicenceFile, {0, true}), TConfirmSendResult::Failed);
        ASSERT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
        const TPromptCall E = Prompts.Last();
        EXPECT_EQ(E.Icon, TMsgIcon::Error);
        EXPECT_EQ(E.Caption, QString("Bestätigungsnachricht versenden"));
        EXPECT_TRUE(E.Text.startsWith("Die Datei konnte nicht per E-Mail versendet werden!\r\n\r\nMeldung:\r\n"))
            << E.Text.toStdString();
        // The message quotes the name as it stands in the text, for example "keys/..", not the
        // empty result of reducing it.
        EXPECT_TRUE(E.Text.contains(C.ErrorPart)) << E.Text.toStdString();
    }
    EXPECT_TRUE(Mail.Sent().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(OnParent()));
}

TEST_F(ConfirmSend, AnUnsafeParentFolderIsRefused)
{
    // The link's target is itself a folder with mode 0700, so the first case can fail only because
    // the parent is a link.
    QDir().mkpath(Root.File("elsewhere"));
    ::chmod(QFile::encodeName(Root.File("elsewhere")).constData(), 0700);
    // Four things that may already stand at the parent's path. Mode 0710 gives the group nothing
    // but passage, and even that has to be refused.
    const struct {
        const char* What;
        std::function<void(const QString&)> Make;
    } Cases[] = {
        {"symbolic link", [&](const QString& P) { QFile::link(Root.File("elsewhere"), P); }},
        {"mode 0755", [](const QString& P) { QDir().mkpath(P); ::chmod(QFile::encodeName(P).constData(), 0755); }},
        {"mode 0710", [](const QString& P) { QDir().mkpath(P); ::chmod(QFile::encodeName(P).constData(), 0710); }},
        {"a file", [](const QString& P) { QFile F(P); ASSERT_TRUE(F.open(QIODevice::WriteOnly)); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        // Without the trailing slash the path names the link itself; with it, link and file
        // operations would aim at what lies behind.
        const QString Parent = QDir::cleanPath(OnParent());
        // The file or link has to go first: removing a folder recursively through a link would
        // work on the contents of its target. The results are ignored, since usually only one of
        // the two calls finds something to remove.
        QFile::remove(Parent);
        QDir(Parent).removeRecursively();
        C.Make(Parent);
        Prompts.Clear();
        Prompts.AnswerMessage(TMsgResult::Ok);
        EXPECT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {2, true}),
                  TConfirmSendResult::Failed);
        ASSERT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
        EXPECT_EQ(Prompts.Last().Caption, QString("Temporäres Verzeichnis erstellen"));
        EXPECT_EQ(Prompts.Last().Text,
                  QString("Das Verzeichnis \"%1\" konnte nicht erstellt werden!").arg(OnParent()));
        EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
        QFile::remove(Parent);
        QDir(Parent).removeRecursively();
    }
    EXPECT_TRUE(Mail.Sent().isEmpty());
    // Nothing may have been written through the symbolic link.
    EXPECT_TRUE(QDir(Root.File("elsewhere")).isEmpty());
}

TEST_F(ConfirmSend, MailProgramErrorIsShownAndTheFileRemoved)
{
    // A non-empty result stands for an error text from the mail program. The message is still
    // recorded, so the path of its attachment can be looked up afterwards.
    Mail.SetResult("The specified attachment could not be open!");
    Prompts.AnswerMessage(TMsgResult::Ok);
    EXPECT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {1, true}), TConfirmSendResult::Failed);
    ASSERT_EQ(Mail.Sent().size(), 1);
    // After a failure the file is removed at once and does not wait for the end of the program.
    EXPECT_FALSE(QFileInfo::exists(Mail.Sent().last().AttachmentFile));
    // The "send-" folder must go as well, not just the file in it.
    EXPECT_TRUE(SendFolders(OnParent()).isEmpty());
    EXPECT_EQ(Prompts.Last().Text, QString("Die Datei konnte nicht per E-Mail versendet werden!\r\n\r\nMeldung:\r\n"
                                           "The specified attachment could not be open!"));
}

TEST_F(ConfirmSend, FoldersLeftByAnEarlierRunGoAtStartUp)
{
    // One send for each setting, so that both parents hold a leftover folder.
    ASSERT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {2, true}), TConfirmSendResult::Sent);
    ASSERT_EQ(SendConfirmMail(nullptr, Text, "jane@x.example", LicenceFile, {2, false}), TConfirmSendResult::Sent);
    // A folder without the "send-" prefix, to show that the clean-up goes by name and does not
    // empty the parent.
    QDir().mkpath(OnParent() + "keep-me");
    EXPECT_EQ(SendFolders(OnParent()).size(), 1);
    EXPECT_EQ(SendFolders(OffParent()).size(), 1);
    // Takes no setting and must clear both parents, because the setting may have changed since the
    // folders were made.
    RemoveStaleMailSendFolders();
    EXPECT_TRUE(SendFolders(OnParent()).isEmpty());
    EXPECT_TRUE(SendFolders(OffParent()).isEmpty());
    EXPECT_TRUE(QFileInfo(OnParent() + "keep-me").isDir());
}

TEST(ConfirmTemplates, ListingCarriesRealPathsAndFindsTheDefault)
{
    hvmtest::TempDir Settings;
    const QString SettingsDir = Settings.Path() + "/";
    // A missing template folder is a normal state: the list is empty and there is no default.
    EXPECT_TRUE(ListConfirmTemplates(SettingsDir).isEmpty());
    EXPECT_EQ(DefaultConfirmTemplateFile(SettingsDir), QString());

    const QString Dir = SettingsDir + "Templates/Licenses/";
    QDir().mkpath(Dir);
    // A folder whose name ends in ".txt" must not be listed as a template.
    QDir().mkpath(Dir + "folder.txt");
    // The ending counts in upper or lower case, but the dot is required: "txt" alone is no
    // template. Each file is closed when F goes out of scope.
    for (const char* Name : {"default.TXT", "Upgrade &Offer.txt", "beta.Txt", "notes.md", "txt"}) {
        QFile F(Dir + Name);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    const QList<TConfirmTemplateItem> Items = ListConfirmTemplates(SettingsDir);
    // Checked with ASSERT because the loop below reads three items by index.
    ASSERT_EQ(Items.size(), 3);
    // The order ignores case; by character code "Upgrade" would come before "beta". The caption is
    // the name without its ending, with "&" left as it is.
    const struct {
        const char* Caption;
        const char* File;
    } Expected[] = {{"beta", "beta.Txt"}, {"default", "default.TXT"}, {"Upgrade &Offer", "Upgrade &Offer.txt"}};
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Items[I].Caption, QString(Expected[I].Caption));
        // The path keeps the spelling found on disk, since a rebuilt "beta.txt" would not open on
        // a case-sensitive file system.
        EXPECT_EQ(Items[I].FilePath, Dir + Expected[I].File);
        EXPECT_TRUE(QFileInfo(Items[I].FilePath).isFile());
    }
    // With no exact "Default.txt" present, a name that differs only in case is accepted.
    EXPECT_EQ(DefaultConfirmTemplateFile(SettingsDir), Dir + "default.TXT");
    QFile D(Dir + "Default.txt");
    ASSERT_TRUE(D.open(QIODevice::WriteOnly));
    D.close();
    // Now both spellings exist side by side, and the exact one has to win.
    EXPECT_EQ(DefaultConfirmTemplateFile(SettingsDir), Dir + "Default.txt");
}

} // namespace
