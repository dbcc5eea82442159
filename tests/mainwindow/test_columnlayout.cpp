#include "mainwindow/columnlayout.h"

#include "common/testutil.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

std::vector<TColumnState> Cols(std::initializer_list<std::pair<int, int>> L)
{
    std::vector<TColumnState> V;
    for (const auto& [Tag, Width] : L)
        V.push_back({Tag, Width});
    return V;
}

struct TLayoutCase {
    const char* Name;
    const char* Layout;
    int Count;
    std::vector<TColumnState> Expected;
};

} // namespace

TEST(ColumnLayout, RestoreTable)
{
    // Three columns tagged 0, 1, 2, each 10 pixels wide, in that order.
    const auto Start = Cols({{0, 10}, {1, 10}, {2, 10}});
    const std::vector<TLayoutCase> Cases = {
        {"same order", "0=80|1=80|2=70|", 3, Cols({{0, 80}, {1, 80}, {2, 70}})},
        {"reordered", "2=70|0=80|1=60|", 3, Cols({{2, 70}, {0, 80}, {1, 60}})},
        {"fewer entries restore only those", "1=30|", 3, Cols({{1, 30}, {0, 10}, {2, 10}})},
        {"unknown tag skipped", "9=40|2=20|", 3, Cols({{0, 10}, {2, 20}, {1, 10}})},
        {"no numbers and negatives skipped", "x=5|1=abc|-1=5|2=-3|", 4, Start},
        {"entry without equals skipped", "1|0=33|", 3, Cols({{1, 10}, {0, 33}, {2, 10}})},
        {"zero width is a width", "0=0|", 3, Cols({{0, 0}, {1, 10}, {2, 10}})},
        {"entries beyond the count ignored", "2=1|1=2|0=3|", 2, Cols({{2, 1}, {1, 2}, {0, 10}})},
        {"empty layout", "", 3, Start},
        {"without trailing bar", "1=5|2=6", 3, Cols({{1, 5}, {2, 6}, {0, 10}})},
    };
    for (const TLayoutCase& C : Cases)
        EXPECT_EQ(ApplyColumnLayout(Start, QString::fromLatin1(C.Layout), C.Count), C.Expected) << C.Name;
}

TEST(ColumnLayout, BuildWritesTagEqualsWidthBar)
{
    EXPECT_EQ(BuildColumnLayout(Cols({{0, 80}, {1, 80}, {2, 70}}), 3), QStringLiteral("0=80|1=80|2=70|"));
    EXPECT_EQ(BuildColumnLayout(Cols({{2, 7}, {0, 8}}), 5), QStringLiteral("2=7|0=8|"));
    EXPECT_EQ(BuildColumnLayout(Cols({{2, 7}, {0, 8}}), 1), QStringLiteral("2=7|"));
}

TEST(ColumnLayout, ListRoundTripKeepsTagsWithMovedColumns)
{
    QTreeWidget List;
    List.setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        List.headerItem()->setData(c, Qt::UserRole, c);
    List.header()->setStretchLastSection(false);

    RestoreColumnLayout(&List, QStringLiteral("3=40|1=90|0=120|2=60|"), 4);
    EXPECT_EQ(List.header()->logicalIndex(0), 3);
    EXPECT_EQ(List.header()->logicalIndex(1), 1);
    EXPECT_EQ(List.columnWidth(0), 120);
    EXPECT_EQ(StoreColumnLayout(&List, 4), QStringLiteral("3=40|1=90|0=120|2=60|"));

    // Hidden columns of a pixel stay a pixel wide.
    RestoreColumnLayout(&List, QStringLiteral("2=1|"), 4);
    EXPECT_EQ(List.columnWidth(2), 1);
    RestoreColumnLayout(&List, QStringLiteral("3=40|1=90|0=120|2=60|"), 4);

    // A second restore starts from the moved columns.
    RestoreColumnLayout(&List, QStringLiteral("0=50|"), 4);
    EXPECT_EQ(StoreColumnLayout(&List, 4), QStringLiteral("0=50|3=40|1=90|2=60|"));
}

TEST(ColumnLayout, AutoSizeStretchesTheTaggedColumnOnly)
{
    QTreeWidget List;
    List.setColumnCount(3);
    for (int c = 0; c < 3; ++c)
        List.headerItem()->setData(c, Qt::UserRole, 2 - c);   // tags 2, 1, 0
    SetColumnAutoSize(&List, 1, true);
    EXPECT_EQ(List.header()->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_EQ(List.header()->sectionResizeMode(0), QHeaderView::Interactive);
    SetColumnAutoSize(&List, 1, false);
    EXPECT_EQ(List.header()->sectionResizeMode(1), QHeaderView::Interactive);
    SetColumnAutoSize(&List, 7, true);   // no such tag: nothing changes
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(List.header()->sectionResizeMode(c), QHeaderView::Interactive);
}

// In a shown list the auto-size column takes the room the other columns
// leave, but never shrinks below a readable width: with too little room it
// keeps that width and the list scrolls sideways; with room again it
// stretches over all of it.
TEST(ColumnLayout, AutoSizeColumnKeepsAReadableWidthWhenTheOthersFillTheList)
{
    QTreeWidget List;
    List.setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        List.headerItem()->setData(c, Qt::UserRole, c);
    List.header()->setMinimumSectionSize(1);
    List.setColumnWidth(0, 1);   // hidden on purpose, as stored layouts do
    List.setColumnWidth(1, 300);
    List.setColumnWidth(3, 300);
    List.resize(500, 200);
    List.show();
    QApplication::processEvents();
    SetColumnAutoSize(&List, 2, true);
    QApplication::processEvents();
    const int Readable = hvmtest::ReadableColumnWidth(&List);
    EXPECT_GE(List.columnWidth(2), Readable);
    EXPECT_EQ(List.columnWidth(0), 1);     // the others keep their widths
    EXPECT_EQ(List.columnWidth(1), 300);
    EXPECT_EQ(List.columnWidth(3), 300);

    // The other columns narrowed: the room is less than readable still.
    List.setColumnWidth(3, 170);
    QApplication::processEvents();
    EXPECT_GE(List.columnWidth(2), Readable);

    // A wide list: the column fills the room exactly.
    List.resize(1200, 200);
    QApplication::processEvents();
    EXPECT_EQ(List.header()->sectionResizeMode(2), QHeaderView::Stretch);
    EXPECT_EQ(List.header()->length(), List.viewport()->width());
    EXPECT_GT(List.columnWidth(2), 600);

    // Narrow again, then auto-size off: the user sizes the column.
    List.resize(500, 200);
    QApplication::processEvents();
    EXPECT_GE(List.columnWidth(2), Readable);
    SetColumnAutoSize(&List, 2, false);
    List.setColumnWidth(2, 40);
    QApplication::processEvents();
    EXPECT_EQ(List.columnWidth(2), 40);
}
