// The key catalogue of the settings file and its value forms.
#include "core/language.h"
#include "core/settingskeys.h"
#include "core/xmldoc.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QSet>

#include <cstdint>
#include <set>

// Readable failure messages for texts (internal to this file).
static void PrintTo(const QString& Text, std::ostream* Os)
{
    *Os << '"' << Text.toStdString() << '"';
}

namespace {

// Pairs each kind with the pointer type its field must hold; integers, both colour kinds and the
// font style share int. The switch has no default, so a compiler that warns about unhandled
// enumerators points here when a kind is added.
bool KindMatchesField(TSettingKind Kind, const TSettingField& Field)
{
    switch (Kind) {
    case TSettingKind::Text:
    case TSettingKind::TrimmedText:
        return std::holds_alternative<QString*>(Field);
    case TSettingKind::Bool:
        return std::holds_alternative<bool*>(Field);
    case TSettingKind::Integer:
    case TSettingKind::IntColor:
    case TSettingKind::NamedColor:
    case TSettingKind::FontStyle:
        return std::holds_alternative<int*>(Field);
    case TSettingKind::List:
    case TSettingKind::HistoryList:
        return std::holds_alternative<QStringList*>(Field);
    }
    // Reached only for a kind without a case above, so such a row fails the table test instead of
    // passing unnoticed.
    return false;
}

// Strips the pointer type from whichever alternative is held, so that fields of different types
// can be compared by address and kept in one set.
const void* FieldAddress(const TSettingField& Field)
{
    return std::visit([](auto* P) { return static_cast<const void*>(P); }, Field);
}

} // namespace

// Every row names a field of its own, of the type its kind needs, inside the
// record; paths are unique; defaults lie within their own range rules.
TEST(SettingsKeys, TableIsConsistent)
{
    TSettings S;
    // The bounds are compared as integers because ordering two pointers is only specified within
    // the same object, which is the very thing under test.
    const auto Begin = reinterpret_cast<std::uintptr_t>(&S);
    const auto End = Begin + sizeof(S);
    QSet<QString> Paths;
    std::set<const void*> Fields;
    for (const TSettingKey& Key : SettingKeys()) {
        const QString Path = QString::fromLatin1(Key.Path);
        SCOPED_TRACE(Path.toStdString());
        EXPECT_TRUE(Path.startsWith(u"Settings\\") || Path.startsWith(u"Appearance\\"));
        // Lower-casing before the lookup makes two paths that differ only in case count as
        // duplicates; the case-blind search checked below could reach just one of them.
        EXPECT_FALSE(Paths.contains(Path.toLower())) << "duplicate path";
        Paths.insert(Path.toLower());

        const TSettingField Field = Key.Field(S);
        EXPECT_TRUE(KindMatchesField(Key.Kind, Field));
        const auto Address = reinterpret_cast<std::uintptr_t>(FieldAddress(Field));
        EXPECT_TRUE(Address >= Begin && Address < End);
        // insert reports false when the address is already there, so two rows that share a field,
        // as after copying a row, fail here.
        EXPECT_TRUE(Fields.insert(FieldAddress(Field)).second) << "field used twice";

        if (Key.Range != TSettingRange::None) {
            EXPECT_LE(Key.Min, Key.Max);
            // Applying the rule to the default must change nothing; otherwise a default written to
            // the file would come back as another value.
            EXPECT_EQ(ApplySettingRange(Key, Key.DefInt), Key.DefInt) << "default outside its range";
        }
        if (Key.Range == TSettingRange::Fallback) {
            EXPECT_TRUE(Key.Fallback >= Key.Min && Key.Fallback <= Key.Max);
        }
        // Pointer equality shows that the search returns the table row itself rather than a copy,
        // and the upper-case path shows that it ignores case.
        EXPECT_EQ(FindSettingKey(Path.toUpper()), &Key);
    }
    // The path block and the run-only fields are never stored.
    EXPECT_EQ(FindSettingKey("Settings\\Persons\\LastSearch"), nullptr);
    for (const char* Legacy : LegacySettingKeys())
        EXPECT_EQ(FindSettingKey(QString::fromLatin1(Legacy)), nullptr) << Legacy;
    EXPECT_EQ(LegacySettingKeys().size(), 14u);
    // 5 layout keys and 188 option keys (fonts count four keys each, the
    // nine state and five priority names one each).
    EXPECT_EQ(SettingKeys().size(), 193u);
}

// The record's own initial values agree with the table's defaults, so a
// record that was never loaded behaves like one loaded from an empty file
// (except the language texts and list entries, which only loading adds).
TEST(SettingsKeys, RecordInitialValuesMatchTableDefaults)
{
    for (const TSettingKey& Key : SettingKeys()) {
        if (Key.DefLangKey || Key.Kind == TSettingKind::List || Key.Kind == TSettingKind::HistoryList)
            continue;
        // Initial stays untouched and Defaults receives only this key's default, so a difference
        // belongs to this row alone. Both sides are compared as stored text, which lets one check
        // serve numbers, colours, booleans and strings.
        TSettings Initial;
        TSettings Defaults;
        SetSettingKeyDefault(Key, Defaults);
        EXPECT_EQ(SettingKeyText(Key, Initial), SettingKeyText(Key, Defaults)) << Key.Path;
    }
}

// A decimal or $-prefixed hexadecimal number, with an optional sign and surrounding blanks, must
// use up the whole text. Hexadecimal may fill all 32 bits and then wraps: $FF000011 is 4278190097,
// less 4294967296 gives -16777199. A decimal above 2147483647 is refused instead.
TEST(SettingsKeys, IntegerForms)
{
    struct Case { const char* Text; bool Ok; int Value; };
    const Case Cases[] = {
        {"42", true, 42},
        {"-5", true, -5},
        {"+7", true, 7},
        {" 12 ", true, 12},
        {"$1F", true, 31},
        {"$1f", true, 31},
        {"$FF000011", true, -16777199},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"$100000000", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"12abc", false, 0},
        {"1e5", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
    };
    for (const Case& C : Cases) {
        // No accepted case expects 12345, so a parser that reports success without storing a
        // result is noticed. What a refused text leaves in Value is not checked.
        int Value = 12345;
        EXPECT_EQ(ParseSettingInteger(QString::fromLatin1(C.Text), Value), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(Value, C.Value) << C.Text;
        }
    }
}

// Integers count by being zero or not, so 2 and -1 are true and $0 is false. The full words True
// and False are taken in any case, but T and yes are not. An empty text is refused rather than
// read as false.
TEST(SettingsKeys, BooleanForms)
{
    struct Case { const char* Text; bool Ok; bool Value; };
    const Case Cases[] = {
        {"1", true, true},   {"0", true, false},     {"2", true, true},     {"-1", true, true},
        {"$0", true, false}, {"True", true, true},   {"tRUE", true, true},  {"FALSE", true, false},
        {" 1 ", true, true}, {"yes", false, false},  {"", false, false},    {"T", false, false},
        {"1.0", false, false},
    };
    for (const Case& C : Cases) {
        bool Value = false;
        EXPECT_EQ(ParseSettingBool(QString::fromLatin1(C.Text), Value), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(Value, C.Value) << C.Text;
        }
    }
}

// A colour is either a name in any case or an integer: clGray, $00808080 and 8421504 give the same
// value. System colours such as clBtnFace have the high byte FF and are negative as signed
// numbers, hence the casts in the table.
TEST(SettingsKeys, ColourForms)
{
    struct Case { const char* Text; bool Ok; TColor Value; };
    const Case Cases[] = {
        {"clGray", true, 0x808080},
        {"CLGRAY", true, 0x808080},
        {"$00808080", true, 0x808080},
        {"8421504", true, 0x808080},
        {"clCream", true, 0xF0FBFF},
        {"clBtnFace", true, TColor(0xFF00000F)},
        {"clMenuBar", true, TColor(0xFF00001E)},
        {"clNone", true, 0x1FFFFFFF},
        {"-16777199", true, -16777199},
        {"grey", false, 0},
        {"", false, 0},
        {"#808080", false, 0},
    };
    for (const Case& C : Cases) {
        TColor Value = 1;
        EXPECT_EQ(ParseSettingColor(QString::fromLatin1(C.Text), Value), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(Value, C.Value) << C.Text;
        }
    }
}

// Reading cannot fail: it collects the letters B, I, U and S in any case and order and skips the
// rest. Writing uses the fixed order BIUS, so SUBI comes back as BIUS, and fsBold, which holds an
// s and a B, becomes BS.
TEST(SettingsKeys, FontStyleLetters)
{
    struct Case { const char* Text; int Style; const char* Written; };
    const Case Cases[] = {
        {"", 0, ""},
        {"ib", fsBold | fsItalic, "BI"},
        {"SUBI", fsBold | fsItalic | fsUnderline | fsStrikeOut, "BIUS"},
        {"fsBold", fsBold | fsStrikeOut, "BS"},   // letters anywhere count
        {"xyz", 0, ""},
        {"u", fsUnderline, "U"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ParseFontStyle(QString::fromLatin1(C.Text)), C.Style) << C.Text;
        EXPECT_EQ(FontStyleToString(C.Style), QString::fromLatin1(C.Written)) << C.Text;
    }
}

// CRLF, a lone CR and a lone LF each end an entry, and a last entry needs no ending. An ending
// closes an entry instead of starting a new one, so a CRLF b CRLF holds two entries, while a
// single CRLF holds one empty entry and an empty text none.
TEST(SettingsKeys, ListForms)
{
    struct Case { const char* Text; QStringList Entries; };
    const Case Cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"\r\n", {""}},
        {"a\n\n", {"a", ""}},
        {"\r\n\r\nx", {"", "", "x"}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SplitSettingsList(QString::fromLatin1(C.Text)), C.Entries) << C.Text;
    EXPECT_EQ(JoinSettingsList({"a", "", "b"}), QString("a\r\n\r\nb\r\n"));
    EXPECT_EQ(JoinSettingsList({}), QString());
    // The joined text is CRLF, x, CRLF, CRLF; splitting it finds three endings and so three
    // entries, the empty last one among them.
    EXPECT_EQ(SplitSettingsList(JoinSettingsList({"", "x", ""})), QStringList({"", "x", ""}));
}

// Range rules fall back to their value, except the two deadline keys that
// are cut to the nearest bound.
TEST(SettingsKeys, RangeRules)
{
    // Stored is the number written to the file, Loaded what the record holds afterwards. A count
    // of 1000 per page falls back to 40, not to the bound 999, while WarnFinishDays turns 12000
    // into 9999 and -5 into 0.
    struct Case { const char* Path; int Stored; int Loaded; };
    const Case Cases[] = {
        {"Settings\\ToDo\\ShowNames", 7, 2},
        {"Settings\\ToDo\\ShowNames", -1, 2},
        {"Settings\\ToDo\\ShowNames", 0, 0},
        {"Settings\\ToDo\\WarnFinishDays", 12000, 9999},
        {"Settings\\ToDo\\WarnFinishDays", -5, 0},
        {"Settings\\ToDo\\DefFinishDays", 10000, 9999},
        {"Settings\\ToDo\\DefFinishDays", 17, 17},
        {"Settings\\Changelog\\RecentState", 10, 8},
        {"Settings\\Changelog\\RecentState", 0, 0},
        {"Settings\\Licenses\\SendConfirmMailType", 3, 0},
        {"Settings\\Licenses\\SendConfirmMailType", 2, 2},
        {"Settings\\Sourcecodes\\SourceLevelExpand", 11, 1},
        {"Settings\\Projects\\ProjectLevelExpand", -1, 2},
        {"Settings\\Projects\\ProjectLevelExpand", 10, 10},
        {"Settings\\Projects\\ListHeight", 6, 3},
        {"Settings\\Sourcecodes\\ShowNames", 3, 2},
        {"Settings\\Sourcecodes\\SrcFindWindow", 3, 0},
        {"Settings\\ToDo\\ItemsPerPage", 0, 40},
        {"Settings\\ToDo\\ItemsPerPage", 1000, 40},
        {"Settings\\ToDo\\ItemsPerPage", 999, 999},
        {"Settings\\Persons\\ItemsPerPage", -3, 40},
        {"Settings\\Persons\\ItemsPerPage", 1, 1},
        {"Settings\\OvrToDo\\ItemsPerPage", 0, 40},
        {"Settings\\OvrProjects\\ItemsPerPage", 0, 40},
        {"Settings\\Customers\\ItemsPerPage", 0, 40},
        {"Settings\\Notes\\Font\\Size", 0, 9},
        {"Settings\\Sourcecodes\\Font\\Size", -12, 9},
        {"Settings\\Sourcecodes\\Font\\Size", 14, 14},
        {"Settings\\FormWidth", 100000, 600},
        {"Settings\\FormHeight", -5, 400},
        {"Settings\\FormTop", -200, -200},
        {"Settings\\FormLeft", 2000000, -1},
        {"Appearance\\Main\\NavBarWidth", -1, 240},
        {"Appearance\\ToDo\\InfoHeight", 50000, 32},
        {"Settings\\WindowState", 7, 7},   // no range: the main window treats all but 1 as normal
    };
    for (const Case& C : Cases) {
        const TSettingKey* Key = FindSettingKey(QString::fromLatin1(C.Path));
        ASSERT_NE(Key, nullptr) << C.Path;
        // New document and record for each case, so no earlier value can hide a failed load; going
        // through the document also covers reading and parsing, not just the range rule.
        TXmlDoc Doc;
        Doc.WriteString(QString::fromLatin1(C.Path), QString::number(C.Stored));
        TSettings S;
        LoadSettingKey(Doc, *Key, S);
        EXPECT_EQ(SettingKeyText(*Key, S), QString::number(C.Loaded)) << C.Path << " = " << C.Stored;
    }
}

// A list that is empty after reading gets its defaults and then the
// numbered language texts up to the first empty one; a list without
// defaults stays empty.
TEST(SettingsKeys, ListDefaultsAndNumberedTexts)
{
    // LangStrings is shared by the whole program, so it is emptied again at the end; leftovers
    // would change the defaults in later tests. AddProdType3 is absent, so the search ends before
    // AddProdType4.
    LangStrings = QStringList{
        "PreDef|AddProdType1=Demo",
        "PreDef|AddProdType2=Beta",
        "PreDef|AddProdType4=Never reached",
        "Main|DefProdTypeFreeware=Free",
        "PreDef|AddCountry1=Bayern",
    };
    TXmlDoc Doc;
    Doc.WriteString("Settings\\ProductTypeList", "");
    TSettings S;
    LoadSettingKey(Doc, *FindSettingKey("Settings\\ProductTypeList"), S);
    // Five built-in entries, the first replaced by the language text Free, are followed by Demo
    // and Beta.
    EXPECT_EQ(S.ProductTypeList,
              QStringList({"Free", "Open-Source", "Shareware", "Vollversion", "Webseite", "Demo", "Beta"}));

    LoadSettingKey(Doc, *FindSettingKey("Settings\\Persons\\CountryList"), S);
    EXPECT_EQ(S.Persons.CountryList, QStringList({"Bayern"}));

    LoadSettingKey(Doc, *FindSettingKey("Settings\\ToDo\\CategoryList"), S);
    EXPECT_TRUE(S.ToDo.CategoryList.isEmpty());

    LoadSettingKey(Doc, *FindSettingKey("Settings\\ProgrammingLanguageList"), S);
    EXPECT_EQ(S.ProgrammingLanguageList,
              QStringList({"C / C++ / C#", "Delphi / Pascal", "Java", "Perl", "PHP", "Visual Basic"}));

    // A stored list keeps exactly its entries.
    Doc.WriteString("Settings\\ProductTypeList", "Mine\r\n");
    // S still holds the seven entries loaded before, so this also shows that loading replaces a
    // list and does not append.
    LoadSettingKey(Doc, *FindSettingKey("Settings\\ProductTypeList"), S);
    EXPECT_EQ(S.ProductTypeList, QStringList({"Mine"}));
    LangStrings.clear();
}

TEST(SettingsKeys, HistoryListsKeepThirtyEntries)
{
    QStringList Lines;
    for (int i = 1; i <= 45; ++i)
        Lines.append(QString("search %1").arg(i));
    for (const char* Path : {"Settings\\Persons\\LastSearchList", "Settings\\Customers\\LastSearchList",
                             "Settings\\OvrProjects\\LastSearchList", "Settings\\Sourcecodes\\FindLastNameList",
                             "Settings\\Sourcecodes\\FindLastSourceList",
                             "Settings\\Sourcecodes\\FindLastDescriptionList",
                             "Settings\\Sourcecodes\\FindLastFullList"}) {
        TXmlDoc Doc;
        Doc.WriteString(QString::fromLatin1(Path), Lines.join("\r\n"));
        TSettings S;
        const TSettingKey* Key = FindSettingKey(QString::fromLatin1(Path));
        ASSERT_NE(Key, nullptr);
        LoadSettingKey(Doc, *Key, S);
        const QStringList Loaded = SplitSettingsList(SettingKeyText(*Key, S));
        // Of the 45 stored entries the first 30 survive, so search 1 to search 30 stay and the
        // tail is dropped.
        EXPECT_EQ(Loaded, Lines.mid(0, 30)) << Path;
    }
}

// The reset button's entries differ from the load defaults for a few lists
// and leave the lists without built-in entries alone.
TEST(SettingsKeys, ResetListsTable)
{
    // The reset texts differ from the load texts: Delphi here, but Delphi / Pascal when loading.
    // AddProgLang1 is still appended, while AddType1 must not reach the licence types, and state 8
    // takes its language text as state 9 keeps the built-in one.
    LangStrings = QStringList{"PreDef|AddProgLang1=Rust", "PreDef|AddType1=Never used", "Main|DefToDoState8=Done"};
    TSettings S;
    S.ToDo.CategoryList = {"kept"};
    S.AuthorList = {"me"};
    S.ProductTypeList = {"gone"};
    S.ToDo.StateStrings[8] = "old";
    ResetSettingsLists(S);
    EXPECT_EQ(S.ProgrammingLanguageList, QStringList({"C#", "Delphi", "Java", "Perl", "PHP", "Visual Basic", "Rust"}));
    EXPECT_EQ(S.Persons.StateList, QStringList({QString::fromUtf8("Österreich"), "Deutschland"}));
    EXPECT_EQ(S.Licenses.TypeList, QStringList({"Registrierung", "Standard", "Professional"}));
    EXPECT_EQ(S.Licenses.ModelList, QStringList({"Benutzer", "CPU", "Rechner", "Domain", "Webseite"}));
    EXPECT_EQ(S.ProductTypeList.first(), QString("Freeware"));
    EXPECT_EQ(S.ToDo.CategoryList, QStringList({"kept"}));
    EXPECT_EQ(S.AuthorList, QStringList({"me"}));
    EXPECT_EQ(S.ToDo.StateStrings[8], QString("Done"));
    EXPECT_EQ(S.ToDo.StateStrings[9], QString("Ignoriert"));
    EXPECT_EQ(S.ToDo.PriorityStrings[3], QString("Normal"));
    EXPECT_EQ(S.ToDo.ChangeTypeList.first(), QString::fromUtf8("+\tHinzugefügt"));
    EXPECT_EQ(SettingsListResetDefaults().size(), 14u);
    LangStrings.clear();
}

// Writing makes room for the value: a text where elements belong and
// elements where a value belongs are replaced; neighbours stay.
TEST(SettingsKeys, WriteReplacesNodesInTheWay)
{
    TXmlDoc Doc;
    Doc.LoadFromBytes("<?xml version=\"1.0\"?>\r\n<Settings><ToDo>junk</ToDo>"
                      "<InfoBackColor><x>1</x></InfoBackColor><Keep a=\"1\">me</Keep></Settings>");
    EXPECT_TRUE(WriteSettingValue(Doc, "Settings\\ToDo\\ItemsPerPage", "40"));
    EXPECT_TRUE(WriteSettingValue(Doc, "Settings\\InfoBackColor", "clGray"));
    EXPECT_EQ(Doc.ReadString("Settings\\ToDo\\ItemsPerPage", ""), QString("40"));
    EXPECT_EQ(Doc.ReadString("Settings\\InfoBackColor", ""), QString("clGray"));
    EXPECT_EQ(Doc.ReadString("Settings\\Keep", ""), QString("me"));
    QString Value;
    EXPECT_FALSE(ReadSettingValue(Doc, "Settings\\ToDo", Value));   // holds elements now
    EXPECT_TRUE(ReadSettingValue(Doc, "Settings\\Keep", Value));
    EXPECT_FALSE(WriteSettingValue(Doc, "", "x"));
}
