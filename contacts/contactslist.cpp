/*
 * Builds, fills and queries the widgets of a list page, keeping no state of its own: callers pass
 * the widgets in and get back pointers to the new ones. Named actions tie the functions together.
 * AddContactsListCommands creates them, and the tool bar, the texts and the enabling find them by
 * name, so the commands have to be added first. Around a reload, ContactsListRowToKeep goes before
 * the list is cleared and ShowContactsListRows after the new items are read.
 */
#include "contacts/contactslist.h"

#include "contacts/contactsdb.h"
#include "contacts/contactsui.h"
#include "contacts/persons.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/gridlines.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "platform/prompts.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kMaxSearchHistory = 30;
// The commands before the open-file entry: new, edit, delete.
constexpr std::size_t kEditCommandCount = 3;

// The search covers all descendants and gives null for an unknown name. The functions that set
// texts or enabling use the result untested, so the names in the command table and those made from
// a prefix must agree.
QAction* NamedAction(const QObject* ActionParent, const QString& Name)
{
    return ActionParent->findChild<QAction*>(Name);
}

} // namespace

// The submenu is made right after the third command (i = 2), so a table with fewer than three
// commands gets none, even with a name given.
QMenu* AddContactsListCommands(QObject* ActionParent, QTreeWidget* List, QMenu* Menu,
                               std::span<const TContactsListCommand> Commands, const QString& OpenFileName)
{
    QMenu* openFile = nullptr;
    for (std::size_t i = 0; i < Commands.size(); ++i) {
        const TContactsListCommand& c = Commands[i];
        auto* a = new QAction(MainImage(c.Image), QString(), ActionParent);
        a->setObjectName(QLatin1String(c.Action));
        a->setShortcut(c.Keys);
        // The keys work while the list or a child of it has the focus, which lets several lists
        // use the same keys. The context is judged by the widgets holding the action, hence the
        // addAction on List.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        List->addAction(a);
        Menu->addAction(a);
        if (i + 1 == kEditCommandCount && !OpenFileName.isEmpty()) {
            Menu->addSeparator();
            openFile = Menu->addMenu(MainImage(6), QString());
            openFile->setObjectName(OpenFileName);
            openFile->menuAction()->setObjectName(OpenFileName + QStringLiteral("Item"));
            Menu->addSeparator();
        }
    }
    return openFile;
}

QToolButton* AddContactsToolButton(QToolBar* Bar, const QString& Name, QAction* Default)
{
    auto* b = new QToolButton(Bar);
    b->setObjectName(Name);
    b->setAutoRaise(true);
    // A default action lends the button its icon, text and enabled state, so enabling the action
    // later is enough for both. Without one the caller sets the icon.
    if (Default)
        b->setDefaultAction(Default);
    Bar->addWidget(b);
    return b;
}

// Commands must hold at least three entries, since the first loop doesn't check the size, and
// OpenFile must not be null.
TContactsPageControls BuildContactsListToolBar(QToolBar* Bar, const QObject* ActionParent,
                                               std::span<const TContactsListCommand> Commands, QMenu* OpenFile,
                                               const QString& Name)
{
    const auto commandButton = [&](const TContactsListCommand& c) {
        AddContactsToolButton(Bar, QLatin1String(c.Button), NamedAction(ActionParent, QLatin1String(c.Action)));
    };
    for (std::size_t i = 0; i < kEditCommandCount; ++i)
        commandButton(Commands[i]);
    Bar->addSeparator();
    // The popup mode comes after the default action, because taking an action that has a menu can
    // itself change the mode.
    AddContactsToolButton(Bar, QStringLiteral("tb%1OpenFile").arg(Name), OpenFile->menuAction())
        ->setPopupMode(QToolButton::InstantPopup);
    Bar->addSeparator();
    for (std::size_t i = kEditCommandCount; i < Commands.size(); ++i)
        commandButton(Commands[i]);
    Bar->addSeparator();
    TContactsPageControls controls;
    controls.Prev = AddContactsToolButton(Bar, QStringLiteral("tb%1PagePrev").arg(Name), nullptr);
    controls.Prev->setIcon(MainImage(87));
    controls.PageSelect = new QComboBox(Bar);
    controls.PageSelect->setObjectName(QStringLiteral("cb%1PageSelect").arg(Name));
    controls.PageSelect->setMinimumContentsLength(4);
    Bar->addWidget(controls.PageSelect);
    controls.Next = AddContactsToolButton(Bar, QStringLiteral("tb%1PageNext").arg(Name), nullptr);
    controls.Next->setIcon(MainImage(88));
    return controls;
}

TContactsSearchBar BuildContactsSearchBar(QWidget* Page, const QString& Name, const QString& FilterName,
                                          bool EditableFilter)
{
    TContactsSearchBar s;
    s.Bar = new QWidget(Page);
    s.Bar->setObjectName(QStringLiteral("pnl%1Search").arg(Name));
    auto* h = new QHBoxLayout(s.Bar);
    h->setContentsMargins(4, 2, 4, 2);
    s.FilterLabel = new QLabel(s.Bar);
    s.Filter = new QComboBox(s.Bar);
    s.Filter->setObjectName(FilterName);
    if (EditableFilter) {
        s.Filter->setEditable(true);
        s.Filter->setInsertPolicy(QComboBox::NoInsert);
    }
    s.SearchFieldLabel = new QLabel(s.Bar);
    s.SearchField = new QComboBox(s.Bar);
    s.SearchField->setObjectName(QStringLiteral("cmb%1SearchField").arg(Name));
    s.SearchTextLabel = new QLabel(s.Bar);
    s.SearchText = new QComboBox(s.Bar);
    s.SearchText->setObjectName(QStringLiteral("cmb%1SearchText").arg(Name));
    s.SearchText->setEditable(true);
    // Enter must not add the typed text to the items; RememberContactsSearchText keeps the history
    // instead.
    s.SearchText->setInsertPolicy(QComboBox::NoInsert);
    s.SearchText->installEventFilter(Page);
    // While the user types, the line edit has the focus and gets the keys, so filtering the combo
    // alone would miss them. The line edit exists only once the combo is editable, so this must
    // follow setEditable.
    s.SearchText->lineEdit()->installEventFilter(Page);
    s.Search = new QPushButton(s.Bar);
    s.Search->setObjectName(QStringLiteral("btn%1Search").arg(Name));
    s.FilterLabel->setBuddy(s.Filter);
    s.SearchFieldLabel->setBuddy(s.SearchField);
    s.SearchTextLabel->setBuddy(s.SearchText);
    h->addWidget(s.FilterLabel);
    h->addWidget(s.Filter, 1);
    h->addWidget(s.SearchFieldLabel);
    h->addWidget(s.SearchField, 1);
    h->addWidget(s.SearchTextLabel);
    h->addWidget(s.SearchText, 2);
    h->addWidget(s.Search);
    return s;
}

void SetupContactsList(QTreeWidget* List, int ColumnCount, QMenu* Menu, QObject* Filter)
{
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    // A view doesn't own its delegate; List as parent deletes it. ApplyContactsGridLines relies on
    // finding this type here.
    List->setItemDelegate(new TGridLinesDelegate(List));
    List->setColumnCount(ColumnCount);
    // The tag is the logical column number. Moving a header section changes only its visual place,
    // so column 2 keeps tag 2 wherever the user drags it.
    for (int tag = 0; tag < ColumnCount; ++tag)
        List->headerItem()->setData(tag, Qt::UserRole, tag);
    List->header()->setSectionsMovable(true);
    List->header()->setStretchLastSection(false);
    List->header()->setMinimumSectionSize(1);
    // Menu is the context object, so the connection ends with either the list or the menu. The
    // position comes in viewport coordinates and is mapped from there, not from the list's frame.
    QObject::connect(List, &QWidget::customContextMenuRequested, Menu,
                     [List, Menu](const QPoint& Pos) { Menu->popup(List->viewport()->mapToGlobal(Pos)); });
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // not see the clicks.
    List->viewport()->installEventFilter(Filter);
}

void SetContactsCommandTexts(const QObject* ActionParent, std::span<const TContactsListCommand> Commands)
{
    for (const TContactsListCommand& c : Commands)
        NamedAction(ActionParent, QLatin1String(c.Action))->setText(Lang(c.Key, c.Default));
}

void SetContactsToolTips(const QToolBar* Bar, std::span<const TContactsText> Hints)
{
    for (const TContactsText& t : Hints)
        if (auto* b = Bar->findChild<QToolButton*>(QLatin1String(t.Name)))
            b->setToolTip(Lang(t.Key, t.Default));
}

// Entry i of Columns belongs to logical column i; the Name field is not read here.
void SetContactsColumnTexts(QTreeWidget* List, std::span<const TContactsText> Columns)
{
    for (std::size_t tag = 0; tag < Columns.size(); ++tag)
        List->headerItem()->setText(int(tag), Lang(Columns[tag].Key, Columns[tag].Default));
}

// An item can be current without being selected, for instance after Ctrl+click takes it out of the
// selection; then nothing is kept. The row number is returned rather than the item because
// clearing the list deletes its items.
int ContactsListRowToKeep(QTreeWidget* List)
{
    if (QTreeWidgetItem* current = List->currentItem(); current && current->isSelected())
        return List->indexOfTopLevelItem(current);
    return -1;
}

void ApplyContactsGridLines(QTreeWidget* List)
{
    if (auto* grid = dynamic_cast<TGridLinesDelegate*>(List->itemDelegate()))
        grid->Grid = Settings.ShowGridLines;
}

// Items are appended and then belong to List, so the caller clears the old rows first. With Select
// -1 and Kept 4, five rows select the last one, while four rows leave the selection alone. A
// Select beyond the end doesn't fall back to Kept.
void ShowContactsListRows(QTreeWidget* List, const QList<QTreeWidgetItem*>& Items, int Select, int Kept)
{
    List->addTopLevelItems(Items);
    if (Select < 0)
        Select = Kept;
    if (Select >= 0 && Select < List->topLevelItemCount()) {
        QTreeWidgetItem* item = List->topLevelItem(Select);
        List->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        List->scrollToItem(item);
    }
}

void TakeContactsListPages(bool Paging, int ResultPage, int ResultPageCount, int& Page, int& PageCount,
                           QComboBox* PageSelect)
{
    Page = ResultPage;
    if (Paging) {
        PageCount = ResultPageCount;
        FillListPageSelect(PageSelect, PageCount, Page);
    } else {
        Page = 1;
        // Emptying the combo changes its index; unblocked, that signal could be taken for the user
        // choosing a page.
        const QSignalBlocker block(PageSelect);
        PageSelect->clear();
    }
}

// Menu entry, shortcut and tool button share one action, so each call here switches all three.
void EnableContactsListCommands(const QObject* ActionParent, const QString& Prefix, const QTreeWidget* List,
                                const QList<QTreeWidgetItem*>& Selected, int EMailColumn)
{
    const bool one = Selected.size() == 1;
    const bool rows = List->topLevelItemCount() > 0;
    NamedAction(ActionParent, Prefix + QStringLiteral("Edit"))->setEnabled(one);
    NamedAction(ActionParent, Prefix + QStringLiteral("Delete"))->setEnabled(!Selected.isEmpty());
    NamedAction(ActionParent, Prefix + QStringLiteral("Search"))->setEnabled(rows);
    NamedAction(ActionParent, Prefix + QStringLiteral("SearchNext"))->setEnabled(rows);
    // Testing one first keeps first() from being called on an empty selection.
    NamedAction(ActionParent, Prefix + QStringLiteral("SendMail"))
        ->setEnabled(one && !Selected.first()->text(EMailColumn).isEmpty());
}

void MailToSelectedRow(QWidget* Owner, const QList<QTreeWidgetItem*>& Selected, int EMailColumn)
{
    if (Selected.size() == 1)
        OpenMailTo(Owner, FirstEMailAddress(Selected.first()->text(EMailColumn)));
}

// A Count other than 1, zero included, takes the texts for several. Closing the question with any
// result but Yes counts as a refusal.
bool ConfirmContactsDelete(QWidget* Owner, qsizetype Count, const QString& Text, const QString& MultiText,
                           const QString& Title, const QString& MultiTitle)
{
    const bool one = Count == 1;
    return Prompts().MessageBox(Owner, one ? Text : MultiText, one ? Title : MultiTitle, TMsgIcon::Question,
                                TMsgButtons::YesNo, TMsgResult::No)
           == TMsgResult::Yes;
}

void FillContactsOpenFileMenu(QMenu* Menu, bool Enabled, int TableId, qint64 OwnerId)
{
    Menu->clear();
    // The tool button shows this same action, so it is greyed together with the menu entry.
    Menu->menuAction()->setEnabled(Enabled);
    // Files are looked up only for an enabled menu. Escaping keeps an & in a file name from being
    // read as a shortcut mark.
    if (Enabled && MainDatabase)
        for (const auto& f : OwnerFiles(*MainDatabase, TableId, OwnerId))
            Menu->addAction(EscapeAccelerators(f.second))->setData(f.first);
}

void RememberContactsSearchText(QComboBox* SearchText, QStringList& History)
{
    RememberComboText(SearchText, History);
    // A loop rather than a single removal, so a longer history passed in is also cut to the limit,
    // oldest entries first.
    while (History.size() > kMaxSearchHistory)
        History.removeLast();
}

void RunContactsListGuarded(QWidget* Owner, bool& Loading, const std::function<void()>& Handler)
{
    // The inner catch resets the flag before the exception goes on to the outer guard, which
    // reports it. When Handler returns normally, Loading stays as Handler left it.
    RunContactsGuarded(Owner, [&Loading, &Handler] {
        try {
            Handler();
        } catch (...) {
            Loading = false;
            throw;
        }
    });
}
