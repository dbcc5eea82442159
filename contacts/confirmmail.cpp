/*
 * Builds a licence confirmation message from a template and hands it, with the licence file
 * attached, to the mail program. The values come from a customer and a licence record
 * (ConfirmValuesOfRecords), ExpandConfirmTemplate puts them into the template, and SendConfirmMail
 * splits the resulting text into header fields and body, checks them, writes the attachment into a
 * private temporary folder and sends. SendConfirmMail expands nothing itself, so its text has to
 * be expanded beforehand; header lines may therefore hold placeholders too. The remaining
 * functions find the template files below the settings folder.
 */
#include "contacts/confirmmail.h"

#include "contacts/customers.h"
#include "core/fileutils.h"
#include "core/timeutils.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/mailer.h"
#include "platform/mailtemp.h"
#include "platform/prompts.h"
#include "platform/sysinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <array>

namespace {

// The lines of a text: LF or CR LF end a line; a break at the very end
// starts no further line; an empty text has none.
QStringList TextLines(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    QStringList Lines = Text.split(QLatin1Char('\n'));
    // "a\r\nb\r\n" splits into "a\r", "b\r" and "". The empty rest after the final break is
    // dropped here and the loop below takes off each CR, leaving "a" and "b". A text of just "\n"
    // keeps one empty line.
    if (Text.endsWith(QLatin1Char('\n')))
        Lines.removeLast();
    for (QString& Line : Lines)
        if (Line.endsWith(QLatin1Char('\r')))
            Line.chop(1);
    return Lines;
}

// The template after its escapes: "$%$" becomes a protected "%" (marked in
// Protected) and "%-" before a line break is removed with the break.
struct TEscapedText {
    // Text and Protected run in parallel: the flag at an index belongs to the character at the
    // same index. Adding through Append alone keeps them the same length, which IsOpenPercent
    // relies on; it checks no bounds itself.
    QString Text;
    QList<bool> Protected;

    void Append(QChar C, bool IsProtected)
    {
        Text += C;
        Protected.append(IsProtected);
    }
    bool IsOpenPercent(qsizetype I) const { return Text.at(I) == QLatin1Char('%') && !Protected.at(I); }
};

// Runs before any placeholder is looked for, so a removed break can join the halves of a name:
// "%NA%-" at the end of a line and "ME%" on the next become "%NAME%". "100$%$" becomes "100%" with
// the flag set at index 3, so that this "%" neither opens nor closes a placeholder.
TEscapedText ResolveEscapes(const QString& Template)
{
    TEscapedText R;
    R.Text.reserve(Template.size());
    R.Protected.reserve(Template.size());
    const qsizetype N = Template.size();
    for (qsizetype I = 0; I < N;) {
        // Near the end mid() gives fewer than three characters, which cannot match, so no bounds
        // check is needed.
        if (QStringView(Template).mid(I, 3) == u"$%$") {
            R.Append(QLatin1Char('%'), true);
            I += 3;
            continue;
        }
        // A "%-" without a line break right behind it falls through to the plain copy below, and
        // its "%" can still open a placeholder.
        if (Template.at(I) == QLatin1Char('%') && I + 1 < N && Template.at(I + 1) == QLatin1Char('-')) {
            if (I + 2 < N && Template.at(I + 2) == QLatin1Char('\n')) {
                I += 3;
                continue;
            }
            if (I + 3 < N && Template.at(I + 2) == QLatin1Char('\r') && Template.at(I + 3) == QLatin1Char('\n')) {
                I += 4;
                continue;
            }
        }
        R.Append(Template.at(I), false);
        ++I;
    }
    return R;
}

using TTextField = QString TConfirmValues::*;
using TDateField = std::optional<QDate> TConfirmValues::*;

// Ties a placeholder name to the member holding its text. A null Field stands for the one value
// that is a number, LicCount, which TExpander::Value converts.
struct TTextPlaceholder {
    const char* Name;
    TTextField Field;
};

// The size has to equal the number of entries: too small does not compile, too large leaves
// entries without a name at the end.
const std::array<TTextPlaceholder, 34> kTextPlaceholders = {{
    {"APPNAME", &TConfirmValues::AppName},
    {"APPVERSION", &TConfirmValues::AppVersion},
    {"CUSTNO", &TConfirmValues::CustNo},
    {"REGNAME", &TConfirmValues::RegName},
    {"NAME", &TConfirmValues::Name},
    {"FIRSTNAME", &TConfirmValues::FirstName},
    {"MIDNAME", &TConfirmValues::MidName},
    {"ALIAS", &TConfirmValues::Alias},
    {"PREFIX", &TConfirmValues::Prefix},
    {"SUFFIX", &TConfirmValues::Suffix},
    {"COMMENT", &TConfirmValues::Comment},
    {"FIRM", &TConfirmValues::Firm},
    {"DEPT", &TConfirmValues::Dept},
    {"USTID", &TConfirmValues::UstId},
    {"STATE", &TConfirmValues::State},
    {"COUNTRY", &TConfirmValues::Country},
    {"POSTALCODE", &TConfirmValues::PostalCode},
    {"CITY", &TConfirmValues::City},
    {"STREET", &TConfirmValues::Street},
    {"NUMBER", &TConfirmValues::Number},
    {"TELEPHONE", &TConfirmValues::Telephone},
    {"MOBILE", &TConfirmValues::Mobile},
    {"FAX", &TConfirmValues::Fax},
    {"MISCPHONE", &TConfirmValues::MiscPhone},
    {"WEBSITE", &TConfirmValues::Website},
    {"EMAIL", &TConfirmValues::Email},
    {"LICNO", &TConfirmValues::LicNo},
    {"LICTYPE", &TConfirmValues::LicType},
    {"LICMODEL", &TConfirmValues::LicModel},
    {"LICPRODUCT", &TConfirmValues::LicProduct},
    {"LICADDINFO", &TConfirmValues::LicAddInfo},
    {"LICENSEKEY", &TConfirmValues::LicenseKey},
    {"LICCOMMENT", &TConfirmValues::LicComment},
    {"LICCOUNT", nullptr},
}};

// Each of these names works in two forms, plain with the default date format and with a format of
// its own after a colon.
struct TDatePlaceholder {
    const char* Name;
    TDateField Field;
};

const std::array<TDatePlaceholder, 6> kDatePlaceholders = {{
    {"REQUESTDATE", &TConfirmValues::RequestDate},
    {"ISSUEDATE", &TConfirmValues::IssueDate},
    {"SENTDATE", &TConfirmValues::SentDate},
    {"VALIDFROMDATE", &TConfirmValues::ValidFromDate},
    {"VALIDTODATE", &TConfirmValues::ValidToDate},
    {"BIRTHDATE", &TConfirmValues::BirthDate},
}};

// Looks up one placeholder at a time for ExpandConfirmTemplate. An empty string and no value mean
// different things: an empty string is a known placeholder without content, which vanishes from
// the text, while no value makes the caller keep the "%" as text.
class TExpander {
public:
    TExpander(const TConfirmValues& Values, const TFormatSettings& Formats)
        : m_Values(Values), m_Formats(Formats), m_Now(Values.Now ? *Values.Now : Now())
    {
    }

    // The value of the placeholder between two "%", or nothing when Name is
    // none.
    std::optional<QString> Value(const QString& Name) const
    {
        // Names are compared with case, so "%date%" is no placeholder and stays in the text.
        if (Name == QLatin1String("DATE"))
            return Format(QStringLiteral("ddddd"), m_Now);
        if (Name == QLatin1String("TIME"))
            return Format(QStringLiteral("tt"), m_Now);
        if (Name == QLatin1String("DATETIME"))
            return Format(QStringLiteral("ddddd tt"), m_Now);
        for (const TTextPlaceholder& P : kTextPlaceholders) {
            if (Name != QLatin1String(P.Name))
                continue;
            return P.Field ? m_Values.*P.Field : QString::number(m_Values.LicCount);
        }
        for (const TDatePlaceholder& P : kDatePlaceholders)
            if (Name == QLatin1String(P.Name))
                return DateText(m_Values.*P.Field, QStringLiteral("ddddd"));

        // Only the first colon separates, so "DATETIME:hh:nn" gives the key "DATETIME" and the
        // argument "hh:nn". Without a colon, or with nothing before it, the name is unknown.
        const qsizetype Colon = Name.indexOf(QLatin1Char(':'));
        if (Colon <= 0)
            return std::nullopt;
        const QString Key = Name.left(Colon);
        const QString Arg = Name.mid(Colon + 1);
        if (Key == QLatin1String("DATETIME"))
            return Format(Arg, m_Now);
        if (Key == QLatin1String("EMAIL"))
            return EmailLine(Arg);
        for (const TDatePlaceholder& P : kDatePlaceholders)
            if (Key == QLatin1String(P.Name))
                return DateText(m_Values.*P.Field, Arg);
        return std::nullopt;
    }

private:
    QString Format(const QString& Fmt, TDateTime Value) const { return FormatDateTime(Fmt, Value, m_Formats); }

    QString DateText(const std::optional<QDate>& Date, const QString& Fmt) const
    {
        // A date that is not set gives empty text, not "no value"; otherwise the raw placeholder
        // would show up in the message.
        if (!Date || !Date->isValid())
            return QString();
        return Format(Fmt, TDateTime(DateToDayNumber(*Date)));
    }

    // "%EMAIL:2%" gives the second line of the e-mail field, trimmed. Lines count from 1; a number
    // outside the field's lines, or an argument that is not a number, gives empty text.
    QString EmailLine(const QString& Arg) const
    {
        // Nine digits reach at most 999,999,999, which fits an int, so the conversion below cannot
        // overflow. The loop admits the digits 0 to 9 alone, which also turns away signs and
        // spaces.
        if (Arg.isEmpty() || Arg.size() > 9)
            return QString();
        for (const QChar C : Arg)
            if (C < QLatin1Char('0') || C > QLatin1Char('9'))
                return QString();
        const int N = Arg.toInt();
        const QStringList Lines = TextLines(m_Values.Email);
        if (N < 1 || N > Lines.size())
            return QString();
        return Lines.at(N - 1).trimmed();
    }

    // Held by reference: the values and the formats must outlive the expander.
    const TConfirmValues& m_Values;
    const TFormatSettings& m_Formats;
    // Read once at construction, so that all date and time placeholders of a message show the same
    // moment.
    TDateTime m_Now;
};

void ShowSendError(QWidget* Owner, const QString& Message)
{
    Prompts().MessageBox(Owner,
                         GetLangText(QStringLiteral("Lic|MsgSendErrText"),
                                     QStringLiteral("Die Datei konnte nicht per E-Mail versendet werden!%w%%w%Meldung:%w%%s1%"),
                                     {Message}),
                         Lang("Lic|MsgSendErrTitle", "Bestätigungsnachricht versenden"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

void ShowTempError(QWidget* Owner, const QString& Folder)
{
    Prompts().MessageBox(Owner,
                         GetLangText(QStringLiteral("Lic|MsgSendTempErrText"),
                                     QStringLiteral("Das Verzeichnis \"%s1%\" konnte nicht erstellt werden!"),
                                     {Folder}),
                         Lang("Lic|MsgSendTempErrTitle", "Temporäres Verzeichnis erstellen"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

// Yes, No or Cancel to "edit the message in the mail program first?".
TMsgResult AskSendConfirmation(QWidget* Owner, const TConfirmHeader& Header, const QString& Recipient,
                               const QString& AttachName)
{
    const QString CrLf = QStringLiteral("\r\n");
    const QString Text =
        GetLangText(QStringLiteral("Lic|MsgSendTo"), QStringLiteral("An: %s1%"), {Recipient}) + CrLf
        + GetLangText(QStringLiteral("Lic|MsgSendFrom"), QStringLiteral("Von: %s1%"), {Header.From}) + CrLf
        + GetLangText(QStringLiteral("Lic|MsgSendSubject"), QStringLiteral("Betreff: %s1%"), {Header.Subject}) + CrLf
        + GetLangText(QStringLiteral("Lic|MsgSendAttachName"), QStringLiteral("Anlagenname: %s1%"), {AttachName})
        + CrLf + CrLf
        + Lang("Lic|MsgSendText", "Möchten Sie die Nachricht vor dem Versenden im Mail-Client bearbeiten?");
    return Prompts().MessageBox(Owner, Text, Lang("Lic|MsgSendTitle", "Bestätigungsnachricht versenden"),
                                TMsgIcon::Information, TMsgButtons::YesNoCancel);
}

} // namespace

// Sets just these two members, read from the running program's own file; the rest of Values stays
// as it is.
void SetConfirmProgramInfo(TConfirmValues& Values)
{
    const QString Exe = QCoreApplication::applicationFilePath();
    Values.AppName = GetVersionInfoString(Exe, QStringLiteral("ProductName"));
    Values.AppVersion = GetVersionInfoString(Exe, QStringLiteral("ProductVersion"));
}

// Goes through the text once and never looks at inserted values again, so a "%" inside a
// customer's name cannot start another placeholder. With the name "Ann", "5% for %NAME%" first
// tries " for ", which is none; that "%" is copied, the scan moves on by one character, and the
// next "%" then pairs with the last one, giving "5% for Ann".
QString ExpandConfirmTemplate(const QString& Template, const TConfirmValues& Values,
                              const TFormatSettings& Formats)
{
    const TEscapedText T = ResolveEscapes(Template);
    const TExpander Expander(Values, Formats);
    const qsizetype N = T.Text.size();
    QString Out;
    Out.reserve(N);
    for (qsizetype I = 0; I < N;) {
        if (!T.IsOpenPercent(I)) {
            Out += T.Text.at(I++);
            continue;
        }
        // Finds the partner of the "%" at I. Protected ones are passed over and become part of the
        // name or of its format argument.
        qsizetype J = I + 1;
        while (J < N && !T.IsOpenPercent(J))
            ++J;
        if (J >= N) {
            // No closing "%": the rest is text.
            Out += QStringView(T.Text).mid(I);
            break;
        }
        if (const std::optional<QString> V = Expander.Value(T.Text.mid(I + 1, J - I - 1))) {
            Out += *V;
            I = J + 1;
        } else {
            // Not a placeholder: the "%" stays, its partner may open one.
            Out += T.Text.at(I++);
        }
    }
    return Out;
}

QString ExpandConfirmTemplate(const QString& Template, const TConfirmValues* Values)
{
    // Without values the template comes back untouched, its escapes included: "$%$" stays "$%$".
    if (!Values)
        return Template;
    return ExpandConfirmTemplate(Template, *Values, UserFormatSettings());
}

// The first five lines are the header and everything from the sixth on is the body. The header
// lines may come in any order, and one that matches no prefix is ignored. With fewer than five
// lines the result stays as constructed, which SendConfirmMail answers with NotSent.
TConfirmHeader ParseConfirmHeader(const QString& Text)
{
    TConfirmHeader H;
    const QStringList Lines = TextLines(Text);
    if (Lines.size() < 5)
        return H;
    // Says no more than that there are enough lines; single fields can still be empty, so the
    // sender checks the ones it needs.
    H.Valid = true;
    struct TPrefix {
        const char* Text;
        QString TConfirmHeader::*Field;
    };
    static const TPrefix Prefixes[] = {
        {"ToName: ", &TConfirmHeader::ToName},
        {"From: ", &TConfirmHeader::From},
        {"Subject: ", &TConfirmHeader::Subject},
        {"AttachmentFileName: ", &TConfirmHeader::AttachmentFileName},
    };
    // From the fifth line up, so that the upper of two lines wins.
    for (int I = 4; I >= 0; --I) {
        const QString& Line = Lines.at(I);
        for (const TPrefix& P : Prefixes) {
            const QLatin1String Prefix(P.Text);
            // The prefix includes the space after the colon: "subject: Hello" gives "Hello", while
            // "Subject:Hello" does not match.
            if (Line.startsWith(Prefix, Qt::CaseInsensitive)) {
                H.*P.Field = Line.mid(Prefix.size()).trimmed();
                break;
            }
        }
    }
    // Line breaks of either kind become CR LF, and a break at the very end of the text is lost.
    // Exactly five lines give an empty body.
    H.Body = Lines.mid(5).join(QStringLiteral("\r\n"));
    return H;
}

// Gives the address alone or, with a name, the quoted name followed by the address in angle
// brackets. Characters that would end the quotes, open an address, separate recipients or break
// the line are dropped from the name: 'Miller, "Bob"' becomes "Miller Bob". The address goes in as
// it is, so it has to be checked beforehand, as SendConfirmMail does with IsBareMailAddress.
QString ConfirmRecipient(const QString& ToName, const QString& Address)
{
    if (Address.isEmpty())
        return QString();
    QString Name;
    for (const QChar C : ToName)
        if (!QStringView(u"\"<>,\r\n").contains(C))
            Name += C;
    Name = Name.trimmed();
    if (Name.isEmpty())
        return Address;
    return QLatin1Char('"') + Name + QStringLiteral("\" <") + Address + QLatin1Char('>');
}

// Rejects text holding white space, control characters or the signs that separate, quote or
// bracket addresses, so that one field cannot turn into several recipients. It judges the
// characters alone, not the form of the address.
bool IsBareMailAddress(const QString& Address)
{
    if (Address.isEmpty())
        return false;
    for (const QChar C : Address)
        if (C.isSpace() || C.category() == QChar::Other_Control || QStringView(u"\"<>,;()[]\\").contains(C))
            return false;
    return true;
}

// Reduces the value to a single file name, because SendConfirmMail appends it to the temporary
// folder. Both kinds of slash count on every platform: "..\keys/licence.txt" gives "licence.txt".
// Without a slash the index is -1 and the whole value is kept; an empty result means there is no
// usable name.
QString ConfirmAttachmentName(const QString& Value)
{
    const qsizetype Slash = qMax(Value.lastIndexOf(QLatin1Char('/')), Value.lastIndexOf(QLatin1Char('\\')));
    const QString Name = Value.mid(Slash + 1);
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..") || Name.contains(QChar(0)))
        return QString();
    return Name;
}

TConfirmSendOptions ConfirmSendOptionsFromSettings()
{
    TConfirmSendOptions O;
    O.MailType = Settings.Licenses.SendConfirmMailType;
    O.UseAppPathForTemp = Settings.Licenses.UseAppPathForTemp;
    return O;
}

// The order matters: everything that can be checked comes before the question to the user, and the
// folder is made only after the answer, so cancelling leaves nothing on disk. Once the folder
// exists, each failure removes it again before the error is shown. A text with too short a header
// returns NotSent without any message; the failures below each show one.
TConfirmSendResult SendConfirmMail(QWidget* Owner, const QString& Text, const QString& Address,
                                   const QString& LicenceFileText, const TConfirmSendOptions& Options)
{
    const TConfirmHeader Header = ParseConfirmHeader(Text);
    if (!Header.Valid)
        return TConfirmSendResult::NotSent;
    // 0 asks the user, 1 opens the message in the mail program, 2 sends without its dialog. A
    // value outside this range, as a settings file may hold, falls back to asking.
    const int MailType = (Options.MailType >= 0 && Options.MailType <= 2) ? Options.MailType : 0;

    const QString AttachName = ConfirmAttachmentName(Header.AttachmentFileName);
    if (AttachName.isEmpty()) {
        ShowSendError(Owner, GetLangText(QStringLiteral("Lic|MsgSendAttachNameErr"),
                                         QStringLiteral("Der Anlagenname \"%s1%\" ist kein gültiger Dateiname."),
                                         {Header.AttachmentFileName}));
        return TConfirmSendResult::Failed;
    }
    const QString Bare = Address.trimmed();
    // An empty address is allowed and leads to an empty recipient; only a filled one has to pass
    // the check.
    if (!Bare.isEmpty() && !IsBareMailAddress(Bare)) {
        ShowSendError(Owner, GetLangText(QStringLiteral("Lic|MsgSendAddressErr"),
                                         QStringLiteral("\"%s1%\" ist nicht genau eine E-Mail-Adresse."),
                                         {Bare}));
        return TConfirmSendResult::Failed;
    }
    const QString Recipient = ConfirmRecipient(Header.ToName, Bare);

    bool NoDialog = MailType == 2;
    if (MailType == 0) {
        const TMsgResult Answer = AskSendConfirmation(Owner, Header, Recipient, AttachName);
        // Any answer other than Yes or No counts as cancelling.
        if (Answer != TMsgResult::Yes && Answer != TMsgResult::No)
            return TConfirmSendResult::Cancelled;
        // The question was whether to edit the message first, so No means sending without the
        // dialog.
        NoDialog = Answer == TMsgResult::No;
    }

    const QString Parent = MailTempParent(Options.UseAppPathForTemp);
    // The send folder is made only if its parent could be prepared; an empty path stands for the
    // failure of either step and leads to the same message.
    const QString Folder = EnsurePrivateFolder(Parent) ? CreateMailSendFolder(Parent) : QString();
    if (Folder.isEmpty()) {
        ShowTempError(Owner, Parent);
        return TConfirmSendResult::Failed;
    }
    // Joined without a separator, so the folder path has to end with one.
    const QString FileName = Folder + AttachName;
    if (!WritePrivateFile(FileName, LicenceFileText.toUtf8())) {
        QDir(Folder).removeRecursively();
        ShowSendError(Owner, GetLangText(QStringLiteral("Lic|MsgSendWriteErr"),
                                         QStringLiteral("Die Datei \"%s1%\" konnte nicht geschrieben werden!"),
                                         {FileName}));
        return TConfirmSendResult::Failed;
    }

    // Success is judged by this text alone: empty after the call means that the mail program took
    // the message.
    QString Error;
    SendMapiMail(FileName, Header.Subject, Header.Body, Error, NoDialog, Recipient);
    if (!Error.isEmpty()) {
        // The mail program did not take the file: nothing reads it any more.
        QDir(Folder).removeRecursively();
        ShowSendError(Owner, Error);
        return TConfirmSendResult::Failed;
    }
    // The mail program reads the file later: it goes at exit.
    RemoveMailSendFolderAtExit(Folder);
    return TConfirmSendResult::Sent;
}

// SettingsDir has to end with a separator, as the parts are simply joined.
QString ConfirmTemplatesDir(const QString& SettingsDir)
{
    return SettingsDir + QStringLiteral("Templates/Licenses/");
}

// The caption is the file name without its last four characters, which the pattern "*.txt" makes
// the extension: "Default.txt" is listed as "Default".
QList<TConfirmTemplateItem> ListConfirmTemplates(const QString& SettingsDir)
{
    const QString Dir = ConfirmTemplatesDir(SettingsDir);
    QStringList Names;
    ListFiles(Dir, QStringLiteral("*.txt"), Names);
    QList<TConfirmTemplateItem> Items;
    for (const QString& Name : std::as_const(Names))
        Items.append({Name.left(Name.size() - 4), Dir + Name});
    return Items;
}

// Where file names differ by case, several files can carry this caption. The exact spelling
// "Default.txt" wins wherever it stands in the list, otherwise the first match does; without a
// match the result is empty.
QString DefaultConfirmTemplateFile(const QString& SettingsDir)
{
    QString Found;
    for (const TConfirmTemplateItem& Item : ListConfirmTemplates(SettingsDir)) {
        if (Item.Caption.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
            continue;
        if (Item.FilePath.endsWith(QLatin1String("/Default.txt")))
            return Item.FilePath;
        if (Found.isEmpty())
            Found = Item.FilePath;
    }
    return Found;
}

namespace {

// Text that is not a whole number converts to 0 and so counts as not set. The range is checked on
// the 64-bit value, before the cast to int could cut off a large one.
std::optional<QDate> RecordDay(const QString& DayNumber)
{
    const qint64 Day = DayNumber.toLongLong();
    if (Day <= 0 || Day >= 2958466)   // not set, or beyond 9999-12-31
        return std::nullopt;
    return DayNumberToDate(int(Day));
}

} // namespace

// Collects the values for a template from the two records. Now is not set here, so the expander
// takes the current time. Both records have columns named "number" and "comment": the customer's
// go to Number and Comment, the licence's to LicNo and LicComment, so the two tables must not be
// merged.
TConfirmValues ConfirmValuesOfRecords(const TCustomerRecord& Customer, const TLicenseRecord& Licence)
{
    TConfirmValues V;
    SetConfirmProgramInfo(V);
    const std::pair<QString TConfirmValues::*, const char*> CustomerFields[] = {
        {&TConfirmValues::CustNo, "custno"},       {&TConfirmValues::RegName, "regname"},
        {&TConfirmValues::Name, "name"},           {&TConfirmValues::FirstName, "firstname"},
        {&TConfirmValues::MidName, "midname"},     {&TConfirmValues::Alias, "alias"},
        {&TConfirmValues::Prefix, "prefix"},       {&TConfirmValues::Suffix, "suffix"},
        {&TConfirmValues::Comment, "comment"},     {&TConfirmValues::Firm, "firm"},
        {&TConfirmValues::Dept, "dept"},           {&TConfirmValues::UstId, "ustid"},
        {&TConfirmValues::State, "state"},         {&TConfirmValues::Country, "country"},
        {&TConfirmValues::PostalCode, "postalcode"}, {&TConfirmValues::City, "city"},
        {&TConfirmValues::Street, "street"},       {&TConfirmValues::Number, "number"},
        {&TConfirmValues::Telephone, "telephone"}, {&TConfirmValues::Mobile, "mobile"},
        {&TConfirmValues::Fax, "fax"},             {&TConfirmValues::MiscPhone, "miscphone"},
        {&TConfirmValues::Website, "website"},     {&TConfirmValues::Email, "email"}};
    for (const auto& F : CustomerFields)
        V.*F.first = Customer.Value(F.second);
    V.BirthDate = RecordDay(Customer.Value("birthdate"));
    const std::pair<QString TConfirmValues::*, const char*> LicenceFields[] = {
        {&TConfirmValues::LicNo, "number"},         {&TConfirmValues::LicType, "type"},
        {&TConfirmValues::LicModel, "model"},       {&TConfirmValues::LicProduct, "product"},
        {&TConfirmValues::LicAddInfo, "addinfo"},   {&TConfirmValues::LicenseKey, "licensekey"},
        {&TConfirmValues::LicComment, "comment"}};
    for (const auto& F : LicenceFields)
        V.*F.first = Licence.Value(F.second);
    // An empty or non-numeric count becomes 0, and "%LICCOUNT%" then shows "0".
    V.LicCount = Licence.Value("count").toInt();
    const std::pair<std::optional<QDate> TConfirmValues::*, const char*> Dates[] = {
        {&TConfirmValues::RequestDate, "daterequest"}, {&TConfirmValues::IssueDate, "dateissue"},
        {&TConfirmValues::SentDate, "datesent"},       {&TConfirmValues::ValidFromDate, "datevalidfrom"},
        {&TConfirmValues::ValidToDate, "datevalidto"}};
    for (const auto& D : Dates)
        V.*D.first = RecordDay(Licence.Value(D.second));
    return V;
}
