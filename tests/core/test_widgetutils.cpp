/*
 * Checks helpers for Qt combo boxes, trees and lists: remembering typed text, selecting entries,
 * finding columns by tag, walking and expanding tree nodes, opening the editor of a node and
 * searching rows. The tests use real widgets, and two fixtures build the tree and the list afresh
 * for each test. The row search shares the global ListSearchText, which its fixture saves and
 * restores.
 */
#include "core/widgetutils.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// Reads the entries back from the widget, so a test can compare them with the string list that
// should mirror them.
QStringList Items(const QComboBox& Combo)
{
    QStringList r;
    for (int i = 0; i < Combo.count(); ++i)
        r << Combo.itemText(i);
    return r;
}

} // namespace

TEST(ComboHelpers, RememberComboTextMovesTheTextToTheTop)
{
    QComboBox combo;
    combo.setEditable(true);
    QStringList list{"foo", "Bar", "baz", "BAR"};
    combo.addItems(list);
    // Counts both change signals together; RememberComboText rebuilds the entries and must not let
    // handlers see that.
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    QObject::connect(&combo, &QComboBox::currentTextChanged, [&] { ++changes; });

    combo.setEditText("bar");
    // setEditText itself emits a text change, so the counter starts again just before the call
    // under test.
    changes = 0;
    RememberComboText(&combo, list);
    // The typed spelling wins: bar goes to the top and replaces Bar, the first entry equal to it
    // without case, while BAR further down stays.
    EXPECT_EQ(list, (QStringList{"bar", "foo", "baz", "BAR"}));   // only the first equal entry goes
    EXPECT_EQ(Items(combo), list);
    EXPECT_EQ(combo.currentText(), "bar");
    EXPECT_EQ(changes, 0);

    combo.setEditText("new");
    RememberComboText(&combo, list);
    EXPECT_EQ(list.first(), "new");
    EXPECT_EQ(list.size(), 5);                                    // not limited here

    // Empty text is not remembered: list and combo keep their five entries.
    combo.setEditText("");
    RememberComboText(&combo, list);
    EXPECT_EQ(list.size(), 5);
    EXPECT_EQ(combo.count(), 5);
}

TEST(ComboHelpers, RememberComboTextFillsAnEmptyList)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("first");
    QStringList list;
    RememberComboText(&combo, list);
    EXPECT_EQ(list, QStringList{"first"});
    EXPECT_EQ(Items(combo), QStringList{"first"});
    // A null combo is accepted and leaves the list alone.
    RememberComboText(nullptr, list);
    EXPECT_EQ(list, QStringList{"first"});
}

TEST(ComboHelpers, SelectComboTextAndIndexOf)
{
    QComboBox combo;
    combo.addItems({"Alpha", "beta", "Gamma"});
    combo.setCurrentIndex(0);

    // The flag says whether letter case is ignored.
    SelectComboText("BETA", false, &combo);
    EXPECT_EQ(combo.currentIndex(), 0);                           // no exact match: unchanged
    SelectComboText("BETA", true, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboText("Gamma", false, &combo);
    EXPECT_EQ(combo.currentIndex(), 2);
    // Without a match the earlier selection stays, even when case is ignored.
    SelectComboText("delta", true, &combo);
    EXPECT_EQ(combo.currentIndex(), 2);

    // Ignores case without being told to, and returns the index it selected. A miss gives -1 and
    // leaves the current entry as it is.
    EXPECT_EQ(SelectComboIndexOf(&combo, "alpha"), 0);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(SelectComboIndexOf(&combo, "delta"), -1);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(SelectComboIndexOf(nullptr, "alpha"), -1);
}

TEST(ListHelpers, FindColumnByTagFollowsTheTagNotThePosition)
{
    QTreeWidget list;
    list.setRootIsDecorated(false);
    list.setColumnCount(3);
    const int tags[] = {10, 20, 30};
    // The tag sits in the header item's user data, under the logical column number.
    for (int col = 0; col < 3; ++col)
        list.headerItem()->setData(col, Qt::UserRole, tags[col]);
    // Moving a section changes only the visual order: tag 10 is now shown at position 2, but its
    // logical column is still 0, and the item data stays with that.
    list.header()->moveSection(0, 2);                             // the user moves a column

    EXPECT_EQ(FindColumnByTag(&list, 20), 1);
    EXPECT_EQ(FindColumnByTag(&list, 10), 0);
    EXPECT_EQ(list.header()->visualIndex(FindColumnByTag(&list, 10)), 2);
    // An unknown tag and a null list both give -1, which is no valid column.
    EXPECT_EQ(FindColumnByTag(&list, 99), -1);
    EXPECT_EQ(FindColumnByTag(nullptr, 10), -1);
}

// Builds two top-level nodes: Projekte, with Kunde A, Tool and Deep nested below it one inside the
// other, and Personen without children. The QTreeWidget owns the items, so the pointers are valid
// only as long as the tree and nobody deletes them here.
class TreeHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.setColumnCount(1);
        root = new QTreeWidgetItem(&tree, QStringList{"Projekte"});
        folder = new QTreeWidgetItem(root, QStringList{"Kunde A"});
        project = new QTreeWidgetItem(folder, QStringList{"Tool"});
        deep = new QTreeWidgetItem(project, QStringList{"Deep"});
        other = new QTreeWidgetItem(&tree, QStringList{"Personen"});
    }
    QTreeWidget tree;
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* folder = nullptr;
    QTreeWidgetItem* project = nullptr;
    QTreeWidgetItem* deep = nullptr;
    QTreeWidgetItem* other = nullptr;
};

TEST_F(TreeHelpers, NodePathsAndRoots)
{
    // The flag includes the top-level node. Each name is preceded by a backslash, so a root left
    // out of its own path gives an empty string.
    EXPECT_EQ(GetNodePath(project, false), "\\Kunde A\\Tool");
    EXPECT_EQ(GetNodePath(project, true), "\\Projekte\\Kunde A\\Tool");
    EXPECT_EQ(GetNodePath(root, true), "\\Projekte");
    EXPECT_EQ(GetNodePath(root, false), "");
    EXPECT_EQ(GetNodePath(nullptr, true), "");

    EXPECT_EQ(GetRootNode(deep), root);
    EXPECT_EQ(GetRootNode(root), root);
    EXPECT_EQ(GetRootNode(nullptr), nullptr);

    // Child names are compared without regard to case.
    EXPECT_TRUE(HasChildNode(root, "KUNDE a"));
    EXPECT_FALSE(HasChildNode(root, "Tool"));                    // grandchildren do not count
    EXPECT_FALSE(HasChildNode(nullptr, "Tool"));
}

TEST_F(TreeHelpers, Bold)
{
    // Italic serves as a marker: if the bold font were made from a default font instead of the
    // tree's, it would be missing below.
    QFont treeFont = tree.font();
    treeFont.setItalic(true);
    tree.setFont(treeFont);
    SetTreeNodeBold(other, true);
    EXPECT_TRUE(other->font(0).bold());
    EXPECT_TRUE(other->font(0).italic());                        // built on the tree's font
    SetTreeNodeBold(other, false);
    EXPECT_FALSE(other->font(0).bold());
    // Must simply return for a null node.
    SetTreeNodeBold(nullptr, true);
}

TEST_F(TreeHelpers, ExpandToLevel)
{
    // Levels count from the children of the given node. Level 1 from root expands folder only.
    ExpandTreeToLevel(root, 1);
    EXPECT_FALSE(root->isExpanded());                            // the node itself stays
    EXPECT_TRUE(folder->isExpanded());                           // level 1
    EXPECT_FALSE(project->isExpanded());                         // level 2

    // Counted from folder, project is level 1 and deep is level 2. Level 2 has to leave out deep,
    // which has no children of its own.
    ExpandTreeToLevel(folder, 2);
    EXPECT_TRUE(project->isExpanded());
    EXPECT_FALSE(deep->isExpanded());

    tree.collapseAll();
    // Level 0 expands nothing.
    ExpandTreeToLevel(root, 0);
    EXPECT_FALSE(folder->isExpanded());

    // A level beyond the depth of the tree expands whatever is there and ends at the leaves.
    ExpandTreeToLevel(root, 10);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_TRUE(project->isExpanded());
    EXPECT_TRUE(deep->isExpanded());
    ExpandTreeToLevel(nullptr, 10);
}

TEST_F(TreeHelpers, ClickSelectsAndEditOpensTheEditor)
{
    tree.resize(300, 200);
    tree.show();
    // Another node is selected beforehand, so the click has to replace the selection and not add
    // to it.
    other->setSelected(true);

    ClickTreeNode(project);
    EXPECT_EQ(tree.currentItem(), project);
    EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem*>{project});
    EXPECT_TRUE(root->isExpanded());                             // brought into view
    EXPECT_TRUE(folder->isExpanded());
    // Qt creates the in-place editor as a QLineEdit child of the tree, so finding none means that
    // no editing has begun.
    EXPECT_EQ(tree.findChild<QLineEdit*>(), nullptr);

    // Not editable: selected, no editor.
    EditTreeNode(folder);
    EXPECT_EQ(tree.currentItem(), folder);
    EXPECT_EQ(tree.findChild<QLineEdit*>(), nullptr);

    // Items of a QTreeWidget are not editable by default; the flag is what makes EditTreeNode open
    // the editor.
    project->setFlags(project->flags() | Qt::ItemIsEditable);
    EditTreeNode(project);
    EXPECT_EQ(tree.currentItem(), project);
    QLineEdit* editor = tree.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Tool");
    editor->setText("Renamed");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Qt's delegate commits on Return through a queued call, so the new text reaches the item only
    // once the events are processed.
    QApplication::processEvents();
    EXPECT_EQ(project->text(0), "Renamed");
}

// Gives each search test five rows in two columns. Needle occurs in row 1, in the second column,
// and in row 3, in the first, each time in other letter case. Rows are allowed to be selected
// together, so a search that failed to clear the old selection would show.
class ListSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.setRootIsDecorated(false);
        list.setColumnCount(2);
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        const char* rows[][2] = {{"Alpha", "x"}, {"Beta", "a needle here"}, {"Gamma", ""}, {"NEEDLE", "z"}, {"Omega", "q"}};
        for (const auto& r : rows)
            items << new QTreeWidgetItem(&list, QStringList{r[0], r[1]});
        // The search text is a global that outlives the test, so it is put back in TearDown.
        saved = ListSearchText;
    }
    void TearDown() override { ListSearchText = saved; }
    QTreeWidget list;
    QList<QTreeWidgetItem*> items;
    QString saved;
};

TEST_F(ListSearch, FindsTheNextRowInAnyColumnIgnoringCase)
{
    // SearchNext without a text argument takes this one.
    ListSearchText = "Needle";
    ASSERT_TRUE(SearchNext(&list));
    EXPECT_EQ(list.currentItem(), items[1]);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{items[1]});

    // Continues behind the selected row 1, so the same call now reaches row 3.
    ASSERT_TRUE(SearchNext(&list));
    EXPECT_EQ(list.currentItem(), items[3]);
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{items[3]});

    // Nothing after row 3: not found, the selection stays.
    EXPECT_FALSE(SearchNext(&list));
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{items[3]});
}

TEST_F(ListSearch, LastRowSelectedStartsAgainFromTheTop)
{
    // Nothing comes after the last row, so the search drops the selection and begins at row 0.
    // With row 3 selected, one row remains to be looked at and no new start happens.
    items[4]->setSelected(true);
    EXPECT_TRUE(SearchNext(&list, "needle"));
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{items[1]});

    list.clearSelection();
    items[4]->setSelected(true);
    EXPECT_FALSE(SearchNext(&list, "missing"));
    EXPECT_TRUE(list.selectedItems().isEmpty());                 // cleared before the search
}

TEST_F(ListSearch, MatchBecomesTheOnlySelectedRow)
{
    items[0]->setSelected(true);
    items[2]->setSelected(true);
    EXPECT_TRUE(SearchNext(&list, "omega"));
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{items[4]});
    // The current item moves along with the selection; keyboard navigation goes on from there.
    EXPECT_EQ(list.currentItem(), items[4]);
}

TEST_F(ListSearch, EmptyTextChangesNothing)
{
    items[2]->setSelected(true);
    // An empty text is found in every string, so it has to be refused before the search touches
    // the selection.
    EXPECT_FALSE(SearchNext(&list, ""));
    EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>{items[2]});
    EXPECT_FALSE(SearchNext(nullptr, "x"));
}
