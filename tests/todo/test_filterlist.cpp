// Named filters: text form, list operations, lookup of the active filter, sort.
#include "todo/filterlist.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Collects the names in list order, so one comparison checks the count, the order and the content
// of a filter together. The expressions are dropped, so tests that care about them read the entry
// with Get.
QStringList Names(const TFilter& F)
{
    QStringList names;
    TFilterItem item;
    for (int i = 0; i < F.Count(); ++i) {
        F.Get(i, item);
        names << item.Name;
    }
    return names;
}

} // namespace

// A tab separates name and expression, and CR LF stands between entries but not after the last.
// The third, empty filter therefore appears as a lone tab at the end, and loading has to turn that
// back into an entry for the count to be 3.
TEST(FilterList, TextFormRoundTripWithoutTrailingLineBreak)
{
    TFilter f;
    EXPECT_EQ(f.SaveToText(), "");
    f.Add({"Offen", "state <> 7"});
    f.Add({"Mine", "assignedto = 'me' AND  ( state < 7 )"});
    f.Add({"", ""});
    const QString text = f.SaveToText();
    EXPECT_EQ(text, "Offen\tstate <> 7\r\nMine\tassignedto = 'me' AND  ( state < 7 )\r\n\t");

    TFilter g;
    g.LoadFromText(text);
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g.SaveToText(), text);
    TFilterItem item;
    ASSERT_TRUE(g.Get(1, item));
    EXPECT_EQ(item.Name, "Mine");
    EXPECT_EQ(item.Expression, "assignedto = 'me' AND  ( state < 7 )");
}

TEST(FilterList, LoadingSplitsAtAnyLineBreakAndUsesTwoFields)
{
    TFilter f;
    f.Add({"old", "x"});
    // CR, LF and CR LF each end one line, and the pair counts once. The doubled CR LF after "d"
    // thus gives a single empty entry, and the final one adds none: a, b, c, "", noexpr. "old" is
    // gone because loading replaces the list.
    f.LoadFromText("a\tA\rb\tB\nc\tC\td\r\n\r\nnoexpr\r\n");
    ASSERT_EQ(f.Count(), 5);
    EXPECT_EQ(Names(f), (QStringList{"a", "b", "c", "", "noexpr"}));
    TFilterItem item;
    f.Get(2, item);
    EXPECT_EQ(item.Expression, "C");
    f.Get(4, item);
    EXPECT_EQ(item.Expression, "");
    f.LoadFromText("");
    EXPECT_EQ(f.Count(), 0);
}

TEST(FilterList, IndexesPastTheEndAreIgnored)
{
    TFilter f;
    f.Add({"a", "1"});
    f.Add({"b", "2"});
    TFilterItem item{"keep", "keep"};
    // A failed Get leaves the caller's item as it was, which is why it starts out as "keep".
    EXPECT_FALSE(f.Get(2, item));
    EXPECT_FALSE(f.Get(-1, item));
    EXPECT_EQ(item.Name, "keep");
    f.Put(2, {"x", "x"});
    f.Delete(5);
    f.Delete(-1);
    // One valid index is not enough: the exchange needs both in range.
    f.Exchange(0, 2);
    EXPECT_EQ(Names(f), (QStringList{"a", "b"}));
    f.Exchange(0, 1);
    f.Put(0, {"c", "3"});
    EXPECT_EQ(Names(f), (QStringList{"c", "a"}));
    f.Delete(0);
    EXPECT_EQ(Names(f), (QStringList{"a"}));
    f.Clear();
    EXPECT_EQ(f.Count(), 0);
}

TEST(FilterList, NameExistsIgnoresLetterCase)
{
    TFilter f;
    // The comparison has to fold letters beyond ASCII, but it does not treat "ae" as a spelling of
    // "ä".
    f.Add({QString::fromUtf8("\xC3\xA4rger"), "x"});   // "ärger"
    EXPECT_TRUE(f.NameExists(QString::fromUtf8("\xC3\x84RGER")));
    EXPECT_FALSE(f.NameExists("aerger"));
}

TEST(FilterList, IndexOfExpressionMatchesTheStoredFormOnly)
{
    TFilter f;
    f.Add({"a", "state <> 7"});
    f.Add({"b", "title = 'x'"});
    f.Add({"c", "title = 'x'"});
    // The text looked for is the stored expression in parentheses, with or without " AND " in
    // front. Entries 1 and 2 share the expression and the first one wins. The bare expression, a
    // lower-case "and" and other letter case all give -1.
    EXPECT_EQ(f.IndexOfExpression(" AND (title = 'x')"), 1);
    EXPECT_EQ(f.IndexOfExpression("(title = 'x')"), 1);
    EXPECT_EQ(f.IndexOfExpression("title = 'x'"), -1);
    EXPECT_EQ(f.IndexOfExpression(" and (title = 'x')"), -1);
    EXPECT_EQ(f.IndexOfExpression(" AND (TITLE = 'x')"), -1);
    EXPECT_EQ(f.IndexOfExpression(""), -1);
}

TEST(FilterList, SortByNameKeepsEqualNamesInOrder)
{
    TFilter f;
    f.Add({"beta", "1"});
    f.Add({"Alpha", "2"});
    f.Add({"ALPHA", "3"});
    f.Add({"gamma", "4"});
    f.Add({"alpha", "5"});
    TFilter unsorted = f;
    // A field name other than "name" leaves the order alone, while an empty one sorts by name, as
    // g shows below.
    unsorted.Sort("STATE");
    EXPECT_EQ(Names(unsorted), Names(f));

    f.Sort("name");
    EXPECT_EQ(Names(f), (QStringList{"Alpha", "ALPHA", "alpha", "beta", "gamma"}));
    TFilterItem item;
    // The three spellings of alpha compare equal and keep their order 2, 3, 5, so index 2 must
    // hold expression "5".
    f.Get(2, item);
    EXPECT_EQ(item.Expression, "5");

    TFilter g;
    g.Add({"b", ""});
    g.Add({"a", ""});
    g.Sort("");
    EXPECT_EQ(Names(g), (QStringList{"a", "b"}));
}
