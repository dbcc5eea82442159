/*
 * Tests language files, text lookup, charset names, the language combo box, the language font and
 * the special character table. LoadLanguageFile fills or empties the global list LangStrings;
 * GetLangText, ApplyLanguageFont and LoadSpecialChars then take their settings from that list, so
 * a test has to load or clear it before it queries. Small files are written into a temporary
 * folder, while encodings and shipped resources are checked with files from the test data and
 * resource folders. The fixture clears the list after its tests; the two resource tests run
 * without the fixture and manage the shared state themselves.
 */
#include "core/language.h"
#include "core/specialchars.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The macro has to be a string literal, because it is joined with the path at compile time. The
// closing slash is needed: file names are appended directly.
const QString kDataDir = QStringLiteral(HVM_TEST_DATA_DIR "/lang/");
// Passed as the program folder to LoadSpecialChars, which gets its folder with a closing slash
// throughout these tests.
const QString kResourceDir = QStringLiteral(HVM_TEST_DATA_DIR "/../../resources/");

// Writes Content as a language file into Dir and loads it.
int LoadLang(const hvmtest::TempDir& Dir, const QByteArray& Content)
{
    // The name is fixed, so a second load in the same test replaces the first file. The test for
    // unreadable files also looks for this name in the warning.
    const QString file = Dir.File("Test.lng");
    // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
    // function that returns int.
    EXPECT_TRUE(hvmtest::WriteAll(file, Content));
    return LoadLanguageFile(file);
}

// Wraps the form of GetLangText that writes to an output argument, so that a table of cases can
// compare its result directly. Params holds the parameters joined by the character 0x01.
QString Raw(const QString& Key, const QString& Default, const QString& Params)
{
    QString text;
    GetLangText(Key, Default, Params, text);
    return text;
}

// One NUL character means "no parameters" and leaves the placeholders alone. An empty string is
// something else, namely one empty parameter. It is built from a QChar because a "\0" literal
// would end at once and give an empty string.
const QString kNoParams(QChar(0));

// GoogleTest creates a new fixture object for each test, so each one starts with a temporary
// folder of its own.
class LanguageTest : public ::testing::Test {
protected:
    // LangStrings is global; entries left in it would answer lookups of the next test in the same
    // process.
    void TearDown() override { LangStrings.clear(); }
    hvmtest::TempDir Dir;
};

} // namespace

TEST_F(LanguageTest, LoadTrimsAndSkipsCommentsAndEmptyLines)
{
    // The line with "Nope" ends in a lone CR. If CR did not end a line, the following "Cancel"
    // entry would belong to the comment and the count would be 2.
    const int n = LoadLang(Dir, "  # General|btnOk=Commented\r\n"
                                "\r\n"
                                "   \t\n"
                                "  General|btnOk = Okay  \r\n"
                                "#General|btnCancel=Nope\r"
                                "General|btnCancel=Cancel\n"
                                "no equals sign here");
    EXPECT_EQ(n, 3);
    // Only the ends of a line are trimmed here. The blanks around "=" stay in the list and are
    // dealt with at lookup, and a line without "=" is kept and counted too.
    EXPECT_EQ(LangStrings, QStringList({"General|btnOk = Okay", "General|btnCancel=Cancel",
                                        "no equals sign here"}));

    // A missing file empties the list and reports -1.
    EXPECT_EQ(LoadLanguageFile(Dir.File("Missing.lng")), -1);
    // The list held three entries from the load before, so this shows that a failed load clears
    // them instead of keeping the old language.
    EXPECT_TRUE(LangStrings.isEmpty());
    EXPECT_EQ(GetLangText("General|btnOk", "Ok"), "Ok");
    // So does a folder with the name of a language file.
    ASSERT_TRUE(QDir(Dir.Path()).mkdir("Folder.lng"));
    EXPECT_EQ(LoadLanguageFile(Dir.File("Folder.lng")), -1);
}

TEST_F(LanguageTest, LookupMatchesKeyAndSubstitutesInOrder)
{
    // The first line with a matching key decides, even when its text is empty: "Twice" gives
    // "first", and "EmptyFirst" gives the caller's default although a later line has a text.
    LoadLang(Dir, "general|BTNOK= Okay\n"
                  "  Info|Spaced   =spaced key\n"
                  "Info|Empty=\n"
                  "Info|Twice=first\n"
                  "INFO|TWICE=second\n"
                  "Info|EmptyFirst=\n"
                  "Info|EmptyFirst=later\n"
                  "#Info|Comment=commented\n"
                  "Info|Equals=a=b\n"
                  "Info|Swap=%s2% before %s1%\n"
                  "Info|Percent=100 $%$\n"
                  "Info|NoBreak=$%$w$%$\n");
    // Used as the default of a missing key: defaults go through the same substitution as texts
    // from the file.
    const QString running = QString::fromUtf8("%s1% wird bereits ausgeführt.");
    struct Case { const char* key; QString def; QString params; QString expected; };
    // Parameters are put in one after the other, then the escapes are replaced. With "x%s2%%w%"
    // and "y", "%s1%" first becomes "x%s2%%w%", then "xy%w%", and last "xy" with a line break. The
    // literal percent sign of "$%$" may appear only after the escape step: "$%$w$%$" has to give
    // "%w%" and not a line break.
    const Case cases[] = {
        // The key is compared trimmed and without regard to case; a blank
        // after "=" belongs to the text.
        {"General|btnOk", "Ok", kNoParams, " Okay"},
        {"Info|Spaced", "d", kNoParams, "spaced key"},
        {"Info|Empty", "fallback", kNoParams, "fallback"},
        {"Info|Twice", "d", kNoParams, "first"},
        {"Info|EmptyFirst", "fallback", kNoParams, "fallback"},
        {"Info|Comment", "default", kNoParams, "default"},
        {"Info|Equals", "d", kNoParams, "a=b"},
        {"Info|Missing", running, "Halvorn Manager",
         QString::fromUtf8("Halvorn Manager wird bereits ausgeführt.")},
        {"Info|Missing", running, kNoParams, running},
        {"Info|Swap", "", QString("one") + QChar(1) + "two", "two before one"},
        {"Info|Percent", "", kNoParams, "100 %"},
        {"Info|NoBreak", "", kNoParams, "%w%"},
        // Escapes, every occurrence, with regard to case.
        {"Info|Missing", "%w%|%r%|%n%|%t%|%_%|%W%|%w%", kNoParams, "\r\n|\r|\n|\t| |%W%|\r\n"},
        // An empty parameter string is one empty parameter.
        {"Info|Missing", "[%s1%][%s2%]", "", "[][%s2%]"},
        // %s1% does not eat the start of %s10%.
        {"Info|Missing", "%s1%-%s10%", "a\1b\1c\1d\1e\1f\1g\1h\1i\1j", "a-j"},
        // A parameter's own placeholders and escapes are replaced by the later steps.
        {"Info|Missing", "%s1%", QString("x%s2%%w%") + QChar(1) + "y", "xy\r\n"},
        {"Info|Missing", "%s2%", QString("x") + QChar(1) + "%s1%", "%s1%"},
        // A "$%$" in a parameter is not an escape; 0x02 in the text becomes "%".
        {"Info|Missing", "%s1%", "$%$", "$%$"},
    };
    // Many cases share the key "Info|Missing", so the default text is shown as well to tell them
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(Raw(c.key, c.def, c.params), c.expected) << c.key << " / " << c.def.toStdString();
}

TEST_F(LanguageTest, ConvenienceFormsMatchTheRawForm)
{
    LoadLang(Dir, "Info|Text=%s1%/%s2%/%w%\n");
    // Without parameters the placeholders stay as written, but escapes are still replaced.
    EXPECT_EQ(GetLangText("info|text", "d"), "%s1%/%s2%/\r\n");
    EXPECT_EQ(GetLangText("Info|Text", "d", QStringList{"a", "b"}), "a/b/\r\n");
    EXPECT_EQ(GetLangText("Info|Text", "d", QStringList{"a", "b"}),
              Raw("Info|Text", "d", QString("a") + QChar(1) + "b"));
    // An empty list means no parameters; a parameter holding 0x01 stays whole.
    EXPECT_EQ(GetLangText("Info|Text", "d", QStringList{}), "%s1%/%s2%/\r\n");
    // The list form cannot just join its parameters with 0x01 and split them again: that would
    // turn this one parameter into two and fill "%s2%" with "b".
    EXPECT_EQ(GetLangText("Info|Text", "d", QStringList{QString("a") + QChar(1) + "b"}),
              QString("a") + QChar(1) + "b/%s2%/\r\n");
}

TEST_F(LanguageTest, LookupFollowsDirectChangesOfTheList)
{
    // Other code may change LangStrings without a load, so any lookup data kept between calls has
    // to notice this. The steps below cover inserting, overwriting, clearing and assigning.
    LoadLang(Dir, "Info|A=one\n");
    EXPECT_EQ(GetLangText("Info|A", "d"), "one");
    // Placed before the loaded line, so as the first match it hides "one" without removing it.
    LangStrings.prepend("Info|A=zero");
    LangStrings.append("Info|B=two");
    EXPECT_EQ(GetLangText("Info|A", "d"), "zero");
    EXPECT_EQ(GetLangText("Info|B", "d"), "two");
    // Overwriting leaves the length of the list at three, so comparing lengths would not reveal
    // this change. With "zero" gone, the loaded "one" is the first match for the key again.
    LangStrings[0] = "Info|C=three";
    EXPECT_EQ(GetLangText("Info|A", "d"), "one");
    EXPECT_EQ(GetLangText("Info|C", "d"), "three");
    LangStrings.clear();
    EXPECT_EQ(GetLangText("Info|A", "d"), "d");
    LangStrings = QStringList{"Info|A=again"};
    EXPECT_EQ(GetLangText("Info|A", "d"), "again");
}

TEST_F(LanguageTest, ManyLinesLookUpEveryKey)
{
    QByteArray content;
    // The keys share long common beginnings, such as Key4, Key49 and Key499, so a lookup that
    // compared only the start of a key would return a wrong text.
    for (int i = 0; i < 5000; ++i)
        content += "Sect|Key" + QByteArray::number(i) + "=Text " + QByteArray::number(i) + "\n";
    EXPECT_EQ(LoadLang(Dir, content), 5000);
    // Samples eleven keys, from 0 in steps of 499 up to 4990, in a letter case that differs from
    // the file.
    for (int i = 0; i < 5000; i += 499)
        EXPECT_EQ(GetLangText(QString("SECT|key%1").arg(i), "d"), QString("Text %1").arg(i));
    // The last key written is Key4999, so this is the first number without an entry.
    EXPECT_EQ(GetLangText("Sect|Key5000", "d"), "d");
}

TEST_F(LanguageTest, CharsetFromNameTable)
{
    // The numbers are the Windows font charset values. Names are trimmed and compared without
    // regard to case, but otherwise have to match completely: "GREEK2" and "GRE EK" count as
    // unknown, and unknown or empty names give 1, the same as DEFAULT.
    const struct { const char* name; int charset; } cases[] = {
        {"ANSI", 0}, {"DEFAULT", 1}, {"SYMBOL", 2}, {"MAC", 77}, {"SHIFTJIS", 128},
        {"HANGEUL", 129}, {"JOHAB", 130}, {"GB2312", 134}, {"CHINESEBIG5", 136},
        {"GREEK", 161}, {"TURKISH", 162}, {"VIETNAMESE", 163}, {"HEBREW", 177},
        {"ARABIC", 178}, {"BALTIC", 186}, {"RUSSIAN", 204}, {"THAI", 222},
        {"EASTEUROPE", 238}, {"OEM", 255},
        {"  greek ", 161}, {"Greek", 161}, {"\tRussian\t", 204},
        {"", 1}, {"KLINGON", 1}, {"GREEK2", 1}, {"GRE EK", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharsetFromName(c.name), c.charset) << c.name;
    // Code pages follow the same name rules. DEFAULT and unknown names both lead to 1252.
    EXPECT_EQ(CodePageFromCharsetName(" greek"), 1253);
    EXPECT_EQ(CodePageFromCharsetName("RUSSIAN"), 1251);
    EXPECT_EQ(CodePageFromCharsetName("SHIFTJIS"), 932);
    EXPECT_EQ(CodePageFromCharsetName("THAI"), 874);
    EXPECT_EQ(CodePageFromCharsetName("DEFAULT"), 1252);
    EXPECT_EQ(CodePageFromCharsetName("nonsense"), 1252);
}

TEST_F(LanguageTest, SingleByteFilesAreReadInTheirCodePage)
{
    // Windows-1252: its only charset entry is a comment, so it does not count.
    ASSERT_EQ(LoadLanguageFile(kDataDir + "cp1252.lng"), 2);
    // The expected texts are decoded from UTF-8, so bytes read in a wrong code page show up as
    // different characters.
    EXPECT_EQ(GetLangText("Test|Umlaut", "d"), QString::fromUtf8("Ärger über ß"));
    EXPECT_EQ(GetLangText("Test|Euro", "d"), QString::fromUtf8("€ 5"));

    // Windows-1253, named by the file's own charset entry in any case.
    ASSERT_EQ(LoadLanguageFile(kDataDir + "greek.lng"), 3);
    // The charset entry decides how the other lines are decoded, so it has to be found before the
    // texts are converted.
    EXPECT_EQ(GetLangText("Test|Greek", "d"), QString::fromUtf8("αβγ ΑΩ"));

    // UTF-8 wins over the charset entry; a byte-order mark is not part of the first key.
    LoadLang(Dir, "\xEF\xBB\xBF" "Font|Charset=GREEK\nTest|Utf=\xC3\xA4\xCE\xB1\n");
    // With the mark left in the text, the first key would begin with U+FEFF and this lookup would
    // give "d". The literal above is split after the mark because the F of "Font" would otherwise
    // be read as one more hex digit.
    EXPECT_EQ(GetLangText("Font|Charset", "d"), "GREEK");
    // In the Greek code page the bytes C3 A4 would be two characters instead of one "ä".
    EXPECT_EQ(GetLangText("Test|Utf", "d"), QString::fromUtf8("äα"));
}

TEST_F(LanguageTest, UnicodeFilesWithAByteOrderMarkAreRead)
{
    // The same three entries saved as UTF-16 (both byte orders, as editors
    // save "Unicode") and as UTF-8 with a mark; the charset entry does not
    // apply to Unicode files.
    for (const char* name : {"utf16le-bom.lng", "utf16be-bom.lng", "utf8-bom.lng"}) {
        // Stops the test on a wrong count, since the lookups below would only repeat the same
        // failure.
        ASSERT_EQ(LoadLanguageFile(kDataDir + name), 3) << name;
        EXPECT_EQ(GetLangText("Font|Charset", "d"), "RUSSIAN") << name;
        EXPECT_EQ(GetLangText("General|btnOk", "Ok"), QString::fromUtf8("Übernehmen")) << name;
        // The emoji lies above U+FFFF and takes two UTF-16 units, so both byte orders have to keep
        // the pair together.
        EXPECT_EQ(GetLangText("Test|Mixed", "d"), QString::fromUtf8("Ярлык – 中文 😀")) << name;
    }
    // UTF-32 with its mark, built here.
    QByteArray utf32("\xFF\xFE\x00\x00", 4);
    // The loop also meets the closing zero of the literal, which the condition skips. The mark FF
    // FE 00 00 starts like the UTF-16 mark FF FE, so UTF-32 has to be recognised first.
    for (char32_t c : U"Test|A=\u00E4\U0001F600\n")
        if (c)
            utf32.append(reinterpret_cast<const char*>(&c), 4);
    ASSERT_EQ(LoadLang(Dir, utf32), 1);
    EXPECT_EQ(GetLangText("Test|A", "d"), QString::fromUtf8("ä😀"));
}

TEST_F(LanguageTest, UnreadableFileIsReportedAndTheBuiltInTextsStay)
{
    struct Case {
        const char* What;
        QByteArray Data;
    };
    // Checked for content, because an empty array would silently turn the first case into a test
    // of an empty file.
    const QByteArray noMark = hvmtest::ReadAll(kDataDir + "utf16le-nobom.lng");
    ASSERT_FALSE(noMark.isEmpty());
    // The lengths are given because the data holds NUL bytes. The second case has 7 bytes: the
    // mark, "x" and "=" with two bytes each, and only the first half of "y".
    const Case cases[] = {
        {"UTF-16 without byte-order mark", noMark},
        {"UTF-16 cut in the middle of a character", QByteArray("\xFF\xFEx\x00=\x00y", 7)},
        {"binary data", QByteArray("General|btnOk=\0\x01\x02", 17)},
    };
    for (const Case& c : cases) {
        // New prompts for each case, so that exactly one call can be expected. The installer is
        // declared after the object it refers to and is therefore destroyed before it.
        TScriptedPrompts prompts;
        TPromptsInstaller use(prompts);
        // The answer has to be ready before the load, because the message comes up during it.
        prompts.AnswerMessage(TMsgResult::Ok);
        EXPECT_EQ(LoadLang(Dir, c.Data), -1) << c.What;
        EXPECT_TRUE(LangStrings.isEmpty()) << c.What;
        EXPECT_EQ(GetLangText("General|btnOk", "Ok"), "Ok") << c.What;
        ASSERT_EQ(prompts.Calls().size(), 1) << c.What;
        EXPECT_EQ(prompts.Last().Icon, TMsgIcon::Warning);
        EXPECT_TRUE(prompts.Last().Text.contains(Dir.File("Test.lng"))) << prompts.Last().Text.toStdString();
        // The message appears in the built-in German, as no loaded language is in effect.
        EXPECT_TRUE(prompts.Last().Text.contains("nicht gelesen")) << prompts.Last().Text.toStdString();
    }
    // A missing file is no error: it is how the built-in language is chosen.
    TScriptedPrompts prompts;
    TPromptsInstaller use(prompts);
    // The return value is -1 as for an unreadable file; only the message tells the two apart.
    EXPECT_EQ(LoadLanguageFile(Dir.File("Deutsch (intern).lng")), -1);
    EXPECT_TRUE(prompts.Calls().isEmpty());
}

TEST_F(LanguageTest, FillLanguageListPutsBuiltInFirstAndSelects)
{
    // "b" is written before "a" to show that the list is sorted, and its extension in capitals has
    // to be accepted. The text file, the file named just "lng" and the folder must not be listed.
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("b.LNG"), "x=y\n"));
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("a.lng"), "x=y\n"));
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("notes.txt"), "x=y\n"));
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("lng"), "x=y\n"));
    ASSERT_TRUE(QDir(Dir.Path()).mkdir("folder.lng"));
    const QString folder = Dir.Path() + "/";

    QComboBox combo;
    combo.addItem("old entry");
    int emitted = 0;
    // Connected after the old entry was added, so the counter sees only signals caused by
    // FillLanguageList.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&emitted] { ++emitted; });

    // The current language is matched without regard to case. An empty or unknown name selects the
    // built-in language at index 0.
    const struct { const char* current; int selected; } cases[] = {
        {"B", 2}, {"a", 1}, {"deutsch (INTERN)", 0}, {"", 0}, {"missing", 0},
    };
    for (const auto& c : cases) {
        FillLanguageList(&combo, folder, c.current);
        ASSERT_EQ(combo.count(), 3) << c.current;
        EXPECT_EQ(combo.itemText(0), "Deutsch (intern)");
        EXPECT_EQ(combo.itemText(1), "a");
        EXPECT_EQ(combo.itemText(2), "b");
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.current;
    }
    // Refilling and selecting would normally emit index changes; a handler reacting to them would
    // take the refill for a choice by the user.
    EXPECT_EQ(emitted, 0);

    // A missing folder still leaves the built-in language to choose.
    FillLanguageList(&combo, Dir.File("no such folder/"), "English");
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), "Deutsch (intern)");
    FillLanguageList(nullptr, folder, "a");   // no combo box: nothing happens
}

TEST_F(LanguageTest, ApplyLanguageFontUsesNameAndSize)
{
    QWidget form;
    const QString appFamily = QApplication::font().family();
    // The name checks below need this font on the machine, so its absence is reported here first.
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));

    LoadLang(Dir, "Font|Name= dejavu sans\nFont|Size=11\nFont|Charset=GREEK\n");
    ApplyLanguageFont(&form);
    // The entry has a leading blank and small letters; the form gets the family in the spelling of
    // the font database.
    EXPECT_EQ(form.font().family(), "DejaVu Sans");
    EXPECT_EQ(form.font().pointSize(), 11);

    // A family that is not installed keeps the application's family; sizes
    // that are not positive numbers give 8.
    const struct { const char* size; int expected; } sizes[] = {
        {"abc", 8}, {"0", 8}, {"-3", 8}, {"", 8}, {"12", 12},
    };
    for (const auto& s : sizes) {
        // Every load replaces the list, so name and size always come from the same case.
        LoadLang(Dir, QByteArray("Font|Name=No Such Font Family 42\nFont|Size=") + s.size + "\n");
        ApplyLanguageFont(&form);
        EXPECT_EQ(form.font().family(), appFamily) << s.size;
        EXPECT_EQ(form.font().pointSize(), s.expected) << s.size;
    }

    // Without a language file: "Tahoma" in 8 points, or the application's family.
    LangStrings.clear();
    ApplyLanguageFont(&form);
    // Tahoma is not installed on every system, so the expected family depends on the machine.
    const bool hasTahoma = QFontDatabase::families().contains("Tahoma", Qt::CaseInsensitive);
    EXPECT_EQ(form.font().family(), hasTahoma ? QString("Tahoma") : appFamily);
    EXPECT_EQ(form.font().pointSize(), 8);
    // Has no result to check: a null form must simply be accepted.
    ApplyLanguageFont(nullptr);
}

TEST_F(LanguageTest, LoadSpecialCharsReadsTheTable)
{
    const QString prog = Dir.Path() + "/";
    ASSERT_TRUE(QFile::copy(kDataDir + "special.lst", prog + "SpecialChars.lst"));
    // Entry 100 does not occur in the table, so it ends up empty only if the load clears all old
    // entries first.
    SetSpecialChar(100, "d", "old", "");   // emptied by the load
    // Without an entry for the table, LoadSpecialChars falls back to the name SpecialChars.lst
    // used for the copy above.
    LangStrings.clear();
    LoadSpecialChars(prog);

    struct Case { int code; QString text, named, numeric; };
    // The third text comes from the file as it stands and is not worked out from the code, as
    // "&#999;" for 233 shows.
    const Case cases[] = {
        {160, QString(QChar(0xA0)), "&nbsp;", "&#160;"},
        {233, "E", "&eacute;", "&#999;"},   // the later line keeps the earlier name
        {38, "&", "&amp;", "&#38;"},
        {65, "A", "", "&#65;"},
        {66, "B", "&bee;", "&#66;"},
        {100, "", "", ""},
        {255, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpecialChars[c.code].Text, c.text) << c.code;
        EXPECT_EQ(SpecialChars[c.code].Named, c.named) << c.code;
        EXPECT_EQ(SpecialChars[c.code].Numeric, c.numeric) << c.code;
    }
    int filled = 0;
    for (const TSpecialChar& c : SpecialChars)
        filled += c.Numeric.isEmpty() ? 0 : 1;
    // Five of the codes above are filled. The total would also reveal entries stored at codes that
    // the cases do not look at.
    EXPECT_EQ(filled, 5);

    // No table at all leaves every entry empty.
    QFile::remove(prog + "SpecialChars.lst");
    LoadSpecialChars(prog);
    for (const TSpecialChar& c : SpecialChars)
        EXPECT_TRUE(c.Text.isEmpty() && c.Named.isEmpty() && c.Numeric.isEmpty());
}

TEST_F(LanguageTest, LoadSpecialCharsStaysInsideTheProgramFolder)
{
    // The program folder lies one level below the temporary folder, so "outside.lst" is a real
    // file that a path leading upwards could reach.
    ASSERT_TRUE(QDir(Dir.Path()).mkpath("prog/Language"));
    const QString prog = Dir.Path() + "/prog/";
    ASSERT_TRUE(hvmtest::WriteAll(prog + "SpecialChars.lst", "1\tdefault\tdef\t\n"));
    ASSERT_TRUE(hvmtest::WriteAll(prog + "Language/Greek.lst", "1\tgreek\tgr\t\n"));
    ASSERT_TRUE(hvmtest::WriteAll(Dir.File("outside.lst"), "1\toutside\tout\t\n"));

    // Each table gives code 1 a different text, which tells the file that was read. Single and
    // double backslashes and "/" all separate folders. "Language/../../outside.lst" begins inside
    // the program folder and leaves it later, so looking at the start of the path is not enough.
    const struct { QByteArray entry; const char* expected; } cases[] = {
        {"", "default"},                                   // no entry: the default name
        {"LangSpecFiles|SpecialCharsTable=Language\\\\Greek.lst", "greek"},
        {"LangSpecFiles|SpecialCharsTable= Language/Greek.lst ", "greek"},
        {"LangSpecFiles|SpecialCharsTable=Language\\Missing.lst", "default"},
        {"LangSpecFiles|SpecialCharsTable=..\\\\outside.lst", "default"},
        {"LangSpecFiles|SpecialCharsTable=../outside.lst", "default"},
        {"LangSpecFiles|SpecialCharsTable=Language/../../outside.lst", "default"},
        {"LangSpecFiles|SpecialCharsTable=" + Dir.File("outside.lst").toUtf8(), "default"},
        {"LangSpecFiles|SpecialCharsTable=C:\\outside.lst", "default"},
        {"LangSpecFiles|SpecialCharsTable=Language", "default"},   // a folder
    };
    for (const auto& c : cases) {
        LoadLang(Dir, c.entry + "\n");
        LoadSpecialChars(prog);
        // A refused or missing table gives the default table, not an empty one.
        EXPECT_EQ(SpecialChars[1].Text, c.expected) << c.entry.constData();
    }
}

TEST(LanguageResources, EnglishFileIsWellFormed)
{
    const QByteArray bytes = hvmtest::ReadAll(kResourceDir + "Language/English.lng");
    ASSERT_FALSE(bytes.isEmpty());
    const QString text = QString::fromUtf8(bytes);
    // Invalid bytes become U+FFFD when decoded, and encoding them again gives other bytes than the
    // file has.
    ASSERT_EQ(text.toUtf8(), bytes) << "not valid UTF-8";

    const QRegularExpression keyForm("^[A-Za-z]+\\|[A-Za-z][A-Za-z0-9_.]*$");
    // Deliberately loose, with number and closing "%" optional: "%s%", "%s1" and "%s01%" are found
    // this way and then reported below, where a strict pattern would pass over them.
    const QRegularExpression anyParam("%s(\\d*)(%?)");
    QHash<QString, int> seen;
    int entries = 0;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        ++entries;
        const qsizetype eq = line.indexOf('=');
        // Position 0 would mean an empty key, -1 a line without "=".
        ASSERT_GT(eq, 0) << "line " << i + 1 << ": " << line.toStdString();
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        EXPECT_TRUE(keyForm.match(key).hasMatch()) << "line " << i + 1 << ": " << key.toStdString();
        EXPECT_FALSE(value.isEmpty()) << key.toStdString();
        // Lookup ignores letter case and takes the first match, so a second entry for a key would
        // never be used.
        EXPECT_FALSE(seen.contains(key.toLower())) << "duplicate " << key.toStdString();
        seen.insert(key.toLower(), i + 1);

        // Parameters are written %sN% with N from 1, and numbered without gaps.
        int highest = 0;
        QList<int> used;
        for (auto it = anyParam.globalMatch(value); it.hasNext();) {
            const auto m = it.next();
            bool ok = false;
            // An empty number makes the conversion fail, which leaves ok false.
            const int n = m.captured(1).toInt(&ok);
            EXPECT_TRUE(ok && n >= 1 && !m.captured(1).startsWith('0') && !m.captured(2).isEmpty())
                << key.toStdString() << ": malformed " << m.captured(0).toStdString();
            highest = std::max(highest, n);
            used.append(n);
        }
        // For "%s1% and %s3%" the highest number is 3, and 2 is reported as missing. A text
        // without parameters skips this loop.
        for (int n = 1; n <= highest; ++n)
            EXPECT_TRUE(used.contains(n)) << key.toStdString() << ": %s" << n << "% missing";
    }
    // A file with hardly any entries would pass the checks above without testing much.
    EXPECT_GT(entries, 100);

    // The loader has to count the same lines as the loop above, which skips blank lines and
    // comments.
    ASSERT_EQ(LoadLanguageFile(kResourceDir + "Language/English.lng"), entries);
    EXPECT_EQ(GetLangText("General|lblLanguage", "Sprache"), "Language");
    EXPECT_EQ(GetLangText("General|MsgAlreadyRunning", "", QStringList{"Halvorn Manager"}),
              "Halvorn Manager is already running.");
    EXPECT_EQ(GetLangText("Main|DefToDoChangeTypeError", ""), "-\tBug");
    // Shows that the blanks after "=" survive loading and that "%CT%", which is no escape, is left
    // alone.
    EXPECT_EQ(GetLangText("Main|DefCLogTemplateText", ""), "  [%CT%] %CHANGELOG%");
    // Lines are split at line ends when loading, so a text that is only a line break has to be
    // written as an escape.
    EXPECT_EQ(GetLangText("Main|DefCLogTemplateTextFooter", ""), "\r\n");
    EXPECT_EQ(GetLangText("Font|Name", "Tahoma"), "Tahoma");
    LangStrings.clear();
}

TEST(LanguageResources, ShippedSpecialCharsCoverLatin1)
{
    // Makes sure the default table name applies, not an entry left by another test.
    LangStrings.clear();
    LoadSpecialChars(kResourceDir);
    for (int code = 0; code < 256; ++code) {
        const TSpecialChar& c = SpecialChars[code];
        if (code < 160) {
            // Codes below 160 have no entry in the shipped table, not even "&" or "<".
            EXPECT_TRUE(c.Text.isEmpty() && c.Named.isEmpty() && c.Numeric.isEmpty()) << code;
            continue;
        }
        EXPECT_EQ(c.Text, QString(QChar(code))) << code;
        // More than two characters rules out a bare "&;".
        EXPECT_TRUE(c.Named.startsWith('&') && c.Named.endsWith(';') && c.Named.size() > 2) << code;
        EXPECT_EQ(c.Numeric, QString("&#%1;").arg(code)) << code;
    }
    EXPECT_EQ(SpecialChars[160].Named, "&nbsp;");
    EXPECT_EQ(SpecialChars[215].Named, "&times;");
    EXPECT_EQ(SpecialChars[223].Named, "&szlig;");
    EXPECT_EQ(SpecialChars[233].Named, "&eacute;");
    EXPECT_EQ(SpecialChars[255].Named, "&yuml;");
    // The table is global as well and would otherwise stay filled for later tests.
    ClearSpecialChars();
}
