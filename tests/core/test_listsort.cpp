// The shared list mechanism: column-click sort orders, sort marks, pages.
#include "core/listsort.h"

#include <gtest/gtest.h>

namespace {

// The persons list: tags 0..5 sortable, tag 6 (files) not.
const QStringList kPersonKeys{"persons.name",     "persons.firstname", "persons.midname", "persons.alias",
                              "persons.privemail", "persons.id",        QString()};
// The columns in displayed order, given as tags. A tag is also the index into kPersonKeys.
const QList<int> kShown{0, 1, 2, 3, 4, 5, 6};
// The keys joined by "|" in column order; the files column adds nothing because its key is empty.
const QString kDefault = "persons.name|persons.firstname|persons.midname|persons.alias|persons.privemail|persons.id";

TEST(ListSort, ClickBuildsTogglesAndShiftSortsDescendingAtOnce)
{
    // The clicked key moves to the front and the others follow in displayed order. A leading "*"
    // means descending. Another click on the leading column only adds or removes the "*", so
    // "PERSONS.NAME|x" keeps its unknown "x". "persons.name; DROP TABLE persons" has no "|" after
    // the key, so it does not count as sorted by name and the order is built anew from the known
    // keys.
    const QString byFirst = "persons.firstname|persons.name|persons.midname|persons.alias|persons.privemail|persons.id";
    struct Case {
        QString Stored;
        int Tag;
        bool Shift;
        QString Expected;
    } cases[] = {
        {kDefault, 1, false, byFirst},
        {byFirst, 1, false, "*" + byFirst},
        {"*" + byFirst, 1, false, byFirst},
        {kDefault, 1, true, "*" + byFirst},
        {"*" + byFirst, 1, true, "*" + byFirst},
        {kDefault, 0, false, "*" + kDefault},
        {"PERSONS.NAME|x", 0, false, "*PERSONS.NAME|x"},   // letter case ignored
        {kDefault, 6, false, kDefault},                     // files column has no key
        {kDefault, 6, true, kDefault},
        {kDefault, 42, false, kDefault},
        {"persons.name; DROP TABLE persons", 0, false, kDefault},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListSortOrderAfterClick(c.Stored, c.Tag, kShown, c.Shift, kPersonKeys), c.Expected)
            << c.Stored.toStdString() << " tag " << c.Tag;
    // The other keys follow the displayed order of the columns.
    EXPECT_EQ(ListSortOrderAfterClick(kDefault, 5, {6, 5, 4, 0, 1, 2, 3}, false, kPersonKeys),
              "persons.id|persons.privemail|persons.name|persons.firstname|persons.midname|persons.alias");
}

TEST(ListSort, MarkTagFollowsTheLeadingKeyAndItsDirection)
{
    struct Case {
        QString Order;
        int Tag;
        bool Descending;
    } cases[] = {
        {kDefault, 0, false},
        {"*persons.alias|persons.id", 3, true},
        {"persons.id|persons.name", 5, false},
        {"persons.id", -1, false},              // a key must be followed by "|"
        {"persons.nam|persons.id", -1, false},
        {"", -1, false},
        {"Persons.Name|x", -1, false},          // letter case counts for the mark
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves it unset fails, even
        // when no column is marked.
        bool descending = !c.Descending;
        EXPECT_EQ(ListSortMarkTag(c.Order, kPersonKeys, &descending), c.Tag) << c.Order.toStdString();
        EXPECT_EQ(descending, c.Descending) << c.Order.toStdString();
    }
    // Keys that join columns with "," work as a whole.
    const QStringList roleKeys{"persons.name,persons.firstname", "persons.privemail"};
    // The pointer for the direction may be left out.
    EXPECT_EQ(ListSortMarkTag("*persons.name,persons.firstname|persons.privemail", roleKeys), 0);
}

TEST(ListSort, PagesOfFortyRows)
{
    // Pages are rounded up, so 81 rows at 40 give 3, and no rows still give one page. A page size
    // of 0 or less counts as 40: 41 rows give 2 pages.
    struct Case {
        qint64 Rows;
        int PerPage;
        int Pages;
    } cases[] = {{0, 40, 1}, {1, 40, 1}, {40, 40, 1}, {41, 40, 2}, {80, 40, 2}, {81, 40, 3},
                 {41, 0, 2}, {41, -5, 2}, {10, 3, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ListPageCount(c.Rows, c.PerPage), c.Pages) << c.Rows << "/" << c.PerPage;

    // The page is brought into the range from 1 to the page count before the offset is taken: page
    // 5 of 2 becomes 2, with offset (2 - 1) * 40 = 40.
    struct Win {
        qint64 Rows;
        int Page;
        int ExpPage, ExpPages;
        qint64 Offset;
    } wins[] = {{41, -1, 1, 2, 0}, {41, 0, 1, 2, 0}, {41, 2, 2, 2, 40}, {41, 5, 2, 2, 40}, {0, 3, 1, 1, 0}};
    for (const Win& w : wins) {
        const TListPageWindow r = ListPageWindow(w.Rows, w.Page, 40);
        EXPECT_EQ(r.Page, w.ExpPage) << w.Rows << " p" << w.Page;
        EXPECT_EQ(r.PageCount, w.ExpPages);
        EXPECT_EQ(r.Limit, 40);
        EXPECT_EQ(r.Offset, w.Offset);
    }
    EXPECT_EQ(ListClampPage(3, -1), 3);   // not counted yet: no upper bound
}

} // namespace
