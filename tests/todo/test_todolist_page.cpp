// The to-do page driven like a user on the offscreen platform, against a
// real main database in a temporary folder.
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/widgetutils.h"
#include "platform/color.h"
#include "todo/todolist.h"
#include "todo/todopage.h"

#include "common/scriptedprompts.h"
#include "test_todolist_data.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using todotest::AddEntry;
using todotest::AddFile;
using todotest::TEntry;

namespace {

// Status text for three open entries. It is compared whole, or as the start of a text that has a
// hint after it.
const QString kOpen3 = QStringLiteral("ToDo: 3 Eintr\u00E4ge unerledigt");

// Gives each test a new database, default settings and a visible page. MainDatabase and Settings
// are globals that the page works with, so they are set up before the page is created and put back
// after it is gone.
class ToDoPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and the test body is skipped. TearDown still runs,
        // and resetting the empty page pointer there does no harm.
        ASSERT_TRUE(m_dir.IsValid());
        ASSERT_TRUE(OpenDatabase(m_dir.File("Halvorn.db")));
        ASSERT_TRUE(CreateToDoTable());
        ASSERT_TRUE(CreateFilesTable(*MainDatabase));
        Settings = TSettings();
        Settings.ToDo = todotest::DefaultOptions();
        // Sorting by id shows rows in the order they were added, so in a test with one project row
        // 0 holds id 1. Tests of sorting set their own order.
        Settings.ToDo.SortOrder = "id|";
        m_page = std::make_unique<TToDoPage>();
        // Gives a filled icon for an image index, with the index as the red value. Tests can thus
        // tell a set icon from a null one without the program's real images.
        m_page->SetImageProvider([](int Index) {
            QPixmap p(16, 16);
            p.fill(QColor(Index, 0, 0));
            return QIcon(p);
        });
        QObject::connect(m_page.get(), &TToDoPage::OpenCountTextChanged,
                         [this](const QString& Text) { m_status = Text; });
        m_page->resize(1400, 600);
        // Narrow columns help to keep the captions inside the page width, where ClickHeader aims
        // its mouse events.
        for (int c = 0; c < kToDoColumnCount; ++c)
            List()->setColumnWidth(c, c == ttFiles ? 1 : 70);
        m_page->show();
        // Lets the pending show and layout events run, so that header positions and sizes are
        // settled before a test reads them.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The page goes first because it works on the open database. The database is closed before
        // m_dir is destroyed, as an open file can keep its folder from being removed.
        m_page.reset();
        CloseDatabase();
        Settings = TSettings();
    }

    QTreeWidget* List() const { return m_page->ListView(); }
    template <class T>
    T* Child(const char* Name) const
    {
        // The check is not fatal: a missing child is reported by name and null goes back to the
        // caller.
        T* w = m_page->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    bool Enabled(const char* Action) const
    {
        // An unknown name fails the test here, so a misspelt action cannot pass as a disabled one.
        QAction* a = m_page->Action(QString::fromLatin1(Action));
        EXPECT_NE(a, nullptr) << Action;
        return a && a->isEnabled();
    }

    // Looks the column up by tag at each call, so the result stays right after the user has moved
    // columns.
    QString Cell(int Row, int Tag) const
    {
        return List()->topLevelItem(Row)->text(FindColumnByTag(List(), Tag));
    }
    // Reads the ids from the shown cells, not from the database, so it checks filter and order as
    // the user sees them.
    QStringList Ids() const
    {
        QStringList ids;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            ids << Cell(i, ttId);
        return ids;
    }
    QString Caption(int Tag) const { return List()->headerItem()->text(FindColumnByTag(List(), Tag)); }

    // A click on a column caption, as the mouse gives it.
    void ClickHeader(int Tag, bool Shift = false)
    {
        // Aims at the middle of the section: one that starts at 140 and is 70 wide is hit at x =
        // 175. Press and release must fall on the same section for Qt to take them as a click.
        // They go to the viewport, which receives the mouse events of a header. sendEvent is
        // synchronous, so the sorting is done on return.
        QHeaderView* h = List()->header();
        const int logical = FindColumnByTag(List(), Tag);
        const QPoint pos(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
        const QPoint global = h->viewport()->mapToGlobal(pos);
        const Qt::KeyboardModifiers mods = Shift ? Qt::ShiftModifier : Qt::NoModifier;
        QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(h->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(h->viewport(), &release);
    }

    void ChooseCombo(const char* Name, int Index)
    {
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // It is emitted by hand to reach the page's handler.
        auto* combo = Child<QComboBox>(Name);
        combo->setCurrentIndex(Index);
        emit combo->activated(Index);
    }

    // Adds entries with the defaults of TEntry. Their state is 0, so they count as open.
    void AddMany(int Count, qint64 Project = 1)
    {
        for (int i = 0; i < Count; ++i) {
            TEntry e;
            e.Project = Project;
            AddEntry(*MainDatabase, e);
        }
    }

    // The project must be set before the load, which reads its entries. The two -1 values ask for
    // no certain entry and no certain page.
    void Open(qint64 Project = 1)
    {
        m_page->SetProject(Project);
        m_page->LoadToDoList(-1, -1, true);
    }

    // Members are destroyed in reverse order, so the folder outlives the page even without
    // TearDown.
    hvmtest::TempDir m_dir;
    std::unique_ptr<TToDoPage> m_page;
    QString m_status;
};

} // namespace

TEST_F(ToDoPageTest, WidgetsCarryTheirNamesAndTaggedMovableColumns)
{
    for (const char* name : {"lvToDo", "txtToDoInfo", "cbToDoFilter", "cbToDoPageSelect", "splitterToDoInfo"})
        EXPECT_NE(m_page->findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"tbToDoNew", "tbToDoEdit", "tbToDoDelete", "tbToDoState", "tbToDoPriority",
                             "tbToDoOpenFile", "tbToDoSearch", "tbToDoSearchNext", "tbToDoFilterShowAll",
                             "tbToDoPagePrev", "tbToDoPageNext"})
        EXPECT_NE(m_page->findChild<QToolButton*>(name), nullptr) << name;
    for (const char* name : {"pmnuToDoNew", "pmnuToDoEdit", "pmnuToDoDelete", "pmnuToDoState", "pmnuToDoPriority",
                             "pmnuToDoOpenFile", "pmnuToDoSearch", "pmnuToDoFilterShowAll",
                             "pmnuToDoProgress35", "pmnuToDoFilterDialog"})
        EXPECT_NE(m_page->Action(name), nullptr) << name;
    // Progress is stored in steps of 5 percent, so 35 percent is 7.
    EXPECT_EQ(m_page->Action("pmnuToDoProgress35")->data().toInt(), 7);

    ASSERT_EQ(List()->columnCount(), kToDoColumnCount);
    EXPECT_TRUE(List()->header()->sectionsMovable());
    // Tags run from 0 without gaps, and each one must lead to a column. FindColumnByTag gives a
    // negative value when it finds none.
    for (int tag = 0; tag < kToDoColumnCount; ++tag)
        EXPECT_GE(FindColumnByTag(List(), tag), 0) << tag;
    EXPECT_EQ(Child<QToolButton>("tbToDoDelete")->toolTip(), "Eintrag l\u00F6schen");
    EXPECT_EQ(Child<QToolButton>("tbToDoSearch")->toolTip(), "Eintrag suchen...");
    EXPECT_EQ(Caption(ttTitle), "Titel");
    EXPECT_EQ(Caption(ttFinishTime), "Termin / Fertigstellung");

    // State and priority submenus: tag, caption, shortcut.
    const QList<QAction*> states = m_page->findChild<QMenu*>("pmnuToDoState")->actions();
    // The item's data is the stored state, counted from 0, while its shortcut digit counts from 1:
    // state 7 has Ctrl+8. Priorities do the same with Alt.
    ASSERT_EQ(states.size(), 9);
    EXPECT_EQ(states[7]->data().toInt(), 7);
    EXPECT_EQ(states[7]->text(), "Erledigt");
    EXPECT_EQ(states[7]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_8));
    const QList<QAction*> priorities = m_page->findChild<QMenu*>("pmnuToDoPriority")->actions();
    ASSERT_EQ(priorities.size(), 5);
    EXPECT_EQ(priorities[0]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
}

TEST_F(ToDoPageTest, NoProjectShowsNothingAndDisablesTheActions)
{
    // The rows make sure that the list is empty for lack of a project and not for lack of entries.
    AddMany(3);
    m_page->SetProject(-1);
    m_page->LoadToDoList(-1, -1, true);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    for (const char* a : {"pmnuToDoEdit", "pmnuToDoDelete", "pmnuToDoState", "pmnuToDoSearch", "pmnuToDoOpenFile",
                          "pmnuToDoCopyToPrj", "pmnuToDoFilterShowAll"})
        EXPECT_FALSE(Enabled(a)) << a;
    EXPECT_FALSE(Child<QToolButton>("tbToDoPagePrev")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>("tbToDoPageNext")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>("cbToDoPageSelect")->isEnabled());
}

TEST_F(ToDoPageTest, FilterSortAndOpenCount)
{
    auto add = [](qint64 Project, qint64 State, qint64 Priority) {
        TEntry e;
        e.Project = Project;
        e.State = State;
        e.Priority = Priority;
        return AddEntry(*MainDatabase, e);
    };
    // The numbers at the line ends are the ids the rows get in the new table. The expected lists
    // below refer to them.
    add(1, 0, 3);   // 1
    add(1, 7, 0);   // 2
    add(1, 2, 1);   // 3
    add(1, 6, 1);   // 4  completed, still open
    add(1, 8, 4);   // 5
    add(2, 0, 0);   // 6  other project
    // Stored without parentheses on purpose: the load puts the condition into the form " AND
    // (...)" and writes it back to the settings.
    Settings.ToDo.ViewFilter = "state <> 7";
    Settings.ToDo.SortOrder = "*priority|id|";
    // One filter per line, with a tab between name and condition. The first must be found as the
    // current one although the stored filter has been wrapped.
    Settings.ToDo.Filters = "Open\tstate <> 7\r\nDone\tstate = 7";
    Open();

    // The star means descending: priorities 4, 3, 1, 1 give 5, 1, 3, 4, and the id decides between
    // the last two. Entry 2 is filtered out and entry 6 belongs to another project.
    EXPECT_EQ(Ids(), (QStringList{"5", "1", "3", "4"}));
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (state <> 7)");
    // Entries 1, 3 and 4 are open. Entry 5 is listed but not counted, because state 8 is ignored.
    EXPECT_EQ(m_status, kOpen3);
    EXPECT_EQ(m_page->OpenCountText(), kOpen3);
    EXPECT_EQ(m_page->ToDoStatusText(), " ToDo: 4 (0 ausgew.)");
    EXPECT_EQ(Caption(ttPriority), "Priorit\u00E4t ^");
    EXPECT_EQ(Caption(ttState), "Status");
    EXPECT_TRUE(Enabled("pmnuToDoFilterShowAll"));
    EXPECT_TRUE(Enabled("pmnuToDoSearch"));
    auto* filter = Child<QComboBox>("cbToDoFilter");
    ASSERT_EQ(filter->count(), 2);
    EXPECT_EQ(filter->itemText(1), "Done");
    EXPECT_EQ(filter->currentIndex(), 0);

    // Reloading does not wrap the stored filter again.
    m_page->LoadToDoList(-1, -1, true);
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (state <> 7)");

    // Choosing a named filter applies it.
    ChooseCombo("cbToDoFilter", 1);
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (state = 7)");
    EXPECT_EQ(Ids(), QStringList{"2"});
    EXPECT_EQ(filter->currentIndex(), 1);
    // The count covers the whole project, so it stays at three while the list shows just one
    // finished entry.
    EXPECT_EQ(m_status, kOpen3);

    // A filter that names no stored filter leaves the combo without selection.
    Settings.ToDo.ViewFilter = "priority = 1";
    m_page->LoadToDoList(-1, -1, true);
    EXPECT_EQ(Ids(), (QStringList{"3", "4"}));
    EXPECT_EQ(filter->currentIndex(), -1);
    Settings.ToDo.ViewFilter.clear();
    m_page->LoadToDoList(-1, -1, true);
    // Without a filter the list holds all five entries of project 1, and there is nothing left for
    // show all to lift.
    EXPECT_EQ(Ids().size(), 5);
    EXPECT_FALSE(Enabled("pmnuToDoFilterShowAll"));
}

TEST_F(ToDoPageTest, PageControls)
{
    // 45 entries at 40 per page make two pages, with 40 and 5 rows.
    AddMany(45);
    Settings.ToDo.UsePageView = true;
    Settings.ToDo.ItemsPerPage = 40;
    Open();
    auto* pages = Child<QComboBox>("cbToDoPageSelect");
    auto* prev = Child<QToolButton>("tbToDoPagePrev");
    auto* next = Child<QToolButton>("tbToDoPageNext");
    EXPECT_EQ(List()->topLevelItemCount(), 40);
    // Combo positions count from 0 and pages from 1, so page 2 is index 1.
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->itemText(1), "2");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    next->click();
    EXPECT_EQ(m_page->ToDoPage(), 2);
    EXPECT_EQ(Ids(), (QStringList{"41", "42", "43", "44", "45"}));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    ChooseCombo("cbToDoPageSelect", 0);
    EXPECT_EQ(m_page->ToDoPage(), 1);
    EXPECT_EQ(Cell(0, ttId), "1");
    prev->click();   // disabled: nothing happens
    EXPECT_EQ(m_page->ToDoPage(), 1);

    // A page beyond the last shows the last one.
    m_page->LoadToDoList(-1, 5, false);
    EXPECT_EQ(m_page->ToDoPage(), 2);
    EXPECT_EQ(List()->topLevelItemCount(), 5);

    // Entries per page below 1 never divide by zero.
    Settings.ToDo.ItemsPerPage = 0;
    m_page->LoadToDoList(-1, 2, true);
    // Two pages with five rows on the second is the same split as with 40 entries per page.
    EXPECT_EQ(m_page->ToDoPageCount(), 2);
    EXPECT_EQ(List()->topLevelItemCount(), 5);

    // No rows: one page, the combo holds "1" and is disabled.
    Settings.ToDo.ItemsPerPage = 40;
    // Project 3 has no entries. The page count is still 1, not 0.
    Open(3);
    EXPECT_EQ(m_page->ToDoPageCount(), 1);
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->itemText(0), "1");
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    // Without paging the combo is empty and the buttons are off.
    Settings.ToDo.UsePageView = false;
    Open();
    EXPECT_EQ(List()->topLevelItemCount(), 45);
    EXPECT_EQ(pages->count(), 0);
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(ToDoPageTest, RowColoursFromTheStoredState)
{
    // The same entry is changed and inserted again, so values carry over: entry 3 goes back to
    // state 0, and entry 4 gets type 1 so that it is not coloured as an error.
    TEntry e;
    e.State = 7;
    AddEntry(*MainDatabase, e);   // 1 done
    e.State = 8;
    AddEntry(*MainDatabase, e);   // 2 ignored
    e.State = 0;
    e.Type = 2;                   // "Fehler"
    AddEntry(*MainDatabase, e);   // 3 error entry
    e.Type = 1;
    // A private mark of -1 must count as set, not just 1.
    e.Private = -1;
    AddEntry(*MainDatabase, e);   // 4 private
    AddEntry(*MainDatabase, TEntry{});   // 5 plain
    Settings.ToDo.MarkIgnoreUseColor = true;
    Settings.ToDo.MarkIgnoreColor = clOlive;
    Settings.ToDo.PrivateItalic = true;
    // States shown as numbers only and without icons are still recognised.
    Settings.ToDo.StateUse = "N";
    Open();
    ASSERT_EQ(List()->topLevelItemCount(), 5);
    // Fetches the row at each call, so it can still be used after the reload below has filled the
    // list again.
    auto item = [this](int Row) { return List()->topLevelItem(Row); };
    const int title = FindColumnByTag(List(), ttTitle);

    // The shown number is one above the stored state 7. The image role holds -1 when the cell has
    // no image.
    EXPECT_EQ(Cell(0, ttState), "8");
    EXPECT_EQ(item(0)->data(FindColumnByTag(List(), ttState), TToDoPage::ImageRole).toInt(), -1);
    // The colours must come from the stored state and type, as the cell text is now just a number.
    // Done entries are grey and struck out, ignored ones take the colour from the settings, and
    // errors are maroon.
    EXPECT_EQ(item(0)->foreground(title).color(), ColorToQColor(clGrayText));
    EXPECT_TRUE(item(0)->font(title).strikeOut());
    EXPECT_EQ(item(1)->foreground(title).color(), ColorToQColor(clOlive));
    EXPECT_FALSE(item(1)->font(title).strikeOut());
    EXPECT_EQ(item(2)->foreground(title).color(), ColorToQColor(clMaroon));
    EXPECT_TRUE(item(3)->font(title).italic());
    // NoBrush means that no colour was set on the item, so the list's normal text colour applies.
    EXPECT_EQ(item(3)->foreground(title).style(), Qt::NoBrush);
    EXPECT_FALSE(item(4)->font(title).italic());
    EXPECT_FALSE(item(4)->font(title).strikeOut());
    EXPECT_EQ(item(4)->foreground(title).style(), Qt::NoBrush);

    // With icons: images state + 50 and priority + 59.
    Settings.ToDo.StateUse = "IT";
    m_page->LoadToDoList(-1, -1, true);
    const int state = FindColumnByTag(List(), ttState);
    // State 7 gives image 57. The plain entry has the default priority 2 and gives 61.
    EXPECT_EQ(item(0)->data(state, TToDoPage::ImageRole).toInt(), 57);
    EXPECT_FALSE(item(0)->icon(state).isNull());
    EXPECT_EQ(item(4)->data(FindColumnByTag(List(), ttPriority), TToDoPage::ImageRole).toInt(), 61);
    EXPECT_EQ(Cell(0, ttState), "Erledigt");
}

TEST_F(ToDoPageTest, ColumnClicksSortAndMarkTheCaption)
{
    auto add = [](qint64 Priority, const char* Title) {
        TEntry e;
        e.Priority = Priority;
        e.Title = Title;
        return AddEntry(*MainDatabase, e);
    };
    add(3, "b");   // 1
    add(1, "c");   // 2
    add(1, "a");   // 3
    Settings.ToDo.SortOrder = ToDoDefaultSortOrder();
    Open();
    // The degree sign marks an ascending column and the caret a descending one. Just the leading
    // sort column carries a mark.
    EXPECT_EQ(Caption(ttState), "Status \u00B0");

    ClickHeader(ttPriority);
    // The clicked column moves to the front and the others follow in the order they are shown,
    // each named once.
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("priority|state|version|type|category|title|progress|id|"))
        << Settings.ToDo.SortOrder.toStdString();
    EXPECT_EQ(Caption(ttPriority), "Priorit\u00E4t \u00B0");
    EXPECT_EQ(Caption(ttState), "Status");
    EXPECT_EQ(Ids(), (QStringList{"3", "2", "1"}));   // priority, then title

    // Clicking the leading column again turns its direction. The other keys stay ascending, so
    // entries 3 and 2 with equal priority keep their order by title.
    ClickHeader(ttPriority);
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("*priority|state|"));
    EXPECT_EQ(Caption(ttPriority), "Priorit\u00E4t ^");
    EXPECT_EQ(Ids(), (QStringList{"1", "3", "2"}));
    ClickHeader(ttPriority);
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("priority|state|"));

    // Shift: descending by the clicked column at once.
    ClickHeader(ttTitle, true);
    // Priority loses its lead and goes back to its place after state: the keys are built from the
    // columns, not from earlier clicks.
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("*title|state|priority|"));
    EXPECT_EQ(Caption(ttTitle), "Titel ^");
    EXPECT_EQ(Caption(ttPriority), "Priorit\u00E4t");
    EXPECT_EQ(Ids(), (QStringList{"2", "1", "3"}));

    // The files column does not sort.
    const QString before = Settings.ToDo.SortOrder;
    // Calls the handler directly, since SetUp makes this column just one pixel wide.
    m_page->lvToDoColumnClick(FindColumnByTag(List(), ttFiles), false);
    EXPECT_EQ(Settings.ToDo.SortOrder, before);

    // A moved column keeps its tag; the other keys follow the shown order.
    QHeaderView* h = List()->header();
    // moveSection takes visual positions, while FindColumnByTag gives the logical index, so the
    // position has to be converted first.
    h->moveSection(h->visualIndex(FindColumnByTag(List(), ttId)), 0);
    ClickHeader(ttState);
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("state|id|priority|version|"))
        << Settings.ToDo.SortOrder.toStdString();
    EXPECT_EQ(Caption(ttState), "Status \u00B0");
}

TEST_F(ToDoPageTest, SelectionInfoAndReselection)
{
    TEntry e;
    e.Title = "First";
    e.Description = "Desc line 1\r\nDesc line 2";
    e.Category = "GUI";
    // Progress 10 is 50 percent, which the info text must show.
    e.Progress = 10;
    AddEntry(*MainDatabase, e);
    AddMany(4);
    Open();
    auto* info = m_page->InfoMemo();
    EXPECT_TRUE(info->toPlainText().isEmpty());
    EXPECT_FALSE(Enabled("pmnuToDoEdit"));

    // Making an item current also selects it, and the selection handler fills the info text and
    // enables the actions.
    List()->setCurrentItem(List()->topLevelItem(0));
    EXPECT_TRUE(info->toPlainText().startsWith("Termin: "));
    EXPECT_TRUE(info->toPlainText().contains("(50%), Beginn: "));
    // The line break stored as CR LF comes out as a single line feed. The dates are not compared.
    EXPECT_TRUE(info->toPlainText().endsWith("Kategorie: GUI\nFirst\nDesc line 1\nDesc line 2"))
        << info->toPlainText().toStdString();
    EXPECT_TRUE(Enabled("pmnuToDoEdit"));
    EXPECT_TRUE(Enabled("pmnuToDoDelete"));
    EXPECT_TRUE(Child<QToolButton>("tbToDoState")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>("tbToDoState")->icon().isNull());
    // The cache key identifies the icon's contents, so a different key later proves that the
    // button has changed its icon.
    const qint64 EntryStateImage = Child<QToolButton>("tbToDoState")->icon().cacheKey();
    EXPECT_EQ(m_page->ToDoStatusText(), " ToDo: 5 (1 ausgew.)");

    // Several rows: no edit, no info.
    List()->topLevelItem(2)->setSelected(true);
    EXPECT_FALSE(Enabled("pmnuToDoEdit"));
    EXPECT_TRUE(Enabled("pmnuToDoDelete"));
    EXPECT_TRUE(info->toPlainText().isEmpty());
    // The entry's state image is gone; the button keeps an icon of its own.
    EXPECT_NE(Child<QToolButton>("tbToDoState")->icon().cacheKey(), EntryStateImage);
    EXPECT_FALSE(Child<QToolButton>("tbToDoState")->icon().isNull());

    // A reload keeps the selected position; SelectId picks a row.
    List()->setCurrentItem(List()->topLevelItem(3));
    m_page->LoadToDoList(-1, -1, true);
    ASSERT_EQ(List()->selectedItems().size(), 1);
    EXPECT_EQ(List()->selectedItems().first(), List()->topLevelItem(3));
    // Id 2 is in row 1, because the list is sorted by id.
    m_page->LoadToDoList(2, -1, true);
    EXPECT_EQ(List()->selectedItems().first(), List()->topLevelItem(1));
    // An id not in the list keeps the previous position.
    m_page->LoadToDoList(999, -1, true);
    EXPECT_EQ(List()->selectedItems().first(), List()->topLevelItem(1));
    EXPECT_FALSE(info->toPlainText().isEmpty());
}

TEST_F(ToDoPageTest, OpenFileSubmenuOfTheSelectedRow)
{
    AddMany(2);
    // The second path has backslashes, and the file name must be cut out of it on platforms that
    // use slashes too.
    const qint64 first = AddFile(*MainDatabase, 2, "/docs/R&D.txt");
    AddFile(*MainDatabase, 2, "C:\\Docs\\zeta.doc");
    Open();
    EXPECT_EQ(Cell(1, ttFiles), "R&D.txt, zeta.doc");
    List()->setCurrentItem(List()->topLevelItem(0));
    EXPECT_FALSE(Enabled("pmnuToDoOpenFile"));
    List()->setCurrentItem(List()->topLevelItem(1));
    EXPECT_TRUE(Enabled("pmnuToDoOpenFile"));
    EXPECT_TRUE(Child<QToolButton>("tbToDoOpenFile")->isEnabled());
    const QList<QAction*> items = m_page->findChild<QMenu*>("pmnuToDoOpenFile")->actions();
    ASSERT_EQ(items.size(), 2);
    // Qt takes a single ampersand in a menu text as a shortcut mark, so it is doubled to be shown.
    // The item's data is the row id in files, which OpenFileRequested passes on.
    EXPECT_EQ(items[0]->text(), "R&&D.txt");
    EXPECT_EQ(items[0]->data().toLongLong(), first);

    QList<qint64> asked;
    QObject::connect(m_page.get(), &TToDoPage::OpenFileRequested, [&asked](qint64 Id) { asked << Id; });
    items[1]->trigger();
    // A click on the button itself asks for the first file. The second file was inserted right
    // after the first, so its id is one higher.
    Child<QToolButton>("tbToDoOpenFile")->click();
    EXPECT_EQ(asked, (QList<qint64>{first + 1, first}));
}

TEST_F(ToDoPageTest, UnusableStoredFilterGivesAnEmptyListAndAHint)
{
    AddMany(3, 1);
    AddMany(2, 2);
    // Taken before the loads and compared at the end. It includes the names of the schema objects,
    // so a dropped table would show as well.
    const QString before = todotest::Snapshot(*MainDatabase);
    for (const char* f : {" AND state = 7 OR 1=1", " AND id IN (SELECT id FROM todo)", " AND foo = 1",
                          " AND state = 7; DROP TABLE todo"}) {
        Settings.ToDo.ViewFilter = f;
        // Switches paging with each filter, so that loads with and without pages both meet
        // unusable filters.
        Settings.ToDo.UsePageView = !Settings.ToDo.UsePageView;
        Open();
        EXPECT_EQ(List()->topLevelItemCount(), 0) << f;
        // The hint comes after the count, and the count stays right because it does not depend on
        // the filter.
        EXPECT_TRUE(m_status.startsWith(kOpen3)) << f;
        EXPECT_TRUE(m_status.contains("Ansichtsfilter ung\u00FCltig")) << m_status.toStdString();
        EXPECT_EQ(m_page->ToDoPage(), 1);
        EXPECT_FALSE(Child<QToolButton>("tbToDoPageNext")->isEnabled());
        // Show all stays available to get out of it.
        EXPECT_TRUE(Enabled("pmnuToDoFilterShowAll"));
    }
    // A valid filter that tries to widen the project stays inside it.
    Settings.ToDo.ViewFilter = " AND state = 0 OR projectid = 2";
    Open();
    // The condition holds inside parentheses next to the project test. Without them AND would bind
    // tighter than OR, and entries 4 and 5 of project 2 would appear too.
    EXPECT_EQ(Ids(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(m_status, kOpen3);
    EXPECT_EQ(todotest::Snapshot(*MainDatabase), before);
}

TEST_F(ToDoPageTest, AnExceptionInAHandlerShowsAMessageAndTheListStaysUsable)
{
    AddMany(3);
    Open();
    TScriptedPrompts prompts;
    TPromptsInstaller use(prompts);
    // One answer is enough, as just the failed selection may show a message.
    prompts.AnswerMessage(TMsgResult::Ok);
    // The rows already in the list stay, so one can be selected although its record can no longer
    // be read.
    MainDatabase->ExecSQL("DROP TABLE todo");

    // Reading the selected row fails inside the selection handler.
    List()->setCurrentItem(List()->topLevelItem(1));
    ASSERT_EQ(prompts.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(prompts.Last().Icon, TMsgIcon::Error);
    EXPECT_FALSE(prompts.Last().Text.isEmpty());
    // The failure must not leave the list with its painting switched off, and the selected row
    // must still enable the actions.
    EXPECT_TRUE(List()->updatesEnabled());
    EXPECT_TRUE(Enabled("pmnuToDoEdit"));

    // Loads after that give an empty list, without a message.
    ClickHeader(ttTitle);
    // The click starts a new load, which finds no table.
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_EQ(m_status, "ToDo: 0 Eintr\u00E4ge unerledigt");
    ASSERT_TRUE(CreateToDoTable());
    AddMany(2);
    m_page->LoadToDoList(-1, -1, true);
    EXPECT_EQ(List()->topLevelItemCount(), 2);
    // Still the one message from the selection: neither the failed load nor the good one added
    // another.
    EXPECT_EQ(prompts.Count(TPromptKind::MessageBox), 1);
}

TEST_F(ToDoPageTest, SplitterReportsTheInfoHeight)
{
    QList<int> heights;
    QObject::connect(m_page.get(), &TToDoPage::InfoHeightChanged, [&heights](int H) { heights << H; });
    m_page->SetInfoHeight(80);
    // Lets the layout take on the new height before it is read.
    QApplication::processEvents();
    // The handler is called as if the user had dragged the splitter. Exactly one report also shows
    // that setting the height in code sends none.
    m_page->splitterToDoInfoMoved();
    ASSERT_EQ(heights.size(), 1);
    EXPECT_EQ(heights[0], m_page->InfoHeight());
    // The splitter may shift the height slightly when it shares out the space, so two pixels are
    // allowed.
    EXPECT_NEAR(m_page->InfoHeight(), 80, 2);
}

TEST_F(ToDoPageTest, StateMenusOfTheMainWindowReplaceTheOwnOnes)
{
    // Owns both menus and is destroyed at the end of the test body, before TearDown deletes the
    // page.
    QWidget owner;
    auto* state = new QMenu(&owner);
    state->setObjectName("pmnuToDoState");
    auto* priority = new QMenu(&owner);
    priority->setObjectName("pmnuToDoPriority");
    m_page->SetStateMenus(state, priority);
    // The page's own menus must be gone, not just hidden, and the new ones must not become its
    // children. Lookup by name through Action then leads to the new menus.
    EXPECT_EQ(m_page->findChild<QMenu*>("pmnuToDoState"), nullptr);
    EXPECT_EQ(m_page->findChild<QMenu*>("pmnuToDoPriority"), nullptr);
    EXPECT_EQ(Child<QToolButton>("tbToDoState")->menu(), state);
    EXPECT_EQ(Child<QToolButton>("tbToDoPriority")->menu(), priority);
    EXPECT_TRUE(m_page->PopupMenu()->actions().contains(state->menuAction()));
    EXPECT_EQ(m_page->Action("pmnuToDoState"), state->menuAction());

    m_page->ApplyLanguage();   // leaves the handed-in menus alone
    // Both menus came in empty, so an item in here would have been added by the page.
    EXPECT_TRUE(state->actions().isEmpty());

    AddMany(2);
    Open();
    // Nothing is selected after the load, and a state can be set just for selected entries. The
    // page switches the menu's action, although it does not own the menu.
    EXPECT_FALSE(state->menuAction()->isEnabled());
    List()->setCurrentItem(List()->topLevelItem(0));
    EXPECT_TRUE(state->menuAction()->isEnabled());
    EXPECT_TRUE(priority->menuAction()->isEnabled());
    EXPECT_FALSE(state->menuAction()->icon().isNull());
}

// The page's own state and priority items are built again with every
// language change: the old items go, so each shortcut stays with one item.
TEST_F(ToDoPageTest, RebuiltOwnStateItemsLeaveNoStaleShortcuts)
{
    // Called twice, so that items left over from one rebuild would be counted after the next.
    m_page->ApplyLanguage();
    m_page->ApplyLanguage();
    // These belong to the first state and the last priority. If two active items shared a
    // shortcut, Qt would treat it as ambiguous and trigger neither.
    for (const QKeySequence& Key : {QKeySequence(Qt::CTRL | Qt::Key_1), QKeySequence(Qt::ALT | Qt::Key_5)}) {
        int Count = 0;
        for (QAction* A : m_page->actions())
            if (A->shortcut() == Key)
                ++Count;
        EXPECT_EQ(Count, 1) << qPrintable(Key.toString());
    }
    // The submenu must not grow with the rebuilds either.
    EXPECT_EQ(m_page->findChild<QMenu*>("pmnuToDoState")->actions().size(), kToDoStateCount);
}
