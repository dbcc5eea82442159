/*
 * Maps every stored option of TSettings to an element of the settings XML document and converts
 * between the two. Each row of one static table holds a path, a kind, a field accessor, a default
 * and an optional range. Loading reads the element's text, parses it by kind, applies the range
 * and writes through the accessor, and an absent element takes the default. Saving runs the other
 * way, from field to text to element, creating missing elements on the path. List and name
 * defaults are language texts looked up at the moment they are needed, so the language has to be
 * loaded before any default is applied. Resetting the lists uses a second, smaller table whose
 * entries partly differ from the load defaults.
 */
#include "core/settingskeys.h"

#include "core/language.h"
#include "core/xmldoc.h"
#include "platform/color.h"

#include <exception>
#include <vector>

namespace {

using TFieldFn = TSettingField (*)(TSettings&);

// A row accessor: the address of one field of the record.
#define FIELD(member) [](TSettings& S) -> TSettingField { return &S.member; }

// Def is kept as a pointer, not copied, so it has to be a string literal or other text that lives
// as long as the table.
TSettingKey TextKey(const char* Path, TFieldFn Field, const char* Def = "")
{
    TSettingKey K{Path, TSettingKind::Text, Field};
    K.DefText = Def;
    return K;
}

// The trimming happens in AssignKey while loading; on saving, the field is written as it stands.
TSettingKey TrimmedKey(const char* Path, TFieldFn Field)
{
    TSettingKey K{Path, TSettingKind::TrimmedText, Field};
    K.DefText = "";
    return K;
}

// Only the language key and the German text are stored here. SettingKeyDefaultText looks the text
// up when a default is asked for, so the table may be built before a language is loaded.
TSettingKey LangTextKey(const char* Path, TFieldFn Field, const char* LangKey, const char* Def)
{
    TSettingKey K{Path, TSettingKind::Text, Field};
    K.DefText = Def;
    K.DefLangKey = LangKey;
    return K;
}

// A to-do state or priority name: the language text of its entry.
TSettingKey NameKey(const char* Path, TFieldFn Field, const TListDefault& Default)
{
    return LangTextKey(Path, Field, Default.LangKey, Default.Text);
}

// The default travels as 1 or 0 in DefInt, the member the numeric kinds use too; AssignKey turns
// it back with a comparison against 0.
TSettingKey BoolKey(const char* Path, TFieldFn Field, bool Def)
{
    TSettingKey K{Path, TSettingKind::Bool, Field};
    K.DefInt = Def ? 1 : 0;
    return K;
}

// Sets no range, so any 32-bit number from the file is accepted. The two range helpers below start
// from this key and add their limits.
TSettingKey IntKey(const char* Path, TFieldFn Field, int Def)
{
    TSettingKey K{Path, TSettingKind::Integer, Field};
    K.DefInt = Def;
    return K;
}

// A value outside Min..Max becomes Fallback.
TSettingKey IntFallbackKey(const char* Path, TFieldFn Field, int Def, int Min, int Max, int Fallback)
{
    // Fallback is separate from Def: Def serves a missing or unreadable element, Fallback a
    // readable number outside the limits. With 0..9 and fallback 8, as for RecentState, a stored
    // 12 becomes 8 while 9 stays.
    TSettingKey K = IntKey(Path, Field, Def);
    K.Range = TSettingRange::Fallback;
    K.Min = Min;
    K.Max = Max;
    K.Fallback = Fallback;
    return K;
}

// A value outside Min..Max becomes the nearest bound.
TSettingKey IntClampKey(const char* Path, TFieldFn Field, int Def, int Min, int Max)
{
    // Suits amounts where the nearest limit still reflects the wish of the user: with 0..9999, as
    // for DefFinishDays, a stored 20000 becomes 9999 and -5 becomes 0.
    TSettingKey K = IntKey(Path, Field, Def);
    K.Range = TSettingRange::Clamp;
    K.Min = Min;
    K.Max = Max;
    return K;
}

// Entries per page of a paged list. A count below 1 would divide by zero
// where the pages are counted; a count above 999 is no page any more.
TSettingKey ItemsPerPageKey(const char* Path, TFieldFn Field)
{
    // Both limits are inclusive: 1 and 999 are kept, while 0 and 1000 both become 40.
    return IntFallbackKey(Path, Field, 40, 1, 999, 40);
}

// Window and control sizes in pixels: negative or beyond the 16-bit
// coordinate space of the window system is taken as damage, not as a size.
TSettingKey SizeKey(const char* Path, TFieldFn Field, int Def, int Min)
{
    // Min separates sizes that may be zero from those that may not: a stored NavBarWidth of 0 is
    // kept, but a FormHeight of 0 is below its minimum of 1 and becomes 400.
    return IntFallbackKey(Path, Field, Def, Min, 32767, Def);
}

// Read and written as a plain number. A colour name in such an element does not parse as an
// integer, so the default is used.
TSettingKey IntColorKey(const char* Path, TFieldFn Field, TColor Def)
{
    TSettingKey K{Path, TSettingKind::IntColor, Field};
    K.DefInt = Def;
    return K;
}

// Reads a colour name or a number through ParseSettingColor and is written with ColorToString,
// unlike the purely numeric colour kind above.
TSettingKey NamedColorKey(const char* Path, TFieldFn Field, TColor Def)
{
    TSettingKey K{Path, TSettingKind::NamedColor, Field};
    K.DefInt = Def;
    return K;
}

// Defaults is a view of one of the static arrays below, not a copy, so a temporary array must not
// be passed. NumberedKey is the stem of further language texts appended to the defaults; null
// means there are none.
TSettingKey ListKey(const char* Path, TFieldFn Field, std::span<const TListDefault> Defaults = {},
                    const char* NumberedKey = nullptr)
{
    TSettingKey K{Path, TSettingKind::List, Field};
    K.ListDefaults = Defaults;
    K.NumberedKey = NumberedKey;
    return K;
}

// Carries no defaults, so an empty history stays empty. AssignKey shortens a loaded history to
// SettingsHistoryMax entries.
TSettingKey HistoryKey(const char* Path, TFieldFn Field)
{
    return TSettingKey{Path, TSettingKind::HistoryList, Field};
}

// Sets no default of its own: for a missing element AssignKey takes the initial DefInt of the key.
TSettingKey StyleKey(const char* Path, TFieldFn Field)
{
    return TSettingKey{Path, TSettingKind::FontStyle, Field};
}

// The flag makes the loop in LoadSettings skip the key because its field is filled by a separate
// step there. SaveSettings does not look at the flag, so the key is still written like the others.
TSettingKey ByHand(TSettingKey K)
{
    K.LoadedByHand = true;
    return K;
}

// List defaults given to an empty list when loading.
const TListDefault FilesCategoryDefaults[] = {
    {"Main|DefCatHelp", "Hilfe / Readme"},
    {"Main|DefCatScreenshot", "Screenshot"},
    {"Main|DefCatMiscGraphic", "Sonstige Grafik"},
    {"Main|DefCatMiscFile", "Sonstige Datei"},
};
// Used both for loading and for the reset, so a change here affects both.
const TListDefault RoleDefaults[] = {
    {"Main|DefPersRoleBetaTester", "Beta-Tester"},
    {"Main|DefPersRoleGraphic", "Grafiker"},
    {"Main|DefPersRoleProgrammer", "Programmierer"},
    {"Main|DefPersRoleTranslator", "Übersetzer"},
    {"Main|DefPersRoleMisc", "Sonstige"},
};
// The order matters: a version row stores an index into this list, so index 0 means the first
// entry, "Veröffentlicht". Inserting or moving an entry would change what stored versions show
// wherever the defaults are in use.
const TListDefault VersionStateDefaults[] = {
    {"Main|DefVerStatePublished", "Veröffentlicht"},
    {"Main|DefVerStateReady", "Fertig"},
    {"Main|DefVerStateTranslating", "Übersetzung"},
    {"Main|DefVerStateBeta", "Beta-Test"},
    {"Main|DefVerStateAlpha", "Alpha-Test"},
    {"Main|DefVerStateDevelop", "Entwicklung"},
    {"Main|DefVerStatePlanning", "Planung"},
};
// Each entry is the short code, a TAB and the text.
const TListDefault ChangeTypeDefaults[] = {
    {"Main|DefToDoChangeTypeAdded", "+\tHinzugefügt"},
    {"Main|DefToDoChangeTypeChanged", "*\tGeändert"},
    {"Main|DefToDoChangeTypeRemoved", "*\tEntfernt"},
    {"Main|DefToDoChangeTypeError", "-\tFehler"},
    {"Main|DefToDoChangeTypeInfo", "i\tInformation"},
    {"Main|DefToDoChangeTypeWarn", "!\tHinweis"},
};
const TListDefault ProductTypeDefaults[] = {
    {"Main|DefProdTypeFreeware", "Freeware"},
    {"Main|DefProdTypeOpenSource", "Open-Source"},
    {"Main|DefProdTypeShareware", "Shareware"},
    {"Main|DefProdTypeFull", "Vollversion"},
    {"Main|DefProdTypeWebsite", "Webseite"},
};
// A null language key makes ListEntryText use the text as it is, without a language lookup; these
// names are the same in every language.
const TListDefault ProgLangLoadDefaults[] = {
    {nullptr, "C / C++ / C#"},
    {nullptr, "Delphi / Pascal"},
    {nullptr, "Java"},
    {nullptr, "Perl"},
    {nullptr, "PHP"},
    {nullptr, "Visual Basic"},
};
const TListDefault LanguageDefaults[] = {
    {"Main|DefLangDE", "Deutsch"},
    {"Main|DefLangEN", "Englisch"},
    {"Main|DefLangFR", "Französisch"},
    {"Main|DefLangNL", "Holländisch"},
    {"Main|DefLangIT", "Italiensich"},
    {"Main|DefLangPL", "Polnisch"},
    {"Main|DefLangBR", "Portugiesisch"},
    {"Main|DefLangRU", "Russisch"},
    {"Main|DefLangSK", "Slowakisch"},
    {"Main|DefLangHU", "Ungarisch"},
};
const TListDefault PrefixDefaults[] = {
    {"Main|DefPersPrefix1", "Herr"},
    {"Main|DefPersPrefix2", "Frau"},
};
const TListDefault SuffixDefaults[] = {
    {"Main|DefPersSuffix1", "Jun."},
    {"Main|DefPersSuffix2", "Sen."},
};
// The load set has three entries; the reset set for the same list further down has two.
const TListDefault PersStateLoadDefaults[] = {
    {"Main|DefPersStateAT", "Österreich"},
    {"Main|DefPersStateDE", "Deutschland"},
    {"Main|DefPersStateCH", "Schweiz"},
};
const TListDefault PreDefInfoDefaults[] = {
    {"Main|DefInfoProd", "Produktseite:"},
    {"Main|DefInfoDown", "Download:"},
    {"Main|DefInfoScrn", "Screenshot:"},
};
const TListDefault LicTypeDefaults[] = {
    {"Main|DefTypeList1", "Registrierung"},
    {"Main|DefTypeList2", "Standard"},
    {"Main|DefTypeList3", "Professional"},
};
const TListDefault LicModelLoadDefaults[] = {
    {"Main|DefModelList1", "Benutzer"},
    {"Main|DefModelList2", "CPU"},
    {"Main|DefModelList3", "Rechner"},
    {"Main|DefModelList4", "Domain"},
};

// The entries of the reset button where they differ from the load defaults.
const TListDefault ProgLangResetDefaults[] = {
    {nullptr, "C#"},
    {nullptr, "Delphi"},
    {nullptr, "Java"},
    {nullptr, "Perl"},
    {nullptr, "PHP"},
    {nullptr, "Visual Basic"},
};
// Shorter than the load set for the same list: a reset leaves out the entry for Switzerland.
const TListDefault PersStateResetDefaults[] = {
    {"Main|DefPersStateAT", "Österreich"},
    {"Main|DefPersStateDE", "Deutschland"},
};
// Has one entry more than the load set, the fifth, which appears only after a reset.
const TListDefault LicModelResetDefaults[] = {
    {"Main|DefModelList1", "Benutzer"},
    {"Main|DefModelList2", "CPU"},
    {"Main|DefModelList3", "Rechner"},
    {"Main|DefModelList4", "Domain"},
    {"Main|DefModelList5", "Webseite"},
};

// The names of the to-do states and priorities: language key and German
// default of entry n at index n - 1.
const TListDefault StateNameDefaults[] = {
    {"Main|DefToDoState1", "Offen"},
    {"Main|DefToDoState2", "Zugewiesen"},
    {"Main|DefToDoState3", "Planung"},
    {"Main|DefToDoState4", "Entwicklung"},
    {"Main|DefToDoState5", "Alpha-Test"},
    {"Main|DefToDoState6", "Beta-Test"},
    {"Main|DefToDoState7", "Abgeschlossen"},
    {"Main|DefToDoState8", "Erledigt"},
    {"Main|DefToDoState9", "Ignoriert"},
};
// Index 2, "Normal", fills PriorityStrings[3], which names the priority stored as 2. The array
// index therefore equals the stored number, while the string index is one higher.
const TListDefault PriorityNameDefaults[] = {
    {"Main|DefToDoPriority1", "Sehr hoch"},
    {"Main|DefToDoPriority2", "Hoch"},
    {"Main|DefToDoPriority3", "Normal"},
    {"Main|DefToDoPriority4", "Niedrig"},
    {"Main|DefToDoPriority5", "Sehr niedrig"},
};

// Shared by every attached-files list of the table. The same text stands in the member
// initialisers of the record, so a change has to be made in both places to keep a fresh record and
// a loaded one alike.
const char* const FilesSortDefault = "filename|category|description|id";
// Passed through as plain text; nothing in the load or save path here parses or checks it.
const char* const FilesColumnDefault = "0=150|1=110|2=412|3=1|";

// To add an option, add the field to the record and a row here; loading, saving and lookup then
// pick it up. The helper has to fit the type of the field: if a row pairs, say, a Bool kind with
// an int field, AssignKey finds no matching pointer and leaves the field unchanged without a
// message.
const std::vector<TSettingKey>& KeyTable()
{
    // A local static is built on the first call, so callers do not depend on the initialisation
    // order of other globals. It is const and lives until the program ends, which keeps the spans
    // and row pointers handed out below valid.
    static const std::vector<TSettingKey> Keys = {
        // The main window's layout, in the order in which the save writes it.
        TrimmedKey("Appearance\\Projects\\Structure", FIELD(Structure)),
        TrimmedKey("Appearance\\Projects\\PathList", FIELD(PathList)),
        TextKey("Appearance\\Main\\LastNavItem", FIELD(LastNavItem)),
        IntKey("Appearance\\Main\\LastPrjOvrTab", FIELD(Layout.LastPrjOvrTab), 0),
        IntKey("Appearance\\Main\\LastProjectTab", FIELD(Layout.LastProjectTab), 0),
        IntKey("Appearance\\Main\\LastSourcesTab", FIELD(Layout.LastSourcesTab), 0),
        SizeKey("Appearance\\Main\\NavBarWidth", FIELD(Layout.NavBarWidth), 240, 0),
        SizeKey("Appearance\\ToDo\\InfoHeight", FIELD(Layout.InfoHeight), 32, 0),

        BoolKey("Settings\\MinOnClose", FIELD(MinOnClose), false),
        BoolKey("Settings\\MinToSysTray", FIELD(MinToSysTray), false),
        BoolKey("Settings\\Minimized", FIELD(Minimized), false),
        IntKey("Settings\\WindowState", FIELD(WindowState), 2),
        IntFallbackKey("Settings\\FormTop", FIELD(FormTop), -1, -32768, 32767, -1),
        IntFallbackKey("Settings\\FormLeft", FIELD(FormLeft), -1, -32768, 32767, -1),
        SizeKey("Settings\\FormHeight", FIELD(FormHeight), 400, 1),
        SizeKey("Settings\\FormWidth", FIELD(FormWidth), 600, 1),
        BoolKey("Settings\\DontStartMinimized", FIELD(DontStartMinimized), false),
        BoolKey("Settings\\ShowGridLines", FIELD(ShowGridLines), true),
        BoolKey("Settings\\ListAutoSize", FIELD(ListAutoSize), true),

        TextKey("Settings\\Files\\SortOrder", FIELD(Files.SortOrder), FilesSortDefault),
        TextKey("Settings\\Files\\ColumnData", FIELD(Files.ColumnData), FilesColumnDefault),
        ListKey("Settings\\Files\\CategoryList", FIELD(Files.CategoryList), FilesCategoryDefaults,
                "PreDef|AddCategory"),

        TextKey("Settings\\PersRole\\SortOrder", FIELD(PersRole.SortOrder),
                "persons.name,persons.firstname|persons.privemail|persrole.role|persrole.description|"
                "persrole.id"),
        TextKey("Settings\\PersRole\\ColumnData", FIELD(PersRole.ColumnData), "0=150|1=110|2=110|3=302|4=1|"),
        ListKey("Settings\\PersRole\\RoleList", FIELD(PersRole.RoleList), RoleDefaults, "PreDef|AddPersRole"),

        ListKey("Settings\\Version\\StateList", FIELD(Version.StateList), VersionStateDefaults),
        TextKey("Settings\\Version\\SortOrder", FIELD(Version.SortOrder), "version|publishtime|state|description|id"),
        TextKey("Settings\\Version\\ColumnData", FIELD(Version.ColumnData), "0=80|1=110|2=100|3=400|4=1|5=100"),
        TextKey("Settings\\Version\\FilesSortOrder", FIELD(Version.FilesSortOrder), FilesSortDefault),
        TextKey("Settings\\Version\\FilesColumnData", FIELD(Version.FilesColumnData), FilesColumnDefault),

        TextKey("Settings\\ToDo\\State\\Use", FIELD(ToDo.StateUse), "IT"),
        NameKey("Settings\\ToDo\\State\\String1", FIELD(ToDo.StateStrings[1]), StateNameDefaults[0]),
        NameKey("Settings\\ToDo\\State\\String2", FIELD(ToDo.StateStrings[2]), StateNameDefaults[1]),
        NameKey("Settings\\ToDo\\State\\String3", FIELD(ToDo.StateStrings[3]), StateNameDefaults[2]),
        NameKey("Settings\\ToDo\\State\\String4", FIELD(ToDo.StateStrings[4]), StateNameDefaults[3]),
        NameKey("Settings\\ToDo\\State\\String5", FIELD(ToDo.StateStrings[5]), StateNameDefaults[4]),
        NameKey("Settings\\ToDo\\State\\String6", FIELD(ToDo.StateStrings[6]), StateNameDefaults[5]),
        NameKey("Settings\\ToDo\\State\\String7", FIELD(ToDo.StateStrings[7]), StateNameDefaults[6]),
        NameKey("Settings\\ToDo\\State\\String8", FIELD(ToDo.StateStrings[8]), StateNameDefaults[7]),
        NameKey("Settings\\ToDo\\State\\String9", FIELD(ToDo.StateStrings[9]), StateNameDefaults[8]),
        TextKey("Settings\\ToDo\\Priority\\Use", FIELD(ToDo.PriorityUse), "IT"),
        NameKey("Settings\\ToDo\\Priority\\String1", FIELD(ToDo.PriorityStrings[1]), PriorityNameDefaults[0]),
        NameKey("Settings\\ToDo\\Priority\\String2", FIELD(ToDo.PriorityStrings[2]), PriorityNameDefaults[1]),
        NameKey("Settings\\ToDo\\Priority\\String3", FIELD(ToDo.PriorityStrings[3]), PriorityNameDefaults[2]),
        NameKey("Settings\\ToDo\\Priority\\String4", FIELD(ToDo.PriorityStrings[4]), PriorityNameDefaults[3]),
        NameKey("Settings\\ToDo\\Priority\\String5", FIELD(ToDo.PriorityStrings[5]), PriorityNameDefaults[4]),
        TextKey("Settings\\ToDo\\ChangeTypeUse", FIELD(ToDo.ChangeTypeUse), "T"),
        ListKey("Settings\\ToDo\\ChangeTypeList", FIELD(ToDo.ChangeTypeList), ChangeTypeDefaults),
        ListKey("Settings\\ToDo\\CategoryList", FIELD(ToDo.CategoryList)),
        ListKey("Settings\\ToDo\\AssignedByList", FIELD(ToDo.AssignedByList)),
        ListKey("Settings\\ToDo\\AssignedToList", FIELD(ToDo.AssignedToList)),
        TextKey("Settings\\ToDo\\SortOrder", FIELD(ToDo.SortOrder),
                "state|priority|version|progress|type|category|idnumber|assignedby|assignedto|title|"
                "createtime|finishtime|id|private"),
        TextKey("Settings\\ToDo\\ColumnData", FIELD(ToDo.ColumnData),
                "0=90|1=90|2=60|3=75|4=80|11=70|5=203|8=1|12=1|7=1|9=1|6=1|10=1|13=35|14=100"),
        BoolKey("Settings\\ToDo\\ShowDescAfterTitle", FIELD(ToDo.ShowDescAfterTitle), true),
        BoolKey("Settings\\ToDo\\MarkErrors", FIELD(ToDo.MarkErrors), true),
        BoolKey("Settings\\ToDo\\MarkErrorsUseColor", FIELD(ToDo.MarkErrorsUseColor), false),
        IntColorKey("Settings\\ToDo\\MarkErrorsColor", FIELD(ToDo.MarkErrorsColor), 128),
        BoolKey("Settings\\ToDo\\AutoAssign", FIELD(ToDo.AutoAssign), false),
        BoolKey("Settings\\ToDo\\PriorityDoneToNorm", FIELD(ToDo.PriorityDoneToNorm), false),
        BoolKey("Settings\\ToDo\\VersionDoneToCurrent", FIELD(ToDo.VersionDoneToCurrent), true),
        BoolKey("Settings\\ToDo\\ProgressDoneTo100", FIELD(ToDo.ProgressDoneTo100), true),
        BoolKey("Settings\\ToDo\\FinishedDateDoneToNow", FIELD(ToDo.FinishedDateDoneToNow), true),
        BoolKey("Settings\\ToDo\\DoneStriked", FIELD(ToDo.DoneStriked), true),
        BoolKey("Settings\\ToDo\\DoneItalic", FIELD(ToDo.DoneItalic), false),
        BoolKey("Settings\\ToDo\\DoneHideIcons", FIELD(ToDo.DoneHideIcons), false),
        BoolKey("Settings\\ToDo\\MarkDone", FIELD(ToDo.MarkDone), true),
        BoolKey("Settings\\ToDo\\MarkDoneUseColor", FIELD(ToDo.MarkDoneUseColor), false),
        IntColorKey("Settings\\ToDo\\MarkDoneColor", FIELD(ToDo.MarkDoneColor), -16777199),
        BoolKey("Settings\\ToDo\\IgnoreStriked", FIELD(ToDo.IgnoreStriked), false),
        BoolKey("Settings\\ToDo\\IgnoreItalic", FIELD(ToDo.IgnoreItalic), false),
        BoolKey("Settings\\ToDo\\IgnoreHideIcons", FIELD(ToDo.IgnoreHideIcons), false),
        BoolKey("Settings\\ToDo\\MarkIgnore", FIELD(ToDo.MarkIgnore), true),
        BoolKey("Settings\\ToDo\\MarkIgnoreUseColor", FIELD(ToDo.MarkIgnoreUseColor), false),
        IntColorKey("Settings\\ToDo\\MarkIgnoreColor", FIELD(ToDo.MarkIgnoreColor), -16777199),
        BoolKey("Settings\\ToDo\\PrivateStriked", FIELD(ToDo.PrivateStriked), false),
        BoolKey("Settings\\ToDo\\PrivateItalic", FIELD(ToDo.PrivateItalic), false),
        TextKey("Settings\\ToDo\\IdTemplate", FIELD(ToDo.IdTemplate), "#00000000"),
        BoolKey("Settings\\ToDo\\IdPrefix", FIELD(ToDo.IdPrefix), false),
        TextKey("Settings\\ToDo\\ViewFilter", FIELD(ToDo.ViewFilter)),
        TextKey("Settings\\ToDo\\DefAssignedTo", FIELD(ToDo.DefAssignedTo)),
        TextKey("Settings\\ToDo\\Filters", FIELD(ToDo.Filters)),
        IntClampKey("Settings\\ToDo\\DefFinishDays", FIELD(ToDo.DefFinishDays), 0, 0, 9999),
        IntClampKey("Settings\\ToDo\\WarnFinishDays", FIELD(ToDo.WarnFinishDays), 0, 0, 9999),
        IntFallbackKey("Settings\\ToDo\\ShowNames", FIELD(ToDo.ShowNames), 2, 0, 2, 2),
        BoolKey("Settings\\ToDo\\AutoProgress", FIELD(ToDo.AutoProgress), false),
        TextKey("Settings\\ToDo\\FilesSortOrder", FIELD(ToDo.FilesSortOrder), FilesSortDefault),
        TextKey("Settings\\ToDo\\FilesColumnData", FIELD(ToDo.FilesColumnData), FilesColumnDefault),
        BoolKey("Settings\\ToDo\\UsePageView", FIELD(ToDo.UsePageView), false),
        ItemsPerPageKey("Settings\\ToDo\\ItemsPerPage", FIELD(ToDo.ItemsPerPage)),

        BoolKey("Settings\\Changelog\\AutoCopy", FIELD(Changelog.AutoCopy), false),
        TextKey("Settings\\Changelog\\DefaultFormat", FIELD(Changelog.DefaultFormat)),
        TextKey("Settings\\Changelog\\RecentFormat", FIELD(Changelog.RecentFormat)),
        IntFallbackKey("Settings\\Changelog\\RecentState", FIELD(Changelog.RecentState), 8, 0, 9, 8),

        ListKey("Settings\\ProductTypeList", FIELD(ProductTypeList), ProductTypeDefaults, "PreDef|AddProdType"),
        ListKey("Settings\\ProgrammingLanguageList", FIELD(ProgrammingLanguageList), ProgLangLoadDefaults,
                "PreDef|AddProgLang"),
        ListKey("Settings\\LanguageList", FIELD(LanguageList), LanguageDefaults, "PreDef|AddLang"),

        TextKey("Settings\\Persons\\SortOrder", FIELD(Persons.SortOrder),
                "persons.name|persons.firstname|persons.midname|persons.alias|persons.privemail|persons.id"),
        TextKey("Settings\\Persons\\ColumnData", FIELD(Persons.ColumnData), "0=150|1=110|2=110|3=74|4=74|5=1|"),
        ListKey("Settings\\Persons\\PrefixList", FIELD(Persons.PrefixList), PrefixDefaults, "PreDef|AddPrefix"),
        ListKey("Settings\\Persons\\SuffixList", FIELD(Persons.SuffixList), SuffixDefaults, "PreDef|AddSuffix"),
        ListKey("Settings\\Persons\\StateList", FIELD(Persons.StateList), PersStateLoadDefaults, "PreDef|AddState"),
        ListKey("Settings\\Persons\\CountryList", FIELD(Persons.CountryList), {}, "PreDef|AddCountry"),
        IntKey("Settings\\Persons\\LastSearchField", FIELD(Persons.LastSearchField), 0),
        TextKey("Settings\\Persons\\LastSearchText", FIELD(Persons.LastSearchText), "*"),
        HistoryKey("Settings\\Persons\\LastSearchList", FIELD(Persons.LastSearchList)),
        TextKey("Settings\\Persons\\RoleFilter", FIELD(Persons.RoleFilter)),
        BoolKey("Settings\\Persons\\UsePageView", FIELD(Persons.UsePageView), false),
        ItemsPerPageKey("Settings\\Persons\\ItemsPerPage", FIELD(Persons.ItemsPerPage)),
        TextKey("Settings\\Persons\\FilesSortOrder", FIELD(Persons.FilesSortOrder), FilesSortDefault),
        TextKey("Settings\\Persons\\FilesColumnData", FIELD(Persons.FilesColumnData), FilesColumnDefault),

        BoolKey("Settings\\Notes\\WordWrap", FIELD(NotesWordWrap), true),
        TextKey("Settings\\Notes\\Font\\Name", FIELD(NotesFont.Name), "Courier New"),
        IntFallbackKey("Settings\\Notes\\Font\\Size", FIELD(NotesFont.Size), 9, 1, 1000, 9),
        StyleKey("Settings\\Notes\\Font\\Style", FIELD(NotesFont.Style)),
        IntColorKey("Settings\\Notes\\Font\\Color", FIELD(NotesFont.Color), 0),
        BoolKey("Settings\\TextEditWordWrap", FIELD(TextEditWordWrap), true),
        ByHand(TrimmedKey("Settings\\Language", FIELD(Language))),
        ListKey("Settings\\PreDefInfoList", FIELD(PreDefInfoList), PreDefInfoDefaults, "PreDef|AddInfo"),

        TextKey("Settings\\OvrToDo\\SortOrder", FIELD(OvrToDo.SortOrder),
                "todo.state|todo.priority|projects.name|todo.version|todo.progress|todo.type|todo.category|"
                "todo.idnumber|todo.assignedby|todo.assignedto|todo.title|todo.createtime|todo.finishtime|"
                "projects.id|todo.id|todo.private"),
        TextKey("Settings\\OvrToDo\\ColumnData", FIELD(OvrToDo.ColumnData),
                "0=90|1=90|12=125|2=60|3=75|4=80|5=160|11=1|8=1|7=1|9=1|6=1|10=1|13=1|14=1|15=35|16=100"),
        TextKey("Settings\\OvrToDo\\ViewFilter", FIELD(OvrToDo.ViewFilter)),
        TextKey("Settings\\OvrToDo\\Filters", FIELD(OvrToDo.Filters)),
        BoolKey("Settings\\OvrToDo\\UsePageView", FIELD(OvrToDo.UsePageView), false),
        ItemsPerPageKey("Settings\\OvrToDo\\ItemsPerPage", FIELD(OvrToDo.ItemsPerPage)),

        TextKey("Settings\\OvrProjects\\SortOrder", FIELD(OvrProjects.SortOrder),
                "projects.name|projects.title|projects.edition|projects.type|projects.version|"
                "projects.proglang|projects.id"),
        TextKey("Settings\\OvrProjects\\ColumnData", FIELD(OvrProjects.ColumnData),
                "0=200|2=200|3=100|4=100|5=80|1=1|6=125"),
        TextKey("Settings\\OvrProjects\\ViewFilter", FIELD(OvrProjects.ViewFilter)),
        TextKey("Settings\\OvrProjects\\Filters", FIELD(OvrProjects.Filters)),
        BoolKey("Settings\\OvrProjects\\UsePageView", FIELD(OvrProjects.UsePageView), false),
        ItemsPerPageKey("Settings\\OvrProjects\\ItemsPerPage", FIELD(OvrProjects.ItemsPerPage)),
        IntKey("Settings\\OvrProjects\\LastSearchField", FIELD(OvrProjects.LastSearchField), 0),
        TextKey("Settings\\OvrProjects\\LastSearchText", FIELD(OvrProjects.LastSearchText), "*"),
        HistoryKey("Settings\\OvrProjects\\LastSearchList", FIELD(OvrProjects.LastSearchList)),
        TextKey("Settings\\OvrProjects\\LastSearch", FIELD(OvrProjects.LastSearch), "*"),

        IntFallbackKey("Settings\\Projects\\ProjectLevelExpand", FIELD(ProjectLevelExpand), 2, 0, 10, 2),
        IntFallbackKey("Settings\\Projects\\ListHeight", FIELD(ListHeight), 3, 0, 5, 3),
        BoolKey("Settings\\Projects\\WorktimeWarning", FIELD(WorktimeWarning), true),
        BoolKey("Settings\\ListSortByUsage", FIELD(ListSortByUsage), true),

        TextKey("Settings\\Customers\\SortOrder", FIELD(Customers.SortOrder),
                "customers.regname|customers.firm|customers.dept|customers.name|customers.firstname|"
                "customers.email|customers.id"),
        TextKey("Settings\\Customers\\ColumnData", FIELD(Customers.ColumnData),
                "0=150|1=150|2=150|3=150|4=125|5=74|6=1|"),
        IntKey("Settings\\Customers\\LastSearchField", FIELD(Customers.LastSearchField), 0),
        TextKey("Settings\\Customers\\LastSearchText", FIELD(Customers.LastSearchText), "*"),
        HistoryKey("Settings\\Customers\\LastSearchList", FIELD(Customers.LastSearchList)),
        TextKey("Settings\\Customers\\LastSearch", FIELD(Customers.LastSearch)),
        IntKey("Settings\\Customers\\LicenseFilter", FIELD(Customers.LicenseFilter), 0),
        IntKey("Settings\\Customers\\LastCustNoPlgIdx", FIELD(Customers.LastCustNoPlgIdx), -1),
        IntKey("Settings\\Customers\\LastRegDataPlgIdx", FIELD(Customers.LastRegDataPlgIdx), -1),
        BoolKey("Settings\\Customers\\NewAddLics", FIELD(Customers.NewAddLics), true),
        BoolKey("Settings\\Customers\\EditShowLics", FIELD(Customers.EditShowLics), true),
        BoolKey("Settings\\Customers\\UseNameForRegName", FIELD(Customers.UseNameForRegName), true),
        BoolKey("Settings\\Customers\\UsePageView", FIELD(Customers.UsePageView), false),
        ItemsPerPageKey("Settings\\Customers\\ItemsPerPage", FIELD(Customers.ItemsPerPage)),
        TextKey("Settings\\Customers\\FilesSortOrder", FIELD(Customers.FilesSortOrder), FilesSortDefault),
        TextKey("Settings\\Customers\\FilesColumnData", FIELD(Customers.FilesColumnData), FilesColumnDefault),

        TextKey("Settings\\Licenses\\SortOrder", FIELD(Licenses.SortOrder),
                "isinvalid|product|type|model|dateissue|datevalidto|id"),
        TextKey("Settings\\Licenses\\ColumnData", FIELD(Licenses.ColumnData), "0=72|3=140|1=120|2=90|4=75|5=75|6=1|"),
        ListKey("Settings\\Licenses\\ProdList", FIELD(Licenses.ProdList)),
        ListKey("Settings\\Licenses\\TypeList", FIELD(Licenses.TypeList), LicTypeDefaults, "PreDef|AddType"),
        ListKey("Settings\\Licenses\\ModelList", FIELD(Licenses.ModelList), LicModelLoadDefaults, "PreDef|AddModel"),
        ListKey("Settings\\Licenses\\AddInfoList", FIELD(Licenses.AddInfoList)),
        IntKey("Settings\\Licenses\\LastLicNoPlgIdx", FIELD(Licenses.LastLicNoPlgIdx), -1),
        IntKey("Settings\\Licenses\\LastLicKeyPlgIdx", FIELD(Licenses.LastLicKeyPlgIdx), -1),
        IntKey("Settings\\Licenses\\LastRegDataPlgIdx", FIELD(Licenses.LastRegDataPlgIdx), -1),
        BoolKey("Settings\\Licenses\\UseAppPathForTemp", FIELD(Licenses.UseAppPathForTemp), true),
        IntFallbackKey("Settings\\Licenses\\SendConfirmMailType", FIELD(Licenses.SendConfirmMailType), 0, 0, 2, 0),
        IntKey("Settings\\Licenses\\LicenseFilter", FIELD(Licenses.LicenseFilter), 0),
        IntKey("Settings\\Licenses\\LastSearchField", FIELD(Licenses.LastSearchField), 0),
        TextKey("Settings\\Licenses\\LastSearchText", FIELD(Licenses.LastSearchText), "*"),
        TextKey("Settings\\Licenses\\FilesSortOrder", FIELD(Licenses.FilesSortOrder), FilesSortDefault),
        TextKey("Settings\\Licenses\\FilesColumnData", FIELD(Licenses.FilesColumnData), FilesColumnDefault),

        BoolKey("Settings\\HideTopBar", FIELD(HideTopBar), false),
        IntKey("Settings\\LastProdVerPlgIdx", FIELD(LastProdVerPlgIdx), -1),
        ByHand(IntFallbackKey("Settings\\NameFormat", FIELD(NameFormat), 0, 0, 2, 0)),
        NamedColorKey("Settings\\InfoBackColor", FIELD(InfoBackColor), 0x808080),
        NamedColorKey("Settings\\InfoNameColor", FIELD(InfoNameColor), 0xFFFFFF),
        NamedColorKey("Settings\\InfoDescColor", FIELD(InfoDescColor), 0xF0FBFF),
        BoolKey("Settings\\SortFoldersOnTop", FIELD(SortFoldersOnTop), true),
        IntFallbackKey("Settings\\Sourcecodes\\SourceLevelExpand", FIELD(SourceLevelExpand), 1, 0, 10, 1),
        BoolKey("Settings\\Sourcecodes\\WordWrap", FIELD(SrcWordWrap), true),
        ListKey("Settings\\Sourcecodes\\AuthorList", FIELD(AuthorList)),
        TextKey("Settings\\Sourcecodes\\DefSyntax", FIELD(DefSyntax), "(None)"),
        TextKey("Settings\\Sourcecodes\\Font\\Name", FIELD(SrcFont.Name), "Courier New"),
        IntFallbackKey("Settings\\Sourcecodes\\Font\\Size", FIELD(SrcFont.Size), 9, 1, 1000, 9),
        StyleKey("Settings\\Sourcecodes\\Font\\Style", FIELD(SrcFont.Style)),
        IntColorKey("Settings\\Sourcecodes\\Font\\Color", FIELD(SrcFont.Color), 0),
        IntFallbackKey("Settings\\Sourcecodes\\ShowNames", FIELD(SrcShowNames), 2, 0, 2, 2),
        IntFallbackKey("Settings\\Sourcecodes\\SrcFindWindow", FIELD(SrcFindWindow), 0, 0, 2, 0),

        TextKey("Settings\\Sourcecodes\\FilesSortOrder", FIELD(Snippets.FilesSortOrder), FilesSortDefault),
        TextKey("Settings\\Sourcecodes\\FilesColumnData", FIELD(Snippets.FilesColumnData), FilesColumnDefault),
        HistoryKey("Settings\\Sourcecodes\\FindLastNameList", FIELD(Snippets.FindLastNameList)),
        HistoryKey("Settings\\Sourcecodes\\FindLastSourceList", FIELD(Snippets.FindLastSourceList)),
        HistoryKey("Settings\\Sourcecodes\\FindLastDescriptionList", FIELD(Snippets.FindLastDescriptionList)),
        HistoryKey("Settings\\Sourcecodes\\FindLastFullList", FIELD(Snippets.FindLastFullList)),
    };
    return Keys;
}

// Paths of elements from older releases that have no row in the table, so neither the load loop
// nor SaveSettings touches them. The first is read as a fallback when no valid name format is
// stored under the present key; the second is moved to RoleList when that migration is due.
const char* const LegacyKeys[] = {
    "Settings\\ToDo\\NameFormat",
    "Settings\\PersRole\\CategoryList",
    "Settings\\Changelog\\TemplateTextHeader",
    "Settings\\Changelog\\TemplateText",
    "Settings\\Changelog\\TemplateTextFooter",
    "Settings\\Changelog\\TemplateHTMLHeader",
    "Settings\\Changelog\\TemplateHTML",
    "Settings\\Changelog\\TemplateHTMLFooter",
    "Settings\\Changelog\\TemplateCHMHeader",
    "Settings\\Changelog\\TemplateCHM",
    "Settings\\Changelog\\TemplateCHMFooter",
    "Settings\\Changelog\\AltDescription",
    "Settings\\Changelog\\AltTitle",
    "Settings\\Changelog\\EncodeTextISO88591",
};

// The German defaults contain umlauts that take two bytes in UTF-8; decoding them as Latin-1 would
// give two wrong characters for each. Paths and language keys are plain ASCII, which is why they
// go through fromLatin1 elsewhere.
QString Utf8(const char* Text)
{
    return Text ? QString::fromUtf8(Text) : QString();
}

QString ListEntryText(const TListDefault& Entry)
{
    // The German text is handed over as the fallback of the lookup. It is also the whole result
    // when the entry has no language key.
    return Entry.LangKey ? GetLangText(QString::fromLatin1(Entry.LangKey), Utf8(Entry.Text)) : Utf8(Entry.Text);
}

// Appends the texts of NumberedKey + "1", "2", ... up to the first empty one.
void AddNumberedTexts(QStringList& List, const char* NumberedKey)
{
    // Null marks a list without numbered additions, such as the version states.
    if (!NumberedKey)
        return;
    // For the stem "PreDef|AddLang" the loop asks for "PreDef|AddLang1", then "PreDef|AddLang2",
    // and so on.
    const QString Base = QString::fromLatin1(NumberedKey);
    // The bound only guards against a language file gone wild.
    for (int n = 1; n <= 10000; ++n) {
        // The empty fallback is what lets a missing text end the loop.
        const QString Text = GetLangText(Base + QString::number(n), QString());
        // The numbers have to be consecutive: with texts 1, 2 and 4 present, the loop stops at 3
        // and the fourth is not added.
        if (Text.isEmpty())
            break;
        List.append(Text);
    }
}

QStringList EntriesWithNumbered(std::span<const TListDefault> Entries, const char* NumberedKey)
{
    // Common to the load defaults and the reset, which differ only in the entries and the stem
    // they pass in. The fixed entries come first and keep their order, so additions from the
    // language file do not shift their indexes.
    QStringList List;
    for (const TListDefault& Entry : Entries)
        List.append(ListEntryText(Entry));
    // Duplicates are not filtered: a numbered text equal to a fixed entry appears twice in the
    // list.
    AddNumberedTexts(List, NumberedKey);
    return List;
}

// The value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(QChar C)
{
    // Each range is turned into its distance from the first character, with 10 added for letters:
    // "c" gives 2 + 10 = 12. The -1 lets the caller tell a wrong character from the digit 0.
    if (C >= u'0' && C <= u'9')
        return C.unicode() - u'0';
    if (C >= u'a' && C <= u'f')
        return C.unicode() - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C.unicode() - u'A' + 10;
    return -1;
}

// Fills the field of Key from Raw, or with its default when Raw is null.
void AssignKey(const TSettingKey& Key, TSettings& S, const QString* Raw)
{
    // The accessor yields a variant holding a pointer into S, so assigning through it changes the
    // record directly. Each case asks for the pointer type of its kind and returns without a
    // change when the variant holds another type.
    const TSettingField Field = Key.Field(S);
    switch (Key.Kind) {
    case TSettingKind::Text:
    case TSettingKind::TrimmedText: {
        // The outer pointer leads to the variant's content, the inner one to the field itself,
        // hence the double dereference when assigning.
        QString* const* Target = std::get_if<QString*>(&Field);
        if (!Target)
            return;
        // An element that is present but empty gives an empty text, not the default. Only a null
        // Raw selects the default, so a text the user has cleared stays cleared.
        QString Value = Raw ? *Raw : SettingKeyDefaultText(Key);
        if (Key.Kind == TSettingKind::TrimmedText)
            Value = Value.trimmed();
        **Target = Value;
        break;
    }
    case TSettingKind::Bool: {
        bool* const* Target = std::get_if<bool*>(&Field);
        if (!Target)
            return;
        // Holds the default from the start, so it is already right when there is no raw text and
        // the parser is not called.
        bool Value = Key.DefInt != 0;
        if (Raw && !ParseSettingBool(*Raw, Value))
            Value = Key.DefInt != 0;
        **Target = Value;
        break;
    }
    case TSettingKind::Integer:
    case TSettingKind::IntColor:
    case TSettingKind::NamedColor: {
        // TColor is a plain int here, so the integer and both colour kinds share one pointer type
        // and one path.
        int* const* Target = std::get_if<int*>(&Field);
        if (!Target)
            return;
        int Value = Key.DefInt;
        // Stays false when there is no raw text, so a missing element and an unreadable one both
        // end at the default.
        bool Ok = false;
        if (Raw) {
            Ok = Key.Kind == TSettingKind::NamedColor ? ParseSettingColor(*Raw, Value)
                                                      : ParseSettingInteger(*Raw, Value);
        }
        // The default passes through the range as well. A Def outside Min..Max would therefore be
        // replaced by the fallback or a bound, so keep it inside the limits of its own row.
        if (!Ok)
            Value = Key.DefInt;
        **Target = ApplySettingRange(Key, Value);
        break;
    }
    case TSettingKind::FontStyle: {
        int* const* Target = std::get_if<int*>(&Field);
        // A present but empty element means no style at all and gives 0; the default applies only
        // to a missing element.
        if (!Target)
            return;
        **Target = Raw ? ParseFontStyle(*Raw) : Key.DefInt;
        break;
    }
    case TSettingKind::List:
    case TSettingKind::HistoryList: {
        QStringList* const* Target = std::get_if<QStringList*>(&Field);
        if (!Target)
            return;
        QStringList Value = Raw ? SplitSettingsList(*Raw) : QStringList();
        // The first entries are kept and the tail is dropped. Ordinary lists have no such limit.
        if (Key.Kind == TSettingKind::HistoryList && Value.size() > SettingsHistoryMax)
            Value.erase(Value.begin() + SettingsHistoryMax, Value.end());
        // Unlike a text, an empty list counts as missing: a list saved empty gets its defaults
        // again at the next load. Keys with neither defaults nor a numbered stem, such as the
        // histories, stay empty.
        if (Value.isEmpty())
            Value = SettingListDefaults(Key);
        **Target = Value;
        break;
    }
    }
}

} // namespace

// The view points into the static table, so it may be kept for the rest of the run.
std::span<const TSettingKey> SettingKeys()
{
    const std::vector<TSettingKey>& Keys = KeyTable();
    return {Keys.data(), Keys.size()};
}

// A linear search without regard to letter case. Path uses single backslashes, as in the file. The
// result points into the static table and must not be freed; it is null for an unknown path, which
// includes the legacy ones.
const TSettingKey* FindSettingKey(const QString& Path)
{
    for (const TSettingKey& Key : KeyTable()) {
        if (QString::fromLatin1(Key.Path).compare(Path, Qt::CaseInsensitive) == 0)
            return &Key;
    }
    return nullptr;
}

// For code that has to recognise elements of older releases; FindSettingKey does not know these
// paths.
std::span<const char* const> LegacySettingKeys()
{
    return LegacyKeys;
}

// Accepts an optional sign followed by decimal digits, or by "$" and hexadecimal digits, with
// blanks allowed only around the whole. Value is written just before a true result, so on false
// the caller still has what it put there.
bool ParseSettingInteger(const QString& Text, int& Value)
{
    const QString T = Text.trimmed();
    qsizetype i = 0;
    bool Negative = false;
    if (i < T.size() && (T[i] == u'-' || T[i] == u'+')) {
        Negative = T[i] == u'-';
        ++i;
    }
    // Rejects an empty text and a lone sign, which would otherwise pass as 0 because the digit
    // loop would not run.
    if (i >= T.size())
        return false;
    if (T[i] == u'$') {
        // Hexadecimal: up to 32 bits, taken as a signed 32-bit value
        // ("$FF000011" is a system colour, a negative number).
        ++i;
        // A "$" without digits is no number.
        if (i >= T.size())
            return false;
        // 64 bits leave room for one more digit after the largest accepted value, so the limit
        // test in the loop sees the true result and not a wrapped one. Leading zeros do no harm
        // because the value is limited, not the number of digits.
        quint64 V = 0;
        for (; i < T.size(); ++i) {
            const int Digit = HexDigitValue(T[i]);
            if (Digit < 0)
                return false;
            V = V * 16 + quint64(Digit);
            if (V > 0xFFFFFFFFull)
                return false;
        }
        // The sign is applied in unsigned arithmetic, where wrapping is defined: "-$1" becomes 0 -
        // 1 = $FFFFFFFF, which is then read as -1.
        quint32 Bits = quint32(V);
        if (Negative)
            Bits = quint32(0) - Bits;
        // "$FF000011" is 4278190097; as a signed 32-bit value that is 4278190097 - 4294967296 =
        // -16777199, the same number the table uses as the default of MarkDoneColor.
        Value = qint32(Bits);
        return true;
    }
    qint64 V = 0;
    for (; i < T.size(); ++i) {
        if (T[i] < u'0' || T[i] > u'9')
            return false;
        V = V * 10 + (T[i].unicode() - u'0');
        // The limit is one above the largest int so that "-2147483648" gets through before its
        // sign is applied. Stopping here also keeps V far from the 64-bit limit, however many
        // digits follow.
        if (V > qint64(2147483648LL))
            return false;
    }
    if (Negative)
        V = -V;
    // Catches the one value the loop lets through too generously: 2147483648 without a minus sign.
    if (V < qint64(-2147483647LL - 1) || V > qint64(2147483647LL))
        return false;
    Value = int(V);
    return true;
}

// Tries the number first, then the words. Every number other than 0 counts as true, so "-1" and
// "2" do too. On false Value is unchanged.
bool ParseSettingBool(const QString& Text, bool& Value)
{
    int Number = 0;
    if (ParseSettingInteger(Text, Number)) {
        Value = Number != 0;
        return true;
    }
    // Reached also for digits that do not fit an int; they match neither word and end as
    // unreadable.
    const QString T = Text.trimmed();
    if (T.compare(u"true", Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (T.compare(u"false", Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    return false;
}

// Names are tried before numbers, so both forms can be read back from the file. Value is unchanged
// when neither fits.
bool ParseSettingColor(const QString& Text, TColor& Value)
{
    const QString T = Text.trimmed();
    // A separate variable keeps a failed name lookup from touching the caller's value.
    TColor Named = 0;
    if (!T.isEmpty() && IdentToColor(T, Named)) {
        Value = Named;
        return true;
    }
    int Number = 0;
    if (ParseSettingInteger(T, Number)) {
        Value = Number;
        return true;
    }
    return false;
}

// Looks for the four letters anywhere in the text, in any order and case, and ignores all other
// characters, so it cannot fail. "sb" gives 8 + 1 = 9 and an empty text gives 0.
int ParseFontStyle(const QString& Text)
{
    int Style = 0;
    if (Text.contains(u'B', Qt::CaseInsensitive))
        Style |= fsBold;
    if (Text.contains(u'I', Qt::CaseInsensitive))
        Style |= fsItalic;
    if (Text.contains(u'U', Qt::CaseInsensitive))
        Style |= fsUnderline;
    if (Text.contains(u'S', Qt::CaseInsensitive))
        Style |= fsStrikeOut;
    return Style;
}

// The counterpart of ParseFontStyle, with the letters in a fixed order: 5, which is 4 + 1, becomes
// "BU". Bits beyond the four flags are dropped, and 0 gives an empty text.
QString FontStyleToString(int Style)
{
    QString Text;
    if (Style & fsBold)
        Text += u'B';
    if (Style & fsItalic)
        Text += u'I';
    if (Style & fsUnderline)
        Text += u'U';
    if (Style & fsStrikeOut)
        Text += u'S';
    return Text;
}

// Accepts CR LF, a lone CR or a lone LF as a break, even mixed in one text. Empty lines in between
// are kept as empty entries: "a", two LF and "b" give three entries. An empty text gives an empty
// list.
QStringList SplitSettingsList(const QString& Text)
{
    QStringList List;
    qsizetype Start = 0;
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar C = Text[i];
        if (C == u'\r' || C == u'\n') {
            List.append(Text.mid(Start, i - Start));
            // Takes CR LF as one break; otherwise the LF would end a second, empty entry after
            // every real one.
            if (C == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
            ++i;
            // The next entry begins after the whole break, so no break character ends up in an
            // entry.
            Start = i;
        } else {
            ++i;
        }
    }
    // A last entry without its line break still counts; the break after
    // the last entry adds none.
    if (Start < Text.size())
        List.append(Text.mid(Start));
    return List;
}

// Every entry, the last included, gets a CR LF. That is what SplitSettingsList needs to get an
// empty last entry back: "a" and "" become "a" with two breaks and split into the same two
// entries. An entry that itself contains a line break comes back as several.
QString JoinSettingsList(const QStringList& List)
{
    QString Text;
    for (const QString& Entry : List) {
        Text += Entry;
        Text += QStringLiteral("\r\n");
    }
    return Text;
}

// The lookup happens at each call, so the result follows the language loaded at that time. This is
// why LoadSettings loads the language file before it walks the keys.
QString SettingKeyDefaultText(const TSettingKey& Key)
{
    if (Key.DefLangKey)
        return GetLangText(QString::fromLatin1(Key.DefLangKey), Utf8(Key.DefText));
    return Utf8(Key.DefText);
}

// Min and Max themselves are allowed values. For 0..2 with fallback 2, as for ShowNames, 3 and -1
// both become 2; clamping the same limits would turn -1 into 0.
int ApplySettingRange(const TSettingKey& Key, int Value)
{
    switch (Key.Range) {
    // Min, Max and Fallback are not looked at for such a key.
    case TSettingRange::None:
        return Value;
    case TSettingRange::Fallback:
        return (Value < Key.Min || Value > Key.Max) ? Key.Fallback : Value;
    case TSettingRange::Clamp:
        return Value < Key.Min ? Key.Min : (Value > Key.Max ? Key.Max : Value);
    }
    return Value;
}

// The defaults for loading. The reset takes its entries from SettingsListResetDefaults instead,
// and for some lists the two differ.
QStringList SettingListDefaults(const TSettingKey& Key)
{
    return EntriesWithNumbered(Key.ListDefaults, Key.NumberedKey);
}

// True with an empty Value means the element is there but empty; false means there is no value to
// read, and Value is unchanged. AssignKey depends on this difference.
bool ReadSettingValue(const TXmlDoc& Doc, const QString& Path, QString& Value)
{
    const TXmlNode* Node = Doc.FindNode(Path);
    // An element with children is a group and not a value, so its text is not used.
    if (!Node || Node->Children.Count() > 0)
        return false;
    Value = Node->Value;
    return true;
}

// Exceptions are not caught here; LoadSettings catches them for each key and then calls
// SetSettingKeyDefault.
void LoadSettingKey(const TXmlDoc& Doc, const TSettingKey& Key, TSettings& S)
{
    QString Raw;
    const bool Present = ReadSettingValue(Doc, QString::fromLatin1(Key.Path), Raw);
    // The null pointer carries the fact that the element is missing; an empty Raw alone could not
    // be told apart from an empty element.
    AssignKey(Key, S, Present ? &Raw : nullptr);
}

// Takes the same path as a missing element, so the trimming, the range and the list defaults apply
// here too.
void SetSettingKeyDefault(const TSettingKey& Key, TSettings& S)
{
    AssignKey(Key, S, nullptr);
}

// The reverse of AssignKey: each kind is written in a form that its parser reads back. S is not
// const because the accessors take a changeable record, but nothing is modified.
QString SettingKeyText(const TSettingKey& Key, TSettings& S)
{
    const TSettingField Field = Key.Field(S);
    switch (Key.Kind) {
    case TSettingKind::Text:
    case TSettingKind::TrimmedText:
        // With a pointer type that does not fit the kind, control leaves the switch and the
        // function returns an empty text.
        if (auto P = std::get_if<QString*>(&Field))
            return **P;
        break;
    case TSettingKind::Bool:
        if (auto P = std::get_if<bool*>(&Field))
            return **P ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case TSettingKind::Integer:
    case TSettingKind::IntColor:
        if (auto P = std::get_if<int*>(&Field))
            return QString::number(**P);
        break;
    // Has its own case because it goes through ColorToString, while the other colour kind is
    // stored as a decimal number.
    case TSettingKind::NamedColor:
        if (auto P = std::get_if<int*>(&Field))
            return ColorToString(**P);
        break;
    case TSettingKind::FontStyle:
        if (auto P = std::get_if<int*>(&Field))
            return FontStyleToString(**P);
        break;
    // A history is joined at full length; shortening it is left to the next load.
    case TSettingKind::List:
    case TSettingKind::HistoryList:
        if (auto P = std::get_if<QStringList*>(&Field))
            return JoinSettingsList(**P);
        break;
    }
    return QString();
}

// Walks down from the root one name at a time and creates what is missing, so a write also works
// on an empty document. Existing elements are reused, and neighbours that are not on the path stay
// as they are.
bool WriteSettingValue(TXmlDoc& Doc, const QString& Path, const QString& Value)
{
    try {
        // Skipping empty parts makes a leading, trailing or doubled backslash harmless. A path
        // without any name is refused, so the value cannot land on the root itself.
        const QStringList Names = Path.split(u'\\', Qt::SkipEmptyParts);
        if (Names.isEmpty())
            return false;
        TXmlNode* Node = Doc.Root();
        for (const QString& Name : Names) {
            TXmlNode* Child = Node->Children.Find(Name);
            if (!Child) {
                // A text where an element belongs is in the way.
                if (!Node->Value.trimmed().isEmpty())
                    Node->Value.clear();
                // The text of the parent is cleared only when a child has to be added and only if
                // it is more than white space, so indentation between elements is left alone.
                Child = Node->AddChild(Name);
            }
            Node = Child;
        }
        // Sub-elements where the value belongs are in the way.
        if (Node->Children.Count() > 0)
            Node->Children.Clear();
        // A node loaded as CDATA would otherwise keep that mark for the new value.
        Node->IsCData = false;
        Node->Value = Value;
        return true;
    } catch (const std::exception&) {
        // Elements created before the failure stay in the document. The false result lets
        // SaveSettings go on with the next key and still report the problem.
        return false;
    }
}

// Needs its own try although WriteSettingValue has one: SettingKeyText runs first, as an argument,
// outside that inner block.
bool SaveSettingKey(TXmlDoc& Doc, const TSettingKey& Key, TSettings& S)
{
    try {
        return WriteSettingValue(Doc, QString::fromLatin1(Key.Path), SettingKeyText(Key, S));
    } catch (const std::exception&) {
        return false;
    }
}

std::span<const TListResetDefault> SettingsListResetDefaults()
{
    // Some rows share their entries with the key table and others use the reset arrays. The stem
    // can differ as well: the licence types and models load with numbered additions but are reset
    // without them.
    static const TListResetDefault Table[] = {
        {[](TSettings& S) { return &S.ProductTypeList; }, ProductTypeDefaults, "PreDef|AddProdType"},
        {[](TSettings& S) { return &S.ProgrammingLanguageList; }, ProgLangResetDefaults, "PreDef|AddProgLang"},
        {[](TSettings& S) { return &S.LanguageList; }, LanguageDefaults, "PreDef|AddLang"},
        {[](TSettings& S) { return &S.PreDefInfoList; }, PreDefInfoDefaults, "PreDef|AddInfo"},
        {[](TSettings& S) { return &S.PersRole.RoleList; }, RoleDefaults, "PreDef|AddPersRole"},
        {[](TSettings& S) { return &S.Files.CategoryList; }, FilesCategoryDefaults, "PreDef|AddCategory"},
        {[](TSettings& S) { return &S.Version.StateList; }, VersionStateDefaults, nullptr},
        {[](TSettings& S) { return &S.ToDo.ChangeTypeList; }, ChangeTypeDefaults, nullptr},
        {[](TSettings& S) { return &S.Persons.PrefixList; }, PrefixDefaults, "PreDef|AddPrefix"},
        {[](TSettings& S) { return &S.Persons.SuffixList; }, SuffixDefaults, "PreDef|AddSuffix"},
        {[](TSettings& S) { return &S.Persons.StateList; }, PersStateResetDefaults, "PreDef|AddState"},
        {[](TSettings& S) { return &S.Persons.CountryList; }, {}, "PreDef|AddCountry"},
        {[](TSettings& S) { return &S.Licenses.TypeList; }, LicTypeDefaults, nullptr},
        {[](TSettings& S) { return &S.Licenses.ModelList; }, LicModelResetDefaults, nullptr},
    };
    return Table;
}

// Replaces the lists as a whole, so entries added by the user are lost. Only the record changes;
// the file follows at the next SaveSettings. The texts come from the language loaded at the time
// of the call.
void ResetSettingsLists(TSettings& S)
{
    // The country list has no fixed entries, so it receives just the numbered texts of the
    // language file and is empty when there are none.
    for (const TListResetDefault& Row : SettingsListResetDefaults())
        *Row.Field(S) = EntriesWithNumbered(Row.Entries, Row.NumberedKey);
    // Names run from 1 and the defaults from 0: n = 7 takes StateNameDefaults[6], "Abgeschlossen".
    // Element 0 is unused and stays untouched. The limit has to match both the length of the
    // defaults and the size of the array.
    for (int n = 1; n <= 9; ++n)
        S.ToDo.StateStrings[size_t(n)] = ListEntryText(StateNameDefaults[n - 1]);
    // The same shift for the five priorities: n = 5 takes index 4, the last default, and fills the
    // last element of the array of six.
    for (int n = 1; n <= 5; ++n)
        S.ToDo.PriorityStrings[size_t(n)] = ListEntryText(PriorityNameDefaults[n - 1]);
}
