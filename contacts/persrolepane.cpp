#include "contacts/persrolepane.h"

#include "contacts/formPersRoleEdit.h"
#include "contacts/persons.h"
#include "contacts/persroles.h"
#include "contacts/contactsui.h"
#include "core/language.h"
#include "core/persondisplay.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/gridlines.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/toolbars.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

struct TCommand {
    const char* Action;
    const char* Button;
    int Image;
    QKeySequence Keys;
    const char* Key;
    const char* Default;
    const char* HintKey;
    const char* Hint;
};

const TCommand kCommands[] = {
    {"pmnuPersRoleNew", "tbPersRoleNew", 68, QKeySequence(Qt::CTRL | Qt::Key_N), "Main|pmnuPersRoleNew", "&Neuer Eintrag",
     "Main|tbPersRoleNew", "Neuer Eintrag"},
    {"pmnuPersRoleEdit", "tbPersRoleEdit", 8, QKeySequence(Qt::CTRL | Qt::Key_E), "Main|pmnuPersRoleEdit",
     "Eintrag &bearbeiten", "Main|tbPersRoleEdit", "Eintrag bearbeiten"},
    {"pmnuPersRoleDelete", "tbPersRoleDelete", 9, QKeySequence(Qt::CTRL | Qt::Key_Delete), "Main|pmnuPersRoleDelete",
     "Eintrag &löschen", "Main|tbPersRoleDelete", "Eintrag löschen"},
    {"pmnuPersRoleSearch", "tbPersRoleSearch", 10, QKeySequence(Qt::CTRL | Qt::Key_F), "Main|pmnuPersRoleSearch",
     "Eintrag &suchen...", "Main|tbPersRoleSearch", "Eintrag suchen..."},
    {"pmnuPersRoleSearchNext", "tbPersRoleSearchNext", 20, QKeySequence(Qt::Key_F3), "Main|pmnuPersRoleSearchNext",
     "&Weitersuchen", "General|tbSearchNext", "Nächste Fundstelle suchen"},
    {"pmnuPersRoleSelectPerson", "tbPersRoleSelectPerson", 69, QKeySequence(), "Main|pmnuPersRoleSelectPerson",
     "&Zur Person wechseln", "Main|tbPersRoleSelectPerson", "Zur Person wechseln"},
    {"pmnuPersRoleSendMail", "tbPersRoleSendMail", 16, QKeySequence(), "Main|pmnuPersRoleSendMail",
     "E-&Mail senden...", "Main|tbPersRoleSendMail", "E-Mail senden..."},
};

const struct {
    const char* Key;
    const char* Default;
} kColumns[] = {{"Main|lvPersRoleName", "Name"},
                {"Main|lvPersRoleEMail", "E-Mail"},
                {"Main|lvPersRoleRole", "Tätigkeit"},
                {"Main|lvPersRoleDesc", "Beschreibung"},
                {"Main|lvPersRoleId", "Id"}};

} // namespace

TPersRolePane::TPersRolePane(QObject* Parent) : QObject(Parent)
{
    tbPersRole = new QToolBar;
    tbPersRole->setObjectName(QStringLiteral("tbPersRole"));
    MakeCompactToolBar(tbPersRole);
    lvPersRole = new QTreeWidget;
    lvPersRole->setObjectName(QStringLiteral("lvPersRole"));
    pmnuPersRole = new QMenu(lvPersRole);
    pmnuPersRole->setObjectName(QStringLiteral("pmnuPersRole"));
    for (const TCommand& c : kCommands) {
        auto* a = new QAction(MainImage(c.Image), QString(), lvPersRole);
        a->setObjectName(QLatin1String(c.Action));
        a->setShortcut(c.Keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvPersRole->addAction(a);
        pmnuPersRole->addAction(a);
        auto* b = new QToolButton(tbPersRole);
        b->setObjectName(QLatin1String(c.Button));
        b->setAutoRaise(true);
        b->setDefaultAction(a);
        tbPersRole->addWidget(b);
    }
    auto on = [this](const char* Name, void (TPersRolePane::*F)()) {
        connect(Action(QLatin1String(Name)), &QAction::triggered, this, [this, F] { Guarded([this, F] { (this->*F)(); }); });
    };
    on("pmnuPersRoleNew", &TPersRolePane::AddPersRole);
    on("pmnuPersRoleEdit", &TPersRolePane::EditPersRole);
    on("pmnuPersRoleDelete", &TPersRolePane::DeletePersRoles);
    on("pmnuPersRoleSearch", &TPersRolePane::Search);
    on("pmnuPersRoleSearchNext", &TPersRolePane::SearchNext);
    on("pmnuPersRoleSelectPerson", &TPersRolePane::SelectPerson);
    on("pmnuPersRoleSendMail", &TPersRolePane::SendMail);

    lvPersRole->setRootIsDecorated(false);
    lvPersRole->setUniformRowHeights(true);
    lvPersRole->setAllColumnsShowFocus(true);
    lvPersRole->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPersRole->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPersRole->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPersRole->setContextMenuPolicy(Qt::CustomContextMenu);
    lvPersRole->setItemDelegate(new TGridLinesDelegate(lvPersRole));
    lvPersRole->setColumnCount(kPersRoleColumnCount);
    for (int tag = 0; tag < kPersRoleColumnCount; ++tag)
        lvPersRole->headerItem()->setData(tag, Qt::UserRole, tag);
    lvPersRole->header()->setSectionsMovable(true);
    lvPersRole->header()->setStretchLastSection(false);
    lvPersRole->header()->setMinimumSectionSize(1);
    new TListHeaderClicks(lvPersRole, [this](int Column, bool Shift) { Guarded([=, this] { ColumnClick(Column, Shift); }); });
    connect(lvPersRole, &QTreeWidget::itemSelectionChanged, this, [this] { UpdatePersRoleActions(); });
    connect(lvPersRole, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuPersRole->popup(lvPersRole->viewport()->mapToGlobal(Pos)); });
    lvPersRole->viewport()->installEventFilter(this);
    ApplyLanguage();
    UpdatePersRoleActions();
}

TPersRolePane::~TPersRolePane()
{
    // The widgets live in the project page's layout once placed; unplaced
    // ones are ours.
    if (tbPersRole && !tbPersRole->parent())
        delete tbPersRole.data();
    if (lvPersRole && !lvPersRole->parent())
        delete lvPersRole.data();
}

QAction* TPersRolePane::Action(const QString& Name) const
{
    return lvPersRole->findChild<QAction*>(Name);
}

void TPersRolePane::ApplyLanguage()
{
    for (const TCommand& c : kCommands) {
        QAction* a = Action(QLatin1String(c.Action));
        a->setText(Lang(c.Key, c.Default));
        if (auto* b = tbPersRole->findChild<QToolButton*>(QLatin1String(c.Button)))
            b->setToolTip(Lang(c.HintKey, c.Hint));
    }
    for (int tag = 0; tag < kPersRoleColumnCount; ++tag)
        lvPersRole->headerItem()->setText(tag, Lang(kColumns[tag].Key, kColumns[tag].Default));
    lvPersRole->headerItem()->setTextAlignment(prId, Qt::AlignRight | Qt::AlignVCenter);
    UpdatePersRoleSortMarks();
}

void TPersRolePane::UpdatePersRoleSortMarks()
{
    UpdateListSortMarks(lvPersRole, Settings.PersRole.SortOrder, PersRoleSortKeysByTag());
}

void TPersRolePane::LoadPersRoleList(qint64 SelectId)
{
    TWaitCursor wait;
    int remembered = -1;
    if (QTreeWidgetItem* current = lvPersRole->currentItem(); current && current->isSelected())
        remembered = lvPersRole->indexOfTopLevelItem(current);
    {
        const QSignalBlocker block(lvPersRole);
        lvPersRole->clear();
    }
    if (auto* grid = dynamic_cast<TGridLinesDelegate*>(lvPersRole->itemDelegate()))
        grid->Grid = Settings.ShowGridLines;
    UpdatePersRoleSortMarks();
    std::vector<TPersRoleRow> rows;
    if (MainDatabase && m_ProjectId >= 0)
        rows = LoadPersRoles(*MainDatabase, m_ProjectId, Settings.PersRole.SortOrder, Settings.NameFormat);
    QList<QTreeWidgetItem*> items;
    int select = -1;
    for (const TPersRoleRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(prName, PersonDisplayName(r.Name, r.FirstName, r.MidName, r.Alias, Settings.NameFormat));
        item->setIcon(prName, MainImage(PersonGenderImage(r.Gender)));
        item->setData(prName, Qt::UserRole, r.Id);
        item->setData(prName, Qt::UserRole + 1, r.PersonId);
        item->setText(prEMail, PersonEMailText(r.PrivEMail, r.WorkEMail));
        item->setText(prRole, r.Role);
        item->setText(prDescription, QString(r.Description).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        item->setText(prId, QString::number(r.Id));
        item->setTextAlignment(prId, Qt::AlignRight | Qt::AlignVCenter);
        if (SelectId >= 0 && r.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    {
        const QSignalBlocker block(lvPersRole);
        lvPersRole->addTopLevelItems(items);
        if (select < 0)
            select = remembered;
        if (select >= 0 && select < lvPersRole->topLevelItemCount()) {
            QTreeWidgetItem* item = lvPersRole->topLevelItem(select);
            lvPersRole->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            lvPersRole->scrollToItem(item);
        }
    }
    UpdatePersRoleActions();
    emit ListLoaded();
}

QList<QTreeWidgetItem*> TPersRolePane::SelectedItems() const
{
    return SelectedListItems(lvPersRole);
}

QList<qint64> TPersRolePane::SelectedIds() const
{
    return SelectedListIds(lvPersRole, prName);
}

void TPersRolePane::UpdatePersRoleActions()
{
    const QList<QTreeWidgetItem*> selected = SelectedItems();
    const bool one = selected.size() == 1;
    const bool rows = lvPersRole->topLevelItemCount() > 0;
    Action(QStringLiteral("pmnuPersRoleNew"))->setEnabled(true);
    Action(QStringLiteral("pmnuPersRoleEdit"))->setEnabled(one);
    Action(QStringLiteral("pmnuPersRoleDelete"))->setEnabled(!selected.isEmpty());
    Action(QStringLiteral("pmnuPersRoleSearch"))->setEnabled(rows);
    Action(QStringLiteral("pmnuPersRoleSearchNext"))->setEnabled(rows);
    Action(QStringLiteral("pmnuPersRoleSelectPerson"))->setEnabled(one);
    Action(QStringLiteral("pmnuPersRoleSendMail"))->setEnabled(one && !selected.first()->text(prEMail).isEmpty());
}

void TPersRolePane::ShowWriteError()
{
    ShowContactsWriteError(m_OwnerForm);
}

void TPersRolePane::AddPersRole()
{
    if (!MainDatabase || m_ProjectId < 0)
        return;
    TfrmPersRoleEdit dialog(m_OwnerForm, m_AddPerson);
    dialog.setWindowTitle(Lang("PersRole|frmTitleAdd", "Beteiligte Person erstellen"));
    dialog.SetPersonId(0);
    dialog.SelectPersRolePerson();
    if (dialog.exec() != QDialog::Accepted || dialog.PersonId() < 0)
        return;
    TWaitCursor wait;
    TPersRoleRecord r;
    r.ProjectId = m_ProjectId;
    r.PersonId = dialog.PersonId();
    r.Role = dialog.Role();
    r.Description = dialog.Description();
    const qint64 id = InsertPersRole(*MainDatabase, r);
    if (id < 0)
        ShowWriteError();
    LoadPersRoleList(id);
}

void TPersRolePane::EditPersRole()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase)
        return;
    TPersRoleRecord r;
    if (!ReadPersRole(*MainDatabase, ids.first(), r))
        return;
    TfrmPersRoleEdit dialog(m_OwnerForm, m_AddPerson);
    dialog.setWindowTitle(Lang("PersRole|frmTitleEdit", "Beteiligte Person bearbeiten"));
    dialog.SetPersonId(r.PersonId);
    dialog.SelectPersRolePerson();
    dialog.SetRole(r.Role);
    dialog.SetDescription(r.Description);
    if (dialog.exec() != QDialog::Accepted || dialog.PersonId() < 0)
        return;
    TWaitCursor wait;
    r.PersonId = dialog.PersonId();
    r.Role = dialog.Role();
    r.Description = dialog.Description();
    if (!UpdatePersRole(*MainDatabase, r))
        ShowWriteError();
    LoadPersRoleList(-1);
}

void TPersRolePane::DeletePersRoles()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    const bool one = ids.size() == 1;
    const TMsgResult answer = Prompts().MessageBox(
        m_OwnerForm,
        one ? Lang("Main|MsgPersRoleDelText", "Soll der ausgewählte Eintrag gelöscht werden?")
            : Lang("Main|MsgPersRoleDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
        one ? Lang("Main|MsgPersRoleDelTitle", "Eintrag löschen") : Lang("Main|MsgPersRoleDelMultiTitle", "Einträge löschen"),
        TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No);
    if (answer != TMsgResult::Yes)
        return;
    bool ok = true;
    {
        TWaitCursor wait;
        for (qsizetype i = ids.size() - 1; i >= 0; --i)
            ok = DeletePersRole(*MainDatabase, ids.at(i)) && ok;
    }
    if (!ok)
        ShowWriteError();
    LoadPersRoleList(-1);
}

void TPersRolePane::SelectPerson()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase || !m_SelectPerson)
        return;
    const qint64 personId = PersRolePersonId(*MainDatabase, ids.first());
    if (personId >= 0)
        m_SelectPerson(personId);
}

void TPersRolePane::SendMail()
{
    const QList<QTreeWidgetItem*> selected = SelectedItems();
    if (selected.size() != 1)
        return;
    const QString address = FirstEMailAddress(selected.first()->text(prEMail));
    if (address.isEmpty())
        return;
    OpenMailTo(m_OwnerForm, address);
}

void TPersRolePane::Search()
{
    ListSearch(m_OwnerForm, lvPersRole);
}

void TPersRolePane::SearchNext()
{
    ListSearchNext(m_OwnerForm, lvPersRole);
}

void TPersRolePane::ColumnClick(int Column, bool Shift)
{
    if (ListColumnClick(lvPersRole, Column, Shift, Settings.PersRole.SortOrder, PersRoleSortKeysByTag()))
        LoadPersRoleList(-1);
}

bool TPersRolePane::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == lvPersRole->viewport() && Event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        Guarded([this] {
            if (!SelectedItems().isEmpty())
                EditPersRole();
            else
                AddPersRole();
        });
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

void TPersRolePane::Guarded(const std::function<void()>& Handler)
{
    RunContactsGuarded(m_OwnerForm, Handler);
}
