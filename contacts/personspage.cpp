#include "contacts/personspage.h"

#include "contacts/formPersonEdit.h"
#include "contacts/contactsui.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/gridlines.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/toolbars.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

constexpr int kMaxHistory = 30;

struct TCommand {
    const char* Action;   // pmnuPersons...
    const char* Button;   // tbPersons...
    int Image;
    QKeySequence Keys;
};

const TCommand kCommands[] = {
    {"pmnuPersonsNew", "tbPersonsNew", 68, QKeySequence(Qt::CTRL | Qt::Key_N)},
    {"pmnuPersonsEdit", "tbPersonsEdit", 8, QKeySequence(Qt::CTRL | Qt::Key_E)},
    {"pmnuPersonsDelete", "tbPersonsDelete", 9, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    {"pmnuPersonsSearch", "tbPersonsSearch", 10, QKeySequence(Qt::CTRL | Qt::Key_F)},
    {"pmnuPersonsSearchNext", "tbPersonsSearchNext", 20, QKeySequence(Qt::Key_F3)},
    {"pmnuPersonsSendMail", "tbPersonsSendMail", 16, QKeySequence()},
};

struct TText {
    const char* Name;
    const char* Key;
    const char* Default;
};

const TText kActionTexts[] = {
    {"pmnuPersonsNew", "Main|pmnuPersonsNew", "&Neuer Eintrag"},
    {"pmnuPersonsEdit", "Main|pmnuPersonsEdit", "Eintrag &bearbeiten"},
    {"pmnuPersonsDelete", "Main|pmnuPersonsDelete", "Eintrag &löschen"},
    {"pmnuPersonsSearch", "Main|pmnuPersonsSearch", "Eintrag &suchen..."},
    {"pmnuPersonsSearchNext", "Main|pmnuPersonsSearchNext", "&Weitersuchen"},
    {"pmnuPersonsSendMail", "Main|pmnuPersonsSendMail", "E-&Mail senden..."},
};

const TText kColumnTexts[] = {
    {nullptr, "Main|lvPersonsName", "Familienname"}, {nullptr, "Main|lvPersonsFirst", "Vorname"},
    {nullptr, "Main|lvPersonsMiddle", "Mittelname"}, {nullptr, "Main|lvPersonsAlias", "Alias"},
    {nullptr, "Main|lvPersonsEMail", "E-Mail"},      {nullptr, "Main|lvPersonsId", "Id"},
    {nullptr, "Main|lvPersonsFiles", "Dateien"},
};

QString AllRolesText()
{
    return Lang("Main|cmbPersonsRoleFilterAll", "Alle");
}

TPersonsFieldSet FieldSetOf(const QString& ComboText)
{
    return ComboText == Lang("Main|cmbPersonsSearchFieldName", "Name") ? TPersonsFieldSet::Name
                                                                         : TPersonsFieldSet::TextFields;
}

} // namespace

TPersonsPage::TPersonsPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pnlPersonsPage"));
    BuildWidgets();
    ApplyLanguage();
    UpdatePersonsActions();
}

void TPersonsPage::BuildWidgets()
{
    pmnuPersons = new QMenu(this);
    pmnuPersons->setObjectName(QStringLiteral("pmnuPersons"));
    lvPersons = new QTreeWidget(this);
    lvPersons->setObjectName(QStringLiteral("lvPersons"));
    for (const TCommand& c : kCommands) {
        auto* a = new QAction(MainImage(c.Image), QString(), this);
        a->setObjectName(QLatin1String(c.Action));
        a->setShortcut(c.Keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvPersons->addAction(a);
        pmnuPersons->addAction(a);
        if (qstrcmp(c.Action, "pmnuPersonsDelete") == 0) {
            pmnuPersons->addSeparator();
            pmnuPersonsOpenFile = pmnuPersons->addMenu(MainImage(6), QString());
            pmnuPersonsOpenFile->setObjectName(QStringLiteral("pmnuPersonsOpenFile"));
            pmnuPersonsOpenFile->menuAction()->setObjectName(QStringLiteral("pmnuPersonsOpenFileItem"));
            pmnuPersons->addSeparator();
        }
    }
    connect(Action(QStringLiteral("pmnuPersonsNew")), &QAction::triggered, this, [this] { Guarded([this] { AddPerson(); }); });
    connect(Action(QStringLiteral("pmnuPersonsEdit")), &QAction::triggered, this, [this] { Guarded([this] { EditPerson(); }); });
    connect(Action(QStringLiteral("pmnuPersonsDelete")), &QAction::triggered, this, [this] { Guarded([this] { DeletePersons(); }); });
    connect(Action(QStringLiteral("pmnuPersonsSearch")), &QAction::triggered, this, [this] { Guarded([this] { Search(); }); });
    connect(Action(QStringLiteral("pmnuPersonsSearchNext")), &QAction::triggered, this, [this] { Guarded([this] { SearchNext(); }); });
    connect(Action(QStringLiteral("pmnuPersonsSendMail")), &QAction::triggered, this, [this] { Guarded([this] { SendMail(); }); });
    connect(pmnuPersonsOpenFile, &QMenu::triggered, this, [this](QAction* A) {
        if (A->data().isValid())
            Guarded([this, A] { OpenFileById(window(), A->data().toLongLong(), kFilesOwnerPerson); });
    });

    tbPersons = new QToolBar(this);
    tbPersons->setObjectName(QStringLiteral("tbPersons"));
    MakeCompactToolBar(tbPersons);
    auto button = [this](const char* Name, QAction* Default) {
        auto* b = new QToolButton(tbPersons);
        b->setObjectName(QLatin1String(Name));
        b->setAutoRaise(true);
        if (Default)
            b->setDefaultAction(Default);
        tbPersons->addWidget(b);
        return b;
    };
    for (int i = 0; i < 3; ++i)
        button(kCommands[i].Button, Action(QLatin1String(kCommands[i].Action)));
    tbPersons->addSeparator();
    QToolButton* openFile = button("tbPersonsOpenFile", pmnuPersonsOpenFile->menuAction());
    openFile->setPopupMode(QToolButton::InstantPopup);
    tbPersons->addSeparator();
    for (int i = 3; i < 6; ++i)
        button(kCommands[i].Button, Action(QLatin1String(kCommands[i].Action)));
    tbPersons->addSeparator();
    QToolButton* prev = button("tbPersonsPagePrev", nullptr);
    prev->setIcon(MainImage(87));
    cbPersonsPageSelect = new QComboBox(tbPersons);
    cbPersonsPageSelect->setObjectName(QStringLiteral("cbPersonsPageSelect"));
    cbPersonsPageSelect->setMinimumContentsLength(4);
    tbPersons->addWidget(cbPersonsPageSelect);
    QToolButton* next = button("tbPersonsPageNext", nullptr);
    next->setIcon(MainImage(88));
    connect(prev, &QToolButton::clicked, this, [this] { Guarded([this] { PagePrev(); }); });
    connect(next, &QToolButton::clicked, this, [this] { Guarded([this] { PageNext(); }); });
    connect(cbPersonsPageSelect, &QComboBox::activated, this, [this] { Guarded([this] { PageSelectChange(); }); });

    // The search bar.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlPersonsSearch"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    m_lblRoleFilter = new QLabel(bar);
    cmbPersonsRoleFilter = new QComboBox(bar);
    cmbPersonsRoleFilter->setObjectName(QStringLiteral("cmbPersonsRoleFilter"));
    cmbPersonsRoleFilter->setEditable(true);
    cmbPersonsRoleFilter->setInsertPolicy(QComboBox::NoInsert);
    m_lblSearchField = new QLabel(bar);
    cmbPersonsSearchField = new QComboBox(bar);
    cmbPersonsSearchField->setObjectName(QStringLiteral("cmbPersonsSearchField"));
    m_lblSearchText = new QLabel(bar);
    cmbPersonsSearchText = new QComboBox(bar);
    cmbPersonsSearchText->setObjectName(QStringLiteral("cmbPersonsSearchText"));
    cmbPersonsSearchText->setEditable(true);
    cmbPersonsSearchText->setInsertPolicy(QComboBox::NoInsert);
    cmbPersonsSearchText->installEventFilter(this);
    cmbPersonsSearchText->lineEdit()->installEventFilter(this);
    btnPersonsSearch = new QPushButton(bar);
    btnPersonsSearch->setObjectName(QStringLiteral("btnPersonsSearch"));
    m_lblRoleFilter->setBuddy(cmbPersonsRoleFilter);
    m_lblSearchField->setBuddy(cmbPersonsSearchField);
    m_lblSearchText->setBuddy(cmbPersonsSearchText);
    h->addWidget(m_lblRoleFilter);
    h->addWidget(cmbPersonsRoleFilter, 1);
    h->addWidget(m_lblSearchField);
    h->addWidget(cmbPersonsSearchField, 1);
    h->addWidget(m_lblSearchText);
    h->addWidget(cmbPersonsSearchText, 2);
    h->addWidget(btnPersonsSearch);
    connect(btnPersonsSearch, &QPushButton::clicked, this, [this] { Guarded([this] { btnPersonsSearchClick(); }); });

    // The list.
    lvPersons->setRootIsDecorated(false);
    lvPersons->setUniformRowHeights(true);
    lvPersons->setAllColumnsShowFocus(true);
    lvPersons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPersons->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPersons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPersons->setContextMenuPolicy(Qt::CustomContextMenu);
    lvPersons->setItemDelegate(new TGridLinesDelegate(lvPersons));
    lvPersons->setColumnCount(kPersonsColumnCount);
    for (int tag = 0; tag < kPersonsColumnCount; ++tag)
        lvPersons->headerItem()->setData(tag, Qt::UserRole, tag);
    lvPersons->headerItem()->setTextAlignment(ptId, Qt::AlignRight | Qt::AlignVCenter);
    lvPersons->header()->setSectionsMovable(true);
    lvPersons->header()->setStretchLastSection(false);
    lvPersons->header()->setMinimumSectionSize(1);
    new TListHeaderClicks(lvPersons, [this](int Column, bool Shift) { Guarded([=, this] { ColumnClick(Column, Shift); }); });
    connect(lvPersons, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_Loading)
            return;
        emit StatusBarUpdateRequested();
        UpdatePersonsActions();
    });
    connect(lvPersons, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuPersons->popup(lvPersons->viewport()->mapToGlobal(Pos)); });
    lvPersons->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbPersons);
    layout->addWidget(bar);
    layout->addWidget(lvPersons, 1);
}

QAction* TPersonsPage::Action(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

void TPersonsPage::ApplyLanguage()
{
    for (const TText& t : kActionTexts) {
        QAction* a = Action(QLatin1String(t.Name));
        a->setText(Lang(t.Key, t.Default));
    }
    pmnuPersonsOpenFile->setTitle(Lang("Main|pmnuPersonsOpenFile", "&Datei öffnen"));
    const TText hints[] = {
        {"tbPersonsPagePrev", "Main|tbPersonsPagePrev", "Vorherige Seite"},
        {"tbPersonsPageNext", "Main|tbPersonsPageNext", "Nächste Seite"},
        {"tbPersonsOpenFile", "Main|tbPersonsOpenFile", "Angeschlossene Datei öffnen"},
    };
    for (const TText& t : hints)
        if (auto* b = tbPersons->findChild<QToolButton*>(QLatin1String(t.Name)))
            b->setToolTip(Lang(t.Key, t.Default));
    m_lblRoleFilter->setText(Lang("Main|lblPersonsRoleFilter", "Tätigkeit:"));
    m_lblSearchField->setText(Lang("Main|lblPersonsSearchField", "Suchen in:"));
    m_lblSearchText->setText(Lang("Main|lblPersonsSearchText", "Suchbegriff:"));
    btnPersonsSearch->setText(Lang("Main|btnPersonsSearch", "Suchen"));
    for (int tag = 0; tag < kPersonsColumnCount; ++tag)
        lvPersons->headerItem()->setText(tag, Lang(kColumnTexts[tag].Key, kColumnTexts[tag].Default));
    UpdatePersonsSortMarks();
}

void TPersonsPage::LoadSearchBar()
{
    const QSignalBlocker b1(cmbPersonsRoleFilter);
    const QSignalBlocker b2(cmbPersonsSearchText);
    cmbPersonsRoleFilter->setCurrentText(Settings.Persons.RoleFilter.isEmpty() ? AllRolesText()
                                                                                : Settings.Persons.RoleFilter);
    cmbPersonsSearchText->clear();
    cmbPersonsSearchText->addItems(Settings.Persons.LastSearchList);
    cmbPersonsSearchText->setCurrentText(Settings.Persons.LastSearchText);
}

void TPersonsPage::FillPersonsRoleFilter()
{
    const QSignalBlocker block(cmbPersonsRoleFilter);
    const QString text = cmbPersonsRoleFilter->currentText();
    cmbPersonsRoleFilter->clear();
    QStringList roles = Settings.PersRole.RoleList;
    if (!Settings.ListSortByUsage)
        roles.sort(Qt::CaseInsensitive);
    cmbPersonsRoleFilter->addItem(AllRolesText());
    cmbPersonsRoleFilter->addItems(roles);
    cmbPersonsRoleFilter->setCurrentText(text);
}

// ---------------------------------------------------------------------------

void TPersonsPage::LoadPersonsList(qint64 SelectId, const TPersonsFilter& Filter, int Page, bool Recount)
{
    TWaitCursor wait;
    m_LastSearch = Filter;
    int remembered = -1;
    if (QTreeWidgetItem* current = lvPersons->currentItem(); current && current->isSelected())
        remembered = lvPersons->indexOfTopLevelItem(current);
    m_Loading = true;
    lvPersons->clear();
    if (auto* grid = dynamic_cast<TGridLinesDelegate*>(lvPersons->itemDelegate()))
        grid->Grid = Settings.ShowGridLines;
    UpdatePersonsSortMarks();

    TPersonsListRequest request;
    request.Filter = Filter;
    request.RoleFilter = Settings.Persons.RoleFilter;
    request.SortOrder = Settings.Persons.SortOrder;
    request.UsePageView = Settings.Persons.UsePageView;
    request.ItemsPerPage = Settings.Persons.ItemsPerPage;
    request.Page = Page;
    request.PageCount = m_PageCount;
    request.Recount = Recount;
    TPersonsListResult result;
    if (MainDatabase)
        result = QueryPersonsList(*MainDatabase, request);
    else
        result.Ok = false;

    if (result.Ok || Filter.Kind == TPersonsFilter::Nothing) {
        m_Page = result.Page;
        m_PageCount = Settings.Persons.UsePageView ? result.PageCount : m_PageCount;
        if (Settings.Persons.UsePageView)
            FillListPageSelect(cbPersonsPageSelect, m_PageCount, m_Page);
        else {
            m_Page = 1;
            const QSignalBlocker block(cbPersonsPageSelect);
            cbPersonsPageSelect->clear();
        }
    }

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(result.Rows.size()));
    int select = -1;
    for (const TPersonRow& row : result.Rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(ptName, row.Name);
        item->setIcon(ptName, MainImage(PersonGenderImage(row.Gender)));
        item->setData(ptName, Qt::UserRole, row.Id);
        item->setText(ptFirstName, row.FirstName);
        item->setText(ptMidName, row.MidName);
        item->setText(ptAlias, row.Alias);
        item->setText(ptEMail, PersonEMailText(row.PrivEMail, row.WorkEMail));
        item->setText(ptId, QString::number(row.Id));
        item->setTextAlignment(ptId, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ptFiles, row.FilesText);
        if (SelectId >= 0 && row.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    lvPersons->addTopLevelItems(items);
    if (select < 0)
        select = remembered;
    if (select >= 0 && select < lvPersons->topLevelItemCount()) {
        QTreeWidgetItem* item = lvPersons->topLevelItem(select);
        lvPersons->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lvPersons->scrollToItem(item);
    }
    m_Loading = false;
    UpdatePersonsActions();
    emit StatusBarUpdateRequested();
}

void TPersonsPage::UpdatePersonsSortMarks()
{
    UpdateListSortMarks(lvPersons, Settings.Persons.SortOrder, PersonsSortKeysByTag());
}

QList<QTreeWidgetItem*> TPersonsPage::SelectedItems() const
{
    return SelectedListItems(lvPersons);
}

QList<qint64> TPersonsPage::SelectedIds() const
{
    return SelectedListIds(lvPersons, ptName);
}

void TPersonsPage::UpdatePersonsActions()
{
    const QList<QTreeWidgetItem*> selected = SelectedItems();
    const bool one = selected.size() == 1;
    const bool rows = lvPersons->topLevelItemCount() > 0;
    Action(QStringLiteral("pmnuPersonsEdit"))->setEnabled(one);
    Action(QStringLiteral("pmnuPersonsDelete"))->setEnabled(!selected.isEmpty());
    Action(QStringLiteral("pmnuPersonsSearch"))->setEnabled(rows);
    Action(QStringLiteral("pmnuPersonsSearchNext"))->setEnabled(rows);
    Action(QStringLiteral("pmnuPersonsSendMail"))->setEnabled(one && !selected.first()->text(ptEMail).isEmpty());
    UpdateListPageControls(tbPersons->findChild<QToolButton*>(QStringLiteral("tbPersonsPagePrev")),
                           tbPersons->findChild<QToolButton*>(QStringLiteral("tbPersonsPageNext")),
                           cbPersonsPageSelect, Settings.Persons.UsePageView, m_Page, m_PageCount);

    const bool openFile = one && !selected.first()->text(ptFiles).isEmpty();
    pmnuPersonsOpenFile->clear();
    pmnuPersonsOpenFile->menuAction()->setEnabled(openFile);
    if (openFile && MainDatabase) {
        for (const auto& f : PersonFiles(*MainDatabase, selected.first()->data(ptName, Qt::UserRole).toLongLong())) {
            QAction* a = pmnuPersonsOpenFile->addAction(EscapeAccelerators(f.second));
            a->setData(f.first);
        }
    }
}

// ---------------------------------------------------------------------------

void TPersonsPage::btnPersonsSearchClick()
{
    const QString role = cmbPersonsRoleFilter->currentText();
    Settings.Persons.RoleFilter = role == AllRolesText() ? QString() : role;
    Settings.Persons.LastSearchField = cmbPersonsSearchField->currentIndex();
    const QString text = cmbPersonsSearchText->currentText();
    Settings.Persons.LastSearchText = text;
    RememberComboText(cmbPersonsSearchText, Settings.Persons.LastSearchList);
    while (Settings.Persons.LastSearchList.size() > kMaxHistory)
        Settings.Persons.LastSearchList.removeLast();
    LoadPersonsList(-1, PersonsSearchFilter(text, FieldSetOf(cmbPersonsSearchField->currentText())), -1, true);
}

void TPersonsPage::ShowWriteError()
{
    ShowContactsWriteError(window());
}

void TPersonsPage::AddPerson()
{
    m_CurrentPersonId = -1;
    TfrmPersonEdit dialog(window());
    dialog.SetPerson(false, -1);
    dialog.setWindowTitle(Lang("Pers|frmTitleAdd", "Person erstellen"));
    dialog.LoadPersonProjects(QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    TWaitCursor wait;
    if (MainDatabase)
        m_CurrentPersonId = InsertPerson(*MainDatabase, dialog.Record());
    if (m_CurrentPersonId < 0)
        ShowWriteError();
    LoadPersonsList(m_CurrentPersonId, PersonsOnePersonFilter(m_CurrentPersonId), -1, true);
}

void TPersonsPage::EditPerson()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase)
        return;
    TPersonRecord record;
    if (!ReadPerson(*MainDatabase, ids.first(), record))
        return;
    TfrmPersonEdit dialog(window());
    dialog.SetPerson(true, record.Id);
    dialog.setWindowTitle(Lang("Pers|frmTitleEdit", "Person bearbeiten"));
    dialog.LoadPersonProjects(QString::number(record.Id));
    dialog.LoadRecord(record);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TWaitCursor wait;
    if (!UpdatePerson(*MainDatabase, dialog.Record()))
        ShowWriteError();
    LoadPersonsList(record.Id, m_LastSearch, -1, true);
}

void TPersonsPage::DeletePersons()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    const bool one = ids.size() == 1;
    const TMsgResult answer = Prompts().MessageBox(
        window(),
        one ? Lang("Main|MsgPersonsDelText", "Soll der ausgewählte Eintrag gelöscht werden?")
            : Lang("Main|MsgPersonsDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
        one ? Lang("Main|MsgPersonsDelTitle", "Eintrag löschen") : Lang("Main|MsgPersonsDelMultiTitle", "Einträge löschen"),
        TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No);
    if (answer != TMsgResult::Yes)
        return;
    {
        TWaitCursor wait;
        if (!::DeletePersons(*MainDatabase, ids, AttachmentsFolder()))
            ShowWriteError();
    }
    LoadPersonsList(-1, m_LastSearch, -1, true);
    emit PersonsChanged();
}

void TPersonsPage::SendMail()
{
    const QList<QTreeWidgetItem*> selected = SelectedItems();
    if (selected.size() != 1)
        return;
    const QString address = FirstEMailAddress(selected.first()->text(ptEMail));
    if (address.isEmpty())
        return;
    OpenMailTo(window(), address);
}

void TPersonsPage::Search()
{
    ListSearch(window(), lvPersons);
}

void TPersonsPage::SearchNext()
{
    ListSearchNext(window(), lvPersons);
}

void TPersonsPage::PagePrev()
{
    if (const int page = ListPrevPage(Settings.Persons.UsePageView, m_Page))
        LoadPersonsList(-1, m_LastSearch, page, false);
}

void TPersonsPage::PageNext()
{
    if (const int page = ListNextPage(Settings.Persons.UsePageView, m_Page, m_PageCount))
        LoadPersonsList(-1, m_LastSearch, page, false);
}

void TPersonsPage::PageSelectChange()
{
    if (const int page = ListChosenPage(Settings.Persons.UsePageView, cbPersonsPageSelect, m_Page))
        LoadPersonsList(-1, m_LastSearch, page, false);
}

void TPersonsPage::ColumnClick(int Column, bool Shift)
{
    if (ListColumnClick(lvPersons, Column, Shift, Settings.Persons.SortOrder, PersonsSortKeysByTag()))
        LoadPersonsList(-1, m_LastSearch, -1, true);
}

void TPersonsPage::RemoveHistoryEntry()
{
    RemoveComboHistoryEntry(cmbPersonsSearchText, Settings.Persons.LastSearchList);
}

bool TPersonsPage::eventFilter(QObject* Watched, QEvent* Event)
{
    if (IsListDoubleClick(lvPersons, Watched, Event)) {
        Guarded([this] {
            if (SelectedItems().size() == 1)
                EditPerson();
            else
                AddPerson();
        });
        return true;
    }
    if (HandleSearchComboKey(cmbPersonsSearchText, Watched, Event, [this] { Guarded([this] { RemoveHistoryEntry(); }); },
                             [this] { Guarded([this] { btnPersonsSearchClick(); }); }))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

void TPersonsPage::Guarded(const std::function<void()>& Handler)
{
    RunContactsGuarded(window(), [this, &Handler] {
        try {
            Handler();
        } catch (...) {
            m_Loading = false;
            throw;
        }
    });
}
