#pragma once
// The changelog output formats that the settings create: a new installation
// gets the formats "Text" and "HTML" with their default templates, and the
// templates that older releases kept in the user settings file are moved
// into the format folders "Text", "HTML" and "CHM".
//
// A format is a folder below SettingsDir + "Templates/Changelog/" named after
// the format. It holds the templates "PageHeader.txt", "Header.txt",
// "Entry.txt", "Footer.txt" and "PageFooter.txt" and the options file
// "Settings.ini" ([AlternateData] UseDescription, UseTitle; [DataFormat]
// Encoding). A missing template reads as the empty text.

#include <QString>
#include <QStringList>

class TXmlDoc;

// SettingsDir + "Templates/Changelog/" (SettingsDir ends with "/").
QString ChangelogFormatsDir(const QString& SettingsDir);

// Creates the folders "Text" and "HTML" in FormatsDir with their header,
// entry and footer templates (language texts with built-in defaults) and a
// "Settings.ini" that turns both alternatives on. False when a folder or a
// file could not be written.
bool CreateDefaultChangelogFormats(const QString& FormatsDir);

// Writes the templates of an older release, read from Doc, into the format
// folders "Text", "HTML" and "CHM" in FormatsDir, with a "Settings.ini" from
// the old alternative-data options. Only when every file was written are the
// old keys deleted from Doc, so nothing is lost when a write fails. False
// when something could not be written.
bool ConvertOldChangelogTemplates(TXmlDoc& Doc, const QString& FormatsDir);

// True when Doc still holds the templates of an older release (a non-empty
// "Settings\Changelog\TemplateText").
bool HasOldChangelogTemplates(const TXmlDoc& Doc);

// When the folder SettingsDir + "Templates/Changelog" does not exist: converts
// the old templates of Doc when there are any, else creates the default
// formats. Does nothing while the folder exists (also when it is empty).
// False when creating or converting failed part-way.
bool EnsureChangelogFormats(TXmlDoc& Doc, const QString& SettingsDir);

// ---------------------------------------------------------------------------
// Format folders: names, parts and options

// The five text parts of a format, in the order the settings page shows them.
enum TChangelogPart : int {
    clpPageHeader = 0,
    clpHeader = 1,
    clpEntry = 2,
    clpFooter = 3,
    clpPageFooter = 4,
};
inline constexpr int ChangelogPartCount = 5;
// The longest text the page lets the user type into one part.
inline constexpr int MaxChangelogPartLength = 4096;

// "PageHeader.txt", "Header.txt", "Entry.txt", "Footer.txt", "PageFooter.txt".
QString ChangelogPartFileName(int Part);

// The options file and the preview page of a format folder.
inline constexpr const char* ChangelogOptionsFileName = "Settings.ini";
inline constexpr const char* ChangelogPreviewFileName = "changelog.html";

// The encodings of inserted values in the order of the page's list: stored
// name, language key and default caption.
struct TChangelogEncoding {
    const char* Name;
    const char* LangKey;
    const char* Caption;
};
inline constexpr int ChangelogEncodingCount = 6;
extern const TChangelogEncoding ChangelogEncodings[ChangelogEncodingCount];
// The list index of a stored name compared in upper case; 0 ("NONE") for a
// name not in the list.
int ChangelogEncodingIndex(const QString& Name);

// The options of a format folder ("Settings.ini"). A value missing from the
// file takes the default given here, on the settings page and in changelog
// generation alike: both alternatives on, no encoding. Booleans are read
// as the INI helper reads them (on for a value starting with "1").
struct TChangelogFormatOptions {
    bool UseDescription = true;
    bool UseTitle = true;
    QString Encoding = QStringLiteral("NONE");

    bool operator==(const TChangelogFormatOptions&) const = default;
};

// Reads the options of the folder FormatDir (ending with "/"). A missing or
// unreadable file gives the defaults.
TChangelogFormatOptions ReadChangelogFormatOptions(const QString& FormatDir);
// Writes [AlternateData] UseDescription, UseTitle and [DataFormat] Encoding;
// other lines of the file stay. False when the file could not be written.
bool WriteChangelogFormatOptions(const QString& FormatDir, const TChangelogFormatOptions& Options);

// The text of one part as stored (UTF-8 when valid, otherwise
// Windows-1252; line breaks as in the file). A missing file reads as empty.
QString ReadChangelogPart(const QString& FormatDir, int Part);
// Writes one part as UTF-8, atomically; an empty text gives an empty file.
bool WriteChangelogPart(const QString& FormatDir, int Part, const QString& Text);

// Whether Name can name a format folder inside the formats folder: not
// empty, not "." or "..", and without "/", "\", NUL or another control
// character.
bool IsValidChangelogFormatName(const QString& Name);

// FormatsDir + Name + "/", or empty when Name is no valid format name.
// Every path built from a format name (typed by the user, stored in the
// settings, chosen in a list) goes through here.
QString ChangelogFormatDir(const QString& FormatsDir, const QString& Name);

// The formats: the names of the sub-folders of FormatsDir that are valid
// format names, sorted by name without regard to case.
QStringList ListChangelogFormats(const QString& FormatsDir);

// Results of the format operations.
enum class TChangelogFormatResult {
    Ok,
    InvalidName,     // the name is no valid format name
    NameExists,      // another format (letter case ignored) or file has that name
    NotFound,        // the format to rename or delete does not exist
    ForeignFiles,    // the folder holds files that do not belong to a format
    Failed,          // the file system refused
};

// Creates the folder of a new format (and FormatsDir when missing) with an
// options file that turns both alternatives off, so the new format starts
// with both boxes unchecked and no encoding. Its text parts are written at
// the first save. A name that exists already, in any letter case, is
// refused.
TChangelogFormatResult CreateChangelogFormat(const QString& FormatsDir, const QString& Name);

// Renames the folder OldName to NewName. NewName must not name another
// format in any letter case; a rename that changes only the letter case is
// carried out. Equal names succeed without a change.
TChangelogFormatResult RenameChangelogFormat(const QString& FormatsDir, const QString& OldName,
                                             const QString& NewName);

// Deletes a format: its five parts, "Settings.ini" and "changelog.html",
// then the folder. When the folder holds anything else (or is a symbolic
// link), nothing at all is deleted and the result is ForeignFiles.
TChangelogFormatResult DeleteChangelogFormat(const QString& FormatsDir, const QString& Name);
