#include "todo/todopage.h"

#include "core/errorbox.h"
#include "core/language.h"
#include "core/listsort.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "platform/color.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"
#include "todo/filterlang.h"
#include "todo/filterlist.h"
#include "todo/todolist.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QBoxLayout>


namespace {

// Captions of the page's menu items: key "Main|" + name, German default.
struct TCaption {
    const char* Name;
    const char* Default;   // UTF-8
};
const TCaption kMenuCaptions[] = {
    {"pmnuToDoNew", "&Neuer Eintrag..."},
    {"pmnuToDoEdit", "Eintrag &bearbeiten..."},
    {"pmnuToDoDelete", "Eintrag &l\xC3\xB6schen"},
    {"pmnuToDoDoneDelete", "&Erledigte Eintr\xC3\xA4ge l\xC3\xB6schen"},
    {"pmnuToDoState", "&Status"},
    {"pmnuToDoPriority", "&Priorit\xC3\xA4t"},
    {"pmnuToDoProgress", "&Fortschritt"},
    {"pmnuToDoVerUpdate", "&Version aktualisieren"},
    {"pmnuToDoVerUpdateSelected", "&Ausgew\xC3\xA4hlte Eintr\xC3\xA4ge"},
    {"pmnuToDoVerUpdateDone", "&Erledigte Eintr\xC3\xA4ge"},
    {"pmnuToDoVerUpdateAll", "A&lle Eintr\xC3\xA4ge"},
    {"pmnuToDoCopyToPrj", "In Projekt &kopieren..."},
    {"pmnuToDoMoveToPrj", "In Projekt &verschieben..."},
    {"pmnuToDoOpenFile", "Datei \xC3\xB6&""ffnen"},
    {"pmnuToDoSearch", "&Suchen..."},
    {"pmnuToDoSearchNext", "&Weitersuchen"},
    {"pmnuToDoFilter", "&Ansicht"},
    {"pmnuToDoFilterShowAll", "&Alle Eintr\xC3\xA4ge anzeigen"},
    {"pmnuToDoFilterHideDone", "&Erledigte ausblenden"},
    {"pmnuToDoFilterHideDoneOld", "Erledigte fr\xC3\xBCherer &Versionen ausblenden"},
    {"pmnuToDoFilterShowActState", "Nur diesen &Status anzeigen"},
    {"pmnuToDoFilterShowActPriority", "Nur diese &Priorit\xC3\xA4t anzeigen"},
    {"pmnuToDoFilterShowActVersion", "Nur diese V&ersion anzeigen"},
    {"pmnuToDoFilterShowActType", "Nur diesen Eintrags&typ anzeigen"},
    {"pmnuToDoFilterShowActCategory", "Nur diese &Kategorie anzeigen"},
    {"pmnuToDoFilterHideActState", "Diesen Status ausblenden"},
    {"pmnuToDoFilterHideActPriority", "Diese Priorit\xC3\xA4t ausblenden"},
    {"pmnuToDoFilterHideActVersion", "Diese Version ausblenden"},
    {"pmnuToDoFilterHideActType", "Diesen Eintragstyp ausblenden"},
    {"pmnuToDoFilterHideActCategory", "Diese Kategorie ausblenden"},
    {"pmnuToDoFilterDialog", "&Filter bearbeiten..."},
};

// Tool buttons: name, the action they show (null: a button of its own),
// hint key and German default, and the icon: freedesktop names ("|"
// between alternatives) and the glyph of the drawn stand-in.
struct TButton {
    const char* Name;
    const char* Action;
    const char* HintKey;
    const char* Hint;   // UTF-8
    const char* Icon;
    const char* Glyph;
};
const TButton kButtons[] = {
    {"tbToDoNew", "pmnuToDoNew", "Main|tbToDoNew", "Neuen Eintrag erstellen", "document-new", "+"},
    {"tbToDoEdit", "pmnuToDoEdit", "Main|tbToDoEdit", "Eintrag bearbeiten", "document-edit|document-properties", "E"},
    {"tbToDoDelete", "pmnuToDoDelete", "Main|tbToDoDelete", "Eintrag l\xC3\xB6schen", "edit-delete", "X"},
    {"tbToDoDoneDelete", "pmnuToDoDoneDelete", "Main|tbToDoDoneDelete", "Erledigte Eintr\xC3\xA4ge l\xC3\xB6schen",
     "edit-clear-history|edit-clear-all|edit-clear", "XX"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"tbToDoState", nullptr, "Main|tbToDoState", "Status \xC3\xA4ndern", "view-task|task-complete", "S"},
    {"tbToDoPriority", nullptr, "Main|tbToDoPriority", "Priorit\xC3\xA4t \xC3\xA4ndern", "flag|flag-red", "!"},
    {"tbToDoOpenFile", nullptr, "Main|tbToDoOpenFile", "Angeh\xC3\xA4ngte Datei \xC3\xB6""ffnen",
     "mail-attachment|document-open", "@"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"tbToDoSearch", "pmnuToDoSearch", "General|tbSearch", "Eintrag suchen...", "edit-find", "?"},
    {"tbToDoSearchNext", "pmnuToDoSearchNext", "General|tbSearchNext", "N\xC3\xA4""chsten Eintrag suchen",
     "go-down-search|go-down", ">"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"tbToDoFilterShowAll", "pmnuToDoFilterShowAll", "Main|tbToDoFilterShowAll", "Alle Eintr\xC3\xA4ge anzeigen",
     "view-list-details|view-list-text", "*"},
    {"tbToDoFilterHideDoneOld", "pmnuToDoFilterHideDoneOld", "Main|tbToDoFilterHideDoneOld",
     "Erledigte Eintr\xC3\xA4ge fr\xC3\xBCherer Versionen ausblenden", "view-filter|view-hidden", "F"},
};

// The icon of a tool button (and of the action it shows).
QIcon ButtonIcon(const TButton& B)
{
    return ThemeIcon(QLatin1String(B.Icon), QString::fromUtf8(B.Glyph));
}

} // namespace

QIcon ToDoButtonIcon(const QString& Button)
{
    if (Button == QLatin1String("tbToDoPagePrev"))
        return ThemeIcon(QStringLiteral("go-previous"), QStringLiteral("<"));
    if (Button == QLatin1String("tbToDoPageNext"))
        return ThemeIcon(QStringLiteral("go-next"), QStringLiteral(">"));
    for (const TButton& b : kButtons)
        if (b.Name && Button == QLatin1String(b.Name))
            return ButtonIcon(b);
    return MainImage(-1);
}

namespace {

QString MainText(const char* Name, const char* Default)
{
    return GetLangText(QStringLiteral("Main|") + QLatin1String(Name), QString::fromUtf8(Default));
}

// Grid lines between the cells, as the list shows them when
// Settings\ShowGridLines is set.
class TGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool Enabled = true;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::paint(Painter, Option, Index);
        if (!Enabled)
            return;
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Midlight));
        const QRect r = Option.rect;
        Painter->drawLine(r.bottomLeft(), r.bottomRight());
        Painter->drawLine(r.topRight(), r.bottomRight());
        Painter->restore();
    }
};

// Runs the closing steps of a load or a selection change however it ends.
// They only refresh what is shown; a failure there must not end the
// program from a destructor, so it is dropped.
class TFinally {
public:
    explicit TFinally(std::function<void()> F) : m_F(std::move(F)) {}
    ~TFinally()
    {
        try {
            m_F();
        } catch (...) {
        }
    }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;
private:
    std::function<void()> m_F;
};

} // namespace

TToDoPage::TToDoPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("tabToDoPage"));
    m_SortMarkerAsc = GetLangText(QStringLiteral("General|colSortAsc"), QStringLiteral("\u00B0"));
    m_SortMarkerDesc = GetLangText(QStringLiteral("General|colSortDesc"), QStringLiteral("^"));
    CreateActions();
    CreateWidgets();
    ApplyLanguage();
    UpdateToDoActions();
}

TToDoPage::~TToDoPage() = default;

QAction* TToDoPage::NewAction(const char* Name, QMenu* Menu)
{
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(Name));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Menu->addAction(a);
    addAction(a);
    m_Actions.append(a);
    return a;
}

void TToDoPage::CreateActions()
{
    auto subMenu = [this](const char* Name, QMenu* Parent) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(Name));
        m->menuAction()->setObjectName(QString::fromLatin1(Name));
        Parent->addMenu(m);
        m_Menus.append(m);
        return m;
    };

    m_pmnuToDo = new QMenu(this);
    m_pmnuToDo->setObjectName(QStringLiteral("pmnuToDo"));
    NewAction("pmnuToDoNew", m_pmnuToDo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    NewAction("pmnuToDoEdit", m_pmnuToDo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    NewAction("pmnuToDoDelete", m_pmnuToDo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    NewAction("pmnuToDoDoneDelete", m_pmnuToDo)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_pmnuToDo->addSeparator();
    m_pmnuToDoState = subMenu("pmnuToDoState", m_pmnuToDo);
    m_pmnuToDoPriority = subMenu("pmnuToDoPriority", m_pmnuToDo);
    QMenu* progress = subMenu("pmnuToDoProgress", m_pmnuToDo);
    for (int step = 0; step <= 20; ++step) {
        const QByteArray name = "pmnuToDoProgress" + QByteArray::number(step * 5);
        QAction* a = NewAction(name.constData(), progress);
        a->setData(step);
        a->setText(QString::number(step * 5) + QStringLiteral(" %"));
    }
    QMenu* version = subMenu("pmnuToDoVerUpdate", m_pmnuToDo);
    NewAction("pmnuToDoVerUpdateSelected", version);
    NewAction("pmnuToDoVerUpdateDone", version);
    NewAction("pmnuToDoVerUpdateAll", version);
    m_pmnuToDo->addSeparator();
    NewAction("pmnuToDoCopyToPrj", m_pmnuToDo);
    NewAction("pmnuToDoMoveToPrj", m_pmnuToDo);
    m_pmnuToDo->addSeparator();
    m_pmnuToDoOpenFile = subMenu("pmnuToDoOpenFile", m_pmnuToDo);
    m_pmnuToDo->addSeparator();
    NewAction("pmnuToDoSearch", m_pmnuToDo)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NewAction("pmnuToDoSearchNext", m_pmnuToDo)->setShortcut(QKeySequence(Qt::Key_F3));
    m_pmnuToDo->addSeparator();
    QMenu* filter = subMenu("pmnuToDoFilter", m_pmnuToDo);
    NewAction("pmnuToDoFilterShowAll", filter)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    NewAction("pmnuToDoFilterHideDone", filter)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    NewAction("pmnuToDoFilterHideDoneOld", filter)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    filter->addSeparator();
    for (const char* name : {"pmnuToDoFilterShowActState", "pmnuToDoFilterShowActPriority",
                             "pmnuToDoFilterShowActVersion", "pmnuToDoFilterShowActType",
                             "pmnuToDoFilterShowActCategory"})
        NewAction(name, filter);
    filter->addSeparator();
    for (const char* name : {"pmnuToDoFilterHideActState", "pmnuToDoFilterHideActPriority",
                             "pmnuToDoFilterHideActVersion", "pmnuToDoFilterHideActType",
                             "pmnuToDoFilterHideActCategory"})
        NewAction(name, filter);
    filter->addSeparator();
    NewAction("pmnuToDoFilterDialog", filter);

    connect(m_pmnuToDoOpenFile, &QMenu::triggered, this, [this](QAction* A) {
        if (A->data().isValid())
            emit OpenFileRequested(A->data().toLongLong());
    });
}

void TToDoPage::CreateWidgets()
{
    m_tbToDo = new QToolBar(this);
    m_tbToDo->setObjectName(QStringLiteral("tbToDo"));
    // Every button shows its icon; the hint names the command.
    m_tbToDo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Small icons, as lists and menus show them: all commands fit beside
    // the filter box in a window of 1,024 pixels.
    m_tbToDo->setIconSize(QSize(16, 16));
    for (const TButton& b : kButtons) {
        if (!b.Name) {
            m_tbToDo->addSeparator();
            continue;
        }
        auto* button = new QToolButton(m_tbToDo);
        button->setObjectName(QString::fromLatin1(b.Name));
        button->setAutoRaise(true);
        if (b.Action) {
            QAction* shown = Action(QString::fromLatin1(b.Action));
            shown->setIcon(ButtonIcon(b));
            button->setDefaultAction(shown);
        } else {
            button->setIcon(ButtonIcon(b));
        }
        m_tbToDo->addWidget(button);
    }
    // The state and priority buttons show the selected entry's image; with
    // no single entry selected they show their own.
    for (const TButton& b : kButtons) {
        if (b.Name && QLatin1String(b.Name) == QLatin1String("tbToDoState"))
            m_StateButtonIcon = ButtonIcon(b);
        else if (b.Name && QLatin1String(b.Name) == QLatin1String("tbToDoPriority"))
            m_PriorityButtonIcon = ButtonIcon(b);
    }
    m_tbToDoState = m_tbToDo->findChild<QToolButton*>(QStringLiteral("tbToDoState"));
    m_tbToDoState->setMenu(m_pmnuToDoState);
    m_tbToDoState->setPopupMode(QToolButton::InstantPopup);
    m_tbToDoPriority = m_tbToDo->findChild<QToolButton*>(QStringLiteral("tbToDoPriority"));
    m_tbToDoPriority->setMenu(m_pmnuToDoPriority);
    m_tbToDoPriority->setPopupMode(QToolButton::InstantPopup);
    m_tbToDoOpenFile = m_tbToDo->findChild<QToolButton*>(QStringLiteral("tbToDoOpenFile"));
    m_tbToDoOpenFile->setMenu(m_pmnuToDoOpenFile);
    m_tbToDoOpenFile->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_tbToDoOpenFile, &QToolButton::clicked, this, [this] {
        const QList<QAction*> items = m_pmnuToDoOpenFile->actions();
        if (!items.isEmpty() && items.first()->data().isValid())
            emit OpenFileRequested(items.first()->data().toLongLong());
    });

    // The filter combo and the page controls sit in a second tool bar on
    // the right, so a narrow window never hides them in the overflow.
    auto* view = new QToolBar(this);
    view->setObjectName(QStringLiteral("tbToDoView"));
    view->setIconSize(QSize(16, 16));
    m_cbToDoFilter = new QComboBox(view);
    m_cbToDoFilter->setObjectName(QStringLiteral("cbToDoFilter"));
    m_cbToDoFilter->setMinimumContentsLength(16);
    view->addWidget(m_cbToDoFilter);
    connect(m_cbToDoFilter, &QComboBox::activated, this, [this](int) { RunGuarded([this] { cbToDoFilterChange(); }); });

    view->addSeparator();
    m_tbToDoPagePrev = new QToolButton(view);
    m_tbToDoPagePrev->setObjectName(QStringLiteral("tbToDoPagePrev"));
    m_tbToDoPagePrev->setIcon(ToDoButtonIcon(QStringLiteral("tbToDoPagePrev")));
    m_tbToDoPagePrev->setAutoRaise(true);
    view->addWidget(m_tbToDoPagePrev);
    m_cbToDoPageSelect = new QComboBox(view);
    m_cbToDoPageSelect->setObjectName(QStringLiteral("cbToDoPageSelect"));
    m_cbToDoPageSelect->setMinimumContentsLength(4);
    view->addWidget(m_cbToDoPageSelect);
    m_tbToDoPageNext = new QToolButton(view);
    m_tbToDoPageNext->setObjectName(QStringLiteral("tbToDoPageNext"));
    m_tbToDoPageNext->setIcon(ToDoButtonIcon(QStringLiteral("tbToDoPageNext")));
    m_tbToDoPageNext->setAutoRaise(true);
    view->addWidget(m_tbToDoPageNext);
    connect(m_tbToDoPagePrev, &QToolButton::clicked, this, [this] { RunGuarded([this] { tbToDoPagePrevClick(); }); });
    connect(m_tbToDoPageNext, &QToolButton::clicked, this, [this] { RunGuarded([this] { tbToDoPageNextClick(); }); });
    connect(m_cbToDoPageSelect, &QComboBox::activated, this,
            [this](int) { RunGuarded([this] { cbToDoPageSelectChange(); }); });

    m_lvToDo = new QTreeWidget(this);
    m_lvToDo->setObjectName(QStringLiteral("lvToDo"));
    m_lvToDo->setRootIsDecorated(false);
    m_lvToDo->setUniformRowHeights(true);
    m_lvToDo->setAllColumnsShowFocus(true);
    m_lvToDo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvToDo->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvToDo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvToDo->setSortingEnabled(false);
    m_lvToDo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lvToDo->setItemDelegate(new TGridLineDelegate(m_lvToDo));
    m_lvToDo->setColumnCount(kToDoColumnCount);
    for (int tag = 0; tag < kToDoColumnCount; ++tag)
        m_lvToDo->headerItem()->setData(tag, Qt::UserRole, tag);
    QHeaderView* header = m_lvToDo->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    m_lvToDo->setColumnWidth(ttFiles, 1);
    new TListHeaderClicks(m_lvToDo, [this](int Column, bool Shift) {
        RunGuarded([this, Column, Shift] { lvToDoColumnClick(Column, Shift); });
    });
    connect(m_lvToDo, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_Loading)
            RunGuarded([this] { lvToDoChange(); });
    });
    connect(m_lvToDo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { m_pmnuToDo->popup(m_lvToDo->viewport()->mapToGlobal(Pos)); });

    m_txtToDoInfo = new QPlainTextEdit(this);
    m_txtToDoInfo->setObjectName(QStringLiteral("txtToDoInfo"));
    m_txtToDoInfo->setReadOnly(true);
    // The stored info height can be small (32 pixels by default); without a
    // minimum of its own the splitter would keep the editor's much larger
    // size hint and change the stored value at the next close.
    m_txtToDoInfo->setMinimumHeight(16);

    m_splitterToDoInfo = new QSplitter(Qt::Vertical, this);
    m_splitterToDoInfo->setObjectName(QStringLiteral("splitterToDoInfo"));
    m_splitterToDoInfo->setChildrenCollapsible(false);
    m_splitterToDoInfo->addWidget(m_lvToDo);
    m_splitterToDoInfo->addWidget(m_txtToDoInfo);
    m_splitterToDoInfo->setStretchFactor(0, 1);
    m_splitterToDoInfo->setStretchFactor(1, 0);
    connect(m_splitterToDoInfo, &QSplitter::splitterMoved, this,
            [this](int, int) { RunGuarded([this] { splitterToDoInfoMoved(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bars = new QHBoxLayout();
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);
    bars->addWidget(m_tbToDo, 1);
    bars->addWidget(view, 0);
    layout->addLayout(bars);
    layout->addWidget(m_splitterToDoInfo, 1);
}

// ---------------------------------------------------------------------------

void TToDoPage::SetImageProvider(TImageProvider Provider)
{
    m_Images = std::move(Provider);
    BuildStateMenus();
}

void TToDoPage::SetProject(qint64 ProjectId)
{
    m_ProjectId = ProjectId;
}

void TToDoPage::SetProductVersion(const QString& Version)
{
    m_ProductVersion = Version;
}

void TToDoPage::SetSortMarkers(const QString& Asc, const QString& Desc)
{
    m_SortMarkerAsc = Asc;
    m_SortMarkerDesc = Desc;
}

QAction* TToDoPage::Action(const QString& Name) const
{
    for (QAction* a : m_Actions)
        if (a->objectName() == Name)
            return a;
    for (QMenu* m : m_Menus)
        if (m->objectName() == Name)
            return m->menuAction();
    return nullptr;
}

void TToDoPage::ApplyLanguage()
{
    for (int tag = 0; tag < kToDoColumnCount; ++tag) {
        const int column = FindColumnByTag(m_lvToDo, tag);
        if (column >= 0)
            m_lvToDo->headerItem()->setText(column, ToDoColumnCaption(tag));
    }
    for (const TCaption& c : kMenuCaptions)
        if (QAction* a = Action(QString::fromLatin1(c.Name)))
            a->setText(MainText(c.Name, c.Default));
    for (const TButton& b : kButtons) {
        if (!b.Name)
            continue;
        const QString hint = Lang(b.HintKey, b.Hint);
        // A button that shows an action takes its hint from the action.
        if (QAction* a = b.Action ? Action(QString::fromLatin1(b.Action)) : nullptr) {
            a->setToolTip(hint);
            continue;
        }
        auto* button = m_tbToDo->findChild<QToolButton*>(QString::fromLatin1(b.Name));
        button->setToolTip(hint);
        button->setText(hint);
    }
    m_cbToDoFilter->setToolTip(MainText("cbToDoFilter", "Filter ausw\xC3\xA4hlen"));
    m_cbToDoPageSelect->setToolTip(MainText("cbToDoPageSelect", "Seite ausw\xC3\xA4hlen"));
    m_tbToDoPagePrev->setToolTip(MainText("tbToDoPagePrev", "Vorherige Seite"));
    m_tbToDoPageNext->setToolTip(MainText("tbToDoPageNext", "N\xC3\xA4""chste Seite"));
    BuildStateMenus();
}

void TToDoPage::SetStateMenus(QMenu* State, QMenu* Priority)
{
    if (!State || !Priority)
        return;
    auto replace = [this](QMenu*& Own, QMenu* Other, QToolButton* Button) {
        if (!Other || Other == Own)
            return;
        m_pmnuToDo->insertMenu(Own->menuAction(), Other);
        m_pmnuToDo->removeAction(Own->menuAction());
        m_Menus.removeAll(Own);
        if (m_OwnStateMenus)
            delete Own;
        Own = Other;
        m_Menus.append(Other);
        Button->setMenu(Other);
    };
    replace(m_pmnuToDoState, State, m_tbToDoState);
    replace(m_pmnuToDoPriority, Priority, m_tbToDoPriority);
    m_OwnStateMenus = false;
    UpdateToDoActions();
}

void TToDoPage::BuildStateMenus()
{
    if (!m_OwnStateMenus)
        return;
    const TToDo& o = Settings.ToDo;
    auto fill = [this](QMenu* Menu, int Count, const QString& Use, int ImageBase, Qt::KeyboardModifier Modifier,
                       const std::function<QString(int)>& Caption) {
        // The items are also actions of the page (for their shortcuts), so
        // clear() alone would leave them there: they are deleted instead.
        qDeleteAll(Menu->actions());
        Menu->clear();
        for (int i = 0; i < Count; ++i) {
            QAction* a = Menu->addAction(Caption(i));
            a->setData(i);
            a->setShortcut(QKeySequence(QKeyCombination(Modifier, Qt::Key(Qt::Key_1 + i))));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
            if (HasUseFlag(Use, QLatin1Char('I')) && m_Images)
                a->setIcon(m_Images(ImageBase + i));
        }
    };
    fill(m_pmnuToDoState, kToDoStateCount, o.StateUse, kToDoStateImageBase, Qt::ControlModifier,
         [&o](int I) { return ToDoStateCaption(I, o); });
    fill(m_pmnuToDoPriority, kToDoPriorityCount, o.PriorityUse, kToDoPriorityImageBase, Qt::AltModifier,
         [&o](int I) { return ToDoPriorityCaption(I, o); });
}

// ---------------------------------------------------------------------------

QList<QTreeWidgetItem*> TToDoPage::SelectedRows() const
{
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < m_lvToDo->topLevelItemCount(); ++i)
        if (m_lvToDo->topLevelItem(i)->isSelected())
            rows.append(m_lvToDo->topLevelItem(i));
    return rows;
}

int TToDoPage::RowCount() const
{
    return m_lvToDo->topLevelItemCount();
}

int TToDoPage::SelectedCount() const
{
    return int(m_lvToDo->selectedItems().size());
}

qint64 TToDoPage::RowId(int Index) const
{
    QTreeWidgetItem* item = m_lvToDo->topLevelItem(Index);
    if (!item)
        return -1;
    bool ok = false;
    const qint64 id = item->text(FindColumnByTag(m_lvToDo, ttId)).toLongLong(&ok);
    return ok ? id : -1;
}

QString TToDoPage::ToDoStatusText() const
{
    return GetLangText(QStringLiteral("Main|sbMainToDo"), QStringLiteral(" ToDo: %s1% (%s2% ausgew.)"),
                       {QString::number(RowCount()), QString::number(SelectedCount())});
}

QList<int> TToDoPage::DisplayedTags() const
{
    return DisplayedColumnTags(m_lvToDo);
}

int TToDoPage::InfoHeight() const
{
    return m_txtToDoInfo->height();
}

void SetSplitterTailHeight(QSplitter* Splitter, int Height)
{
    const QList<int> sizes = Splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0) {
        Splitter->setSizes({1000, Height});
        return;
    }
    Splitter->setSizes({std::max(1, total - Height), Height});
}

void TToDoPage::SetInfoHeight(int Height)
{
    SetSplitterTailHeight(m_splitterToDoInfo, Height);
}

void TToDoPage::SetOpenCountText(const QString& Text)
{
    m_OpenCountText = Text;
    emit OpenCountTextChanged(Text);
}

bool RunShowingErrors(QWidget* Owner, const std::function<void()>& Handler, const std::function<void()>& Recover)
{
    return RunShowingErrors(Owner, Handler, Recover,
                            GetLangText(QStringLiteral("Main|frmTitle"), QStringLiteral("Halvorn Manager")));
}

void TToDoPage::RunGuarded(const std::function<void()>& Handler)
{
    RunShowingErrors(window(), Handler, [this] {
        // The load or selection that failed may have left the list half
        // done: updates are on again and the actions match what is shown.
        m_Loading = false;
        m_lvToDo->setUpdatesEnabled(true);
        UpdateToDoActions();
    });
}

// ---------------------------------------------------------------------------

void TToDoPage::LoadToDoList(qint64 SelectId, int Page, bool Recount)
{
    TWaitCursor wait;
    int remembered = -1;
    for (int i = 0; i < m_lvToDo->topLevelItemCount(); ++i) {
        if (m_lvToDo->topLevelItem(i)->isSelected()) {
            remembered = i;
            break;
        }
    }
    m_Loading = true;
    m_lvToDo->setUpdatesEnabled(false);
    m_lvToDo->clear();
    if (auto* grid = dynamic_cast<TGridLineDelegate*>(m_lvToDo->itemDelegate()))
        grid->Enabled = Settings.ShowGridLines;

    TFinally closing([this] {
        m_Loading = false;
        m_lvToDo->setUpdatesEnabled(true);
        UpdateToDoActions();
        emit StatusBarUpdateRequested();
        emit ListLoaded();
    });

    if (m_ProjectId < 0) {
        m_txtToDoInfo->clear();
        return;
    }

    TToDoListRequest request = MakeToDoListRequest(Settings.ToDo, Page, m_ToDoPageCount, Recount);
    request.ProjectId = m_ProjectId;
    request.Macros = CurrentFilterMacroContext(m_ProductVersion, Settings.ToDo.WarnFinishDays);

    TToDoListResult result;
    const TToDoDisplay display = MakeToDoDisplay(Settings.ToDo);
    if (MainDatabase) {
        result = QueryToDoList(*MainDatabase, request, display);
    } else {
        result.ViewFilter = NormalizeViewFilter(request.ViewFilter);
        result.Ok = false;
    }
    // The view filter is kept in its stored form from now on.
    Settings.ToDo.ViewFilter = result.ViewFilter;
    m_ToDoPage = result.Page;
    m_ToDoPageCount = result.PageCount;

    {
        const QSignalBlocker block(m_cbToDoPageSelect);
        if (Settings.ToDo.UsePageView && result.Ok) {
            FillToDoPageSelect();
            m_cbToDoPageSelect->setCurrentIndex(m_ToDoPage - 1);
        } else {
            m_cbToDoPageSelect->clear();
        }
    }

    FillRows(result, SelectId, remembered);
    UpdateToDoSortMarks();

    QString status = ToDoOpenCountText(MainDatabase ? CountOpenToDos(*MainDatabase, m_ProjectId) : 0);
    if (!result.FilterOk)
        status += QStringLiteral("; ") + ToDoBadFilterHint(result.FilterError);
    SetOpenCountText(status);
    FillFilterCombo();

    m_Loading = false;
    lvToDoChange();
}

void ApplyToDoRowStyle(QTreeWidgetItem* Item, const TToDoRow& Row, int Columns, const QFont& ListFont,
                       const QColor& ListText)
{
    const TToDoRowStyle style = ToDoRowStyle(Row, Settings.ToDo);
    if (!style.StrikeOut && !style.Italic && !style.HasColor)
        return;
    QFont font = ListFont;
    font.setStrikeOut(style.StrikeOut);
    font.setItalic(style.Italic);
    const QColor color = style.HasColor ? ColorToQColor(style.Color) : ListText;
    for (int c = 0; c < Columns; ++c) {
        Item->setFont(c, font);
        if (style.HasColor && color.isValid())
            Item->setForeground(c, color);
    }
}

void SelectListRow(QTreeWidget* List, int Row)
{
    if (Row < 0 || Row >= List->topLevelItemCount())
        return;
    QTreeWidgetItem* item = List->topLevelItem(Row);
    List->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    List->scrollToItem(item);
}

void FillNamedFilterCombo(QComboBox* Combo, const QString& Filters, const QString& ViewFilter)
{
    const QSignalBlocker block(Combo);
    Combo->clear();
    TFilter filters;
    filters.LoadFromText(Filters);
    TFilterItem f;
    for (int i = 0; i < filters.Count(); ++i)
        if (filters.Get(i, f))
            Combo->addItem(f.Name);
    Combo->setCurrentIndex(filters.IndexOfExpression(ViewFilter));
}

void TToDoPage::FillRows(const TToDoListResult& Result, qint64 SelectId, int RememberedIndex)
{
    const QColor listText = m_lvToDo->palette().color(QPalette::Text);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(Result.Rows.size()));
    int select = -1;
    for (const TToDoRow& row : Result.Rows) {
        auto* item = new QTreeWidgetItem();
        for (int tag = 0; tag < kToDoColumnCount; ++tag)
            item->setText(tag, row.Cells[size_t(tag)]);
        item->setData(ttState, ImageRole, row.StateImage);
        item->setData(ttPriority, ImageRole, row.PriorityImage);
        if (m_Images) {
            if (row.StateImage >= 0)
                item->setIcon(ttState, m_Images(row.StateImage));
            if (row.PriorityImage >= 0)
                item->setIcon(ttPriority, m_Images(row.PriorityImage));
        }
        ApplyToDoRowStyle(item, row, kToDoColumnCount, m_lvToDo->font(), listText);
        if (row.Record.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    m_lvToDo->addTopLevelItems(items);

    if (select < 0)
        select = RememberedIndex;
    SelectListRow(m_lvToDo, select);
}

void TToDoPage::FillFilterCombo()
{
    FillNamedFilterCombo(m_cbToDoFilter, Settings.ToDo.Filters, Settings.ToDo.ViewFilter);
}

void TToDoPage::FillToDoPageSelect()
{
    FillListPageSelect(m_cbToDoPageSelect, m_ToDoPageCount, 0);
}

void TToDoPage::UpdateToDoSortMarks()
{
    UpdateListSortMarks(m_lvToDo, Settings.ToDo.SortOrder, ToDoSortKeysByTag(), m_SortMarkerAsc, m_SortMarkerDesc);
}

void TToDoPage::UpdateToDoActions()
{
    m_pmnuToDoState->menuAction()->setIcon(m_tbToDoState->icon());
    m_pmnuToDoPriority->menuAction()->setIcon(m_tbToDoPriority->icon());

    const QList<QTreeWidgetItem*> selected = SelectedRows();
    const bool any = !selected.isEmpty();
    const bool one = selected.size() == 1;
    const bool rows = m_lvToDo->topLevelItemCount() > 0;
    const bool paging = Settings.ToDo.UsePageView;

    auto enable = [this](const char* Name, bool On) {
        if (QAction* a = Action(QString::fromLatin1(Name)))
            a->setEnabled(On);
    };
    for (const char* name : {"pmnuToDoState", "pmnuToDoPriority", "pmnuToDoDelete", "pmnuToDoCopyToPrj",
                             "pmnuToDoMoveToPrj"})
        enable(name, any);
    m_tbToDoState->setEnabled(any);
    m_tbToDoPriority->setEnabled(any);
    enable("pmnuToDoEdit", one);
    enable("pmnuToDoSearch", rows);
    enable("pmnuToDoSearchNext", rows);
    enable("pmnuToDoFilterShowAll", !Settings.ToDo.ViewFilter.isEmpty());
    UpdateListPageControls(m_tbToDoPagePrev, m_tbToDoPageNext, m_cbToDoPageSelect, paging, m_ToDoPage,
                           m_ToDoPageCount);

    const bool openFile = one && !selected.first()->text(FindColumnByTag(m_lvToDo, ttFiles)).isEmpty();
    enable("pmnuToDoOpenFile", openFile);
    m_tbToDoOpenFile->setEnabled(openFile);
    RebuildOpenFileMenu(openFile);
}

void TToDoPage::RebuildOpenFileMenu(bool Enabled)
{
    m_pmnuToDoOpenFile->clear();
    if (!Enabled || !MainDatabase)
        return;
    const QList<QTreeWidgetItem*> selected = SelectedRows();
    bool ok = false;
    const qint64 id = selected.first()->text(FindColumnByTag(m_lvToDo, ttId)).toLongLong(&ok);
    if (!ok)
        return;
    try {
        for (const TToDoFile& f : ToDoFiles(*MainDatabase, id)) {
            QAction* a = m_pmnuToDoOpenFile->addAction(EscapeAccelerators(f.Name));
            a->setData(f.Id);
        }
    } catch (const ESQLiteException&) {
        // The submenu keeps the items built so far.
    }
}

// ---------------------------------------------------------------------------

void TToDoPage::lvToDoColumnClick(int Column, bool Shift)
{
    if (ListColumnClick(m_lvToDo, Column, Shift, Settings.ToDo.SortOrder, ToDoSortKeysByTag(), m_SortMarkerAsc,
                        m_SortMarkerDesc))
        LoadToDoList(-1, -1, true);
}

void TToDoPage::lvToDoChange()
{
    TFinally closing([this] {
        emit StatusBarUpdateRequested();
        UpdateToDoActions();
    });
    const QList<QTreeWidgetItem*> selected = SelectedRows();
    if (selected.size() != 1) {
        m_tbToDoState->setIcon(m_StateButtonIcon);
        m_tbToDoPriority->setIcon(m_PriorityButtonIcon);
        m_txtToDoInfo->clear();
        return;
    }
    bool ok = false;
    const qint64 id = selected.first()->text(FindColumnByTag(m_lvToDo, ttId)).toLongLong(&ok);
    TToDoRecord record;
    if (!ok || !MainDatabase || !ReadToDoRecord(*MainDatabase, id, record))
        return;
    const int state = NormalizeToDoState(record.State);
    const int priority = NormalizeToDoState(record.Priority);
    m_tbToDoState->setIcon(m_Images ? m_Images(kToDoStateImageBase + state) : QIcon());
    m_tbToDoPriority->setIcon(m_Images && priority < kToDoPriorityCount ? m_Images(kToDoPriorityImageBase + priority)
                                                                        : QIcon());
    QString info = ToDoInfoText(record, MakeToDoDisplay(Settings.ToDo));
    info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_txtToDoInfo->setPlainText(info);
}

void TToDoPage::tbToDoPagePrevClick()
{
    if (const int page = ListPrevPage(Settings.ToDo.UsePageView, m_ToDoPage))
        LoadToDoList(-1, page, false);
}

void TToDoPage::tbToDoPageNextClick()
{
    if (const int page = ListNextPage(Settings.ToDo.UsePageView, m_ToDoPage, m_ToDoPageCount))
        LoadToDoList(-1, page, false);
}

void TToDoPage::cbToDoPageSelectChange()
{
    if (const int page = ListChosenPage(Settings.ToDo.UsePageView, m_cbToDoPageSelect, m_ToDoPage))
        LoadToDoList(-1, page, false);
}

void TToDoPage::cbToDoFilterChange()
{
    TFilter filters;
    filters.LoadFromText(Settings.ToDo.Filters);
    TFilterItem f;
    if (!filters.Get(m_cbToDoFilter->currentIndex(), f))
        return;
    Settings.ToDo.ViewFilter = f.Expression;
    LoadToDoList(-1, -1, true);
}

void TToDoPage::splitterToDoInfoMoved()
{
    emit InfoHeightChanged(m_txtToDoInfo->height());
}
