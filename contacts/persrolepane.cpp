/*
 * Shows the persons attached to one project and runs the commands on those entries. The
 * constructor builds the list, tool bar and menu and connects the actions, which are later found
 * again by object name. Commands that change data write through the functions of
 * contacts/persroles.h and then call LoadPersRoleList, so the rows shown come from the database
 * and not from the dialog's values. SetProject has to be called before a load: with the initial -1
 * the list stays empty and nothing can be added.
 */
#include "contacts/persrolepane.h"

#include "contacts/formPersRoleEdit.h"
#include "contacts/persons.h"
#include "contacts/persroles.h"
#include "contacts/contactslist.h"
#include "contacts/contactsui.h"
#include "core/language.h"
#include "core/persondisplay.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/toolbars.h"
#include "platform/shell.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The action names must match the strings used in the constructor and in UpdatePersRoleActions,
// because Action looks them up by name and a mismatch gives a null pointer there. The order of the
// rows is also the order of the tool buttons.
const TContactsListCommand kCommands[] = {
    {"pmnuPersRoleNew", "tbPersRoleNew", 68, QKeySequence(Qt::CTRL | Qt::Key_N), "Main|pmnuPersRoleNew", "&Neuer Eintrag"},
    {"pmnuPersRoleEdit", "tbPersRoleEdit", 8, QKeySequence(Qt::CTRL | Qt::Key_E), "Main|pmnuPersRoleEdit",
     "Eintrag &bearbeiten"},
    {"pmnuPersRoleDelete", "tbPersRoleDelete", 9, QKeySequence(Qt::CTRL | Qt::Key_Delete), "Main|pmnuPersRoleDelete",
     "Eintrag &löschen"},
    {"pmnuPersRoleSearch", "tbPersRoleSearch", 10, QKeySequence(Qt::CTRL | Qt::Key_F), "Main|pmnuPersRoleSearch",
     "Eintrag &suchen..."},
    {"pmnuPersRoleSearchNext", "tbPersRoleSearchNext", 20, QKeySequence(Qt::Key_F3), "Main|pmnuPersRoleSearchNext",
     "&Weitersuchen"},
    {"pmnuPersRoleSelectPerson", "tbPersRoleSelectPerson", 69, QKeySequence(), "Main|pmnuPersRoleSelectPerson",
     "&Zur Person wechseln"},
    {"pmnuPersRoleSendMail", "tbPersRoleSendMail", 16, QKeySequence(), "Main|pmnuPersRoleSendMail",
     "E-&Mail senden..."},
};

// The tool tips of the command buttons.
const TContactsText kHints[] = {
    {"tbPersRoleNew", "Main|tbPersRoleNew", "Neuer Eintrag"},
    {"tbPersRoleEdit", "Main|tbPersRoleEdit", "Eintrag bearbeiten"},
    {"tbPersRoleDelete", "Main|tbPersRoleDelete", "Eintrag löschen"},
    {"tbPersRoleSearch", "Main|tbPersRoleSearch", "Eintrag suchen..."},
    {"tbPersRoleSearchNext", "General|tbSearchNext", "Nächste Fundstelle suchen"},
    {"tbPersRoleSelectPerson", "Main|tbPersRoleSelectPerson", "Zur Person wechseln"},
    {"tbPersRoleSendMail", "Main|tbPersRoleSendMail", "E-Mail senden..."},
};

// The titles stand in the same order as the entries of PersRoleSortKeysByTag. A new or moved
// column has to change both, together with the column constants used when the rows are filled.
const TContactsText kColumns[] = {{nullptr, "Main|lvPersRoleName", "Name"},
                                  {nullptr, "Main|lvPersRoleEMail", "E-Mail"},
                                  {nullptr, "Main|lvPersRoleRole", "Tätigkeit"},
                                  {nullptr, "Main|lvPersRoleDesc", "Beschreibung"},
                                  {nullptr, "Main|lvPersRoleId", "Id"}};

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
    // Puts the actions below the list, which is where Action searches for them, so this must come
    // before the buttons and connections that fetch them by name.
    AddContactsListCommands(lvPersRole, lvPersRole, pmnuPersRole, kCommands, QString());
    for (const TContactsListCommand& c : kCommands)
        AddContactsToolButton(tbPersRole, QLatin1String(c.Button), Action(QLatin1String(c.Action)));
    // Sends a command method through Guarded, as the header clicks and the double click do. Name
    // and F are passed by value into the connection because the lambda outlives this call.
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

    SetupContactsList(lvPersRole, kPersRoleColumnCount, pmnuPersRole, this);
    new TListHeaderClicks(lvPersRole, [this](int Column, bool Shift) { Guarded([=, this] { ColumnClick(Column, Shift); }); });
    connect(lvPersRole, &QTreeWidget::itemSelectionChanged, this, [this] { UpdatePersRoleActions(); });
    ApplyLanguage();
    UpdatePersRoleActions();
}

// Both members are QPointers and turn null when the page has already destroyed the widget, so the
// null test has to come before parent() is asked.
TPersRolePane::~TPersRolePane()
{
    // The widgets live in the project page's layout once placed; unplaced
    // ones are ours.
    if (tbPersRole && !tbPersRole->parent())
        delete tbPersRole.data();
    if (lvPersRole && !lvPersRole->parent())
        delete lvPersRole.data();
}

// Returns null when no child object of the list has this name. The list itself must still exist.
QAction* TPersRolePane::Action(const QString& Name) const
{
    return lvPersRole->findChild<QAction*>(Name);
}

void TPersRolePane::ApplyLanguage()
{
    SetContactsCommandTexts(lvPersRole, kCommands);
    SetContactsToolTips(tbPersRole, kHints);
    SetContactsColumnTexts(lvPersRole, kColumns);
    // Matches the right alignment that LoadPersRoleList gives the id cells.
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
    // Has to be taken before clear(), which drops the selection whose position is to be kept.
    const int remembered = ContactsListRowToKeep(lvPersRole);
    {
        // Without the blocker, changing the rows could emit itemSelectionChanged and update the
        // actions halfway through the reload. The same is done around the refill, and one explicit
        // UpdatePersRoleActions call at the end replaces the blocked signals.
        const QSignalBlocker block(lvPersRole);
        lvPersRole->clear();
    }
    ApplyContactsGridLines(lvPersRole);
    UpdatePersRoleSortMarks();
    std::vector<TPersRoleRow> rows;
    // Without a database or a project the vector stays empty and a blank list is shown, but the
    // actions are still updated and ListLoaded is still emitted. A failed query looks the same,
    // since no Ok pointer is passed.
    if (MainDatabase && m_ProjectId >= 0)
        rows = LoadPersRoles(*MainDatabase, m_ProjectId, Settings.PersRole.SortOrder, Settings.NameFormat);
    QList<QTreeWidgetItem*> items;
    int select = -1;
    for (const TPersRoleRow& r : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(prName, PersonDisplayName(r.Name, r.FirstName, r.MidName, r.Alias, Settings.NameFormat));
        item->setIcon(prName, MainImage(PersonGenderImage(r.Gender)));
        // The entry id is kept at the name column, the column that SelectedIds asks for. The
        // person's id is a different number and goes into the next role.
        item->setData(prName, Qt::UserRole, r.Id);
        item->setData(prName, Qt::UserRole + 1, r.PersonId);
        item->setText(prEMail, PersonEMailText(r.PrivEMail, r.WorkEMail));
        item->setText(prRole, r.Role);
        // Keeps a description of several lines on one row. Only CR LF pairs are replaced; a lone
        // line feed stays.
        item->setText(prDescription, QString(r.Description).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        item->setText(prId, QString::number(r.Id));
        item->setTextAlignment(prId, Qt::AlignRight | Qt::AlignVCenter);
        // Tested before the append, so the current size is the index this row will get: with two
        // items collected, the match becomes row 2, counted from 0. If no row has the id, select
        // stays -1 and the remembered row is passed on alone.
        if (SelectId >= 0 && r.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    {
        const QSignalBlocker block(lvPersRole);
        ShowContactsListRows(lvPersRole, items, select, remembered);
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
    Action(QStringLiteral("pmnuPersRoleNew"))->setEnabled(true);
    EnableContactsListCommands(lvPersRole, QStringLiteral("pmnuPersRole"), lvPersRole, selected, prEMail);
    // The jump leads to a single person, so it needs exactly one selected row.
    Action(QStringLiteral("pmnuPersRoleSelectPerson"))->setEnabled(selected.size() == 1);
}

void TPersRolePane::ShowWriteError()
{
    ShowContactsWriteError(m_OwnerForm);
}

void TPersRolePane::AddPersRole()
{
    // An entry is stored under its project id, so without a project the dialog isn't even opened.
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
    // After a failed insert id is -1, which makes the reload below keep the old position;
    // otherwise the reload selects the new row.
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
    // Reads the stored entry instead of using the cell texts, in which line breaks were replaced
    // by spaces. It also fills r.Id, by which UpdatePersRole finds the row. An entry that can't be
    // read ends the command without a dialog.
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
    if (!ConfirmContactsDelete(m_OwnerForm, ids.size(),
                               Lang("Main|MsgPersRoleDelText", "Soll der ausgewählte Eintrag gelöscht werden?"),
                               Lang("Main|MsgPersRoleDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
                               Lang("Main|MsgPersRoleDelTitle", "Eintrag löschen"),
                               Lang("Main|MsgPersRoleDelMultiTitle", "Einträge löschen")))
        return;
    bool ok = true;
    {
        TWaitCursor wait;
        // The delete stands left of && so that it still runs after a failure. With ids 3, 5, 7 and
        // a failure at 7, 5 and 3 are still tried and ok stays false, which gives one message for
        // the whole run.
        for (qsizetype i = ids.size() - 1; i >= 0; --i)
            ok = DeletePersRole(*MainDatabase, ids.at(i)) && ok;
    }
    if (!ok)
        ShowWriteError();
    // Reloads after a failure too, because part of the entries may be gone already.
    LoadPersRoleList(-1);
}

void TPersRolePane::SelectPerson()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase || !m_SelectPerson)
        return;
    // A negative result covers an entry that can't be read as well as one without a person; in
    // both cases no jump is made.
    const qint64 personId = PersRolePersonId(*MainDatabase, ids.first());
    if (personId >= 0)
        m_SelectPerson(personId);
}

void TPersRolePane::SendMail()
{
    MailToSelectedRow(m_OwnerForm, SelectedItems(), prEMail);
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
    // The rows are sorted by the ORDER BY of LoadPersRoles and not by the tree, so a changed order
    // takes a full reload.
    if (ListColumnClick(lvPersRole, Column, Shift, Settings.PersRole.SortOrder, PersRoleSortKeysByTag()))
        LoadPersRoleList(-1);
}

bool TPersRolePane::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click edits the selected entry, or adds one if nothing is selected. With several
    // rows selected EditPersRole returns at once. Returning true keeps the tree from handling the
    // event as well.
    if (IsListDoubleClick(lvPersRole, Watched, Event)) {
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
