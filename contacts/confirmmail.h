#pragma once
// Licence confirmations: filling a text template with the values of a
// customer and a licence, reading the header lines of the filled text, and
// handing the message with the licence file attached to the mail program.
//
// Templates are text files "*.txt" (extension in any case) in the settings
// folder + "Templates/Licenses/"; "Default.txt" (any case) is the default.
//
// Placeholders, replaced where they stand (names are case-sensitive):
//   %APPNAME% %APPVERSION%                 program name and version
//   %DATE% %TIME% %DATETIME%               now: short date, long time, both
//   %CUSTNO% %REGNAME% %NAME% %FIRSTNAME% %MIDNAME% %ALIAS% %PREFIX%
//   %SUFFIX% %COMMENT% %FIRM% %DEPT% %USTID% %STATE% %COUNTRY%
//   %POSTALCODE% %CITY% %STREET% %NUMBER% %TELEPHONE% %MOBILE% %FAX%
//   %MISCPHONE% %WEBSITE% %EMAIL%          customer fields (%EMAIL%: all lines)
//   %EMAIL:n%                              e-mail line n (from 1), trimmed;
//                                          nothing when there are fewer lines
//                                          or n is not a whole number >= 1
//   %LICNO% %LICTYPE% %LICMODEL% %LICPRODUCT% %LICADDINFO% %LICCOUNT%
//   %LICENSEKEY% %LICCOMMENT%              licence fields
//   %REQUESTDATE% %ISSUEDATE% %SENTDATE% %VALIDFROMDATE% %VALIDTODATE%
//   %BIRTHDATE%                            dates in the short date format,
//                                          empty when not set
//   %DATETIME:f% %REQUESTDATE:f% ... %BIRTHDATE:f%
//                                          the date (now for DATETIME) in the
//                                          date format f (core/dateformat.h);
//                                          nothing when the date is not set
// Escapes: "$%$" is a literal "%" that never begins or ends a placeholder;
// "%-" at the end of a line (before CR LF or LF) joins the line with the
// next one.
//
// The text is read once from left to right: a value put into the text is
// never looked at again, so customer data that happens to contain a
// placeholder stays as it is. A "%" that begins no placeholder, and a format
// form without its closing "%", stay in the text as they are.

#include "core/dateformat.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The values a template can use: the customer and licence dialogs fill it
// from their fields (values not saved yet included).
struct TConfirmValues {
    QString AppName;          // %APPNAME%
    QString AppVersion;       // %APPVERSION%
    // The current date and time; unset means the clock's.
    std::optional<TDateTime> Now;

    // Customer.
    QString CustNo, RegName, Name, FirstName, MidName, Alias, Prefix, Suffix, Comment;
    QString Firm, Dept, UstId;
    QString State;            // %STATE%: the country ("Land / Staat:")
    QString Country;          // %COUNTRY%: the province ("Bundesland:")
    QString PostalCode, City, Street, Number;
    QString Telephone, Mobile, Fax, MiscPhone, Website;
    QString Email;            // the whole e-mail field, one address a line
    std::optional<QDate> BirthDate;

    // Licence.
    QString LicNo, LicType, LicModel, LicProduct, LicAddInfo;
    int LicCount = 0;
    QString LicenseKey, LicComment;
    std::optional<QDate> RequestDate, IssueDate, SentDate, ValidFromDate, ValidToDate;
};

// The program's name and version as the templates show them.
void SetConfirmProgramInfo(TConfirmValues& Values);

struct TCustomerRecord;
struct TLicenseRecord;
// The values of a customer and a licence as their dialogs hold them (the
// program name and version set, the clock's time): day numbers of 0 are
// dates not set, memo texts keep their line breaks.
TConfirmValues ConfirmValuesOfRecords(const TCustomerRecord& Customer, const TLicenseRecord& Licence);

// The filled template, dates written with Formats (short date
// "ddddd", long time "tt").
QString ExpandConfirmTemplate(const QString& Template, const TConfirmValues& Values,
                              const TFormatSettings& Formats);
// The same with the user's date formats. Values is null when the customer or
// licence dialog is not open: the template is returned unchanged then.
QString ExpandConfirmTemplate(const QString& Template, const TConfirmValues* Values);

// The header lines of a filled confirmation: lines 1 to 5 (prefixes
// "ToName: ", "From: ", "Subject: ", "AttachmentFileName: ", compared
// without regard to case; the value is the rest of the line, trimmed; of two
// lines with the same prefix the upper one counts). The five lines are never
// part of the body, whatever they hold. Lines end with LF or CR LF; a line
// break at the very end of the text starts no further line.
struct TConfirmHeader {
    bool Valid = false;       // false: fewer than five lines, nothing to send
    QString ToName;
    QString From;
    QString Subject;
    QString AttachmentFileName;
    QString Body;             // the lines from the sixth on, joined with CR LF
};
TConfirmHeader ParseConfirmHeader(const QString& Text);

// The recipient text: "\"" + name + "\" <" + address + ">", the name without
// the characters " < > , CR LF and trimmed; the bare address when that
// leaves no name; empty when Address is empty.
QString ConfirmRecipient(const QString& ToName, const QString& Address);
// True for one bare address: not empty, without blanks, control characters
// and any of " < > , ; ( ) [ ] \ so that it cannot name a second recipient.
bool IsBareMailAddress(const QString& Address);
// The file name part of an AttachmentFileName value: what follows its last
// "/" or "\"; "" when that is "", "." or "..", or holds a character 0.
QString ConfirmAttachmentName(const QString& Value);

enum class TConfirmSendResult {
    NotSent,      // fewer than five lines: nothing happened
    Cancelled,    // the user cancelled the question
    Failed,       // an error was shown
    Sent          // handed to the mail program
};

struct TConfirmSendOptions {
    int MailType = 0;               // 0 ask, 1 with the composer, 2 directly; others read as 0
    bool UseAppPathForTemp = true;  // chooses the temporary folder (platform/mailtemp.h)
};
// The options stored in the settings.
TConfirmSendOptions ConfirmSendOptionsFromSettings();

// Sends the confirmation Text to Address with LicenceFileText (UTF-8) as
// the attachment named by the "AttachmentFileName: " line. Mail type 0 asks
// first (Yes: with the composer, No: without, Cancel: nothing is written).
// The file goes into a fresh private folder (platform/mailtemp.h) that is
// removed at exit; when the mail program reports an error it is removed at
// once. Messages are owned by Owner.
TConfirmSendResult SendConfirmMail(QWidget* Owner, const QString& Text, const QString& Address,
                                   const QString& LicenceFileText,
                                   const TConfirmSendOptions& Options);

// One entry of the template menu: the caption (the file name without
// ".txt") and the real path of the file.
struct TConfirmTemplateItem {
    QString Caption;
    QString FilePath;
};
// The folder of the templates: SettingsDir + "Templates/Licenses/"
// (SettingsDir ends with "/").
QString ConfirmTemplatesDir(const QString& SettingsDir);
// Every "*.txt" of the templates folder (extension in any case), sorted by
// name without regard to case.
QList<TConfirmTemplateItem> ListConfirmTemplates(const QString& SettingsDir);
// The path of the default template "Default.txt" (name in any case), "" when
// there is none.
QString DefaultConfirmTemplateFile(const QString& SettingsDir);
