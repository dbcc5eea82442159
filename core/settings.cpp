#include "core/settings.h"

#include "core/changelogformats.h"
#include "core/language.h"
#include "core/settingskeys.h"
#include "core/xmldoc.h"
#include "platform/savefile.h"
#include "platform/waitcursor.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <exception>

// A language name is a file name without its extension; anything that could
// lead out of the language folder is refused.
static bool IsBareFileName(const QString& Name)
{
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(QChar(0));
}

QString LanguageFileOf(const QString& ProgramDir, const QString& Name)
{
    if (!IsBareFileName(Name))
        return QString();
    const QString Folder = ProgramDir + QStringLiteral("Language/");
    const QString Exact = Folder + Name + QStringLiteral(".lng");
    if (QFileInfo(Exact).isFile())
        return Exact;
    const QFileInfoList Files =
        QDir(Folder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& Info : Files) {
        if (Info.completeBaseName().compare(Name, Qt::CaseInsensitive) == 0 &&
            Info.suffix().compare(u"lng", Qt::CaseInsensitive) == 0)
            return Info.absoluteFilePath();
    }
    return Exact;
}

TSettings Settings;
std::unique_ptr<TXmlDoc> UserSettingsDoc;
TPendingSettingsMigrations PendingSettingsMigrations;

namespace {

const QString LanguageKey = QStringLiteral("Settings\\Language");
const QString InstallLanguageKey = QStringLiteral("Settings\\InstallLanguage");
const QString NameFormatKey = QStringLiteral("Settings\\NameFormat");
const QString OldNameFormatKey = QStringLiteral("Settings\\ToDo\\NameFormat");
const QString OldRoleListKey = QStringLiteral("Settings\\PersRole\\CategoryList");
const QString RoleListKey = QStringLiteral("Settings\\PersRole\\RoleList");

// The language comes first: every later default that is a language text is
// then already in the chosen language. A name without a file leaves the
// built-in German texts in force.
void LoadLanguage(const TXmlDoc& Doc, const TXmlDoc& ConfigDoc)
{
    QString Name;
    if (ReadSettingValue(Doc, LanguageKey, Name))
        Name = Name.trimmed();
    if (Name.isEmpty()) {
        QString Install;
        if (ReadSettingValue(ConfigDoc, InstallLanguageKey, Install))
            Name = Install.trimmed();
    }
    Settings.Language = Name;
    const QString File = LanguageFileOf(Settings.ProgramDir, Name);
    if (File.isEmpty()) {
        LangStrings.clear();
        return;
    }
    LoadLanguageFile(File);
}

int ReadIntegerOr(const TXmlDoc& Doc, const QString& Path, int Default)
{
    QString Text;
    int Value = Default;
    if (!ReadSettingValue(Doc, Path, Text) || !ParseSettingInteger(Text, Value))
        return Default;
    return Value;
}

// A negative name format means the file still has it under the key of
// older releases; that key is only read and stays in the file.
void LoadNameFormat(const TXmlDoc& Doc)
{
    int Value = ReadIntegerOr(Doc, NameFormatKey, -1);
    if (Value < 0)
        Value = ReadIntegerOr(Doc, OldNameFormatKey, -1);
    if (Value < 0 || Value > 2)
        Value = 0;
    Settings.NameFormat = Value;
}

// Older releases stored the role list under another name. Moved only when
// the old element exists, so a list already under the new name is never
// overwritten with nothing.
void MigrateRoleList(TXmlDoc& Doc)
{
    if (!PendingSettingsMigrations.RoleList)
        return;
    PendingSettingsMigrations.RoleList = false;
    QString OldList;
    if (!ReadSettingValue(Doc, OldRoleListKey, OldList))
        return;
    if (WriteSettingValue(Doc, RoleListKey, OldList))
        Doc.DeleteNode(OldRoleListKey);
}

} // namespace

QFont FontSettingsToQFont(const TFontSettings& Font)
{
    QFont Result(Font.Name);
    if (Font.Size > 0)
        Result.setPointSize(Font.Size);
    Result.setBold(Font.Style & fsBold);
    Result.setItalic(Font.Style & fsItalic);
    Result.setUnderline(Font.Style & fsUnderline);
    Result.setStrikeOut(Font.Style & fsStrikeOut);
    return Result;
}

void QFontToFontSettings(const QFont& Font, TFontSettings& Target)
{
    Target.Name = Font.family();
    if (Font.pointSize() > 0)
        Target.Size = Font.pointSize();
    int Style = 0;
    if (Font.bold())
        Style |= fsBold;
    if (Font.italic())
        Style |= fsItalic;
    if (Font.underline())
        Style |= fsUnderline;
    if (Font.strikeOut())
        Style |= fsStrikeOut;
    Target.Style = Style;
}

// A settings file that exists but gave nothing readable (a read error, or a
// file that is no settings document at all) would be replaced by the
// defaults at the next save. Its content is kept beside it first, as
// "Halvorn.ini.bak", so nothing the user had is lost.
static void KeepUnreadableSettingsFile(const TXmlDoc& Doc, bool Loaded)
{
    const QFileInfo Info(Settings.UserSettingsFile);
    if (Settings.UserSettingsFile.isEmpty() || !Info.isFile() || Info.size() == 0)
        return;
    if (Loaded && (Doc.FindNode(QStringLiteral("Settings")) || Doc.FindNode(QStringLiteral("Appearance"))))
        return;
    const QString Backup = Settings.UserSettingsFile + QStringLiteral(".bak");
    QFile::remove(Backup);
    QFile::copy(Settings.UserSettingsFile, Backup);
}

bool LoadSettings(TXmlDoc& ConfigDoc)
{
    TWaitCursor Hourglass;
    if (!UserSettingsDoc)
        UserSettingsDoc = std::make_unique<TXmlDoc>();
    TXmlDoc& Doc = *UserSettingsDoc;

    // A missing or empty file leaves the document empty: every value then
    // takes its default.
    const bool Loaded = Doc.LoadFromFile(Settings.UserSettingsFile);
    KeepUnreadableSettingsFile(Doc, Loaded);

    try {
        LoadLanguage(Doc, ConfigDoc);
    } catch (const std::exception&) {
        LangStrings.clear();
    }

    try {
        MigrateRoleList(Doc);
    } catch (const std::exception&) {
    }

    // Each value on its own: one that cannot be read takes its default and
    // the next one is read.
    for (const TSettingKey& Key : SettingKeys()) {
        if (Key.LoadedByHand)
            continue;
        try {
            LoadSettingKey(Doc, Key, Settings);
        } catch (const std::exception&) {
            SetSettingKeyDefault(Key, Settings);
        }
    }

    LoadNameFormat(Doc);

    if (!Settings.SettingsDir.isEmpty()) {
        try {
            EnsureChangelogFormats(Doc, Settings.SettingsDir);
        } catch (const std::exception&) {
        }
    }
    return true;
}

bool SaveSettings()
{
    TWaitCursor Hourglass;
    if (!UserSettingsDoc)
        UserSettingsDoc = std::make_unique<TXmlDoc>();
    TXmlDoc& Doc = *UserSettingsDoc;

    // Each key on its own, so one element that does not fit never keeps the
    // others from being written.
    bool AllWritten = true;
    for (const TSettingKey& Key : SettingKeys())
        AllWritten = SaveSettingKey(Doc, Key, Settings) && AllWritten;

    bool Saved = false;
    if (!Settings.UserSettingsFile.isEmpty()) {
        try {
            // Saved at every exit and settings change: a file that holds
            // these very bytes already is not written again.
            Saved = SaveFileAtomicallyIfChanged(Settings.UserSettingsFile, Doc.SaveToBytes(2, true));
        } catch (const std::exception&) {
            Saved = false;
        }
    }
    return Saved && AllWritten;
}

QString RewriteSortOrderItems(const QString& SortOrder, const QStringList& From, const QStringList& To)
{
    QStringList Result;
    const QStringList Items = SortOrder.split(u'|');
    for (const QString& Item : Items) {
        const bool Descending = Item.startsWith(u'*');
        const QString Bare = Descending ? Item.mid(1) : Item;
        qsizetype Index = -1;
        for (qsizetype i = 0; i < From.size(); ++i) {
            if (Bare.compare(From[i], Qt::CaseInsensitive) == 0) {
                Index = i;
                break;
            }
        }
        if (Index < 0) {
            Result.append(Item);
            continue;
        }
        const QString New = Index < To.size() ? To[Index] : QString();
        if (New.isEmpty())
            continue;
        Result.append(Descending ? QStringLiteral("*") + New : New);
    }
    return Result.join(u'|');
}

void ApplySortOrderRewrites(TSettings& S, bool PersonsSortOrder, bool RemoveFilenames)
{
    if (PersonsSortOrder) {
        static const QStringList Bare = {QStringLiteral("name"),  QStringLiteral("firstname"),
                                         QStringLiteral("midname"), QStringLiteral("alias"),
                                         QStringLiteral("privemail"), QStringLiteral("id")};
        QStringList Qualified;
        for (const QString& Column : Bare)
            Qualified.append(QStringLiteral("persons.") + Column);
        S.Persons.SortOrder = RewriteSortOrderItems(S.Persons.SortOrder, Bare, Qualified);
    }
    if (RemoveFilenames) {
        const QStringList Filenames = {QStringLiteral("filenames")};
        const QStringList Removed = {QString()};
        S.ToDo.SortOrder = RewriteSortOrderItems(S.ToDo.SortOrder, Filenames, Removed);
        S.Version.SortOrder = RewriteSortOrderItems(S.Version.SortOrder, Filenames, Removed);
        S.OvrToDo.SortOrder =
            RewriteSortOrderItems(S.OvrToDo.SortOrder, {QStringLiteral("todo.filenames")}, Removed);
    }
}

void ApplyPendingSortOrderRewrites()
{
    ApplySortOrderRewrites(Settings, PendingSettingsMigrations.PersonsSortOrder,
                           PendingSettingsMigrations.RemoveFilenames);
    PendingSettingsMigrations.PersonsSortOrder = false;
    PendingSettingsMigrations.RemoveFilenames = false;
}
