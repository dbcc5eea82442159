// The widget side of the list mechanism, driven through a list's header
// and its search prompts as a user would.
#include "mainwindow/listmech.h"

#include "core/widgetutils.h"
#include "common/scriptedprompts.h"
#include "mainwindow/pages_testinput.h"

#include <QComboBox>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QStringList kKeys{"a", "b", QString()};   // tag 2 cannot be sorted

// A click travels from ClickHeader through the header's viewport to TListHeaderClicks, whose
// callback lets ListColumnClick rewrite Order. Order lists the sort keys, main key first,
// separated by "|"; a leading "*" reverses a key, so "*a|b" is shown as "A (-)".
struct ListMech : ::testing::Test {
    QTreeWidget List;
    QString Order = "a|b";
    int Reloads = 0;

    void SetUp() override
    {
        List.setColumnCount(3);
        List.setHeaderLabels({"A", "B", "Files"});
        // The tag, not the position on screen, is what leads from a column to its entry in kKeys.
        for (int tag = 0; tag < 3; ++tag)
            List.headerItem()->setData(tag, Qt::UserRole, tag);
        // Column 1 stays empty, and column 2 repeats the name with ".dat", so a search can hit a
        // row through a cell other than the first.
        for (const char* row : {"x1", "y2", "x3"}) {
            auto* item = new QTreeWidgetItem(&List);
            item->setText(0, row);
            item->setText(2, QString(row) + ".dat");
        }
        List.resize(400, 200);
        List.show();
        new TListHeaderClicks(&List, [this](int Column, bool Shift) {
            // The result says whether to reload, not whether Order changed: a repeated Shift click
            // leaves "*a|b" as it is and still counts.
            if (ListColumnClick(&List, Column, Shift, Order, kKeys, "(+)", "(-)")) {
                ++Reloads;
                UpdateListSortMarks(&List, Order, kKeys, "(+)", "(-)");
            }
        });
        // The callback sets marks only after a click, so the starting order needs its mark set
        // here.
        UpdateListSortMarks(&List, Order, kKeys, "(+)", "(-)");
    }

    void ClickHeader(int Column, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        // Both section calls take the logical column, so the click still lands on the right
        // caption after a section was moved.
        QHeaderView* h = List.header();
        const QPoint at(h->sectionViewportPosition(Column) + h->sectionSize(Column) / 2, h->height() / 2);
        pagestest::MouseClick(h->viewport(), Mods, at);
    }
    QString Caption(int Column) const { return List.headerItem()->text(Column); }
};

TEST_F(ListMech, HeaderClicksStoreTheOrderAndMoveTheMark)
{
    EXPECT_EQ(Caption(0), "A (+)");
    // The steps build on each other, each starting from the order the last one left. A plain click
    // on the leading column flips its direction, a click on another column puts that one first,
    // and Shift asks for descending, so from "b|a" it gives "*a|b" at once and a second time
    // changes nothing.
    struct Step {
        int Column;
        Qt::KeyboardModifiers Mods;
        const char* Order;
        const char* CaptionA;
        const char* CaptionB;
    } steps[] = {
        {0, Qt::NoModifier, "*a|b", "A (-)", "B"},
        {0, Qt::NoModifier, "a|b", "A (+)", "B"},
        {1, Qt::NoModifier, "b|a", "A", "B (+)"},
        {0, Qt::ShiftModifier, "*a|b", "A (-)", "B"},
        {0, Qt::ShiftModifier, "*a|b", "A (-)", "B"},
        {2, Qt::NoModifier, "*a|b", "A (-)", "B"},   // the files column does not sort
    };
    int reloads = 0;
    for (const Step& s : steps) {
        ClickHeader(s.Column, s.Mods);
        EXPECT_EQ(Order, s.Order) << "column " << s.Column;
        EXPECT_EQ(Caption(0), s.CaptionA);
        EXPECT_EQ(Caption(1), s.CaptionB);
        EXPECT_EQ(Caption(2), "Files");
        if (s.Column != 2)
            ++reloads;
    }
    // Five of the six steps reload; only the click on the files column does not.
    EXPECT_EQ(Reloads, reloads);

    // A moved column keeps its tag: the other keys follow the shown order.
    List.header()->moveSection(1, 0);
    ClickHeader(2);
    EXPECT_EQ(Order, "*a|b");
    // Neither x nor y is a known key, so both are dropped: the clicked column gives b, and a
    // follows as the one other sortable key.
    Order = "x|y";
    ClickHeader(1);
    EXPECT_EQ(Order, "b|a");
}

TEST_F(ListMech, SearchAsksOnceThenSearchNextWrapsAround)
{
    TScriptedPrompts prompts;
    TPromptsInstaller use(prompts);
    // The search text is shared by the whole program, so it is emptied here and again at the end
    // to keep other tests independent.
    ListSearchText.clear();

    prompts.AnswerInput("X");
    EXPECT_TRUE(ListSearchNext(&List, &List));   // no text yet: asks first
    EXPECT_EQ(ListSearchText, "X");
    EXPECT_EQ(List.indexOfTopLevelItem(List.currentItem()), 0);
    // The search goes on below the current row without asking again; no cell of y2 holds an x, so
    // x3 at index 2 is next.
    EXPECT_TRUE(ListSearchNext(&List, &List));
    EXPECT_EQ(List.indexOfTopLevelItem(List.currentItem()), 2);
    // After the last row the selection is cleared and the search starts over.
    EXPECT_TRUE(ListSearchNext(&List, &List));
    EXPECT_EQ(List.indexOfTopLevelItem(List.currentItem()), 0);
    ListSearchText = "3.DAT";   // other cells count too
    EXPECT_TRUE(ListSearchNext(&List, &List));
    EXPECT_EQ(List.selectedItems().size(), 1);
    EXPECT_EQ(List.selectedItems().first()->text(0), "x3");

    // Cancel keeps the text; an empty answer searches nothing and is not re-asked.
    prompts.CancelInput();
    EXPECT_FALSE(ListSearch(&List, &List));
    EXPECT_EQ(ListSearchText, "3.DAT");
    // The prompt was opened with the previous search text filled in.
    EXPECT_EQ(prompts.Last().Value, "3.DAT");
    prompts.AnswerInput("");
    EXPECT_FALSE(ListSearch(&List, &List));
    // The three prompts are the "X", the cancelled one and the empty answer; searching on with a
    // text already set asked nothing.
    EXPECT_EQ(prompts.Count(TPromptKind::InputQuery), 3);

    // An empty list asks nothing.
    List.clear();
    EXPECT_FALSE(ListSearch(&List, &List));
    EXPECT_EQ(prompts.Count(TPromptKind::InputQuery), 3);
    ListSearchText.clear();
}

TEST(ListMechPages, PageComboAndButtons)
{
    QComboBox combo;
    QToolButton prev, next;
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    // Pages count from 1 but combo entries from 0, so page 2 of 3 is the entry at index 1.
    FillListPageSelect(&combo, 3, 2);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "1");
    EXPECT_EQ(combo.currentText(), "2");
    EXPECT_EQ(changes, 0);   // filling reloads nothing
    FillListPageSelect(&combo, 0, 1);
    EXPECT_EQ(combo.count(), 0);

    // Previous needs a page before the current one, Next a page after it, and the combo more than
    // one page. With paging off all three are disabled, even on page 2 of 3.
    struct Case {
        bool Paging;
        int Page, Pages;
        bool Prev, Next, Combo;
    } cases[] = {{true, 1, 2, false, true, true},  {true, 2, 2, true, false, true},
                 {true, 1, 1, false, false, false}, {false, 2, 3, false, false, false},
                 {true, 2, 3, true, true, true}};
    for (const Case& c : cases) {
        // The same three widgets serve all the cases, so each call has to switch them off as well
        // as on.
        UpdateListPageControls(&prev, &next, &combo, c.Paging, c.Page, c.Pages);
        EXPECT_EQ(prev.isEnabled(), c.Prev) << c.Page << "/" << c.Pages;
        EXPECT_EQ(next.isEnabled(), c.Next);
        EXPECT_EQ(combo.isEnabled(), c.Combo);
    }
}

} // namespace

TEST(ListMechPages, PageAskedForByPreviousNextAndTheCombo)
{
    // Zero means there is no page to go to, which cannot be mistaken for a page because they count
    // from 1. Page 3 of 3 gives 2 for Previous and 0 for Next.
    struct Case {
        bool Paging;
        int Page;
        int PageCount;
        int Prev;
        int Next;
    } const Cases[] = {
        {true, 1, 3, 0, 2}, {true, 2, 3, 1, 3}, {true, 3, 3, 2, 0}, {true, 1, 1, 0, 0}, {false, 2, 3, 0, 0},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ListPrevPage(C.Paging, C.Page), C.Prev) << C.Page << "/" << C.PageCount;
        EXPECT_EQ(ListNextPage(C.Paging, C.Page, C.PageCount), C.Next) << C.Page << "/" << C.PageCount;
    }
    QComboBox Combo;
    FillListPageSelect(&Combo, 3, 2);
    EXPECT_EQ(ListChosenPage(true, &Combo, 2), 0);   // the page already shown
    // Index 2 stands for page 3, which differs from the shown page 2 and is therefore returned.
    Combo.setCurrentIndex(2);
    EXPECT_EQ(ListChosenPage(true, &Combo, 2), 3);
    EXPECT_EQ(ListChosenPage(false, &Combo, 2), 0);
    Combo.clear();
    EXPECT_EQ(ListChosenPage(true, &Combo, 2), 0);   // no page to choose
    EXPECT_EQ(ListChosenPage(true, nullptr, 2), 0);
}
