/*
 * Builds the two overview pages, the project list and the list of all projects' to-dos, and ties
 * them to the main window. TOverviewModule puts the pages into tabs, gives them callbacks that
 * move the navigation tree, and passes on the window's events. On a page, a user action runs
 * through Guarded, changes the settings or the database, and ends in a load that queries, refills
 * the list, updates the controls and emits ListLoaded. The search, sort order, filter and paging
 * mode live in the global Settings, while the current page and page count are kept by the page.
 * The pages must exist before the state menus are connected, and the search bar must be filled
 * before the first search reads it.
 */
#include "todo/overviewmodule.h"

#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/strutils.h"
#include "core/timeutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formMain.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/navtree.h"
#include "mainwindow/toolbars.h"
#include "platform/waitcursor.h"
#include "todo/filterlang.h"
#include "todo/formToDoEdit.h"
#include "todo/formToDoFilter.h"
#include "todo/todolist.h"
#include "todo/todopage.h"
#include "todo/todopageactions.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

constexpr int kProjectImage = 4;
// The list headers use Qt::UserRole itself for the column tag, so row data takes a role of its
// own. Column 0 holds the row's id under it; the to-do list also keeps the entry's information
// text there in column 1.
constexpr int kIdRole = Qt::UserRole + 10;

// The default is decoded as UTF-8 because the German literals in this code spell their umlauts as
// UTF-8 bytes.
QString MainText(const char* Name, const char* Default)
{
    return GetLangText(QStringLiteral("Main|") + QLatin1String(Name), QString::fromUtf8(Default));
}

// Makes an action without text; ApplyLanguage sets the caption later. The object name is needed,
// since the to-do page finds its actions by it. A shortcut works for the widgets the action is
// added to, so callers that pass a key must also add the action to the list.
QAction* NewAction(QWidget* Owner, const char* Name, const QKeySequence& Key = {})
{
    auto* a = new QAction(Owner);
    a->setObjectName(QLatin1String(Name));
    if (!Key.isEmpty()) {
        a->setShortcut(Key);
        // The keys act while the list (or a child of it) has the focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return a;
}

// A button of an overview tool bar showing Shows (when given) with the
// icon of the to-do tool bar's button IconOf.
QToolButton* NewButton(QToolBar* Bar, const char* Name, const char* IconOf, QAction* Shows = nullptr)
{
    return AddToolBarButton(Bar, Name, ToDoButtonIcon(QLatin1String(IconOf)), Shows);
}

QTreeWidget* NewList(QWidget* Parent, const char* Name, int Columns, QAbstractItemView::SelectionMode Mode)
{
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(QLatin1String(Name));
    list->setColumnCount(Columns);
    list->setRootIsDecorated(false);
    // Lets Qt measure one row for the whole list, which holds as long as no row is given a
    // different height.
    list->setUniformRowHeights(true);
    list->setSelectionMode(Mode);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setSectionsClickable(true);
    list->header()->setSectionsMovable(true);
    // Writes the column's tag into the header item, so code that gets nothing but the list can
    // tell which tag a column shows. Moving a section changes its visual place, not this logical
    // number.
    for (int c = 0; c < Columns; ++c)
        list->headerItem()->setData(c, Qt::UserRole, c);
    return list;
}

// The page controls: previous, page combo, next.
void AddPageControls(QToolBar* Bar, const char* Prev, const char* Combo, const char* Next, QToolButton*& PrevButton,
                     QComboBox*& PageCombo, QToolButton*& NextButton)
{
    // The three widgets go back through the reference parameters, because the caller connects them
    // itself and later hands them to UpdateListPageControls.
    Bar->addSeparator();
    PrevButton = NewButton(Bar, Prev, "tbToDoPagePrev");
    PageCombo = new QComboBox(Bar);
    PageCombo->setObjectName(QLatin1String(Combo));
    PageCombo->setMinimumContentsLength(4);
    Bar->addWidget(PageCombo);
    NextButton = NewButton(Bar, Next, "tbToDoPageNext");
}



} // namespace

// Searches the navigation tree depth first and returns the first project node with exactly this
// text, or null when there is no tree or no match. The kind is checked along with the name, so a
// folder called like the project is passed over.
QTreeWidgetItem* FindProjectNode(TfrmMain& Main, const QString& Name)
{
    if (!Main.tvNav)
        return nullptr;
    // A std::function rather than a plain lambda, because the body has to call itself for the
    // children.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* Node) -> QTreeWidgetItem* {
        if (NavKind(Node) == TNavKind::Project && Node->text(0) == Name)
            return Node;
        for (int i = 0; i < Node->childCount(); ++i)
            if (QTreeWidgetItem* found = visit(Node->child(i)))
                return found;
        return nullptr;
    };
    for (int i = 0; i < Main.tvNav->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = visit(Main.tvNav->topLevelItem(i)))
            return found;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The project list

TPrjOvrProjectsPage::TPrjOvrProjectsPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("tabPrjOvrProjectsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The list is made first, since the actions below are its children and are added to it for
    // their shortcuts. Single selection fits the commands, which act on one project.
    lvPrjOvrProjects = NewList(this, "lvPrjOvrProjects", kPrjOvrProjectsColumnCount,
                               QAbstractItemView::SingleSelection);
    pmnuPrjOvrProjects = new QMenu(this);
    pmnuPrjOvrProjects->setObjectName(QStringLiteral("pmnuPrjOvrProjects"));
    pmnuPrjOvrProjectsGoToProject = NewAction(lvPrjOvrProjects, "pmnuPrjOvrProjectsGoToProject",
                                              QKeySequence(Qt::CTRL | Qt::Key_G));
    pmnuPrjOvrProjectsNew = NewAction(lvPrjOvrProjects, "pmnuPrjOvrProjectsNew", QKeySequence(Qt::CTRL | Qt::Key_N));
    pmnuPrjOvrProjectsDelete = NewAction(lvPrjOvrProjects, "pmnuPrjOvrProjectsDelete",
                                         QKeySequence(Qt::CTRL | Qt::Key_Delete));
    pmnuPrjOvrProjectsSearch = NewAction(lvPrjOvrProjects, "pmnuPrjOvrProjectsSearch",
                                         QKeySequence(Qt::CTRL | Qt::Key_F));
    pmnuPrjOvrProjectsSearchNext = NewAction(lvPrjOvrProjects, "pmnuPrjOvrProjectsSearchNext",
                                             QKeySequence(Qt::Key_F3));
    for (QAction* a : {pmnuPrjOvrProjectsGoToProject, pmnuPrjOvrProjectsNew, pmnuPrjOvrProjectsDelete,
                       pmnuPrjOvrProjectsSearch, pmnuPrjOvrProjectsSearchNext}) {
        // The action goes to both: the menu shows it, and the list makes its shortcut work while
        // the list has the focus.
        pmnuPrjOvrProjects->addAction(a);
        lvPrjOvrProjects->addAction(a);
    }

    tbPrjOvrProjects = new QToolBar(this);
    tbPrjOvrProjects->setObjectName(QStringLiteral("tbPrjOvrProjects"));
    MakeCompactToolBar(tbPrjOvrProjects);
    AddToolBarButton(tbPrjOvrProjects, "tbPrjOvrProjectsGoToProject", MainImage(kProjectImage),
                     pmnuPrjOvrProjectsGoToProject);
    NewButton(tbPrjOvrProjects, "tbPrjOvrProjectsNew", "tbToDoNew", pmnuPrjOvrProjectsNew);
    NewButton(tbPrjOvrProjects, "tbPrjOvrProjectsDelete", "tbToDoDelete", pmnuPrjOvrProjectsDelete);
    tbPrjOvrProjects->addSeparator();
    NewButton(tbPrjOvrProjects, "tbPrjOvrProjectsSearch", "tbToDoSearch", pmnuPrjOvrProjectsSearch);
    NewButton(tbPrjOvrProjects, "tbPrjOvrProjectsSearchNext", "tbToDoSearchNext", pmnuPrjOvrProjectsSearchNext);
    AddPageControls(tbPrjOvrProjects, "tbPrjOvrProjectsPagePrev", "cbPrjOvrProjectsPageSelect",
                    "tbPrjOvrProjectsPageNext", tbPrjOvrProjectsPagePrev, cbPrjOvrProjectsPageSelect,
                    tbPrjOvrProjectsPageNext);
    layout->addWidget(tbPrjOvrProjects);

    auto* bar = new QHBoxLayout;
    lblPrjOvrProjectsSearchField = new QLabel(this);
    lblPrjOvrProjectsSearchField->setObjectName(QStringLiteral("lblPrjOvrProjectsSearchField"));
    cmbPrjOvrProjectsSearchField = new QComboBox(this);
    cmbPrjOvrProjectsSearchField->setObjectName(QStringLiteral("cmbPrjOvrProjectsSearchField"));
    lblPrjOvrProjectsSearchText = new QLabel(this);
    lblPrjOvrProjectsSearchText->setObjectName(QStringLiteral("lblPrjOvrProjectsSearchText"));
    cmbPrjOvrProjectsSearchText = new QComboBox(this);
    cmbPrjOvrProjectsSearchText->setObjectName(QStringLiteral("cmbPrjOvrProjectsSearchText"));
    cmbPrjOvrProjectsSearchText->setEditable(true);
    // Stops the combo from adding the typed text itself on Enter; the history is kept by
    // RememberComboText in the search handler.
    cmbPrjOvrProjectsSearchText->setInsertPolicy(QComboBox::NoInsert);
    btnPrjOvrProjectsSearch = new QPushButton(this);
    btnPrjOvrProjectsSearch->setObjectName(QStringLiteral("btnPrjOvrProjectsSearch"));
    bar->addWidget(lblPrjOvrProjectsSearchField);
    bar->addWidget(cmbPrjOvrProjectsSearchField);
    bar->addWidget(lblPrjOvrProjectsSearchText);
    bar->addWidget(cmbPrjOvrProjectsSearchText, 1);
    bar->addWidget(btnPrjOvrProjectsSearch);
    layout->addLayout(bar);
    layout->addWidget(lvPrjOvrProjects, 1);

    // Connects an action to a member function through Guarded, so an error raised by the handler
    // is dealt with in one place.
    auto on = [this](QAction* A, void (TPrjOvrProjectsPage::*Handler)()) {
        connect(A, &QAction::triggered, this, [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
    };
    on(pmnuPrjOvrProjectsGoToProject, &TPrjOvrProjectsPage::pmnuPrjOvrProjectsGoToProjectClick);
    on(pmnuPrjOvrProjectsNew, &TPrjOvrProjectsPage::pmnuPrjOvrProjectsNewClick);
    on(pmnuPrjOvrProjectsDelete, &TPrjOvrProjectsPage::pmnuPrjOvrProjectsDeleteClick);
    connect(pmnuPrjOvrProjectsSearch, &QAction::triggered, this,
            [this] { Guarded([this] { ListSearch(this, lvPrjOvrProjects); }); });
    connect(pmnuPrjOvrProjectsSearchNext, &QAction::triggered, this,
            [this] { Guarded([this] { ListSearchNext(this, lvPrjOvrProjects); }); });
    connect(btnPrjOvrProjectsSearch, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnPrjOvrProjectsSearchClick(); }); });
    // Connected without Guarded, since the slot does nothing but refresh the enabled states, which
    // is also what Guarded's own callback does.
    connect(lvPrjOvrProjects, &QTreeWidget::itemSelectionChanged, this, [this] { UpdatePrjOvrProjectsActions(); });
    connect(lvPrjOvrProjects, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { pmnuPrjOvrProjectsGoToProjectClick(); }); });
    connect(lvPrjOvrProjects, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        pmnuPrjOvrProjects->popup(lvPrjOvrProjects->viewport()->mapToGlobal(Pos));
    });
    new TListHeaderClicks(lvPrjOvrProjects, [this](int Column, bool Shift) {
        lvPrjOvrProjectsColumnClick(Column, Shift);
    });
    // The page helpers return 0 when there is no page to go to, and then nothing is loaded. Paging
    // keeps the last search and passes Recount false, so the known page count is used again.
    connect(tbPrjOvrProjectsPagePrev, &QToolButton::clicked, this, [this] {
        Guarded([this] {
            if (const int page = ListPrevPage(Settings.OvrProjects.UsePageView, m_Page))
                LoadProjectOverview(-1, m_LastSearch, page, false);
        });
    });
    connect(tbPrjOvrProjectsPageNext, &QToolButton::clicked, this, [this] {
        Guarded([this] {
            if (const int page = ListNextPage(Settings.OvrProjects.UsePageView, m_Page, m_PageCount))
                LoadProjectOverview(-1, m_LastSearch, page, false);
        });
    });
    // Uses activated, which Qt sends for a choice by the user, so filling the combo during a load
    // does not start another load.
    connect(cbPrjOvrProjectsPageSelect, &QComboBox::activated, this, [this] {
        Guarded([this] {
            if (const int page = ListChosenPage(Settings.OvrProjects.UsePageView, cbPrjOvrProjectsPageSelect, m_Page))
                LoadProjectOverview(-1, m_LastSearch, page, false);
        });
    });
    // An editable combo has its line edit as the focus widget, so the filter sits on both to catch
    // Enter and Ctrl+Del wherever the key event arrives.
    cmbPrjOvrProjectsSearchText->installEventFilter(this);
    if (cmbPrjOvrProjectsSearchText->lineEdit())
        cmbPrjOvrProjectsSearchText->lineEdit()->installEventFilter(this);
    // Must follow the creation of the widgets, because it sets the text of nearly all of them
    // without testing for null.
    ApplyLanguage();
    UpdatePrjOvrProjectsActions();
}

// Runs a handler of this page under RunShowingErrors, with the window as parent for messages. The
// second callback brings buttons and menus back in line with the list, which a handler may have
// left half changed.
void TPrjOvrProjectsPage::Guarded(const std::function<void()>& Handler)
{
    RunShowingErrors(window(), Handler, [this] { UpdatePrjOvrProjectsActions(); });
}

// Can be called again at any time after construction: it replaces captions and leaves the rows and
// the search alone. The sort marks come last, after the header texts have been set anew.
void TPrjOvrProjectsPage::ApplyLanguage()
{
    for (int tag = 0; tag < kPrjOvrProjectsColumnCount; ++tag) {
        const TPrjOvrColumn& c = PrjOvrProjectsColumns[tag];
        lvPrjOvrProjects->headerItem()->setText(tag, GetLangText(QLatin1String(c.CaptionKey),
                                                                 QString::fromUtf8(c.DefaultCaption)));
    }
    pmnuPrjOvrProjectsGoToProject->setText(MainText("pmnuPrjOvrProjectsGoToProject", "&Zum Projekt wechseln"));
    pmnuPrjOvrProjectsNew->setText(MainText("pmnuPrjOvrProjectsNew", "&Neues Projekt erstellen"));
    pmnuPrjOvrProjectsDelete->setText(MainText("pmnuPrjOvrProjectsDelete", "Projekt &l\xC3\xB6schen"));
    pmnuPrjOvrProjectsSearch->setText(MainText("pmnuPrjOvrProjectsSearch", "&Suchen..."));
    pmnuPrjOvrProjectsSearchNext->setText(MainText("pmnuPrjOvrProjectsSearchNext", "&Weitersuchen"));
    lblPrjOvrProjectsSearchField->setText(MainText("lblPrjOvrProjectsSearchField", "Suchen in:"));
    lblPrjOvrProjectsSearchText->setText(MainText("lblPrjOvrProjectsSearchText", "Suchbegriff:"));
    btnPrjOvrProjectsSearch->setText(MainText("btnPrjOvrProjectsSearch", "Suchen"));
    UpdateListSortMarks(lvPrjOvrProjects, Settings.OvrProjects.SortOrder, PrjOvrProjectsSortKeysByTag());
}

void TPrjOvrProjectsPage::LoadSearchBar()
{
    // Keeps the combo's signals quiet while its items and text are replaced.
    const QSignalBlocker block(cmbPrjOvrProjectsSearchText);
    cmbPrjOvrProjectsSearchText->clear();
    cmbPrjOvrProjectsSearchText->addItems(Settings.OvrProjects.LastSearchList);
    // Adding items to an empty combo selects the first one, so the selection is taken back. This
    // has to precede setEditText, because clearing the index also clears the edit text.
    cmbPrjOvrProjectsSearchText->setCurrentIndex(-1);
    cmbPrjOvrProjectsSearchText->setEditText(Settings.OvrProjects.LastSearchText);
}

// Saves the search text and starts a fresh search with it. The page argument is -1 and Recount is
// true, since the page and page count of the former search say nothing about the new one.
void TPrjOvrProjectsPage::btnPrjOvrProjectsSearchClick()
{
    TOvrProjects& o = Settings.OvrProjects;
    // A combo without items reports index -1, which is stored as 0.
    o.LastSearchField = std::max(0, cmbPrjOvrProjectsSearchField->currentIndex());
    o.LastSearchText = cmbPrjOvrProjectsSearchText->currentText();
    RememberComboText(cmbPrjOvrProjectsSearchText, o.LastSearchList);
    // Takes the text from the settings, where it was stored before RememberComboText could touch
    // the combo.
    LoadProjectOverview(-1, MakeProjectSearch(o.LastSearchText), -1, true);
}

// Queries the list and fills it again. SelectId names the project to select afterwards; with -1,
// which the calls in this code pass, the row position from before is used instead. Page and
// Recount go into the request unchanged, and the page really shown comes back in the result.
void TPrjOvrProjectsPage::LoadProjectOverview(qint64 SelectId, const TProjectSearch& Search, int Page, bool Recount)
{
    TWaitCursor wait;
    m_LastSearch = Search;
    // Older versions read the condition text; it is never run as SQL.
    Settings.OvrProjects.LastSearch = ProjectSearchConditionText(Search);
    // Read before clear(), which removes the current item. -1 stands for no current row.
    const int remembered = lvPrjOvrProjects->currentIndex().isValid()
        ? lvPrjOvrProjects->indexOfTopLevelItem(lvPrjOvrProjects->currentItem())
        : -1;
    lvPrjOvrProjects->clear();

    TProjectOverviewRequest request;
    request.Search = Search;
    request.SortOrder = Settings.OvrProjects.SortOrder;
    request.UsePageView = Settings.OvrProjects.UsePageView;
    request.ItemsPerPage = Settings.OvrProjects.ItemsPerPage;
    request.Page = Page;
    request.PageCount = m_PageCount;
    request.Recount = Recount;
    TProjectOverviewResult result;
    // Without an open database the result keeps its defaults, page 1 of 1 and no rows, so the code
    // below runs the same way and leaves an empty list.
    if (MainDatabase)
        result = QueryProjectOverview(*MainDatabase, request);
    else
        result.Ok = false;
    // The query may have moved the page into the valid range, so its answer replaces the requested
    // number. After a failed query the page count is -1; it is kept that way so the next load
    // counts again, while the combo is given at least one page.
    m_Page = result.Page;
    m_PageCount = result.PageCount;
    if (request.UsePageView)
        FillListPageSelect(cbPrjOvrProjectsPageSelect, std::max(1, m_PageCount), m_Page);
    else
        cbPrjOvrProjectsPageSelect->clear();

    // The items are gathered and inserted in one go, which spares the view an update per row. As
    // the list is empty, an item's index here is also its later row number.
    QList<QTreeWidgetItem*> items;
    int select = -1;
    const QIcon icon = MainImage(kProjectImage);
    for (const TProjectOverviewRow& row : result.Rows) {
        auto* item = new QTreeWidgetItem;
        for (int tag = 0; tag < kPrjOvrProjectsColumnCount; ++tag)
            item->setText(tag, row.Cell(tag));
        item->setIcon(poName, icon);
        item->setData(0, kIdRole, row.Id);
        // Taken before append, when the size is still the index this item is about to get.
        if (row.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    lvPrjOvrProjects->addTopLevelItems(items);
    // Falls back to the old position. After row 5 was deleted, this selects row 5 again, which is
    // the project that moved up.
    if (select < 0)
        select = remembered;
    SelectListRow(lvPrjOvrProjects, select);
    UpdateListSortMarks(lvPrjOvrProjects, Settings.OvrProjects.SortOrder, PrjOvrProjectsSortKeysByTag());
    UpdatePrjOvrProjectsActions();
    // Sent last, because the module's slot refreshes the status bar and the list layout and should
    // find the new rows and selection.
    emit ListLoaded();
}

// ListColumnClick updates the stored sort order and tells whether a reload is needed. The old page
// number has no meaning in a new order, so the load is called with page -1 and keeps just the
// search.
void TPrjOvrProjectsPage::lvPrjOvrProjectsColumnClick(int Column, bool Shift)
{
    if (ListColumnClick(lvPrjOvrProjects, Column, Shift, Settings.OvrProjects.SortOrder,
                        PrjOvrProjectsSortKeysByTag()))
        LoadProjectOverview(-1, m_LastSearch, -1, true);
}

// Derives the enabled states from the list as it stands, so it can be called at any moment: after
// a load, on a change of selection and from Guarded. Going to a project and deleting need exactly
// one selected row, searching needs at least one row, and creating a project needs neither and is
// left alone.
void TPrjOvrProjectsPage::UpdatePrjOvrProjectsActions()
{
    const bool one = lvPrjOvrProjects->selectedItems().size() == 1;
    const bool rows = lvPrjOvrProjects->topLevelItemCount() > 0;
    pmnuPrjOvrProjectsGoToProject->setEnabled(one);
    pmnuPrjOvrProjectsDelete->setEnabled(one);
    pmnuPrjOvrProjectsSearch->setEnabled(rows);
    pmnuPrjOvrProjectsSearchNext->setEnabled(rows);
    UpdateListPageControls(tbPrjOvrProjectsPagePrev, tbPrjOvrProjectsPageNext, cbPrjOvrProjectsPageSelect,
                           Settings.OvrProjects.UsePageView, m_Page, m_PageCount);
}

// The name is read from the list cell, not from the database, and is empty unless exactly one row
// is selected.
QString TPrjOvrProjectsPage::SelectedName() const
{
    const QList<QTreeWidgetItem*> selected = lvPrjOvrProjects->selectedItems();
    return selected.size() == 1 ? selected.first()->text(poName) : QString();
}

// The callback is tested because calling an empty std::function throws; the page itself knows
// nothing of the navigation tree. The selection is checked again although the action is disabled
// without one, since a double-click arrives here too.
void TPrjOvrProjectsPage::pmnuPrjOvrProjectsGoToProjectClick()
{
    if (lvPrjOvrProjects->selectedItems().size() == 1 && GoToProject)
        GoToProject(SelectedName());
}

void TPrjOvrProjectsPage::pmnuPrjOvrProjectsNewClick()
{
    if (NewProject)
        NewProject();
}

// Passes the name on and leaves the question to the user, the deletion and the refresh to whoever
// set DeleteProject.
void TPrjOvrProjectsPage::pmnuPrjOvrProjectsDeleteClick()
{
    if (lvPrjOvrProjects->selectedItems().size() == 1 && DeleteProject)
        DeleteProject(SelectedName());
}

// Handles keys for the search combo and its line edit, the two objects it is installed on. Handled
// keys return true, so the widget does not act on them a second time; everything else takes the
// usual path.
bool TPrjOvrProjectsPage::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Guarded([this] { btnPrjOvrProjectsSearchClick(); });
            return true;
        }
        // Ctrl+Del removes the chosen history entry.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            const int i = cmbPrjOvrProjectsSearchText->currentIndex();
            if (i >= 0) {
                // The stored history is rebuilt from what the combo still holds, so both have the
                // same entries in the same order.
                cmbPrjOvrProjectsSearchText->removeItem(i);
                QStringList rest;
                for (int k = 0; k < cmbPrjOvrProjectsSearchText->count(); ++k)
                    rest << cmbPrjOvrProjectsSearchText->itemText(k);
                Settings.OvrProjects.LastSearchList = rest;
            }
            // Ctrl+Del is swallowed even when no entry is chosen, so it does not delete typed text
            // in the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// All projects' to-dos

namespace {

// Name serves three purposes: object name of the action, key for Action() and, behind "Main|", key
// of the caption. Renaming one therefore means changing each place that uses the string.
struct TOvrMenuItem {
    const char* Name;
    const char* Default;   // UTF-8
    QKeyCombination Key;
};
// The constructor creates an action per entry and ApplyLanguage sets its caption from the same
// table. Being listed here does not put an action into a menu; that is done by name in the
// constructor.
const TOvrMenuItem kToDoItems[] = {
    {"pmnuPrjOvrToDoGoToProject", "&Zum Projekt wechseln", Qt::CTRL | Qt::Key_G},
    {"pmnuPrjOvrToDoEdit", "Eintrag &bearbeiten...", Qt::CTRL | Qt::Key_E},
    {"pmnuPrjOvrToDoDelete", "Eintrag &l\xC3\xB6schen", Qt::CTRL | Qt::Key_Delete},
    {"pmnuPrjOvrToDoSearch", "&Suchen...", Qt::CTRL | Qt::Key_F},
    {"pmnuPrjOvrToDoSearchNext", "&Weitersuchen", QKeyCombination(Qt::Key_F3)},
    {"pmnuPrjOvrToDoFilterShowAll", "&Alle Eintr\xC3\xA4ge anzeigen", Qt::CTRL | Qt::ALT | Qt::Key_A},
    {"pmnuPrjOvrToDoFilterHideDone", "&Erledigte ausblenden", Qt::CTRL | Qt::ALT | Qt::Key_E},
    {"pmnuPrjOvrToDoFilterHideDoneOld", "Erledigte fr\xC3\xBCherer &Versionen ausblenden",
     Qt::CTRL | Qt::ALT | Qt::Key_O},
    {"pmnuPrjOvrToDoFilterDialog", "&Filter bearbeiten...", QKeyCombination()},
};
// Show / hide like the selected row: column, show item, hide item.
struct TLikeItem {
    const char* Column;
    const char* Show;
    const char* ShowDefault;
    const char* Hide;
    const char* HideDefault;
};
const TLikeItem kLikeItems[] = {
    {"state", "pmnuPrjOvrToDoFilterShowActState", "Nur diesen &Status anzeigen", "pmnuPrjOvrToDoFilterHideActState",
     "Diesen Status ausblenden"},
    {"priority", "pmnuPrjOvrToDoFilterShowActPriority", "Nur diese &Priorit\xC3\xA4t anzeigen",
     "pmnuPrjOvrToDoFilterHideActPriority", "Diese Priorit\xC3\xA4t ausblenden"},
    {"version", "pmnuPrjOvrToDoFilterShowActVersion", "Nur diese V&ersion anzeigen",
     "pmnuPrjOvrToDoFilterHideActVersion", "Diese Version ausblenden"},
    {"type", "pmnuPrjOvrToDoFilterShowActType", "Nur diesen Eintrags&typ anzeigen",
     "pmnuPrjOvrToDoFilterHideActType", "Diesen Eintragstyp ausblenden"},
    {"category", "pmnuPrjOvrToDoFilterShowActCategory", "Nur diese &Kategorie anzeigen",
     "pmnuPrjOvrToDoFilterHideActCategory", "Diese Kategorie ausblenden"},
};

} // namespace

// Builds the page in a fixed order: list, actions, menus, tool bar, information panel,
// connections. The actions come early because the menus, buttons and connections fetch them by
// name through Action(), which finds nothing before they exist. The state and priority buttons
// stay without a menu until SetStateMenus is called.
TPrjOvrToDoPage::TPrjOvrToDoPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("tabPrjOvrToDoPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvPrjOvrToDo = NewList(this, "lvPrjOvrToDo", kPrjOvrToDoColumnCount, QAbstractItemView::ExtendedSelection);

    pmnuPrjOvrToDo = new QMenu(this);
    pmnuPrjOvrToDo->setObjectName(QStringLiteral("pmnuPrjOvrToDo"));
    for (const TOvrMenuItem& m : kToDoItems) {
        // The list owns the action; Action() still finds it, since findChild also searches the
        // children of child widgets.
        QAction* a = NewAction(lvPrjOvrToDo, m.Name, QKeySequence(m.Key));
        lvPrjOvrToDo->addAction(a);
    }
    pmnuPrjOvrToDoProgress = new QMenu(this);
    pmnuPrjOvrToDoProgress->setObjectName(QStringLiteral("pmnuPrjOvrToDoProgress"));
    // 21 steps of five percent. The item carries the step, not the percentage: "35 %" has the data
    // 7, and that is what pmnuPrjOvrToDoProgressItemClick receives.
    for (int p = 0; p <= 20; ++p) {
        QAction* a = pmnuPrjOvrToDoProgress->addAction(QString::number(p * 5) + QStringLiteral(" %"));
        a->setObjectName(QStringLiteral("pmnuPrjOvrToDoProgress%1").arg(p));
        a->setData(p);
    }
    pmnuPrjOvrToDoOpenFile = new QMenu(this);
    pmnuPrjOvrToDoOpenFile->setObjectName(QStringLiteral("pmnuPrjOvrToDoOpenFile"));
    pmnuPrjOvrToDoFilter = new QMenu(this);
    pmnuPrjOvrToDoFilter->setObjectName(QStringLiteral("pmnuPrjOvrToDoFilter"));

    pmnuPrjOvrToDo->addAction(Action("pmnuPrjOvrToDoGoToProject"));
    pmnuPrjOvrToDo->addSeparator();
    pmnuPrjOvrToDo->addAction(Action("pmnuPrjOvrToDoEdit"));
    pmnuPrjOvrToDo->addAction(Action("pmnuPrjOvrToDoDelete"));
    pmnuPrjOvrToDo->addSeparator();
    pmnuPrjOvrToDo->addMenu(pmnuPrjOvrToDoProgress);
    pmnuPrjOvrToDo->addMenu(pmnuPrjOvrToDoOpenFile);
    pmnuPrjOvrToDo->addSeparator();
    pmnuPrjOvrToDo->addAction(Action("pmnuPrjOvrToDoSearch"));
    pmnuPrjOvrToDo->addAction(Action("pmnuPrjOvrToDoSearchNext"));
    pmnuPrjOvrToDo->addSeparator();
    pmnuPrjOvrToDo->addMenu(pmnuPrjOvrToDoFilter);
    pmnuPrjOvrToDoFilter->addAction(Action("pmnuPrjOvrToDoFilterShowAll"));
    pmnuPrjOvrToDoFilter->addAction(Action("pmnuPrjOvrToDoFilterHideDone"));
    pmnuPrjOvrToDoFilter->addAction(Action("pmnuPrjOvrToDoFilterHideDoneOld"));
    pmnuPrjOvrToDoFilter->addSeparator();
    for (const TLikeItem& l : kLikeItems) {
        QAction* a = NewAction(this, l.Show);
        pmnuPrjOvrToDoFilter->addAction(a);
        // Copied into a string that the lambdas capture by value, since they run long after this
        // loop has ended.
        const QString column = QLatin1String(l.Column);
        connect(a, &QAction::triggered, this,
                [this, column] { Guarded([this, column] { FilterOverviewToDosByValue(column, true); }); });
    }
    pmnuPrjOvrToDoFilter->addSeparator();
    // A second pass over the same table, so that the hide items form a group of their own below
    // the show items.
    for (const TLikeItem& l : kLikeItems) {
        QAction* a = NewAction(this, l.Hide);
        pmnuPrjOvrToDoFilter->addAction(a);
        const QString column = QLatin1String(l.Column);
        connect(a, &QAction::triggered, this,
                [this, column] { Guarded([this, column] { FilterOverviewToDosByValue(column, false); }); });
    }
    pmnuPrjOvrToDoFilter->addSeparator();
    pmnuPrjOvrToDoFilter->addAction(Action("pmnuPrjOvrToDoFilterDialog"));

    tbPrjOvrToDo = new QToolBar(this);
    tbPrjOvrToDo->setObjectName(QStringLiteral("tbPrjOvrToDo"));
    MakeCompactToolBar(tbPrjOvrToDo);
    AddToolBarButton(tbPrjOvrToDo, "tbPrjOvrToDoGoToProject", MainImage(kProjectImage),
                     Action("pmnuPrjOvrToDoGoToProject"));
    NewButton(tbPrjOvrToDo, "tbPrjOvrToDoEdit", "tbToDoEdit", Action("pmnuPrjOvrToDoEdit"));
    NewButton(tbPrjOvrToDo, "tbPrjOvrToDoDelete", "tbToDoDelete", Action("pmnuPrjOvrToDoDelete"));
    tbPrjOvrToDo->addSeparator();
    tbPrjOvrToDoState = AddToolBarButton(tbPrjOvrToDo, "tbPrjOvrToDoState", MainImage(50));
    tbPrjOvrToDoPriority = AddToolBarButton(tbPrjOvrToDo, "tbPrjOvrToDoPriority", MainImage(61));
    tbPrjOvrToDoOpenFile = NewButton(tbPrjOvrToDo, "tbPrjOvrToDoOpenFile", "tbToDoOpenFile");
    // These buttons have no command of their own, so a click opens the menu at once.
    for (QToolButton* b : {tbPrjOvrToDoState, tbPrjOvrToDoPriority, tbPrjOvrToDoOpenFile})
        b->setPopupMode(QToolButton::InstantPopup);
    tbPrjOvrToDoOpenFile->setMenu(pmnuPrjOvrToDoOpenFile);
    tbPrjOvrToDo->addSeparator();
    NewButton(tbPrjOvrToDo, "tbPrjOvrToDoSearch", "tbToDoSearch", Action("pmnuPrjOvrToDoSearch"));
    NewButton(tbPrjOvrToDo, "tbPrjOvrToDoSearchNext", "tbToDoSearchNext", Action("pmnuPrjOvrToDoSearchNext"));
    tbPrjOvrToDo->addSeparator();
    NewButton(tbPrjOvrToDo, "tbPrjOvrToDoFilterShowAll", "tbToDoFilterShowAll", Action("pmnuPrjOvrToDoFilterShowAll"));
    NewButton(tbPrjOvrToDo, "tbPrjOvrToDoFilterHideDoneOld", "tbToDoFilterHideDoneOld",
              Action("pmnuPrjOvrToDoFilterHideDoneOld"));
    cbPrjOvrToDoFilter = new QComboBox(tbPrjOvrToDo);
    cbPrjOvrToDoFilter->setObjectName(QStringLiteral("cbPrjOvrToDoFilter"));
    cbPrjOvrToDoFilter->setMinimumContentsLength(16);
    tbPrjOvrToDo->addWidget(cbPrjOvrToDoFilter);
    AddPageControls(tbPrjOvrToDo, "tbPrjOvrToDoPagePrev", "cbPrjOvrToDoPageSelect", "tbPrjOvrToDoPageNext",
                    tbPrjOvrToDoPagePrev, cbPrjOvrToDoPageSelect, tbPrjOvrToDoPageNext);
    layout->addWidget(tbPrjOvrToDo);

    splitterPrjOvrToDoInfo = new QSplitter(Qt::Vertical, this);
    splitterPrjOvrToDoInfo->setObjectName(QStringLiteral("splitterPrjOvrToDoInfo"));
    txtPrjOvrToDoInfo = new QPlainTextEdit(this);
    txtPrjOvrToDoInfo->setObjectName(QStringLiteral("txtPrjOvrToDoInfo"));
    txtPrjOvrToDoInfo->setReadOnly(true);
    splitterPrjOvrToDoInfo->addWidget(lvPrjOvrToDo);
    splitterPrjOvrToDoInfo->addWidget(txtPrjOvrToDoInfo);
    // Extra height goes to the list when the window grows, while the information panel keeps its
    // size.
    splitterPrjOvrToDoInfo->setStretchFactor(0, 1);
    layout->addWidget(splitterPrjOvrToDoInfo, 1);

    // Like the helper of the project page, but it looks the action up by name, so the name must
    // match an entry of kToDoItems exactly.
    auto on = [this](const char* Name, void (TPrjOvrToDoPage::*Handler)()) {
        connect(Action(QLatin1String(Name)), &QAction::triggered, this,
                [this, Handler] { Guarded([this, Handler] { (this->*Handler)(); }); });
    };
    on("pmnuPrjOvrToDoGoToProject", &TPrjOvrToDoPage::pmnuPrjOvrToDoGoToProjectClick);
    on("pmnuPrjOvrToDoEdit", &TPrjOvrToDoPage::pmnuPrjOvrToDoEditClick);
    on("pmnuPrjOvrToDoDelete", &TPrjOvrToDoPage::pmnuPrjOvrToDoDeleteClick);
    on("pmnuPrjOvrToDoFilterDialog", &TPrjOvrToDoPage::pmnuPrjOvrToDoFilterDialogClick);
    connect(Action("pmnuPrjOvrToDoSearch"), &QAction::triggered, this,
            [this] { Guarded([this] { ListSearch(this, lvPrjOvrToDo); }); });
    connect(Action("pmnuPrjOvrToDoSearchNext"), &QAction::triggered, this,
            [this] { Guarded([this] { ListSearchNext(this, lvPrjOvrToDo); }); });
    connect(Action("pmnuPrjOvrToDoFilterShowAll"), &QAction::triggered, this,
            [this] { Guarded([this] { SetViewFilter(QString()); }); });
    connect(Action("pmnuPrjOvrToDoFilterHideDone"), &QAction::triggered, this,
            [this] { Guarded([this] { SetViewFilter(QString::fromLatin1(kOvrToDoFilterHideDone)); }); });
    connect(Action("pmnuPrjOvrToDoFilterHideDoneOld"), &QAction::triggered, this,
            [this] { Guarded([this] { SetViewFilter(QString::fromLatin1(kOvrToDoFilterHideDoneOld)); }); });
    // One connection on the menu serves all 21 items; the step is read from the item that was
    // clicked.
    connect(pmnuPrjOvrToDoProgress, &QMenu::triggered, this, [this](QAction* A) {
        const int p = A->data().toInt();
        Guarded([this, p] { pmnuPrjOvrToDoProgressItemClick(p); });
    });
    connect(pmnuPrjOvrToDoOpenFile, &QMenu::triggered, this, [this](QAction* A) {
        // The id is copied before the handler runs, because UpdateOverviewToDoActions clears this
        // menu and thereby deletes its actions.
        const qint64 id = A->data().toLongLong();
        Guarded([this, id] { OpenFileById(this, id, kFilesOwnerToDo); });
    });
    // activated leaves out changes made by code, so FillNamedFilterCombo can set the current entry
    // during a load without applying a filter again.
    connect(cbPrjOvrToDoFilter, &QComboBox::activated, this,
            [this](int) { Guarded([this] { cbPrjOvrToDoFilterChange(); }); });
    connect(lvPrjOvrToDo, &QTreeWidget::itemSelectionChanged, this, [this] { lvPrjOvrToDoChange(); });
    connect(lvPrjOvrToDo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuPrjOvrToDo->popup(lvPrjOvrToDo->viewport()->mapToGlobal(Pos)); });
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // miss the double-click.
    lvPrjOvrToDo->viewport()->installEventFilter(this);
    new TListHeaderClicks(lvPrjOvrToDo, [this](int Column, bool Shift) { lvPrjOvrToDoColumnClick(Column, Shift); });
    connect(tbPrjOvrToDoPagePrev, &QToolButton::clicked, this, [this] {
        Guarded([this] {
            // As on the project page, 0 means there is no such page. Turning a page leaves the
            // filter unchanged, so the page count is used again without counting.
            if (const int page = ListPrevPage(Settings.OvrToDo.UsePageView, m_Page))
                LoadOverviewToDoList(page, false);
        });
    });
    connect(tbPrjOvrToDoPageNext, &QToolButton::clicked, this, [this] {
        Guarded([this] {
            if (const int page = ListNextPage(Settings.OvrToDo.UsePageView, m_Page, m_PageCount))
                LoadOverviewToDoList(page, false);
        });
    });
    connect(cbPrjOvrToDoPageSelect, &QComboBox::activated, this, [this] {
        Guarded([this] {
            if (const int page = ListChosenPage(Settings.OvrToDo.UsePageView, cbPrjOvrToDoPageSelect, m_Page))
                LoadOverviewToDoList(page, false);
        });
    });
    // The dialog sits behind a callback, so it can be exchanged without touching the page. The
    // default runs it for the list of all projects, which is what the argument true selects.
    FilterDialog = [](QWidget* Parent, QString& Result) { return RunToDoFilterDialog(Parent, true, Result); };
    ApplyLanguage();
    UpdateOverviewToDoActions();
}

// Returns null for an unknown name, and the callers use the result without a test, so each name
// passed here must belong to an action made in the constructor.
QAction* TPrjOvrToDoPage::Action(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

// The callback also clears m_Loading. If a load ended in an exception the flag would stay set, and
// lvPrjOvrToDoChange would then ignore each further selection.
void TPrjOvrToDoPage::Guarded(const std::function<void()>& Handler)
{
    RunShowingErrors(window(), Handler, [this] {
        m_Loading = false;
        UpdateOverviewToDoActions();
    });
}

// The constructor calls this before the state and priority menus are known, so their titles are
// set just when the pointers are there. SetStateMenus calls it again for that reason.
void TPrjOvrToDoPage::ApplyLanguage()
{
    for (int tag = 0; tag < 12; ++tag)
        lvPrjOvrToDo->headerItem()->setText(tag, ToDoColumnCaption(tag));
    // From here on the tags of this list and those of the project's list differ, so the columns
    // are mapped one by one: otFiles, for example, takes the caption of ttFiles.
    lvPrjOvrToDo->headerItem()->setText(otProjectName, MainText("lvPrjOvrToDoProjectName", "Projektname"));
    lvPrjOvrToDo->headerItem()->setText(otProjectId, MainText("lvPrjOvrToDoPId", "PId"));
    lvPrjOvrToDo->headerItem()->setText(otIdNumber, ToDoColumnCaption(ttIdNumber));
    lvPrjOvrToDo->headerItem()->setText(otPrivate, ToDoColumnCaption(ttPrivate));
    lvPrjOvrToDo->headerItem()->setText(otFiles, ToDoColumnCaption(ttFiles));
    for (const TOvrMenuItem& m : kToDoItems)
        Action(QLatin1String(m.Name))->setText(MainText(m.Name, m.Default));
    for (const TLikeItem& l : kLikeItems) {
        Action(QLatin1String(l.Show))->setText(MainText(l.Show, l.ShowDefault));
        Action(QLatin1String(l.Hide))->setText(MainText(l.Hide, l.HideDefault));
    }
    pmnuPrjOvrToDoProgress->setTitle(MainText("pmnuPrjOvrToDoProgress", "&Fortschritt"));
    pmnuPrjOvrToDoOpenFile->setTitle(MainText("pmnuPrjOvrToDoOpenFile", "Datei \xC3\xB6&""ffnen"));
    pmnuPrjOvrToDoFilter->setTitle(MainText("pmnuPrjOvrToDoFilter", "&Ansicht"));
    if (m_StateMenu)
        m_StateMenu->setTitle(MainText("pmnuPrjOvrToDoState", "&Status"));
    if (m_PriorityMenu)
        m_PriorityMenu->setTitle(MainText("pmnuPrjOvrToDoPriority", "&Priorit\xC3\xA4t"));
    tbPrjOvrToDoState->setToolTip(MainText("tbPrjOvrToDoState", "Status \xC3\xA4ndern"));
    tbPrjOvrToDoPriority->setToolTip(MainText("tbPrjOvrToDoPriority", "Priorit\xC3\xA4t \xC3\xA4ndern"));
    tbPrjOvrToDoOpenFile->setToolTip(MainText("tbPrjOvrToDoOpenFile", "Angeh\xC3\xA4ngte Datei \xC3\xB6""ffnen"));
    UpdateListSortMarks(lvPrjOvrToDo, Settings.OvrToDo.SortOrder, PrjOvrToDoSortKeysByTag());
}

// Attaches the main window's state and priority menus to this page. It may be called again with
// the same or other menus, and the module does so whenever the window is shown, the language
// changes or the settings change. Null is allowed: the button then has no menu and nothing is
// hooked.
void TPrjOvrToDoPage::SetStateMenus(QMenu* State, QMenu* Priority)
{
    // The former connections go first; otherwise a second call with the same menus would make one
    // click change the entries twice.
    for (const QMetaObject::Connection& c : m_StateConnections)
        disconnect(c);
    m_StateConnections.clear();
    m_StateMenu = State;
    m_PriorityMenu = Priority;
    tbPrjOvrToDoState->setMenu(State);
    tbPrjOvrToDoPriority->setMenu(Priority);
    const auto hook = [this](QMenu* Menu, void (TPrjOvrToDoPage::*Handler)(int)) {
        if (!Menu)
            return;
        // Inserted just once, in front of the progress menu. As the state menu is hooked before
        // the priority menu, the order becomes state, priority, progress.
        if (!pmnuPrjOvrToDo->actions().contains(Menu->menuAction()))
            pmnuPrjOvrToDo->insertMenu(pmnuPrjOvrToDoProgress->menuAction(), Menu);
        for (QAction* item : Menu->actions()) {
            // The keys act on this list only while it has the focus; the
            // project's list has its own items with the same keys.
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Adding an action the list already has does not duplicate it, so repeated calls do no
            // harm here.
            lvPrjOvrToDo->addAction(item);
        }
        m_StateConnections.append(connect(Menu, &QMenu::triggered, this, [this, Handler](QAction* A) {
            // The item's data holds the number of the state or priority. Items whose data is no
            // number, such as a submenu or separator without data, are passed over.
            bool ok = false;
            const int value = A->data().toInt(&ok);
            if (ok)
                Guarded([this, Handler, value] { (this->*Handler)(value); });
        }));
    };
    hook(State, &TPrjOvrToDoPage::pmnuPrjOvrToDoStateChangeClick);
    hook(Priority, &TPrjOvrToDoPage::pmnuPrjOvrToDoPriorityChangeClick);
    // Now that the menus are known, their titles can be set and their items enabled to suit the
    // current selection.
    ApplyLanguage();
    UpdateOverviewToDoActions();
}

void TPrjOvrToDoPage::LoadOverviewToDoList(int Page, bool Recount)
{
    TWaitCursor wait;
    // Clearing and filling the list makes it report selection changes. The flag keeps
    // lvPrjOvrToDoChange from acting on them, so the panel and the actions are updated once at the
    // end.
    m_Loading = true;
    // Has to be read while the old rows still exist.
    const int remembered = lvPrjOvrToDo->currentItem()
        ? lvPrjOvrToDo->indexOfTopLevelItem(lvPrjOvrToDo->currentItem())
        : -1;
    lvPrjOvrToDo->clear();
    UpdateListSortMarks(lvPrjOvrToDo, Settings.OvrToDo.SortOrder, PrjOvrToDoSortKeysByTag());

    TToDoListRequest request = MakeToDoListRequest(Settings.OvrToDo, Page, m_PageCount, Recount);
    request.Overview = true;
    request.Macros = CurrentFilterMacroContext(QString(), Settings.ToDo.WarnFinishDays);
    const TToDoDisplay display = MakeToDoDisplay(Settings.ToDo);
    TToDoListResult result;
    if (MainDatabase) {
        result = QueryToDoList(*MainDatabase, request, display);
    } else {
        // The filter still has to be normalized without a database, because the result's filter is
        // written back to the settings below.
        result.ViewFilter = NormalizeViewFilter(request.ViewFilter);
        result.Ok = false;
    }
    // The query returns the filter in its normalized form. Storing it here keeps the combo and the
    // "show all" action in step with what was really applied.
    Settings.OvrToDo.ViewFilter = result.ViewFilter;
    m_Page = result.Page;
    m_PageCount = result.PageCount;
    // After a failed load the page combo stays empty instead of offering pages that cannot be
    // shown.
    if (request.UsePageView && result.Ok)
        FillListPageSelect(cbPrjOvrToDoPageSelect, m_PageCount, m_Page);
    else
        cbPrjOvrToDoPageSelect->clear();

    // Read once before the loop and handed to ApplyToDoRowStyle with the list's font as the normal
    // look a row starts from.
    const QColor listText = lvPrjOvrToDo->palette().color(QPalette::Text);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(result.Rows.size()));
    for (const TToDoRow& row : result.Rows) {
        auto* item = new QTreeWidgetItem;
        for (int tag = 0; tag < 12; ++tag)
            item->setText(tag, row.Cells[size_t(tag)]);
        item->setText(otProjectName, row.ProjectName);
        item->setText(otProjectId, QString::number(row.Record.ProjectId));
        // Cells is indexed by the tags of the project's list, so the last three columns need their
        // tt tag on the right and their ot tag on the left.
        item->setText(otIdNumber, row.Cells[ttIdNumber]);
        item->setText(otPrivate, row.Cells[ttPrivate]);
        item->setText(otFiles, row.Cells[ttFiles]);
        // A negative image number means the row has no icon in this column.
        if (row.StateImage >= 0)
            item->setIcon(ttState, MainImage(row.StateImage));
        if (row.PriorityImage >= 0)
            item->setIcon(ttPriority, MainImage(row.PriorityImage));
        ApplyToDoRowStyle(item, row, kPrjOvrToDoColumnCount, lvPrjOvrToDo->font(), listText);
        item->setData(0, kIdRole, row.Record.Id);
        // The information text is made now and kept with the row, so selecting an entry needs no
        // further query.
        item->setData(1, kIdRole, ToDoInfoText(row.Record, display));
        items.append(item);
    }
    lvPrjOvrToDo->addTopLevelItems(items);
    SelectListRow(lvPrjOvrToDo, remembered);
    UpdateListSortMarks(lvPrjOvrToDo, Settings.OvrToDo.SortOrder, PrjOvrToDoSortKeysByTag());
    // Counts the open to-dos of all projects, whatever the filter hides. A filter that could not
    // be used adds its hint to the same status text, which is how the user learns why the list
    // looks different.
    QString status = ToDoOpenCountText(MainDatabase ? CountAllOpenToDos(*MainDatabase) : 0);
    if (!result.FilterOk)
        status += QStringLiteral("; ") + ToDoBadFilterHint(result.FilterError);
    emit OpenCountTextChanged(status);
    // Filled on each load, since the named filters may have been edited and the current filter
    // changed since the last one.
    FillNamedFilterCombo(cbPrjOvrToDoFilter, Settings.OvrToDo.Filters, Settings.OvrToDo.ViewFilter);
    // Must be cleared before the next call, which would otherwise return at once and leave the
    // text of the former entry in the panel.
    m_Loading = false;
    lvPrjOvrToDoChange();
    emit ListLoaded();
}

// Walks the rows from top to bottom because selectedItems() does not promise that order, and the
// ids are worked on in list order.
QList<qint64> TPrjOvrToDoPage::SelectedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < lvPrjOvrToDo->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvPrjOvrToDo->topLevelItem(i);
        if (item->isSelected())
            ids << item->data(0, kIdRole).toLongLong();
    }
    return ids;
}

void TPrjOvrToDoPage::lvPrjOvrToDoChange()
{
    if (m_Loading)
        return;
    const QList<QTreeWidgetItem*> selected = lvPrjOvrToDo->selectedItems();
    // Text is shown for exactly one selected entry; with none or several the panel is emptied.
    txtPrjOvrToDoInfo->setPlainText(selected.size() == 1
                                        ? CrLfToWidgetText(selected.first()->data(1, kIdRole).toString())
                                        : QString());
    UpdateOverviewToDoActions();
}

// Brings buttons, menus and shortcuts in line with the selection. Going to the project, editing
// and the filters by value need exactly one entry; deleting and changing state, priority or
// progress take several. It also rebuilds the menu of attached files, so it reads the database
// when the one selected entry has files.
void TPrjOvrToDoPage::UpdateOverviewToDoActions()
{
    const QList<qint64> ids = SelectedIds();
    const bool any = !ids.isEmpty();
    const bool one = ids.size() == 1;
    const bool rows = lvPrjOvrToDo->topLevelItemCount() > 0;
    Action("pmnuPrjOvrToDoGoToProject")->setEnabled(one);
    Action("pmnuPrjOvrToDoEdit")->setEnabled(one);
    Action("pmnuPrjOvrToDoDelete")->setEnabled(any);
    Action("pmnuPrjOvrToDoSearch")->setEnabled(rows);
    Action("pmnuPrjOvrToDoSearchNext")->setEnabled(rows);
    // With an empty filter there is nothing left to show, so the command is off.
    Action("pmnuPrjOvrToDoFilterShowAll")->setEnabled(!Settings.OvrToDo.ViewFilter.isEmpty());
    for (const TLikeItem& l : kLikeItems) {
        Action(QLatin1String(l.Show))->setEnabled(one);
        Action(QLatin1String(l.Hide))->setEnabled(one);
    }
    pmnuPrjOvrToDoProgress->setEnabled(any);
    tbPrjOvrToDoState->setEnabled(any);
    tbPrjOvrToDoPriority->setEnabled(any);
    // The menus may be null or already destroyed. Their items are disabled one by one, because the
    // shortcuts belong to the items and would still act if just the menu were disabled.
    for (QMenu* menu : {m_StateMenu.data(), m_PriorityMenu.data()}) {
        if (!menu)
            continue;
        menu->setEnabled(any);
        for (QAction* a : menu->actions())
            a->setEnabled(any);
    }
    UpdateListPageControls(tbPrjOvrToDoPagePrev, tbPrjOvrToDoPageNext, cbPrjOvrToDoPageSelect,
                           Settings.OvrToDo.UsePageView, m_Page, m_PageCount);

    // The attached files of the one selected entry.
    pmnuPrjOvrToDoOpenFile->clear();
    bool files = false;
    if (one && MainDatabase) {
        QTreeWidgetItem* item = lvPrjOvrToDo->selectedItems().first();
        // The files cell serves as a quick test: an entry without files costs no query when it is
        // selected.
        if (!item->text(otFiles).isEmpty()) {
            try {
                for (const TToDoFile& f : ToDoFiles(*MainDatabase, ids.first())) {
                    // Escaped so that an "&" in a file name is shown as such and does not become a
                    // keyboard accelerator.
                    QAction* a = pmnuPrjOvrToDoOpenFile->addAction(EscapeAccelerators(f.Name));
                    a->setData(f.Id);
                    files = true;
                }
            } catch (const ESQLiteException&) {
                // A failed read disables the menu without a message, as this code runs on each
                // change of selection. Items added before the error stay in the disabled menu
                // until the next update.
                files = false;
            }
        }
    }
    pmnuPrjOvrToDoOpenFile->setEnabled(files);
    tbPrjOvrToDoOpenFile->setEnabled(files);
}

// The project is passed by the name in its cell, which must match the text of its node in the
// navigation tree.
void TPrjOvrToDoPage::pmnuPrjOvrToDoGoToProjectClick()
{
    const QList<QTreeWidgetItem*> selected = lvPrjOvrToDo->selectedItems();
    if (selected.size() == 1 && GoToProject)
        GoToProject(selected.first()->text(otProjectName));
}

void TPrjOvrToDoPage::pmnuPrjOvrToDoEditClick()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1)
        return;
    // The list is reloaded whatever the editor did, so a cancelled edit costs one query but the
    // rows are never stale.
    EditToDo(this, ids.first(), QString());
    Reload();
}

void TPrjOvrToDoPage::pmnuPrjOvrToDoDeleteClick()
{
    const QList<qint64> ids = SelectedIds();
    // The question to the user comes last in this test, so it is not asked when nothing is
    // selected or no database is open.
    if (ids.isEmpty() || !MainDatabase || !ConfirmToDoDelete(this, int(ids.size())))
        return;
    TWaitCursor wait;
    const TToDoBatchResult r = DeleteToDoEntries(*MainDatabase, ids, AttachmentsFolder());
    // The normal cursor returns before a message box can appear. The same order is kept in the
    // handlers below.
    wait.Restore();
    if (r.Failed > 0)
        ShowToDoWriteError(this);
    // Reloaded after a partial failure too: if 2 of 5 entries could not be deleted, the list must
    // still lose the other 3.
    Reload();
}

// Uses ChangeOverviewToDoState rather than the call of the project list, because a finished entry
// takes the version of its own project and the selection may span several projects.
void TPrjOvrToDoPage::pmnuPrjOvrToDoStateChangeClick(int State)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    const TOverviewBatchResult r = ChangeOverviewToDoState(*MainDatabase, ids, State, Settings.ToDo, NowUnixTime());
    wait.Restore();
    if (r.Failed > 0)
        ShowToDoWriteError(this);
    Reload();
}

// A priority does not depend on the project, so the whole selection goes into one call, unlike the
// change of state.
void TPrjOvrToDoPage::pmnuPrjOvrToDoPriorityChangeClick(int Priority)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    const TToDoBatchResult r = ChangeToDoPriority(*MainDatabase, ids, Priority);
    wait.Restore();
    if (r.Failed > 0)
        ShowToDoWriteError(this);
    Reload();
}

// Progress is the step from 0 to 20 that the menu item carries, so 35 % arrives as 7.
void TPrjOvrToDoPage::pmnuPrjOvrToDoProgressItemClick(int Progress)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    TWaitCursor wait;
    const TToDoBatchResult r = ChangeToDoProgress(*MainDatabase, ids, Progress);
    wait.Restore();
    if (r.Failed > 0)
        ShowToDoWriteError(this);
    Reload();
}

// The new filter is stored before the reload, because the load takes its filter from the settings
// and writes the normalized form back there.
void TPrjOvrToDoPage::SetViewFilter(const QString& Filter)
{
    Settings.OvrToDo.ViewFilter = Filter;
    Reload();
}

void TPrjOvrToDoPage::FilterOverviewToDosByValue(const QString& Column, bool Show)
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase)
        return;
    if (const std::optional<QString> filter =
            ToDoValueFilter(*MainDatabase, ids.first(), Column, Show, QStringLiteral("todo.")))
        SetViewFilter(*filter);
}

void TPrjOvrToDoPage::pmnuPrjOvrToDoFilterDialogClick()
{
    QString result;
    if (FilterDialog && FilterDialog(this, result))
        Settings.OvrToDo.ViewFilter = result;
    // Also reloads after Cancel, since the dialog can save the named filters on its own and the
    // filter combo has to show them.
    Reload();
}

void TPrjOvrToDoPage::cbPrjOvrToDoFilterChange()
{
    // The filters are read anew from the settings and picked by the combo's index, so the combo
    // must list them in stored order. An index without a filter, such as -1, changes nothing.
    TFilter filters;
    filters.LoadFromText(Settings.OvrToDo.Filters);
    TFilterItem f;
    if (filters.Get(cbPrjOvrToDoFilter->currentIndex(), f))
        SetViewFilter(f.Expression);
}

void TPrjOvrToDoPage::lvPrjOvrToDoColumnClick(int Column, bool Shift)
{
    if (ListColumnClick(lvPrjOvrToDo, Column, Shift, Settings.OvrToDo.SortOrder, PrjOvrToDoSortKeysByTag()))
        Reload();
}

bool TPrjOvrToDoPage::eventFilter(QObject* Watched, QEvent* Event)
{
    // A left double-click edits the entry if exactly one is selected. It is consumed in either
    // case, so the view does not handle the double-click as well.
    if (Event->type() == QEvent::MouseButtonDblClick && Watched == lvPrjOvrToDo->viewport()
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (SelectedIds().size() == 1)
            Guarded([this] { pmnuPrjOvrToDoEditClick(); });
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// The module

void TOverviewModule::FormCreate(TfrmMain& Main)
{
    // The pages start without a parent; adding them to a sheet's layout and the sheet to the tab
    // control passes them to Qt's ownership. The members are kept so that later events can reach
    // the pages.
    auto* projects = new TPrjOvrProjectsPage;
    auto* todos = new TPrjOvrToDoPage;
    m_Projects = projects;
    m_ToDo = todos;
    auto tab = [&Main](const char* Name, QWidget* Page) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QLatin1String(Name));
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(Page);
        // The object name stands in as the tab's title until ApplyLanguage sets the real one,
        // which finds the tab by that same name.
        Main.pcPrjOvr->addTab(sheet, QLatin1String(Name));
    };
    tab("tabPrjOvrProjects", projects);
    tab("tabPrjOvrToDo", todos);
    // Has to happen before the first visit to the overview: NavigationChanged runs the search
    // handler, which writes the combo's text into the settings and would replace the stored text
    // with an empty one.
    projects->LoadSearchBar();

    TfrmMain* window = &Main;
    // Opens the project with this name, or returns false and changes nothing when the tree has no
    // such node. The tab is chosen before the node, so the right tab is already in front when the
    // change of node is handled. The project list leads to tabProduct, the to-do list to tabToDo.
    const auto goTo = [window](const QString& Name, QWidget* Tab) {
        QTreeWidgetItem* node = FindProjectNode(*window, Name);
        if (!node)
            return false;
        window->pcProject->setCurrentWidget(Tab);
        window->tvNav->setCurrentItem(node);
        return true;
    };
    projects->GoToProject = [window, goTo](const QString& Name) { return goTo(Name, window->tabProduct); };
    todos->GoToProject = [window, goTo](const QString& Name) { return goTo(Name, window->tabToDo); };
    // pmnuNavNewClick takes no target, so the current node is set first. A node already inside the
    // projects branch is kept, so a chosen folder stays current; from another branch the root of
    // the projects is used.
    projects->NewProject = [window] {
        QTreeWidgetItem* node = window->tvNav->currentItem();
        if (!node || NavBranch(node) != TNavBranch::Projects)
            window->tvNav->setCurrentItem(window->RootProjects);
        window->tvNav->setFocus();
        window->pmnuNavNewClick();
    };
    projects->DeleteProject = [window](const QString& Name) {
        QTreeWidgetItem* node = FindProjectNode(*window, Name);
        // Returning here matters: DeleteProjectOrFolder takes no argument, and without the right
        // current node it would be called for whatever was selected before.
        if (!node)
            return;
        window->tvNav->setCurrentItem(node);
        window->DeleteProjectOrFolder();
    };
    // The information panels of both to-do lists share one height.
    QObject::connect(todos->splitterPrjOvrToDoInfo, &QSplitter::splitterMoved, window, [window, todos] {
        const int height = todos->txtPrjOvrToDoInfo->height();
        Settings.Layout.InfoHeight = height;
        if (auto* page = window->findChild<TToDoPage*>(QStringLiteral("tabToDoPage")))
            page->SetInfoHeight(height);
    });
    QObject::connect(todos, &TPrjOvrToDoPage::OpenCountTextChanged, window,
                     [window](const QString& Text) { window->SetStatusText(1, Text); });
    // Both lists report a finished load the same way, so the row counts in the status bar and the
    // layout of the lists follow the new content.
    QObject::connect(projects, &TPrjOvrProjectsPage::ListLoaded, window, [window] {
        window->UpdateStatusBar();
        window->RefreshListLayout();
    });
    QObject::connect(todos, &TPrjOvrToDoPage::ListLoaded, window, [window] {
        window->UpdateStatusBar();
        window->RefreshListLayout();
    });
    // The selected count in the status bar follows the user's selection.
    QObject::connect(projects->lvPrjOvrProjects, &QTreeWidget::itemSelectionChanged, window,
                     [window] { window->UpdateStatusBar(); });
    QObject::connect(todos->lvPrjOvrToDo, &QTreeWidget::itemSelectionChanged, window,
                     [window] { window->UpdateStatusBar(); });
}

// Does nothing before FormCreate or after the page is gone. Repeated calls are expected, since
// SetStateMenus undoes its former connections first.
void TOverviewModule::ConnectStateMenus(TfrmMain& Main)
{
    if (m_ToDo)
        m_ToDo->SetStateMenus(Main.pmnuPrjOvrToDoState, Main.pmnuPrjOvrToDoPriority);
}

// The stored height is applied when the window is shown, not in FormCreate, as a splitter cannot
// be divided sensibly before it has a size.
void TOverviewModule::FormShow(TfrmMain& Main)
{
    if (m_ToDo)
        SetSplitterTailHeight(m_ToDo->splitterPrjOvrToDoInfo, Settings.Layout.InfoHeight);
    ConnectStateMenus(Main);
}

void TOverviewModule::ApplyLanguage(TfrmMain& Main)
{
    if (!m_Projects || !m_ToDo)
        return;
    m_Projects->ApplyLanguage();
    m_ToDo->ApplyLanguage();
    // The tabs are recognized by object name rather than by position, so their order does not
    // matter and a tab of another name is left alone.
    for (int i = 0; i < Main.pcPrjOvr->count(); ++i) {
        const QString name = Main.pcPrjOvr->widget(i)->objectName();
        if (name == QLatin1String("tabPrjOvrProjects"))
            Main.pcPrjOvr->setTabText(i, MainText("tabPrjOvrProjects", "Projekt-\xC3\x9C" "bersicht"));
        else if (name == QLatin1String("tabPrjOvrToDo"))
            Main.pcPrjOvr->setTabText(i, MainText("tabPrjOvrToDo", "ToDo-\xC3\x9C" "bersicht"));
    }
    ConnectStateMenus(Main);
}

// Hooks the menus again, so that items added or replaced since the last call get their shortcut
// scope and belong to the list.
void TOverviewModule::SettingsChanged(TfrmMain& Main)
{
    ConnectStateMenus(Main);
}

// Stores the condition text of the last search once more on closing, in case the setting was
// changed since the last load.
void TOverviewModule::FormClose(TfrmMain&)
{
    if (m_Projects)
        Settings.OvrProjects.LastSearch = ProjectSearchConditionText(m_Projects->LastSearch());
}

// Cuts the connections from the pages to the main window, so a signal sent while things are being
// taken down no longer reaches it. A page that is already gone is skipped.
void TOverviewModule::FormDestroy(TfrmMain& Main)
{
    for (QWidget* page : {static_cast<QWidget*>(m_Projects.data()), static_cast<QWidget*>(m_ToDo.data())})
        if (page)
            QObject::disconnect(page, nullptr, &Main, nullptr);
}

// Loads both lists when the root of the projects becomes the current node; other nodes are
// ignored. The project list runs the search handler, so it takes the text now in the search bar,
// and both lists pass -1 instead of a former page.
void TOverviewModule::NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node)
{
    if (!Node || Node != Main.RootProjects || !m_Projects || !m_ToDo)
        return;
    m_Projects->btnPrjOvrProjectsSearchClick();
    m_ToDo->LoadOverviewToDoList(-1, true);
}

// Refreshes the lists after a change elsewhere without moving the user: search and page are kept,
// but the rows are counted again because the number of pages may have changed. While the overview
// is hidden the queries are spared.
void TOverviewModule::RefreshViews(TfrmMain& Main)
{
    if (!m_Projects || !m_ToDo || !Main.pcPrjOvr->isVisible())
        return;
    m_Projects->LoadProjectOverview(-1, m_Projects->LastSearch(), m_Projects->Page(), true);
    m_ToDo->LoadOverviewToDoList(m_ToDo->Page(), true);
}
