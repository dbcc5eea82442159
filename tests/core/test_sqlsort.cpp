/*
 * Checks how SortOrderToSql turns a sort text into the column list of an ORDER BY clause. Items
 * are separated by "|", a leading "*" makes an item descending, and commas join columns that share
 * the direction of their item. Sql fixes the whitelist and the default, so its expected texts
 * depend on Columns and Default; direct calls vary both.
 */
#include "core/sqlsort.h"

#include <gtest/gtest.h>

namespace {

const QStringList Columns{"state", "priority", "a", "b", "version", "todo.version", "name"};
const QString Default = "*priority|name";
// Must stay the translation of Default, or the fallback checks fail.
const QString DefaultSql = "priority COLLATE NOCASE DESC, name COLLATE NOCASE ASC";

QString Sql(const QString& SortOrder)
{
    return SortOrderToSql(SortOrder, Columns, Default);
}

} // namespace

TEST(SortOrderToSql, Directions)
{
    EXPECT_EQ(Sql("state|*priority|a,b"),
              "state COLLATE NOCASE ASC, priority COLLATE NOCASE DESC, a COLLATE NOCASE ASC, b COLLATE NOCASE ASC");
    EXPECT_EQ(Sql("*a,b"), "a COLLATE NOCASE DESC, b COLLATE NOCASE DESC");
    EXPECT_EQ(Sql("state||name|"), "state COLLATE NOCASE ASC, name COLLATE NOCASE ASC");
}

TEST(SortOrderToSql, VersionSortsTheOtherWayRound)
{
    // The inversion needs an item that is exactly "version": inside "version,a" the column sorts
    // like its neighbour.
    EXPECT_EQ(Sql("version"), "version COLLATE NOCASE DESC");
    EXPECT_EQ(Sql("*version"), "version COLLATE NOCASE ASC");
    EXPECT_EQ(Sql("todo.version"), "todo.version COLLATE NOCASE ASC");
    EXPECT_EQ(Sql("Version"), "Version COLLATE NOCASE ASC");        // only the exact name
    EXPECT_EQ(Sql("version,a"), "version COLLATE NOCASE ASC, a COLLATE NOCASE ASC");
}

TEST(SortOrderToSql, WhitelistIgnoresCaseAndBlanks)
{
    // The whitelist match ignores case, but the name goes into the SQL as the caller wrote it.
    EXPECT_EQ(Sql("STATE"), "STATE COLLATE NOCASE ASC");
    EXPECT_EQ(Sql(" a , b "), "a COLLATE NOCASE ASC, b COLLATE NOCASE ASC");
}

TEST(SortOrderToSql, UnknownItemsAreDroppedWhole)
{
    struct Case { QString sortOrder, expected; };
    // The whole column text must match: "name; DROP TABLE x" is dropped although "name" is listed.
    const Case cases[] = {
        {"name; DROP TABLE x|state", "state COLLATE NOCASE ASC"},
        {"(select 1)|*a", "a COLLATE NOCASE DESC"},
        {"a,evil|b", "b COLLATE NOCASE ASC"},               // one bad column drops the item
        {"state--|b", "b COLLATE NOCASE ASC"},
        {"state COLLATE BINARY|b", "b COLLATE NOCASE ASC"},
        {"**state|b", "b COLLATE NOCASE ASC"},
        {"*|b", "b COLLATE NOCASE ASC"},
        {"a,,b|state", "state COLLATE NOCASE ASC"},          // an empty column is no column
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sql(c.sortOrder), c.expected) << c.sortOrder.toStdString();
}

TEST(SortOrderToSql, NothingLeftGivesTheDefault)
{
    EXPECT_EQ(Sql(""), DefaultSql);
    EXPECT_EQ(Sql("|||"), DefaultSql);
    EXPECT_EQ(Sql("unknown|(select 1)|name; DROP TABLE x"), DefaultSql);
    // The default is trusted: it need not be in the whitelist, "version" still inverts.
    EXPECT_EQ(SortOrderToSql("bad", QStringList{}, "version|x.y,z"),
              "version COLLATE NOCASE DESC, x.y COLLATE NOCASE ASC, z COLLATE NOCASE ASC");
    // An empty default leaves an empty text, so the result can hold no column at all.
    EXPECT_EQ(SortOrderToSql("bad", Columns, ""), "");
    EXPECT_EQ(SortOrderToSql("", QStringList{}, ""), "");
}
