// Query-time macros: their values and the textual expansion.
#include "todo/filtermacros.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// 24.12.2008 is day 39806; Unix seconds of a day at 00:00 = (day - 25569) * 86400.
TFilterMacroContext Christmas2008()
{
    TFilterMacroContext c;
    // The quote and the dollar sign are there because both are encoded when the version is put
    // into a filter.
    c.ProductVersion = "1.2'b$";
    c.Today = 39806;
    c.WarnFinishDays = 3;
    return c;
}

} // namespace

TEST(FilterMacros, DayValues)
{
    const TFilterMacroContext c = Christmas2008();
    // The value is the start of the following day: (39807 - 25569) * 86400 = 1230163200. The
    // threshold counts from today instead, so 3 days give day 39809 and 0 days give today's own
    // midnight.
    EXPECT_EQ(FilterMacroTodaySeconds(c), 1230163200);        // 25.12.2008 00:00
    EXPECT_EQ(FilterMacroThresholdSeconds(c), 1230336000);    // 27.12.2008 00:00
    TFilterMacroContext zero = c;
    zero.WarnFinishDays = 0;
    EXPECT_EQ(FilterMacroThresholdSeconds(zero), 1230076800); // today 00:00

    const TFilterMacroContext now = CurrentFilterMacroContext("9", 2);
    // Today is a day number counted from 30.12.1899, so day 0 is that date.
    EXPECT_EQ(QDate(1899, 12, 30).addDays(now.Today), QDate::currentDate());
    EXPECT_EQ(now.ProductVersion, "9");
    EXPECT_EQ(now.WarnFinishDays, 2);
}

TEST(FilterMacros, TextualExpansionReplacesEveryMacroInOrder)
{
    const TFilterMacroContext c = Christmas2008();
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"version >= '%PRODUCTVERSION%'", "version >= '1.2$SQ$b\x01'"},
        {"todo.version = '%PROJECTVERSION%'", "todo.version = projects.version"},
        {"projects.version <> '%TODOVERSION%'", "projects.version <> todo.version"},
        {"todo.version LIKE '%%PROJECTVERSION%%'", "todo.version LIKE '%%PROJECTVERSION%%'"},
        {"finishtime < %TODAY% OR finishtime < %TODODEADLINETHRESHOLD%",
         "finishtime < 1230163200 OR finishtime < 1230336000"},
        {"a = 1 ANDNOT b = 2 ORNOT c = 3", "a = 1 AND NOT b = 2 OR NOT c = 3"},
        {"x = '%today%' andnot", "x = '%today%' andnot"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ExpandFilterMacros(QString::fromUtf8(k.in), c), QString::fromUtf8(k.out)) << k.in;
}

TEST(FilterMacros, ValueExpansionLeavesJoinerWordsAlone)
{
    const TFilterMacroContext c = Christmas2008();
    // Only the inner pair of percent signs belongs to the macro; the outer two remain, as a LIKE
    // pattern needs.
    EXPECT_EQ(ExpandValueMacros("%%PRODUCTVERSION%%", c), "%1.2$SQ$b\x01%");
    // Both words contain a joiner, M-ORNOT-HING and BR-ANDNOT-E, which ExpandFilterMacros looks
    // for but a value must keep.
    EXPECT_EQ(ExpandValueMacros("MORNOTHING BRANDNOTE", c), "MORNOTHING BRANDNOTE");
    EXPECT_EQ(ExpandValueMacros("%TODAY%", c), "1230163200");
}
