/*
 * Lets the user edit named to-do filters: a list of filters on the left, the selected filter's
 * expression as a tree in the middle, and editors for single nodes on the right. Selecting a
 * filter parses its text into the tree, and leaving it turns an edited tree back into text in
 * m_FilterList. Only Save, Ok or a Yes to the closing question copies that list into the settings.
 * m_TreeIndex names the filter the tree belongs to, while m_ExprModified and m_ListModified track
 * changes not yet in the list and not yet in the settings. m_Filling and m_Adding mute the signal
 * handlers while code changes the list or the tree.
 */
#include "todo/formToDoFilter.h"

#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/settings.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/toolbars.h"
#include "platform/prompts.h"
#include "todo/filtermacros.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Indices for MainImage. Tree nodes need no constant here because MakeNode uses the number of the
// node kind as its image index.
constexpr int kImageNew = 7;
constexpr int kImageRename = 8;
constexpr int kImageDelete = 9;
constexpr int kImageSave = 25;
constexpr int kImageFilter = 36;
// Data slot of a tree item that holds its TFilterNodeKind as an int; MakeNode writes it and KindOf
// reads it.
constexpr int kKindRole = Qt::UserRole;

// Stands in for each tab of a change type when the value list is filled in cbFieldChange.
const QString kThreeBlanks = QStringLiteral("   ");

// The expression tree: a drop moves the dragged node in front of the node
// it lands on; a drop onto the node itself, one of its descendants or empty
// space changes nothing. The Delete key removes the selected node.
class TFilterTreeView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Dragged is the view's current item and Target the item under the mouse. Either can be null,
    // so the receiver has to check both.
    std::function<void(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)> OnDrop;
    // Called for a plain Delete key only. While it is not set, the key goes to the base class.
    std::function<void()> OnDeleteKey;

protected:
    // Every drag is accepted wherever it hovers, so that dropEvent is reached; whether the move
    // makes sense is decided later in MoveNode.
    void dragEnterEvent(QDragEnterEvent* Event) override { Event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* Event) override { Event->acceptProposedAction(); }
    void dropEvent(QDropEvent* Event) override
    {
        // itemAt gives null over empty space, and that null is passed on as the target.
        QTreeWidgetItem* target = itemAt(Event->position().toPoint());
        if (OnDrop)
            OnDrop(currentItem(), target);
        // The move is done here; the drag source must not remove anything.
        Event->setDropAction(Qt::CopyAction);
        // accept() keeps the copy action just set, whereas acceptProposedAction() would put the
        // proposed one back.
        Event->accept();
    }
    void keyPressEvent(QKeyEvent* Event) override
    {
        // Delete combined with Ctrl or another modifier is left to the base class; the filter list
        // uses Ctrl+Delete for deleting a whole filter.
        if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier && OnDeleteKey) {
            OnDeleteKey();
            return;
        }
        QTreeWidget::keyPressEvent(Event);
    }
};

// Valid only for items built by MakeNode. An item without the role would read as kind 0.
TFilterNodeKind KindOf(const QTreeWidgetItem* Item)
{
    return static_cast<TFilterNodeKind>(Item->data(0, kKindRole).toInt());
}

// Returns an item without a parent, so the caller must put it into the tree. The numeric value of
// the kind is also the image index, which means renumbering the enum changes the icons.
QTreeWidgetItem* MakeNode(TFilterNodeKind Kind, const QString& Text)
{
    auto* item = new QTreeWidgetItem(QStringList{Text});
    item->setData(0, kKindRole, static_cast<int>(Kind));
    item->setIcon(0, MainImage(static_cast<int>(Kind)));
    return item;
}

// Copies an item and, by recursion, everything below it into a plain node, keeping the order of
// the children. CurrentTreeExpression feeds these copies to TreeToExpression.
TFilterNode NodeOf(const QTreeWidgetItem* Item)
{
    TFilterNode n{KindOf(Item), Item->text(0), {}};
    for (int i = 0; i < Item->childCount(); ++i)
        n.Children.push_back(NodeOf(Item->child(i)));
    return n;
}

// The inverse of NodeOf. Add decides where the items of this level go: the top level of the tree
// on the first call, the parent item on the recursive ones. A block with two conditions thus calls
// the outer Add once and the inner one twice.
void AddNodes(const TFilterTree& Nodes, const std::function<void(QTreeWidgetItem*)>& Add)
{
    for (const TFilterNode& n : Nodes) {
        QTreeWidgetItem* item = MakeNode(n.Kind, n.Text);
        // The item is attached before its children are created, so ownership is settled from the
        // top down.
        Add(item);
        AddNodes(n.Children, [item](QTreeWidgetItem* Child) { item->addChild(Child); });
    }
}

// Climbs from Item to the root and compares each step with Ancestor. A null Item gives false.
bool IsSelfOrDescendant(const QTreeWidgetItem* Item, const QTreeWidgetItem* Ancestor)
{
    for (const QTreeWidgetItem* p = Item; p; p = p->parent())
        if (p == Ancestor)
            return true;
    return false;
}

// A text that is not in the list leaves the present choice alone, so a node with an unknown
// operator or value does not empty the combo box.
void SelectText(QComboBox* Combo, const QString& Text)
{
    const int i = Combo->findText(Text, Qt::MatchExactly);
    if (i >= 0)
        Combo->setCurrentIndex(i);
}

// The text stays empty until ApplyToDoFilterLanguage sets it; the object name is in place from the
// start.
QAction* NewAction(QObject* Parent, const char* Name, int Image)
{
    auto* a = new QAction(MainImage(Image), QString(), Parent);
    a->setObjectName(QLatin1String(Name));
    return a;
}

} // namespace

// Collects the words the expression texts are built from and parsed with. Both directions must use
// the same object, or captions written into a node would not be found again.
TFilterLanguage FilterLanguageFromSettings(bool Overview)
{
    TFilterLanguage l = MakeFilterLanguage(Overview);
    const TToDo& t = Settings.ToDo;
    l.ChangeTypes = t.ChangeTypeList;
    // The settings arrays are read from index 1, the lists start at 0: priority 1 lands in
    // PriorityTexts[0]. cbFieldChange relies on this shift when it numbers the entries.
    for (int n = 1; n <= 5; ++n)
        l.PriorityTexts << t.PriorityStrings[size_t(n)];
    for (int n = 1; n <= 9; ++n)
        l.StateTexts << t.StateStrings[size_t(n)];
    return l;
}

// Builds the controls first, then the connections, then the contents. The handlers touch nearly
// all controls, so no signal may be connected before the widgets it reaches exist.
TfrmToDoFilter::TfrmToDoFilter(QWidget* Parent, bool Overview)
    : QDialog(Parent), m_Overview(Overview)
{
    setObjectName(Overview ? QStringLiteral("frmPrjOvrToDoFilter") : QStringLiteral("frmToDoFilter"));
    m_Lang = FilterLanguageFromSettings(Overview);

    tbFilter = new QToolBar(this);
    tbFilter->setObjectName(QStringLiteral("tbFilter"));
    tbFilterNew = NewAction(this, "tbFilterNew", kImageNew);
    tbFilterRename = NewAction(this, "tbFilterRename", kImageRename);
    tbFilterDelete = NewAction(this, "tbFilterDelete", kImageDelete);
    tbFilterSave = NewAction(this, "tbFilterSave", kImageSave);
    MakeCompactToolBar(tbFilter);
    tbFilter->addAction(tbFilterNew);
    tbFilter->addAction(tbFilterRename);
    tbFilter->addSeparator();
    tbFilter->addAction(tbFilterDelete);
    tbFilter->addSeparator();
    tbFilter->addAction(tbFilterSave);
    // The buttons carry their command's name.
    for (QAction* a : {tbFilterNew, tbFilterRename, tbFilterDelete, tbFilterSave})
        tbFilter->widgetForAction(a)->setObjectName(a->objectName());

    lvFilter = new QTreeWidget(this);
    lvFilter->setObjectName(QStringLiteral("lvFilter"));
    lvFilter->setColumnCount(1);
    lvFilter->setRootIsDecorated(false);
    lvFilter->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFilter->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts with a click on the selected row or the edit key. Either way the new name
    // arrives through itemChanged in lvFilterEdited.
    lvFilter->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    lvFilter->header()->setSectionsClickable(true);
    lvFilter->setContextMenuPolicy(Qt::CustomContextMenu);

    pmnuFilter = new QMenu(this);
    pmnuFilter->setObjectName(QStringLiteral("pmnuFilter"));
    pmnuFilterNew = NewAction(this, "pmnuFilterNew", kImageNew);
    pmnuFilterRename = NewAction(this, "pmnuFilterRename", kImageRename);
    pmnuFilterDelete = NewAction(this, "pmnuFilterDelete", kImageDelete);
    pmnuFilterSaveAll = NewAction(this, "pmnuFilterSaveAll", kImageSave);
    pmnuFilterNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    pmnuFilterRename->setShortcut(QKeySequence(Qt::Key_F2));
    pmnuFilterDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    pmnuFilterSaveAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    pmnuFilter->addAction(pmnuFilterNew);
    pmnuFilter->addAction(pmnuFilterRename);
    pmnuFilter->addSeparator();
    pmnuFilter->addAction(pmnuFilterDelete);
    pmnuFilter->addSeparator();
    pmnuFilter->addAction(pmnuFilterSaveAll);
    // The keys of the popup menu act while the filter list has the focus.
    for (QAction* a : {pmnuFilterNew, pmnuFilterRename, pmnuFilterDelete, pmnuFilterSaveAll}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvFilter->addAction(a);
    }

    // The local pointer keeps the derived type, through which the two callbacks are set.
    auto* tree = new TFilterTreeView(this);
    tvFilter = tree;
    tvFilter->setObjectName(QStringLiteral("tvFilter"));
    tvFilter->setHeaderHidden(true);
    // Node texts cannot be typed over. They change through the editors on the right, which compose
    // them from the captions in m_Lang.
    tvFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFilter->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFilter->setDragEnabled(true);
    tvFilter->setAcceptDrops(true);
    tvFilter->setDragDropMode(QAbstractItemView::DragDrop);
    tvFilter->setDefaultDropAction(Qt::MoveAction);
    tree->OnDrop = [this](QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) { MoveNode(Dragged, Target); };
    tree->OnDeleteKey = [this] { btnFilterItemDeleteClick(); };

    grpExpr = new QGroupBox(this);
    grpExpr->setObjectName(QStringLiteral("grpExpr"));
    // Sets the object name and hands the widget back with its own type, so creation and naming fit
    // in one assignment.
    auto named = [this](auto* W, const char* Name) {
        W->setObjectName(QLatin1String(Name));
        return W;
    };
    lblField = named(new QLabel(grpExpr), "lblField");
    cbField = named(new QComboBox(grpExpr), "cbField");
    lblOperator = named(new QLabel(grpExpr), "lblOperator");
    cbOperator = named(new QComboBox(grpExpr), "cbOperator");
    lblValue = named(new QLabel(grpExpr), "lblValue");
    txtValue = named(new QLineEdit(grpExpr), "txtValue");
    cbValue = named(new QComboBox(grpExpr), "cbValue");
    cbtxtValue = named(new QComboBox(grpExpr), "cbtxtValue");
    cbtxtValue->setEditable(true);
    // A typed version is used as it stands and does not become an entry of the list.
    cbtxtValue->setInsertPolicy(QComboBox::NoInsert);
    dtValue = named(new QDateEdit(grpExpr), "dtValue");
    dtValue->setCalendarPopup(true);
    dtValue->setDate(QDate::currentDate());
    btnExprChange = named(new QPushButton(grpExpr), "btnExprChange");
    btnExprAdd = named(new QPushButton(grpExpr), "btnExprAdd");
    btnSubExprAdd = named(new QPushButton(grpExpr), "btnSubExprAdd");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. Key handling is left to keyPressEvent instead.
    for (QPushButton* b : {btnExprChange, btnExprAdd, btnSubExprAdd})
        b->setAutoDefault(false);
    auto* exprLayout = new QGridLayout(grpExpr);
    exprLayout->addWidget(lblField, 0, 0);
    exprLayout->addWidget(cbField, 0, 1);
    exprLayout->addWidget(lblOperator, 1, 0);
    exprLayout->addWidget(cbOperator, 1, 1);
    exprLayout->addWidget(lblValue, 2, 0);
    // The four value controls share one place; one of them is shown.
    for (QWidget* w : std::initializer_list<QWidget*>{txtValue, cbValue, cbtxtValue, dtValue})
        exprLayout->addWidget(w, 2, 1);
    auto* exprButtons = new QHBoxLayout;
    exprButtons->addWidget(btnExprChange);
    exprButtons->addWidget(btnExprAdd);
    exprButtons->addWidget(btnSubExprAdd);
    exprLayout->addLayout(exprButtons, 3, 0, 1, 2);

    grpOp = new QGroupBox(this);
    grpOp->setObjectName(QStringLiteral("grpOp"));
    cbOp = named(new QComboBox(grpOp), "cbOp");
    btnOpChange = named(new QPushButton(grpOp), "btnOpChange");
    btnOpAdd = named(new QPushButton(grpOp), "btnOpAdd");
    btnOpChange->setAutoDefault(false);
    btnOpAdd->setAutoDefault(false);
    auto* opLayout = new QHBoxLayout(grpOp);
    opLayout->addWidget(cbOp, 1);
    opLayout->addWidget(btnOpChange);
    opLayout->addWidget(btnOpAdd);

    btnFilterItemDelete = named(new QPushButton(this), "btnFilterItemDelete");
    btnFilterItemDelete->setAutoDefault(false);
    btnOk = named(new QPushButton(this), "btnOk");
    btnCancel = named(new QPushButton(this), "btnCancel");
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(tbFilter);
    left->addWidget(lvFilter, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(grpExpr);
    right->addWidget(grpOp);
    right->addWidget(btnFilterItemDelete);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(tvFilter, 2);
    main->addLayout(right, 2);
    resize(820, 420);

    // Connections.
    const std::pair<QAction*, void (TfrmToDoFilter::*)()> actions[] = {
        {tbFilterNew, &TfrmToDoFilter::pmnuFilterNewClick},
        {pmnuFilterNew, &TfrmToDoFilter::pmnuFilterNewClick},
        {tbFilterRename, &TfrmToDoFilter::pmnuFilterRenameClick},
        {pmnuFilterRename, &TfrmToDoFilter::pmnuFilterRenameClick},
        {tbFilterDelete, &TfrmToDoFilter::pmnuFilterDeleteClick},
        {pmnuFilterDelete, &TfrmToDoFilter::pmnuFilterDeleteClick},
        {tbFilterSave, &TfrmToDoFilter::pmnuFilterSaveAllClick},
        {pmnuFilterSaveAll, &TfrmToDoFilter::pmnuFilterSaveAllClick},
    };
    for (const auto& [action, handler] : actions)
        connect(action, &QAction::triggered, this, handler);
    const std::pair<QPushButton*, void (TfrmToDoFilter::*)()> clicks[] = {
        {btnExprChange, &TfrmToDoFilter::btnExprChangeClick},
        {btnExprAdd, &TfrmToDoFilter::btnExprAddClick},
        {btnSubExprAdd, &TfrmToDoFilter::btnSubExprAddClick},
        {btnOpChange, &TfrmToDoFilter::btnOpChangeClick},
        {btnOpAdd, &TfrmToDoFilter::btnOpAddClick},
        {btnFilterItemDelete, &TfrmToDoFilter::btnFilterItemDeleteClick},
        {btnOk, &TfrmToDoFilter::btnOkClick},
        {btnCancel, &TfrmToDoFilter::btnCancelClick},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, handler);
    // Also fires when code clears or selects rows. lvFilterChange therefore checks m_Filling
    // first.
    connect(lvFilter, &QTreeWidget::itemSelectionChanged, this, &TfrmToDoFilter::lvFilterChange);
    // itemChanged reports every change of a row, not just a rename, so lvFilterEdited compares the
    // name with the stored one.
    connect(lvFilter, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item, int) { lvFilterEdited(Item); });
    connect(lvFilter->header(), &QHeaderView::sectionClicked, this, [this](int) { lvFilterColumnClick(); });
    connect(lvFilter, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuFilter->popup(lvFilter->viewport()->mapToGlobal(Pos)); });
    connect(tvFilter, &QTreeWidget::currentItemChanged, this, [this] { tvFilterChange(); });
    // activated is sent for a choice by the user, not for setCurrentIndex. Code that sets the
    // field itself has to call cbFieldChange afterwards.
    connect(cbField, &QComboBox::activated, this, [this] { cbFieldChange(); });

    // Creation: the named filters, the captions, the first field.
    m_FilterList.LoadFromText(FiltersKey());
    FillFilterList();
    ApplyToDoFilterLanguage();
    cbOp->setCurrentIndex(0);
    cbField->setCurrentIndex(0);
    // Called by hand because setCurrentIndex does not send activated; without it the operator list
    // would be empty and the value controls would not match the field.
    cbFieldChange();
    // Starts with an empty tree; FormShow loads a filter or the no-filter marker when the dialog
    // first appears.
    tvFilter->clear();
}

TfrmToDoFilter::~TfrmToDoFilter() = default;

// Although the method is const, the reference leads into the global settings and can be written
// through: the constructor loads from it and WriteFiltersKey assigns to it.
QString& TfrmToDoFilter::FiltersKey() const
{
    return m_Overview ? Settings.OvrToDo.Filters : Settings.ToDo.Filters;
}

// Holds the text of an expression, not a name or an index; FormShow looks up the filter that has
// this text. The dialog only reads it and hands its own result to the caller.
const QString& TfrmToDoFilter::ViewFilterKey() const
{
    return m_Overview ? Settings.OvrToDo.ViewFilter : Settings.ToDo.ViewFilter;
}

// Sets all captions and refills the field and joiner boxes from m_Lang. It does not rebuild
// m_Lang, and the operator and value boxes stay as they are until cbFieldChange runs.
void TfrmToDoFilter::ApplyToDoFilterLanguage()
{
    ApplyLanguageFont(this);
    // The literal is split after \xBC because the letters "be" that follow are hexadecimal digits
    // and would be read as part of the escape.
    setWindowTitle(m_Overview ? Lang("ToDoFM|frmTitlePrjOvr", "ToDo-Filter (Projekt\xC3\xBC" "bersicht)")
                              : Lang("ToDoFM|frmTitle", "ToDo-Filter"));
    tbFilterNew->setText(Lang("ToDoFM|tbFilterNew", "Neuen Filter erstellen"));
    tbFilterRename->setText(Lang("ToDoFM|tbFilterRename", "Filter umbenennen"));
    tbFilterDelete->setText(Lang("ToDoFM|tbFilterDelete", "Filter l\xC3\xB6schen"));
    tbFilterSave->setText(Lang("ToDoFM|tbFilterSaveAll", "Alle Filter speichern"));
    lvFilter->setHeaderLabels({Lang("ToDoFM|lvFilterFilter", "Filter")});
    pmnuFilterNew->setText(Lang("ToDoFM|pmnuFilterNew", "Neuer Filter"));
    pmnuFilterRename->setText(Lang("ToDoFM|pmnuFilterRename", "Umbenennen"));
    pmnuFilterDelete->setText(Lang("ToDoFM|pmnuFilterDelete", "L\xC3\xB6schen"));
    pmnuFilterSaveAll->setText(Lang("ToDoFM|pmnuFilterSaveAll", "Alle Filter speichern"));
    grpExpr->setTitle(Lang("ToDoFM|grpExpr", "Ausdruck"));
    lblField->setText(Lang("ToDoFM|lblField", "Feld:"));
    lblOperator->setText(Lang("ToDoFM|lblOperator", "Operator:"));
    lblValue->setText(Lang("ToDoFM|lblValue", "Wert:"));
    btnExprChange->setText(Lang("ToDoFM|btnExprChange", "\xC3\x84ndern"));
    btnExprAdd->setText(Lang("ToDoFM|btnExprAdd", "Hinzuf\xC3\xBCgen"));
    btnSubExprAdd->setText(Lang("ToDoFM|btnSubExprAdd", "Block hinzuf\xC3\xBCgen"));
    grpOp->setTitle(Lang("ToDoFM|grpOp", "Bedingung"));
    btnOpChange->setText(Lang("ToDoFM|btnOpChange", "\xC3\x84ndern"));
    btnOpAdd->setText(Lang("ToDoFM|btnOpAdd", "Hinzuf\xC3\xBCgen"));
    btnFilterItemDelete->setText(Lang("ToDoFM|btnFilterItemDelete", "Ausdruck / Bedingung entfernen"));
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));

    // clear() loses the selection, so the index is kept across the refill. On the first call the
    // box is empty, the index is -1, and entry 0 is taken.
    const int field = cbField->currentIndex();
    cbField->clear();
    cbField->addItems(m_Lang.FieldCaptions);
    cbField->setCurrentIndex(field < 0 ? 0 : field);
    const int op = cbOp->currentIndex();
    cbOp->clear();
    cbOp->addItems(m_Lang.JoinerCaptions);
    cbOp->setCurrentIndex(op < 0 ? 0 : op);
}

// ---- the named filters -------------------------------------------------

int TfrmToDoFilter::SelectedIndex() const
{
    // Row positions double as indices into m_FilterList, so rows and list entries must stay in the
    // same order. Without a selection the result is -1, which callers take as "no filter".
    const QList<QTreeWidgetItem*> selected = lvFilter->selectedItems();
    return selected.isEmpty() ? -1 : lvFilter->indexOfTopLevelItem(selected.first());
}

// An index out of range yields no item and changes nothing. Outside of m_Filling, the new
// selection runs lvFilterChange, which loads the filter into the tree.
void TfrmToDoFilter::SelectFilter(int Index)
{
    if (QTreeWidgetItem* item = lvFilter->topLevelItem(Index)) {
        lvFilter->setCurrentItem(item);
        item->setSelected(true);
        lvFilter->scrollToItem(item);
    }
}

// Sorts the filters and rebuilds all rows. If the shown filter stood at 0 and the sort moves it to
// 2, the loop matches it at 2 and m_TreeIndex becomes 2, while the tree itself is left untouched.
void TfrmToDoFilter::FillFilterList()
{
    // The shown tree goes into its filter first: the sort moves the filters,
    // and the shown one is found again by its contents.
    StoreCurrentFilter();
    TFilterItem shown;
    const bool hadShown = m_FilterList.Get(m_TreeIndex, shown);
    m_FilterList.Sort(QStringLiteral("NAME"));

    // Without this flag, clear() would report a lost selection and lvFilterChange would replace
    // the tree while rows and list do not match.
    m_Filling = true;
    lvFilter->clear();
    int reselect = -1;
    for (int i = 0; i < m_FilterList.Count(); ++i) {
        TFilterItem f;
        m_FilterList.Get(i, f);
        auto* item = new QTreeWidgetItem(QStringList{f.Name});
        item->setIcon(0, MainImage(kImageFilter));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        lvFilter->addTopLevelItem(item);
        // Of several filters with equal name and expression, the first one is taken.
        if (hadShown && reselect < 0 && f.Name == shown.Name && f.Expression == shown.Expression)
            reselect = i;
    }
    // Must be set before the selection, as the tree belongs to the filter's new position from here
    // on.
    m_TreeIndex = reselect;
    if (reselect >= 0)
        SelectFilter(reselect);
    // The flag has to be off before lvFilterChange runs, since that method returns at once while
    // it is set. With nothing to reselect, the call resets the tree to the no-filter marker.
    m_Filling = false;
    if (reselect < 0)
        lvFilterChange();
    UpdateFilterActions();
}

// Refilling sorts by name again, whichever section was clicked. This also moves new and renamed
// filters to their place, as neither creating nor renaming sorts the list.
void TfrmToDoFilter::lvFilterColumnClick()
{
    FillFilterList();
}

// Rename and delete need a selected filter; new and save stay available without one.
void TfrmToDoFilter::UpdateFilterActions()
{
    const bool selected = SelectedIndex() >= 0;
    for (QAction* a : {pmnuFilterRename, tbFilterRename, pmnuFilterDelete, tbFilterDelete})
        a->setEnabled(selected);
}

// Writes an edited tree back into its filter. It has to run before the tree or m_TreeIndex
// changes, or the edits would be lost or end up in another filter. A tree whose text could not be
// parsed is never written, which keeps the stored text intact.
void TfrmToDoFilter::StoreCurrentFilter()
{
    if (!m_ExprModified || !m_TreeReadable)
        return;
    TFilterItem f;
    // Without a filter behind the tree there is nowhere to store it, and m_ExprModified stays set.
    if (!m_FilterList.Get(m_TreeIndex, f))
        return;
    f.Expression = CurrentTreeExpression();
    m_FilterList.Put(m_TreeIndex, f);
    // The change now lives in the list, which is not saved yet.
    m_ExprModified = false;
    m_ListModified = true;
}

// Switches the tree to the newly selected filter, or to the no-filter marker if nothing is
// selected.
void TfrmToDoFilter::lvFilterChange()
{
    if (m_Filling)
        return;
    UpdateFilterActions();
    const int index = SelectedIndex();
    // Selecting the shown filter again must not parse its stored text, because that would discard
    // edits still held only by the tree. An index of -1 goes on, so that the marker gets shown.
    if (index == m_TreeIndex && index >= 0)
        return;
    // Runs while m_TreeIndex still points to the filter being left.
    StoreCurrentFilter();
    m_TreeIndex = index;
    TFilterItem f;
    if (m_FilterList.Get(index, f)) {
        ShowExpression(f.Expression);
    } else {
        m_TreeIndex = -1;
        ShowExpression(NoFilterMarker());
    }
    // The tree now equals the stored text. Edits of the previous filter are already in the list
    // and are tracked by m_ListModified.
    m_ExprModified = false;
}

// Takes a new name from the row into the list, or puts the old one back. The row keeps its
// position until the next FillFilterList, so its index stays valid.
void TfrmToDoFilter::lvFilterEdited(QTreeWidgetItem* Item)
{
    if (m_Filling || !Item)
        return;
    const int index = lvFilter->indexOfTopLevelItem(Item);
    TFilterItem f;
    if (!m_FilterList.Get(index, f))
        return;
    const QString name = Item->text(0);
    if (name == f.Name)
        return;
    // The old name is restored under m_Filling, so that the reset is not treated as another edit.
    auto refuse = [&](const QString& Message) {
        Prompts().MessageBox(this, Message, windowTitle(), TMsgIcon::Warning, TMsgButtons::Ok);
        m_Filling = true;
        Item->setText(0, f.Name);
        m_Filling = false;
    };
    // A tab or a line break would split the stored line of the filter.
    if (name.contains(QLatin1Char('\t')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
        refuse(Lang("ToDoFM|DlgFilterBadName",
                    "Der Name eines Filters darf keinen Tabulator und keinen Zeilenumbruch enthalten."));
        return;
    }
    // A change of case only, such as "open" to "Open", is allowed even when NameExists finds the
    // filter's own entry.
    if (m_FilterList.NameExists(name) && name.toUpper() != f.Name.toUpper()) {
        refuse(Lang("ToDoFM|DlgFilterExists", "Ein Filter mit diesem Namen existiert bereits."));
        return;
    }
    f.Name = name;
    m_FilterList.Put(index, f);
    m_ListModified = true;
}

// Counts up from 1 to the first free number: with "Neuer Filter 1" and "Neuer Filter 2" taken, the
// result is "Neuer Filter 3". The prefix must bring its own blank.
QString TfrmToDoFilter::UniqueFilterName(const QString& Prefix) const
{
    for (int n = 1;; ++n) {
        const QString name = Prefix + QString::number(n);
        if (!m_FilterList.NameExists(name))
            return name;
    }
}

// Only opens the editor and returns. The name typed is checked later in lvFilterEdited, after the
// editor has closed.
void TfrmToDoFilter::StartItemRename(QTreeWidgetItem* Item)
{
    if (!Item)
        return;
    lvFilter->setFocus();
    lvFilter->editItem(Item, 0);
}

void TfrmToDoFilter::pmnuFilterNewClick()
{
    const QString name = UniqueFilterName(Lang("ToDoFM|NewFilter", "Neuer Filter") + QLatin1Char(' '));
    // The list gets its entry before the row is selected, because lvFilterChange looks the filter
    // up by the row's index.
    m_FilterList.Add(TFilterItem{name, QString()});
    m_Filling = true;
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, MainImage(kImageFilter));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    lvFilter->addTopLevelItem(item);
    // Muted for the insertion only: the selection below must reach lvFilterChange, which stores
    // the previous tree and shows the empty expression of the new filter.
    m_Filling = false;
    SelectFilter(lvFilter->topLevelItemCount() - 1);
    StartItemRename(item);
    m_ListModified = true;
}

void TfrmToDoFilter::pmnuFilterRenameClick()
{
    // With no selection the index is -1, topLevelItem gives null, and nothing happens.
    if (QTreeWidgetItem* item = lvFilter->topLevelItem(SelectedIndex()))
        StartItemRename(item);
}

void TfrmToDoFilter::pmnuFilterDeleteClick()
{
    const int index = SelectedIndex();
    QTreeWidgetItem* item = lvFilter->topLevelItem(index);
    if (!item)
        return;
    const QString text = GetLangText(QStringLiteral("ToDoFM|MsgFilterDelText"),
                                     QString::fromUtf8("Soll der Filter \"%s1%\" gel\xC3\xB6scht werden?"),
                                     {item->text(0)});
    if (Prompts().MessageBox(this, text, Lang("ToDoFM|MsgFilterDelTitle", "Filter l\xC3\xB6schen"),
                             TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No)
        == TMsgResult::No)
        return;
    // The shown tree belongs to the deleted filter: it goes with it, and
    // never into another filter.
    if (m_TreeIndex == index) {
        m_TreeIndex = -1;
        m_ExprModified = false;
    } else if (m_TreeIndex > index) {
        // The entries behind the deleted one move up: a shown filter at 4 is found at 3 once
        // filter 2 is gone.
        --m_TreeIndex;
    }
    m_FilterList.Delete(index);
    m_ListModified = true;
    // Stores the current tree as its first step, so m_TreeIndex must already fit the shortened
    // list at this point.
    FillFilterList();
}

// Replaces the whole settings string. Edits still held by the tree are not included, which is why
// callers run StoreCurrentFilter first.
void TfrmToDoFilter::WriteFiltersKey()
{
    FiltersKey() = m_FilterList.SaveToText();
}

void TfrmToDoFilter::pmnuFilterSaveAllClick()
{
    StoreCurrentFilter();
    WriteFiltersKey();
    // Everything the dialog holds is saved now.
    m_ListModified = false;
    m_ExprModified = false;
}

// ---- the tree ------------------------------------------------------------

void TfrmToDoFilter::SetEditingEnabled(bool Enabled)
{
    // The enabled state of btnFilterItemDelete doubles as the flag for "this tree may be edited":
    // the Delete key and MoveNode test it, as they do not go through a button.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblField, cbField, lblOperator, cbOperator, lblValue, txtValue, cbValue, cbtxtValue, dtValue,
             btnExprChange, btnExprAdd, btnSubExprAdd, cbOp, btnOpChange, btnOpAdd, btnFilterItemDelete})
        w->setEnabled(Enabled);
}

// Parses the text and rebuilds the tree from the result. If parsing fails, editing is locked and
// m_TreeReadable turns false, so that neither storing nor Ok replaces the filter's text with what
// the tree shows.
void TfrmToDoFilter::ShowExpression(const QString& Text)
{
    const TExpressionToTreeResult r = ExpressionToTree(Text, m_Lang);
    // Clearing and filling would otherwise send passing current items to tvFilterChange and alter
    // the editors.
    m_Adding = true;
    tvFilter->clear();
    AddNodes(r.Tree, [this](QTreeWidgetItem* Item) { tvFilter->addTopLevelItem(Item); });
    tvFilter->expandAll();
    QTreeWidgetItem* selected = nullptr;
    // The path lists one child index per level: {1, 0} leads to the first child of the second
    // top-level node. An empty path selects nothing.
    for (int i : r.SelectedPath)
        selected = selected ? selected->child(i) : tvFilter->topLevelItem(i);
    m_Adding = false;
    m_TreeReadable = r.Ok;
    SetEditingEnabled(r.EditingEnabled && r.Ok);
    // Done after m_Adding is off, so that tvFilterChange copies the selected node into the
    // editors.
    if (selected)
        tvFilter->setCurrentItem(selected);
    // The message comes last, when the editors are already locked and the flags are set.
    if (!r.Ok)
        Prompts().MessageBox(this, Lang(kBadFilterTextKey, kBadFilterTextDefault),
                             Lang(kBadFilterTitleKey, kBadFilterTitleDefault), TMsgIcon::Error, TMsgButtons::Ok);
}

// Builds the text from the nodes as they stand, top to bottom, without changing the tree or any
// flag.
QString TfrmToDoFilter::CurrentTreeExpression() const
{
    TFilterTree tree;
    for (int i = 0; i < tvFilter->topLevelItemCount(); ++i)
        tree.push_back(NodeOf(tvFilter->topLevelItem(i)));
    return TreeToExpression(tree, m_Lang);
}

// Fits the operator list and the value control to the chosen field. It resets the operator to the
// first entry, so callers that want a certain operator or value must set it afterwards.
void TfrmToDoFilter::cbFieldChange()
{
    // Exactly one of these controls is left unhidden at the end, and that choice is state:
    // ShownValue and tvFilterChange use it to tell where the value lives.
    for (QWidget* w : std::initializer_list<QWidget*>{txtValue, cbValue, cbtxtValue, dtValue})
        w->hide();
    const int f = cbField->currentIndex();
    // The combo index is also the index into FilterFields, so captions and table must share one
    // order. The upper limit depends on which of the two dialogs this is.
    if (f < 0 || f >= (m_Overview ? kOverviewFilterFieldCount : kProjectFilterFieldCount))
        return;
    cbOperator->clear();
    // The comparison operators are the base for each kind; text fields add three of their own, and
    // yes/no fields keep just the first two.
    QStringList ops = FilterCompareOperators();
    const TFilterValueKind kind = FilterFields[f].Kind;
    if (kind == TFilterValueKind::Text)
        ops << m_Lang.StartsWith << m_Lang.Contains << m_Lang.EndsWith;
    else if (kind == TFilterValueKind::YesNo)
        ops = ops.mid(0, 2);
    cbOperator->addItems(ops);
    cbOperator->setCurrentIndex(0);

    QWidget* shown = txtValue;
    QStringList values;
    switch (kind) {
    case TFilterValueKind::Text:
        // Version fields offer one macro to pick but also take typed text. Which macro it is
        // depends on the field and on the dialog.
        if (f == ffVersion || f == ffPrjVersion) {
            shown = cbtxtValue;
            cbtxtValue->clear();
            cbtxtValue->addItem(QLatin1String(f == ffPrjVersion ? kMacroToDoVersion
                                              : m_Overview      ? kMacroProjectVersion
                                                                : kMacroProductVersion));
            // Adding the first item to an empty combo box selects it; index and text are reset so
            // that the macro is offered but not filled in.
            cbtxtValue->setCurrentIndex(-1);
            cbtxtValue->setEditText(QString());
        }
        break;
    case TFilterValueKind::YesNo:
        values << m_Lang.Yes << m_Lang.No;
        break;
    case TFilterValueKind::ChangeType:
        // Loops over copies, since replace() works in place and the tabs in m_Lang must survive.
        for (QString t : m_Lang.ChangeTypes)
            values << t.replace(QLatin1Char('\t'), kThreeBlanks);
        break;
    case TFilterValueKind::Date:
        shown = dtValue;
        break;
    case TFilterValueKind::Progress:
        // Gives 21 entries, from 0 to 100 in steps of 5.
        for (int p = 0; p <= 100; p += 5)
            values << QString::number(p);
        break;
    case TFilterValueKind::DeadlineMacro:
        values << m_Lang.Today << m_Lang.Threshold;
        break;
    case TFilterValueKind::NumberedList: {
        // Numbers start at 1 while the list starts at 0, so texts[0] appears as "1 - " followed by
        // its text.
        const QStringList& texts = f == ffPriority ? m_Lang.PriorityTexts : m_Lang.StateTexts;
        for (int n = 1; n <= texts.size(); ++n)
            values << QString::number(n) + QStringLiteral(" - ") + texts[n - 1];
        break;
    }
    }
    // Still pointing at txtValue here means that no special control was chosen. For kinds other
    // than text the values then go into the plain combo box; a date has already switched to
    // dtValue.
    if (shown == txtValue && kind != TFilterValueKind::Text) {
        shown = cbValue;
        cbValue->clear();
        cbValue->addItems(values);
        cbValue->setCurrentIndex(0);
    }
    shown->show();
}

// Copies the selected node into the editors. Field, operator and value must follow in this order,
// because cbFieldChange refills the operators and decides which value control is in use.
void TfrmToDoFilter::tvFilterChange()
{
    if (m_Adding)
        return;
    QTreeWidgetItem* item = tvFilter->currentItem();
    if (!item)
        return;
    switch (KindOf(item)) {
    case TFilterNodeKind::Condition: {
        const TConditionParts parts = SplitConditionText(item->text(0));
        const int f = cbField->findText(parts.FieldCaption, Qt::MatchExactly);
        // An unknown field caption leaves the field as it is; operator and value are still tried
        // against the present lists.
        if (f >= 0) {
            cbField->setCurrentIndex(f);
            cbFieldChange();
        }
        SelectText(cbOperator, parts.OperatorCaption);
        // isHidden() is asked instead of isVisible(), which is also false as long as the dialog
        // itself is not on the screen.
        if (!dtValue->isHidden()) {
            const QDate d = FilterDateFromText(parts.ShownValue, m_Lang);
            // A text that gives no valid date leaves the previous date in place.
            if (d.isValid())
                dtValue->setDate(d);
        } else if (!cbValue->isHidden()) {
            SelectText(cbValue, parts.ShownValue);
        } else if (!cbtxtValue->isHidden()) {
            cbtxtValue->setEditText(parts.ShownValue);
        } else {
            txtValue->setText(parts.ShownValue);
        }
        break;
    }
    // A joiner has no field of its own, so the expression editors return to the first field.
    case TFilterNodeKind::Joiner:
        SelectText(cbOp, item->text(0));
        cbField->setCurrentIndex(0);
        cbFieldChange();
        break;
    // A block has nothing to edit; the editors keep their contents.
    case TFilterNodeKind::Block:
        break;
    }
}

// Reads the value from the control that cbFieldChange left unhidden. If none of the first three is
// in use, it must be the date, which is turned into text with the same m_Lang that tvFilterChange
// reads it with.
QString TfrmToDoFilter::ShownValue() const
{
    if (!txtValue->isHidden())
        return txtValue->text();
    if (!cbValue->isHidden())
        return cbValue->currentText();
    if (!cbtxtValue->isHidden())
        return cbtxtValue->currentText();
    return FilterDateText(dtValue->date(), m_Lang);
}

// Rewrites the current node from the editors and ignores joiners and blocks. The add methods also
// use it to fill the empty condition they have just made current.
void TfrmToDoFilter::btnExprChangeClick()
{
    QTreeWidgetItem* item = tvFilter->currentItem();
    if (!item || KindOf(item) != TFilterNodeKind::Condition)
        return;
    item->setText(0, MakeConditionText(cbField->currentText(), cbOperator->currentText(), ShownValue()));
    m_ExprModified = true;
}

// Appends the node at the end of the level of the selected one, not right behind it, and at the
// top level if nothing is selected. With a block selected, the node goes beside the block, not
// into it. The new node becomes current, so callers set m_Adding first.
QTreeWidgetItem* TfrmToDoFilter::AddSiblingNode(TFilterNodeKind Kind, const QString& Text)
{
    QTreeWidgetItem* selected = tvFilter->currentItem();
    QTreeWidgetItem* node = MakeNode(Kind, Text);
    if (selected && selected->parent())
        selected->parent()->addChild(node);
    else
        tvFilter->addTopLevelItem(node);
    tvFilter->setCurrentItem(node);
    return node;
}

void TfrmToDoFilter::btnExprAddClick()
{
    // Making the empty node current would otherwise load its empty text into the editors and wipe
    // the value about to be added.
    m_Adding = true;
    AddSiblingNode(TFilterNodeKind::Condition, QString());
    btnExprChangeClick();
    m_Adding = false;
    m_ExprModified = true;
}

// A new block starts with one condition, taken from the editors.
void TfrmToDoFilter::btnSubExprAddClick()
{
    m_Adding = true;
    QTreeWidgetItem* block = AddSiblingNode(TFilterNodeKind::Block, m_Lang.BlockText);
    QTreeWidgetItem* condition = MakeNode(TFilterNodeKind::Condition, QString());
    block->addChild(condition);
    block->setExpanded(true);
    // btnExprChangeClick writes to the current item, so the condition has to be made current
    // first.
    tvFilter->setCurrentItem(condition);
    btnExprChangeClick();
    m_Adding = false;
    m_ExprModified = true;
}

void TfrmToDoFilter::btnOpAddClick()
{
    // Without the flag, selecting the new joiner would set the field editors back to the first
    // field.
    m_Adding = true;
    AddSiblingNode(TFilterNodeKind::Joiner, cbOp->currentText());
    m_Adding = false;
    m_ExprModified = true;
}

void TfrmToDoFilter::btnOpChangeClick()
{
    QTreeWidgetItem* item = tvFilter->currentItem();
    if (!item || KindOf(item) != TFilterNodeKind::Joiner)
        return;
    item->setText(0, cbOp->currentText());
    m_ExprModified = true;
}

void TfrmToDoFilter::btnFilterItemDeleteClick()
{
    QTreeWidgetItem* item = tvFilter->currentItem();
    // The Delete key calls this method directly, so the button's state is checked here as well.
    if (!item || !btnFilterItemDelete->isEnabled())
        return;
    // Deleting the item takes it out of the tree together with all its children; a block goes with
    // its conditions.
    delete item;
    m_ExprModified = true;
}

// Puts the dragged node, with its children, in front of the target and on the target's level. A
// target inside the dragged node is refused, since it would leave the tree along with it.
void TfrmToDoFilter::MoveNode(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)
{
    if (!Dragged || !Target || !btnFilterItemDelete->isEnabled() || IsSelfOrDescendant(Target, Dragged))
        return;
    m_Adding = true;
    // Removing an item from its parent or from the top level does not delete it; until it is
    // inserted again, the tree does not own it.
    QTreeWidgetItem* oldParent = Dragged->parent();
    if (oldParent)
        oldParent->removeChild(Dragged);
    else
        tvFilter->takeTopLevelItem(tvFilter->indexOfTopLevelItem(Dragged));
    // The target's index is looked up after the removal, as it may have shifted. With A, B, C, D
    // and A dropped on C, the rest is B, C, D, C is at 1, and the result is B, A, C, D.
    if (QTreeWidgetItem* parent = Target->parent())
        parent->insertChild(parent->indexOfChild(Target), Dragged);
    else
        tvFilter->insertTopLevelItem(tvFilter->indexOfTopLevelItem(Target), Dragged);
    // The view forgets that an item was expanded when it leaves the tree, so a moved block is
    // opened again.
    Dragged->setExpanded(true);
    tvFilter->expandItem(Dragged);
    tvFilter->setCurrentItem(Dragged);
    m_Adding = false;
    m_ExprModified = true;
}

// ---- show and close ----------------------------------------------------

void TfrmToDoFilter::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A dialog can be shown more than once, for instance after being hidden; the start selection
    // is made the first time only.
    if (!m_Shown) {
        m_Shown = true;
        FormShow();
    }
}

// Preselects the filter whose expression equals the one in the view settings. If there is none,
// the first filter is taken, and the no-filter marker stays only when the list is empty.
void TfrmToDoFilter::FormShow()
{
    const int i = m_FilterList.IndexOfExpression(ViewFilterKey());
    lvFilter->setFocus();
    if (i >= 0 && i < lvFilter->topLevelItemCount()) {
        SelectFilter(i);
    } else {
        ShowExpression(NoFilterMarker());
        if (lvFilter->topLevelItemCount() > 0)
            SelectFilter(0);
    }
    UpdateFilterActions();
}

// HandleDialogKey gets the first chance at the key, with the focused widget and both closing
// buttons; QDialog sees only what it does not handle.
void TfrmToDoFilter::keyPressEvent(QKeyEvent* Event)
{
    if (HandleDialogKey(Event, focusWidget(), btnOk, btnCancel))
        return;
    QDialog::keyPressEvent(Event);
}

void TfrmToDoFilter::btnOkClick()
{
    // The tree goes into the list before the list goes into the settings; in the reverse order the
    // last edits would be missing there.
    StoreCurrentFilter();
    WriteFiltersKey();
    // A filter whose stored text could not be read keeps that text.
    TFilterItem f;
    if (!m_TreeReadable && m_FilterList.Get(m_TreeIndex, f))
        m_ResultExpression = f.Expression;
    else
        m_ResultExpression = m_TreeIndex >= 0 ? CurrentTreeExpression() : QString();
    // Everything is saved: no question follows.
    m_ListModified = false;
    m_ExprModified = false;
    done(QDialog::Accepted);
}

// Does not take back what Save has already written. Unsaved changes are asked about in done(), so
// the dialog may stay open.
void TfrmToDoFilter::btnCancelClick()
{
    m_ResultExpression.clear();
    done(QDialog::Rejected);
}

// Returns whether the dialog may close. Yes saves the filters even if the dialog is being
// cancelled; the result expression is not affected by that.
bool TfrmToDoFilter::FormCloseQuery()
{
    if (!m_ListModified && !m_ExprModified)
        return true;
    const TMsgResult answer = Prompts().MessageBox(
        this,
        Lang("ToDoFM|MsgFilterSaveText",
             "Der aktuelle Filter und/oder die Filterliste wurden ge\xC3\xA4ndert.%r%%n%Sollen jetzt alle "
             "ge\xC3\xA4nderten Daten gespeichert werden?"),
        Lang("ToDoFM|MsgFilterSaveTitle", "Filter speichern"), TMsgIcon::Question, TMsgButtons::YesNoCancel);
    // A message box closed without an answer counts as Cancel.
    if (answer == TMsgResult::Cancel || answer == TMsgResult::None)
        return false;
    if (answer == TMsgResult::Yes) {
        StoreCurrentFilter();
        WriteFiltersKey();
    }
    // After a No the edits remain in m_FilterList but never reach the settings; the next dialog
    // loads its list from there again.
    m_ListModified = false;
    m_ExprModified = false;
    return true;
}

// Ok, Cancel and the window's close button all end up here, so the question about unsaved changes
// has one place. Returning without the base call keeps the dialog open.
void TfrmToDoFilter::done(int Result)
{
    if (Result != QDialog::Accepted)
        m_ResultExpression.clear();
    if (!FormCloseQuery())
        return;
    QDialog::done(Result);
}

// Runs the dialog modally. ResultExpression is written only on Ok, and is empty then if no filter
// was selected; after a cancel the caller's string is unchanged.
bool RunToDoFilterDialog(QWidget* Parent, bool Overview, QString& ResultExpression)
{
    std::unique_ptr<TfrmToDoFilter> dialog(Overview ? new TfrmPrjOvrToDoFilter(Parent)
                                                    : new TfrmToDoFilter(Parent));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    ResultExpression = dialog->ResultExpression();
    return true;
}
