/*
 * Checks the list of syntax names offered for choice and the lookup of the rule files behind it.
 * Each test works in its own temporary folder: the first fills a Highlighters subfolder with rule
 * files, a text file and a directory, the second leaves the subfolder out.
 */
#include "core/syntaxnames.h"

#include "common/testutil.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SyntaxNames, ListHoldsNoneBuiltInAndRuleFilesSortedWithoutCase)
{
    hvmtest::TempDir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkpath("Highlighters"));
    ASSERT_TRUE(hvmtest::WriteAll(dir.File("Highlighters/Lua.hgl"), "<x/>"));
    ASSERT_TRUE(hvmtest::WriteAll(dir.File("Highlighters/awk.HGL"), "<x/>"));
    ASSERT_TRUE(hvmtest::WriteAll(dir.File("Highlighters/C++.hgl"), "<x/>"));   // same as a built-in name
    ASSERT_TRUE(hvmtest::WriteAll(dir.File("Highlighters/notes.txt"), "x"));
    // A directory named like a rule file must not be listed, so the name alone cannot decide.
    ASSERT_TRUE(QDir(dir.Path()).mkpath("Highlighters/folder.hgl"));

    const QStringList list = SyntaxChoiceList("(Keine)", dir.Path() + "/");
    const QStringList expected{"(Keine)", "Assembler", "awk", "C#", "C++", "HTML", "Java", "JScript", "Lua",
                               "Pascal", "Perl", "PHP", "Python", "SQL", "VBScript", "Visual Basic"};
    EXPECT_EQ(list, expected);

    const QMap<QString, QString> files = HighlighterFiles(dir.Path());
    // QMap sorts its keys by case, so awk follows Lua here.
    EXPECT_EQ(files.keys(), (QStringList{"C++", "Lua", "awk"}));
    EXPECT_EQ(files.value("awk"), dir.File("Highlighters/awk.HGL"));
    EXPECT_EQ(HighlighterFileFor(dir.Path(), "LUA"), dir.File("Highlighters/Lua.hgl"));
    EXPECT_TRUE(HighlighterFileFor(dir.Path(), "../Lua").isEmpty());
    EXPECT_TRUE(HighlighterFileFor(dir.Path(), "notes").isEmpty());
}

TEST(SyntaxNames, NoRuleFolderGivesTheBuiltInNamesOnly)
{
    hvmtest::TempDir dir;
    EXPECT_TRUE(HighlighterFiles(dir.Path()).isEmpty());
    // The none entry plus 13 built-in names.
    EXPECT_EQ(SyntaxChoiceList("(None)", dir.Path()).size(), 14);
    EXPECT_EQ(BuiltInSyntaxNames().size(), 13);
}
