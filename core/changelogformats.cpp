#include "core/changelogformats.h"

#include "core/language.h"
#include "core/settingskeys.h"
#include "core/xmldoc.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The templates of one format folder and where an older release kept them.
struct TOldFormat {
    const char* Folder;
    const char* HeaderKey;
    const char* EntryKey;
    const char* FooterKey;
    bool TakesIsoOption;   // UseISO88591 comes from the old option, else "0"
};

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

// Writes a whole file atomically as UTF-8.
bool WriteWholeFile(const QString& FileName, const QString& Text)
{
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        return false;
    const QByteArray Data = Text.toUtf8();
    if (File.write(Data) != Data.size()) {
        File.cancelWriting();
        return false;
    }
    return File.commit();
}

struct TFormatOptions {
    bool UseDescription;
    bool UseTitle;
    bool UseIso88591;   // an option of older releases, kept for reference only
};

// The options file of a new format folder.
bool WriteFormatOptions(const QString& FileName, const TFormatOptions& Options)
{
    TIniFile Ini(FileName);
    return Ini.Load() && Ini.WriteBool(QStringLiteral("AlternateData"), QStringLiteral("UseDescription"),
                                       Options.UseDescription) &&
           Ini.WriteBool(QStringLiteral("AlternateData"), QStringLiteral("UseTitle"), Options.UseTitle) &&
           Ini.WriteBool(QStringLiteral("DataFormat"), QStringLiteral("UseISO88591"), Options.UseIso88591) &&
           Ini.Save();
}

bool WriteFormat(const QString& FormatsDir, const QString& Folder, const QString& Header, const QString& Entry,
                 const QString& Footer, const TFormatOptions& Options)
{
    const QString Dir = FormatsDir + Folder + QLatin1Char('/');
    if (!QDir().mkpath(Dir))
        return false;
    bool Ok = WriteWholeFile(Dir + QStringLiteral("Header.txt"), Header);
    Ok = WriteWholeFile(Dir + QStringLiteral("Entry.txt"), Entry) && Ok;
    Ok = WriteWholeFile(Dir + QStringLiteral("Footer.txt"), Footer) && Ok;
    Ok = WriteFormatOptions(Dir + QStringLiteral("Settings.ini"), Options) && Ok;
    return Ok;
}

QString DocText(const TXmlDoc& Doc, const char* Path)
{
    QString Value;
    if (!ReadSettingValue(Doc, QString::fromLatin1(Path), Value))
        return QString();
    return Value;
}

bool DocBool(const TXmlDoc& Doc, const char* Path)
{
    QString Text;
    bool Value = false;
    if (!ReadSettingValue(Doc, QString::fromLatin1(Path), Text) || !ParseSettingBool(Text, Value))
        return false;
    return Value;
}

} // namespace

QString ChangelogFormatsDir(const QString& SettingsDir)
{
    return SettingsDir + QStringLiteral("Templates/Changelog/");
}

bool CreateDefaultChangelogFormats(const QString& FormatsDir)
{
    const TFormatOptions Ini{true, true, false};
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

bool HasOldChangelogTemplates(const TXmlDoc& Doc)
{
    return !DocText(Doc, "Settings\\Changelog\\TemplateText").isEmpty();
}

bool ConvertOldChangelogTemplates(TXmlDoc& Doc, const QString& FormatsDir)
{
    const bool UseDescription = DocBool(Doc, AltDescriptionKey);
    const bool UseTitle = DocBool(Doc, AltTitleKey);
    const bool EncodeIso = DocBool(Doc, EncodeIsoKey);

    bool Ok = true;
    for (const TOldFormat& Format : OldFormats) {
        Ok = WriteFormat(FormatsDir, QString::fromLatin1(Format.Folder), DocText(Doc, Format.HeaderKey),
                         DocText(Doc, Format.EntryKey), DocText(Doc, Format.FooterKey),
                         TFormatOptions{UseDescription, UseTitle, Format.TakesIsoOption && EncodeIso}) &&
             Ok;
    }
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
    if (QFileInfo::exists(SettingsDir + QStringLiteral("Templates/Changelog")))
        return true;
    if (HasOldChangelogTemplates(Doc))
        return ConvertOldChangelogTemplates(Doc, FormatsDir);
    return CreateDefaultChangelogFormats(FormatsDir);
}
