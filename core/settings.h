#pragma once
// The settings record of the program and the user settings file.
//
// All options live in one record, TSettings, of which there is exactly one
// global instance, Settings. LoadSettings fills it once at start from the
// XML document "Halvorn.ini" in the settings folder (UserSettingsDoc, held
// for the whole run); SaveSettings writes it back once when the main window
// closes. In between, every part of the program reads the record directly.
//
// Which element of the file stores which field, its kind, default and load
// rule is one table, core/settingskeys.h; load, save and the tests all walk
// that table. Only the truly special steps are written by hand here: the
// language (read first, so every later default is already translated), the
// name-format fallback to the key of older releases, the role-list
// migration and the creation of the changelog formats.
//
// Values read from the file are outside input: texts that look like SQL
// (sort orders, view filters, last searches) are kept here as plain data.
// The lists that use them validate them (whitelists, the filter grammar)
// and never execute them.

#include "platform/color.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QFont;
class TXmlDoc;

// Font style bits as stored in the style letters "B", "I", "U", "S".
enum TFontStyleFlag : int {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// A font as the settings file stores it: family name, size in points, style
// bits (TFontStyleFlag) and a COLORREF colour. The main window applies it to
// its controls (the notes' default font, the snippet code editor) and puts
// the controls' fonts back into the record before SaveSettings.
struct TFontSettings {
    QString Name = QStringLiteral("Courier New");
    int Size = 9;
    int Style = 0;
    TColor Color = 0;
};

QFont FontSettingsToQFont(const TFontSettings& Font);
// Name, size and style from Font; Color stays as it is.
void QFontToFontSettings(const QFont& Font, TFontSettings& Target);

// The main window's layout under "Appearance" that belongs to no option:
// the selected pages of the overview, project and snippet page controls
// (-1 = none), the width of the navigation tree and the height of the to-do
// info boxes. The main window applies these after LoadSettings and stores
// its current values here before SaveSettings.
struct TMainLayout {
    int LastPrjOvrTab = 0;
    int LastProjectTab = 0;
    int LastSourcesTab = 0;
    int NavBarWidth = 240;
    int InfoHeight = 32;
};

// List of a project's attached files.
struct TFiles {
    QString SortOrder = QStringLiteral("filename|category|description|id");
    QString ColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
    QStringList CategoryList;
};

// Persons of a project.
struct TPersRole {
    QString SortOrder = QStringLiteral(
        "persons.name,persons.firstname|persons.privemail|persrole.role|persrole.description|persrole.id");
    QString ColumnData = QStringLiteral("0=150|1=110|2=110|3=302|4=1|");
    QStringList RoleList;
};

// Versions of a project. A version row stores the index into StateList.
struct TVersion {
    QStringList StateList;
    QString SortOrder = QStringLiteral("version|publishtime|state|description|id");
    QString ColumnData = QStringLiteral("0=80|1=110|2=100|3=400|4=1|5=100");
    QString FilesSortOrder = QStringLiteral("filename|category|description|id");
    QString FilesColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
};

// To-do list of a project.
struct TToDo {
    QString StateUse = QStringLiteral("IT");
    // Indexed from 1: StateStrings[n] names the state stored as n - 1;
    // element 0 is unused.
    std::array<QString, 10> StateStrings;
    QString PriorityUse = QStringLiteral("IT");
    // Indexed from 1: PriorityStrings[n] names the priority stored as n - 1;
    // element 0 is unused.
    std::array<QString, 6> PriorityStrings;
    QString ChangeTypeUse = QStringLiteral("T");
    // Each entry: short code, a TAB, the text.
    QStringList ChangeTypeList;
    QStringList CategoryList;
    QStringList AssignedByList;
    QStringList AssignedToList;
    QString SortOrder = QStringLiteral(
        "state|priority|version|progress|type|category|idnumber|assignedby|assignedto|title|"
        "createtime|finishtime|id|private");
    QString ColumnData = QStringLiteral(
        "0=90|1=90|2=60|3=75|4=80|11=70|5=203|8=1|12=1|7=1|9=1|6=1|10=1|13=35|14=100");
    bool ShowDescAfterTitle = true;
    bool MarkErrors = true;
    bool MarkErrorsUseColor = false;
    TColor MarkErrorsColor = 128;
    bool AutoAssign = false;
    bool PriorityDoneToNorm = false;
    bool VersionDoneToCurrent = true;
    bool ProgressDoneTo100 = true;
    bool FinishedDateDoneToNow = true;
    bool DoneStriked = true;
    bool DoneItalic = false;
    bool DoneHideIcons = false;
    bool MarkDone = true;
    bool MarkDoneUseColor = false;
    TColor MarkDoneColor = -16777199;
    bool IgnoreStriked = false;
    bool IgnoreItalic = false;
    bool IgnoreHideIcons = false;
    bool MarkIgnore = true;
    bool MarkIgnoreUseColor = false;
    TColor MarkIgnoreColor = -16777199;
    bool PrivateStriked = false;
    bool PrivateItalic = false;
    QString IdTemplate = QStringLiteral("#00000000");
    bool IdPrefix = false;
    QString ViewFilter;
    QString DefAssignedTo;
    QString Filters;
    int DefFinishDays = 0;
    int WarnFinishDays = 0;
    int ShowNames = 2;
    bool AutoProgress = false;
    QString FilesSortOrder = QStringLiteral("filename|category|description|id");
    QString FilesColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
    bool UsePageView = false;
    int ItemsPerPage = 40;
};

// Changelog generation.
struct TChangelog {
    bool AutoCopy = false;
    QString DefaultFormat;
    QString RecentFormat;
    int RecentState = 8;
};

// Address book.
struct TPersons {
    QString SortOrder = QStringLiteral(
        "persons.name|persons.firstname|persons.midname|persons.alias|persons.privemail|persons.id");
    QString ColumnData = QStringLiteral("0=150|1=110|2=110|3=74|4=74|5=1|");
    QStringList PrefixList;
    QStringList SuffixList;
    QStringList StateList;
    QStringList CountryList;
    int LastSearchField = 0;
    QString LastSearchText = QStringLiteral("*");
    QStringList LastSearchList;
    QString LastSearch;   // for this run only, never stored
    QString RoleFilter;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    QString FilesSortOrder = QStringLiteral("filename|category|description|id");
    QString FilesColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
};

// To-dos of all projects.
struct TOvrToDo {
    QString SortOrder = QStringLiteral(
        "todo.state|todo.priority|projects.name|todo.version|todo.progress|todo.type|todo.category|"
        "todo.idnumber|todo.assignedby|todo.assignedto|todo.title|todo.createtime|todo.finishtime|"
        "projects.id|todo.id|todo.private");
    QString ColumnData = QStringLiteral(
        "0=90|1=90|12=125|2=60|3=75|4=80|5=160|11=1|8=1|7=1|9=1|6=1|10=1|13=1|14=1|15=35|16=100");
    QString ViewFilter;
    QString Filters;
    bool UsePageView = false;
    int ItemsPerPage = 40;
};

// Projects overview.
struct TOvrProjects {
    QString SortOrder = QStringLiteral(
        "projects.name|projects.title|projects.edition|projects.type|projects.version|"
        "projects.proglang|projects.id");
    QString ColumnData = QStringLiteral("0=200|2=200|3=100|4=100|5=80|1=1|6=125");
    QString ViewFilter;
    QString Filters;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    int LastSearchField = 0;
    QString LastSearchText = QStringLiteral("*");
    QStringList LastSearchList;
    QString LastSearch = QStringLiteral("*");
};

// Customers.
struct TCustomers {
    QString SortOrder = QStringLiteral(
        "customers.regname|customers.firm|customers.dept|customers.name|customers.firstname|"
        "customers.email|customers.id");
    QString ColumnData = QStringLiteral("0=150|1=150|2=150|3=150|4=125|5=74|6=1|");
    int LastSearchField = 0;
    QString LastSearchText = QStringLiteral("*");
    QStringList LastSearchList;
    QString LastSearch;
    int LicenseFilter = 0;
    int LastCustNoPlgIdx = -1;
    int LastRegDataPlgIdx = -1;
    bool NewAddLics = true;
    bool EditShowLics = true;
    bool UseNameForRegName = true;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    QString FilesSortOrder = QStringLiteral("filename|category|description|id");
    QString FilesColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
};

// Licences.
struct TLicenses {
    QString SortOrder = QStringLiteral("isinvalid|product|type|model|dateissue|datevalidto|id");
    QString ColumnData = QStringLiteral("0=72|3=140|1=120|2=90|4=75|5=75|6=1|");
    QStringList ProdList;
    QStringList TypeList;
    QStringList ModelList;
    QStringList AddInfoList;
    int LastLicNoPlgIdx = -1;
    int LastLicKeyPlgIdx = -1;
    int LastRegDataPlgIdx = -1;
    bool UseAppPathForTemp = true;
    int SendConfirmMailType = 0;
    int LicenseFilter = 0;
    int LastSearchField = 0;
    QString LastSearchText = QStringLiteral("*");
    QString FilesSortOrder = QStringLiteral("filename|category|description|id");
    QString FilesColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
};

// Snippet files and search histories.
struct TSnippets {
    QString FilesSortOrder = QStringLiteral("filename|category|description|id");
    QString FilesColumnData = QStringLiteral("0=150|1=110|2=412|3=1|");
    QStringList FindLastNameList;
    QStringList FindLastSourceList;
    QStringList FindLastDescriptionList;
    QStringList FindLastFullList;
};

// The settings record. The member initialisers are the built-in defaults of
// fields whose default is no language text; LoadSettings applies every
// default again for values missing from the file.
struct TSettings {
    // Path block, filled by the start-up code and never stored. Folder
    // fields use "/" and end with "/".
    QString ProgramDir;
    QString UserSettingsFile;
    QString SettingsDir;
    QString DatabaseDir;
    QString MainDbFile;
    QString SnippetsDir;
    QString SnippetsDbFile;
    QString ProgramVersion;
    QString MainDbVersion;
    QString SnippetsDbVersion;
    QString PluginsDir;

    bool MinOnClose = false;
    bool MinToSysTray = false;
    bool Minimized = false;
    int WindowState = 2;
    int FormTop = -1;
    int FormLeft = -1;
    int FormHeight = 400;
    int FormWidth = 600;
    bool DontStartMinimized = false;
    bool ShowGridLines = true;
    bool ListAutoSize = true;
    QString LastNavItem;

    TFiles Files;
    TPersRole PersRole;
    TVersion Version;
    TToDo ToDo;
    TChangelog Changelog;

    QStringList ProductTypeList;
    QStringList ProgrammingLanguageList;
    QStringList LanguageList;

    TPersons Persons;

    QString Structure;
    QString PathList;
    QString ListSearchText;   // for this run only, never stored
    bool NotesWordWrap = true;
    TFontSettings NotesFont;
    bool TextEditWordWrap = true;
    QString Language;
    QStringList PreDefInfoList;

    TOvrToDo OvrToDo;
    TOvrProjects OvrProjects;

    int ProjectLevelExpand = 2;
    int ListHeight = 3;
    bool WorktimeWarning = true;
    bool ListSortByUsage = true;

    TCustomers Customers;
    TLicenses Licenses;

    bool HideTopBar = false;
    int LastProdVerPlgIdx = -1;
    int NameFormat = 0;
    TColor InfoBackColor = 0x808080;   // clGray
    TColor InfoNameColor = 0xFFFFFF;   // clWhite
    TColor InfoDescColor = 0xF0FBFF;   // clCream
    bool SortFoldersOnTop = true;
    int SourceLevelExpand = 1;
    bool SrcWordWrap = true;
    QStringList AuthorList;
    QString DefSyntax = QStringLiteral("(None)");
    TFontSettings SrcFont;
    int SrcShowNames = 2;
    int SrcFindWindow = 0;

    TSnippets Snippets;

    // The main window's layout values under "Appearance" (see TMainLayout).
    TMainLayout Layout;
};

extern TSettings Settings;

// The user settings document, created by the main window (root "?xml")
// before start-up and freed when it is destroyed. LoadSettings creates it
// when it does not exist yet.
extern std::unique_ptr<TXmlDoc> UserSettingsDoc;

// Settings changes that the database upgrade of this start found due.
// The upgrade only sets the flags; the settings code carries them out:
//  - RoleList: the main database was older than 1.4.0.0, so the role list
//    still sits under "Settings\PersRole\CategoryList". LoadSettings moves it
//    to "Settings\PersRole\RoleList" before reading the list, then clears
//    the flag.
//  - PersonsSortOrder (1.5.2.0): bare column names of Persons.SortOrder get
//    their table name ("name" -> "persons.name", "*id" -> "*persons.id").
//  - RemoveFilenames (1.6.7.1): the column "filenames" leaves ToDo.SortOrder
//    and Version.SortOrder, "todo.filenames" leaves OvrToDo.SortOrder.
// The two sort-order rewrites are applied by the start-up code right after
// LoadSettings with ApplyPendingSortOrderRewrites.
struct TPendingSettingsMigrations {
    bool PersonsSortOrder = false;
    bool RemoveFilenames = false;
    bool RoleList = false;
};

extern TPendingSettingsMigrations PendingSettingsMigrations;

// The language file of the language Name: ProgramDir + "Language/" + Name +
// ".lng", else a *.lng file of that folder whose name matches without regard
// to case (the first by name). Empty when Name is empty or could lead out of
// the folder (a separator, "." or ".."); the path of a missing file is
// returned as it is (loading it then fails and the built-in texts stay).
QString LanguageFileOf(const QString& ProgramDir, const QString& Name);

// Loads Settings.UserSettingsFile into UserSettingsDoc and fills every option
// of Settings: the language first (its "Settings\Language", else
// "Settings\InstallLanguage" of ConfigDoc, the start-up configuration) with
// its language file from ProgramDir + "Language/", then every key of the
// catalogue with its default and load rule, the name-format fallback, the
// due role-list migration and, when SettingsDir + "Templates/Changelog" is
// missing, the changelog formats. Values that cannot be read take their
// defaults; a failing migration is skipped. Expects the path block to be
// filled. Returns true when loading completed.
bool LoadSettings(TXmlDoc& ConfigDoc);

// Writes every stored option of Settings into UserSettingsDoc, each key on
// its own, and saves the document atomically to Settings.UserSettingsFile
// (indent 2, line breaks). The main window first stores its tree layout
// (Structure, PathList), the selected navigation node (LastNavItem; left
// alone when nothing is selected), its window state and bounds and Layout
// in the record. Returns false when a key could not be written or the file
// could not be saved; no message is shown.
bool SaveSettings();

// The sort-order rewrites of the database upgrade (see
// TPendingSettingsMigrations) applied to S. The items are compared without
// regard to case; a leading "*" (descending) is kept.
void ApplySortOrderRewrites(TSettings& S, bool PersonsSortOrder, bool RemoveFilenames);
// Applies the rewrites that PendingSettingsMigrations records to Settings
// and clears those two flags.
void ApplyPendingSortOrderRewrites();

// Rewrites the items of a sort order ("a|*b|c"): an item found in From
// (compared without regard to case, ignoring a leading "*") becomes the
// entry of To at the same index with the "*" kept, or is removed when that
// entry is empty.
QString RewriteSortOrderItems(const QString& SortOrder, const QStringList& From, const QStringList& To);
