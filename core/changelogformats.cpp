/*
 * Manages changelog formats as folders, each holding text templates and an options file.
 * EnsureChangelogFormats fills the formats directory when it does not exist yet, either by moving
 * templates out of the settings document or by writing built-in ones. The remaining functions
 * list, create, rename and delete format folders and read or write their parts. They build paths
 * through ChangelogFormatDir, which returns an empty string for an unusable name, so a name is
 * checked before the disk is touched. The state lives in the file system; nothing is cached
 * between calls.
 */
#include "core/changelogformats.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/settingskeys.h"
#include "core/xmldoc.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The templates of one format folder and where an older release kept them.
struct TOldFormat {
    const char* Folder;
    const char* HeaderKey;
    const char* EntryKey;
    const char* FooterKey;
    bool TakesIsoOption;   // UseISO88591 comes from the old option, else "0"
};

// The keys are paths into the settings document. ConvertOldChangelogTemplates walks this table
// twice, first to write the folders and then to delete the keys, so a row added here is both
// converted and removed.
const TOldFormat OldFormats[] = {
    {"Text", "Settings\\Changelog\\TemplateTextHeader", "Settings\\Changelog\\TemplateText",
     "Settings\\Changelog\\TemplateTextFooter", false},
    {"HTML", "Settings\\Changelog\\TemplateHTMLHeader", "Settings\\Changelog\\TemplateHTML",
     "Settings\\Changelog\\TemplateHTMLFooter", true},
    {"CHM", "Settings\\Changelog\\TemplateCHMHeader", "Settings\\Changelog\\TemplateCHM",
     "Settings\\Changelog\\TemplateCHMFooter", true},
};

const char* const AltDescriptionKey = "Settings\\Changelog\\AltDescription";
const char* const AltTitleKey = "Settings\\Changelog\\AltTitle";
const char* const EncodeIsoKey = "Settings\\Changelog\\EncodeTextISO88591";

// Writes a whole file atomically as UTF-8; a short write (a full disk)
// fails and leaves no file behind.
bool WriteWholeFile(const QString& FileName, const QString& Text)
{
    return WriteFileText(FileName, Text.toUtf8());
}

struct TFormatOptions {
    bool UseDescription;
    bool UseTitle;
    bool UseIso88591;   // an option of older releases, kept for reference only
};

// The options file of a new format folder.
bool WriteFormatOptions(const QString& FileName, const TFormatOptions& Options)
{
    // Load must succeed although the file does not exist yet in a new folder. The chain stops at
    // the first failure, so Save is reached only after all three values were set.
    TIniFile Ini(FileName);
    return Ini.Load() && Ini.WriteBool(QStringLiteral("AlternateData"), QStringLiteral("UseDescription"),
                                       Options.UseDescription) &&
           Ini.WriteBool(QStringLiteral("AlternateData"), QStringLiteral("UseTitle"), Options.UseTitle) &&
           Ini.WriteBool(QStringLiteral("DataFormat"), QStringLiteral("UseISO88591"), Options.UseIso88591) &&
           Ini.Save();
}

// FormatsDir must end with a slash, because the folder name is appended directly.
bool WriteFormat(const QString& FormatsDir, const QString& Folder, const QString& Header, const QString& Entry,
                 const QString& Footer, const TFormatOptions& Options)
{
    const QString Dir = FormatsDir + Folder + QLatin1Char('/');
    if (!QDir().mkpath(Dir))
        return false;
    bool Ok = WriteWholeFile(Dir + QStringLiteral("Header.txt"), Header);
    // The write stands before "&& Ok" so that it runs even after an earlier failure. If the header
    // fails, the entry, footer and options are still written, and the result is false.
    Ok = WriteWholeFile(Dir + QStringLiteral("Entry.txt"), Entry) && Ok;
    Ok = WriteWholeFile(Dir + QStringLiteral("Footer.txt"), Footer) && Ok;
    Ok = WriteFormatOptions(Dir + QStringLiteral("Settings.ini"), Options) && Ok;
    return Ok;
}

// A missing setting and an empty one both give an empty string, so callers cannot tell them apart.
QString DocText(const TXmlDoc& Doc, const char* Path)
{
    QString Value;
    if (!ReadSettingValue(Doc, QString::fromLatin1(Path), Value))
        return QString();
    return Value;
}

// A missing value and one that cannot be parsed both count as false.
bool DocBool(const TXmlDoc& Doc, const char* Path)
{
    QString Text;
    bool Value = false;
    if (!ReadSettingValue(Doc, QString::fromLatin1(Path), Text) || !ParseSettingBool(Text, Value))
        return false;
    return Value;
}

} // namespace

// SettingsDir must end with a slash; the result does too.
QString ChangelogFormatsDir(const QString& SettingsDir)
{
    return SettingsDir + QStringLiteral("Templates/Changelog/");
}

bool CreateDefaultChangelogFormats(const QString& FormatsDir)
{
    // Shared by both formats: alternate description and title on, the ISO option off.
    const TFormatOptions Ini{true, true, false};
    // Creates only the Text and HTML folders; CHM comes solely from a conversion. The language
    // file may replace each template, and the German or HTML text here is the fallback.
    // Placeholders such as %VERSION% are written to the files unexpanded.
    bool Ok = WriteFormat(
        FormatsDir, QStringLiteral("Text"),
        GetLangText(QStringLiteral("Main|DefCLogTemplateTextHeader"), QStringLiteral("Version %VERSION%:")),
        GetLangText(QStringLiteral("Main|DefCLogTemplateText"), QStringLiteral("  [%CT%] %CHANGELOG%")),
        GetLangText(QStringLiteral("Main|DefCLogTemplateTextFooter"), QStringLiteral("%r%%n%")), Ini);
    Ok = WriteFormat(FormatsDir, QStringLiteral("HTML"),
                     GetLangText(QStringLiteral("Main|DefCLogTemplateHTMLHeader"),
                                 QStringLiteral("<b>Version %VERSION%:</b><br>%r%%n%<blockquote><table border=0 "
                                                "cellspacing=0 cellpadding=2>")),
                     GetLangText(QStringLiteral("Main|DefCLogTemplateHTML"),
                                 QStringLiteral("<tr><td valign=top align=center id=code nowrap>[%CT%]</td>"
                                                "<td>%CHANGELOG%</td></tr>")),
                     GetLangText(QStringLiteral("Main|DefCLogTemplateHTMLFooter"),
                                 QStringLiteral("</table></blockquote>%r%%n%<br>%r%%n%")),
                     Ini) &&
         Ok;
    return Ok;
}

// The text entry template alone decides; a document holding only HTML or CHM templates counts as
// having none.
bool HasOldChangelogTemplates(const TXmlDoc& Doc)
{
    return !DocText(Doc, "Settings\\Changelog\\TemplateText").isEmpty();
}

bool ConvertOldChangelogTemplates(TXmlDoc& Doc, const QString& FormatsDir)
{
    // The three options apply to every converted folder, so they are read once, before any key is
    // deleted.
    const bool UseDescription = DocBool(Doc, AltDescriptionKey);
    const bool UseTitle = DocBool(Doc, AltTitleKey);
    const bool EncodeIso = DocBool(Doc, EncodeIsoKey);

    bool Ok = true;
    for (const TOldFormat& Format : OldFormats) {
        // The ISO flag needs both sides to be true: Text gets false even when the option is set,
        // while HTML and CHM take the option's value.
        Ok = WriteFormat(FormatsDir, QString::fromLatin1(Format.Folder), DocText(Doc, Format.HeaderKey),
                         DocText(Doc, Format.EntryKey), DocText(Doc, Format.FooterKey),
                         TFormatOptions{UseDescription, UseTitle, Format.TakesIsoOption && EncodeIso}) &&
             Ok;
    }
    // The keys are deleted only after every folder was written completely. On a failure Doc still
    // holds all the old templates, which would otherwise be lost.
    if (!Ok)
        return false;

    for (const TOldFormat& Format : OldFormats) {
        Doc.DeleteNode(QString::fromLatin1(Format.HeaderKey));
        Doc.DeleteNode(QString::fromLatin1(Format.EntryKey));
        Doc.DeleteNode(QString::fromLatin1(Format.FooterKey));
    }
    Doc.DeleteNode(QString::fromLatin1(AltDescriptionKey));
    Doc.DeleteNode(QString::fromLatin1(AltTitleKey));
    Doc.DeleteNode(QString::fromLatin1(EncodeIsoKey));
    return true;
}

bool EnsureChangelogFormats(TXmlDoc& Doc, const QString& SettingsDir)
{
    const QString FormatsDir = ChangelogFormatsDir(SettingsDir);
    // An existing directory is enough, even an empty one, so formats the user has deleted do not
    // come back.
    if (QFileInfo::exists(SettingsDir + QStringLiteral("Templates/Changelog")))
        return true;
    if (HasOldChangelogTemplates(Doc))
        return ConvertOldChangelogTemplates(Doc, FormatsDir);
    return CreateDefaultChangelogFormats(FormatsDir);
}

// ---------------------------------------------------------------------------
// Format folders: names, parts and options

namespace {

// The position is the part number taken by ChangelogPartFileName. IsFormatFile reads the same
// table, so a new part also becomes a file that deleting a format may remove.
const char* const PartFileNames[ChangelogPartCount] = {
    "PageHeader.txt", "Header.txt", "Entry.txt", "Footer.txt", "PageFooter.txt",
};

// Section names shared by reading and writing the options; they must match the ones
// WriteFormatOptions writes.
const QString AltSection = QStringLiteral("AlternateData");
const QString DataSection = QStringLiteral("DataFormat");

// The files a format folder may hold; anything else belongs to the user.
bool IsFormatFile(const QString& Name)
{
    for (const char* Part : PartFileNames)
        if (Name == QLatin1String(Part))
            return true;
    return Name == QLatin1String(ChangelogOptionsFileName) || Name == QLatin1String(ChangelogPreviewFileName);
}

// Whether a format other than Except exists with Name, letter case ignored.
bool OtherFormatNamed(const QString& FormatsDir, const QString& Name, const QString& Except)
{
    QDir Dir(FormatsDir);
    // Plain files and hidden entries are listed as well as folders, since any of them would occupy
    // the name.
    const QStringList Entries = Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& Entry : Entries) {
        // Except is compared exactly, so a format can be renamed by letter case alone: from "text"
        // to "Text", the entry "text" is skipped and does not count as a clash.
        if (!Except.isEmpty() && Entry == Except)
            continue;
        if (Entry.compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// The first entry is the fallback of ChangelogEncodingIndex and must stay "NONE". Names have to be
// in capitals, because the search converts its input to capitals before comparing.
const TChangelogEncoding ChangelogEncodings[ChangelogEncodingCount] = {
    {"NONE", "Settings|cbChangelogEncodingNone", "Keine"},
    {"HTMLSPCHARS", "Settings|cbChangelogEncodingHtmlSpChars", "Nur HTML-Steuerzeichen"},
    {"HTMLCHARS", "Settings|cbChangelogEncodingHtmlChars", "HTML Sonderzeichen"},
    {"HTMLUNICHARS", "Settings|cbChangelogEncodingHtmlUniChars", "HTML Sonderzeichen (Unicode)"},
    {"UTF8", "Settings|cbChangelogEncodingUTF8", "UTF-8"},
    {"UTF8HTMLSPCHARS", "Settings|cbChangelogEncodingUTF8HtmlSpChars", "UTF-8 und HTML-Steuerzeichen"},
};

QString ChangelogPartFileName(int Part)
{
    if (Part < 0 || Part >= ChangelogPartCount)
        return QString();
    return QString::fromLatin1(PartFileNames[Part]);
}

// Letter case is ignored, so "utf8" gives 4. An unknown or empty name gives 0, the entry without
// encoding.
int ChangelogEncodingIndex(const QString& Name)
{
    const QString Upper = Name.toUpper();
    for (int i = 0; i < ChangelogEncodingCount; ++i)
        if (Upper == QLatin1String(ChangelogEncodings[i].Name))
            return i;
    return 0;
}

TChangelogFormatOptions ReadChangelogFormatOptions(const QString& FormatDir)
{
    // The struct's own defaults are returned when the folder name is empty or the file cannot be
    // loaded. They also serve as the fallback for each flag below.
    TChangelogFormatOptions Options;
    if (FormatDir.isEmpty())
        return Options;
    TIniFile Ini(FormatDir + QLatin1String(ChangelogOptionsFileName));
    if (!Ini.Load())
        return Options;
    Options.UseDescription = Ini.ReadBool(AltSection, QStringLiteral("UseDescription"), Options.UseDescription);
    Options.UseTitle = Ini.ReadBool(AltSection, QStringLiteral("UseTitle"), Options.UseTitle);
    Ini.ReadString(DataSection, QStringLiteral("Encoding"), Options.Encoding);
    return Options;
}

bool WriteChangelogFormatOptions(const QString& FormatDir, const TChangelogFormatOptions& Options)
{
    if (FormatDir.isEmpty())
        return false;
    TIniFile Ini(FormatDir + QLatin1String(ChangelogOptionsFileName));
    // Any failing step ends the chain, so the file is saved only when loading and all three
    // changes succeeded.
    return Ini.Load() && Ini.WriteBool(AltSection, QStringLiteral("UseDescription"), Options.UseDescription) &&
           Ini.WriteBool(AltSection, QStringLiteral("UseTitle"), Options.UseTitle) &&
           Ini.WriteString(DataSection, QStringLiteral("Encoding"), Options.Encoding) && Ini.Save();
}

// An invalid part number gives an empty string, just as an empty file does.
QString ReadChangelogPart(const QString& FormatDir, int Part)
{
    const QString File = ChangelogPartFileName(Part);
    if (FormatDir.isEmpty() || File.isEmpty())
        return QString();
    return ReadFileText(FormatDir + File);
}

bool WriteChangelogPart(const QString& FormatDir, int Part, const QString& Text)
{
    // An invalid part number gives an empty file name; without the test below, the folder path
    // itself would be the write target.
    const QString File = ChangelogPartFileName(Part);
    if (FormatDir.isEmpty() || File.isEmpty())
        return false;
    return WriteFileText(FormatDir + File, Text.toUtf8());
}

// Keeps a name to a single folder level. "." and ".." or a slash of either kind could lead out of
// the formats directory, and control characters are refused as well; "v1.0" passes, "a/b" does
// not.
bool IsValidChangelogFormatName(const QString& Name)
{
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    for (const QChar c : Name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

// Accepts the directory with or without a final slash: "T/Changelog" and "HTML" give
// "T/Changelog/HTML/". The slash at the end lets callers append a file name directly.
QString ChangelogFormatDir(const QString& FormatsDir, const QString& Name)
{
    if (FormatsDir.isEmpty() || !IsValidChangelogFormatName(Name))
        return QString();
    const QString Base = FormatsDir.endsWith(QLatin1Char('/')) ? FormatsDir : FormatsDir + QLatin1Char('/');
    return Base + Name + QLatin1Char('/');
}

QStringList ListChangelogFormats(const QString& FormatsDir)
{
    QStringList Names;
    if (FormatsDir.isEmpty())
        return Names;
    QStringList Folders;
    ListSubDirs(FormatsDir, QStringLiteral("*"), Folders);
    // Folders whose names fail the check are left out, so each name returned also works with
    // ChangelogFormatDir.
    for (const QString& Name : Folders)
        if (IsValidChangelogFormatName(Name))
            Names.append(Name);
    return Names;
}

TChangelogFormatResult CreateChangelogFormat(const QString& FormatsDir, const QString& Name)
{
    const QString Dir = ChangelogFormatDir(FormatsDir, Name);
    if (Dir.isEmpty())
        return TChangelogFormatResult::InvalidName;
    // mkdir alone would allow "html" beside "HTML" on a file system that respects letter case;
    // this test refuses it.
    if (OtherFormatNamed(FormatsDir, Name, QString()))
        return TChangelogFormatResult::NameExists;
    // The formats directory is created first if needed, then the folder itself. mkdir fails if the
    // folder has appeared in the meantime.
    if (!QDir().mkpath(FormatsDir) || !QDir(FormatsDir).mkdir(Name))
        return TChangelogFormatResult::Failed;
    // A new format starts with both flags off and gets only the options file; part files appear
    // once WriteChangelogPart is called.
    TChangelogFormatOptions Options;
    Options.UseDescription = false;
    Options.UseTitle = false;
    if (!WriteChangelogFormatOptions(Dir, Options))
        return TChangelogFormatResult::Failed;
    return TChangelogFormatResult::Ok;
}

TChangelogFormatResult RenameChangelogFormat(const QString& FormatsDir, const QString& OldName,
                                             const QString& NewName)
{
    const QString OldDir = ChangelogFormatDir(FormatsDir, OldName);
    const QString NewDir = ChangelogFormatDir(FormatsDir, NewName);
    if (OldDir.isEmpty() || NewDir.isEmpty())
        return TChangelogFormatResult::InvalidName;
    // The final slash is cut off because a path ending in a slash would be resolved to a link's
    // target, and isSymLink could not see the link itself. A linked folder is reported as not
    // found.
    const QFileInfo Old(OldDir.chopped(1));
    if (!Old.isDir() || Old.isSymLink())
        return TChangelogFormatResult::NotFound;
    // Placed after the existence test, so renaming a missing format to its own name still gives
    // NotFound.
    if (OldName == NewName)
        return TChangelogFormatResult::Ok;
    if (OtherFormatNamed(FormatsDir, NewName, OldName))
        return TChangelogFormatResult::NameExists;
    if (!QDir(FormatsDir).rename(OldName, NewName))
        return TChangelogFormatResult::Failed;
    return TChangelogFormatResult::Ok;
}

TChangelogFormatResult DeleteChangelogFormat(const QString& FormatsDir, const QString& Name)
{
    const QString DirPath = ChangelogFormatDir(FormatsDir, Name);
    if (DirPath.isEmpty())
        return TChangelogFormatResult::InvalidName;
    const QFileInfo Info(DirPath.chopped(1));
    // Tested before isDir, which follows links: a link to a folder would otherwise pass as a
    // format, and a dangling one would be reported as not found.
    if (Info.isSymLink())
        return TChangelogFormatResult::ForeignFiles;
    if (!Info.isDir())
        return TChangelogFormatResult::NotFound;

    // Look first, delete afterwards: a folder that holds anything of the
    // user's stays complete.
    QDir Dir(DirPath);
    const QFileInfoList Entries =
        Dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& Entry : Entries) {
        // A known name is not enough. A subfolder called "Entry.txt" fails isFile, and a link to a
        // file passes isFile, so it needs the separate link test.
        if (!IsFormatFile(Entry.fileName()) || !Entry.isFile() || Entry.isSymLink())
            return TChangelogFormatResult::ForeignFiles;
    }
    bool Ok = true;
    // Removal goes on after a failure, and the result remembers it.
    for (const QFileInfo& Entry : Entries)
        Ok = Dir.remove(Entry.fileName()) && Ok;
    // rmdir removes only an empty folder, so a file added since the listing makes it fail and is
    // kept.
    if (!Ok || !QDir(FormatsDir).rmdir(Name))
        return TChangelogFormatResult::Failed;
    return TChangelogFormatResult::Ok;
}
