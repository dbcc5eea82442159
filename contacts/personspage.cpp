/*
 * Shows the persons list with its toolbar and search bar and turns user actions into database
 * calls. Most paths end in LoadPersonsList, which queries with a filter plus the role, sort and
 * page settings from Settings.Persons and rebuilds the rows. A search first stores its choices
 * there; paging, sorting, editing and deleting reload with m_LastSearch, so the user stays in the
 * same result. m_Page and m_PageCount carry the position between loads, and m_Loading marks a
 * rebuild in progress. The constructor must build the widgets before it sets texts and updates the
 * actions, as both use them.
 */
#include "contacts/personspage.h"

#include "contacts/formPersonEdit.h"
#include "contacts/contactslist.h"
#include "contacts/contactsui.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/toolbars.h"
#include "platform/shell.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The first name of each entry is the action's object name, which BuildWidgets looks up again to
// connect its handler. Renaming one here without changing the handlers table there leaves Action()
// with a null result and the command without effect. An empty QKeySequence means no shortcut.
const TContactsListCommand kCommands[] = {
    {"pmnuPersonsNew", "tbPersonsNew", 68, QKeySequence(Qt::CTRL | Qt::Key_N), "Main|pmnuPersonsNew", "&Neuer Eintrag"},
    {"pmnuPersonsEdit", "tbPersonsEdit", 8, QKeySequence(Qt::CTRL | Qt::Key_E), "Main|pmnuPersonsEdit",
     "Eintrag &bearbeiten"},
    {"pmnuPersonsDelete", "tbPersonsDelete", 9, QKeySequence(Qt::CTRL | Qt::Key_Delete), "Main|pmnuPersonsDelete",
     "Eintrag &löschen"},
    {"pmnuPersonsSearch", "tbPersonsSearch", 10, QKeySequence(Qt::CTRL | Qt::Key_F), "Main|pmnuPersonsSearch",
     "Eintrag &suchen..."},
    {"pmnuPersonsSearchNext", "tbPersonsSearchNext", 20, QKeySequence(Qt::Key_F3), "Main|pmnuPersonsSearchNext",
     "&Weitersuchen"},
    {"pmnuPersonsSendMail", "tbPersonsSendMail", 16, QKeySequence(), "Main|pmnuPersonsSendMail", "E-&Mail senden..."},
};

// The entries follow the column tags, from ptName to ptFiles; a new column needs its text at the
// matching place.
const TContactsText kColumnTexts[] = {
    {nullptr, "Main|lvPersonsName", "Familienname"}, {nullptr, "Main|lvPersonsFirst", "Vorname"},
    {nullptr, "Main|lvPersonsMiddle", "Mittelname"}, {nullptr, "Main|lvPersonsAlias", "Alias"},
    {nullptr, "Main|lvPersonsEMail", "E-Mail"},      {nullptr, "Main|lvPersonsId", "Id"},
    {nullptr, "Main|lvPersonsFiles", "Dateien"},
};

// This text is both the first entry of the role combo and the sign for "no role filter":
// btnPersonsSearchClick compares the combo's text with it, so both must get it from here.
QString AllRolesText()
{
    return Lang("Main|cmbPersonsRoleFilterAll", "Alle");
}

// The choice is recognised by its translated text. Whatever is not the name entry, an empty text
// included, searches the text fields.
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
    // This comes before the connections below, which find the new actions by name among the page's
    // children.
    pmnuPersonsOpenFile =
        AddContactsListCommands(this, lvPersons, pmnuPersons, kCommands, QStringLiteral("pmnuPersonsOpenFile"));
    // Pairs each command with its method. The table is local to this function, so the lambdas must
    // not refer to it later.
    const std::pair<const char*, void (TPersonsPage::*)()> handlers[] = {
        {"pmnuPersonsNew", &TPersonsPage::AddPerson},        {"pmnuPersonsEdit", &TPersonsPage::EditPerson},
        {"pmnuPersonsDelete", &TPersonsPage::DeletePersons}, {"pmnuPersonsSearch", &TPersonsPage::Search},
        {"pmnuPersonsSearchNext", &TPersonsPage::SearchNext}, {"pmnuPersonsSendMail", &TPersonsPage::SendMail},
    };
    for (const auto& h : handlers) {
        // Copied out of the table so that the lambda keeps its own pointer after the loop and the
        // table are gone.
        auto method = h.second;
        connect(Action(QLatin1String(h.first)), &QAction::triggered, this,
                [this, method] { Guarded([this, method] { (this->*method)(); }); });
    }
    // The menu reports each triggered entry here. One without data stands for no file and is
    // ignored; otherwise its data is the id of the file to open.
    connect(pmnuPersonsOpenFile, &QMenu::triggered, this, [this](QAction* A) {
        if (A->data().isValid())
            Guarded([this, A] { OpenFileById(window(), A->data().toLongLong(), kFilesOwnerPerson); });
    });

    tbPersons = new QToolBar(this);
    tbPersons->setObjectName(QStringLiteral("tbPersons"));
    MakeCompactToolBar(tbPersons);
    const TContactsPageControls pages =
        BuildContactsListToolBar(tbPersons, this, kCommands, pmnuPersonsOpenFile, QStringLiteral("Persons"));
    cbPersonsPageSelect = pages.PageSelect;
    connect(pages.Prev, &QToolButton::clicked, this, [this] { Guarded([this] { PagePrev(); }); });
    connect(pages.Next, &QToolButton::clicked, this, [this] { Guarded([this] { PageNext(); }); });
    // activated comes from a user's choice and not from changes made by code, so LoadPersonsList
    // can refill this combo without starting another load.
    connect(cbPersonsPageSelect, &QComboBox::activated, this, [this] { Guarded([this] { PageSelectChange(); }); });

    // The search bar; the role filter takes typed roles too.
    const TContactsSearchBar bar =
        BuildContactsSearchBar(this, QStringLiteral("Persons"), QStringLiteral("cmbPersonsRoleFilter"), true);
    m_lblRoleFilter = bar.FilterLabel;
    cmbPersonsRoleFilter = bar.Filter;
    m_lblSearchField = bar.SearchFieldLabel;
    cmbPersonsSearchField = bar.SearchField;
    m_lblSearchText = bar.SearchTextLabel;
    cmbPersonsSearchText = bar.SearchText;
    btnPersonsSearch = bar.Search;
    connect(btnPersonsSearch, &QPushButton::clicked, this, [this] { Guarded([this] { btnPersonsSearchClick(); }); });

    // The list.
    SetupContactsList(lvPersons, kPersonsColumnCount, pmnuPersons, this);
    // Matches the right-aligned id cells that LoadPersonsList creates.
    lvPersons->headerItem()->setTextAlignment(ptId, Qt::AlignRight | Qt::AlignVCenter);
    new TListHeaderClicks(lvPersons, [this](int Column, bool Shift) { Guarded([=, this] { ColumnClick(Column, Shift); }); });
    // Clearing and filling the tree can change the selection many times. Those signals are
    // skipped, and LoadPersonsList updates the actions and the status bar once when it is done.
    connect(lvPersons, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_Loading)
            return;
        emit StatusBarUpdateRequested();
        UpdatePersonsActions();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbPersons);
    layout->addWidget(bar.Bar);
    layout->addWidget(lvPersons, 1);
}

// Gives null when no action below the page has that name.
QAction* TPersonsPage::Action(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

// Sets texts on existing widgets and creates none, so it can run again after a language change.
// The sort marks are renewed last, once the header texts have been replaced.
void TPersonsPage::ApplyLanguage()
{
    SetContactsCommandTexts(this, kCommands);
    pmnuPersonsOpenFile->setTitle(Lang("Main|pmnuPersonsOpenFile", "&Datei öffnen"));
    const TContactsText hints[] = {
        {"tbPersonsPagePrev", "Main|tbPersonsPagePrev", "Vorherige Seite"},
        {"tbPersonsPageNext", "Main|tbPersonsPageNext", "Nächste Seite"},
        {"tbPersonsOpenFile", "Main|tbPersonsOpenFile", "Angeschlossene Datei öffnen"},
    };
    SetContactsToolTips(tbPersons, hints);
    m_lblRoleFilter->setText(Lang("Main|lblPersonsRoleFilter", "Tätigkeit:"));
    m_lblSearchField->setText(Lang("Main|lblPersonsSearchField", "Suchen in:"));
    m_lblSearchText->setText(Lang("Main|lblPersonsSearchText", "Suchbegriff:"));
    btnPersonsSearch->setText(Lang("Main|btnPersonsSearch", "Suchen"));
    SetContactsColumnTexts(lvPersons, kColumnTexts);
    UpdatePersonsSortMarks();
}

void TPersonsPage::LoadSearchBar()
{
    // The blockers keep these changes from looking like user input to anything connected to the
    // combos.
    const QSignalBlocker b1(cmbPersonsRoleFilter);
    const QSignalBlocker b2(cmbPersonsSearchText);
    // The stored filter is empty when no role is chosen, while the combo shows the "all" text;
    // btnPersonsSearchClick converts the other way.
    cmbPersonsRoleFilter->setCurrentText(Settings.Persons.RoleFilter.isEmpty() ? AllRolesText()
                                                                                : Settings.Persons.RoleFilter);
    cmbPersonsSearchText->clear();
    cmbPersonsSearchText->addItems(Settings.Persons.LastSearchList);
    // Set after the items, because filling an empty combo can put its first item into the text.
    cmbPersonsSearchText->setCurrentText(Settings.Persons.LastSearchText);
}

void TPersonsPage::FillPersonsRoleFilter()
{
    const QSignalBlocker block(cmbPersonsRoleFilter);
    // Kept before clear(), which empties it, and put back at the end. A typed role that is not in
    // the list survives the refill this way.
    const QString text = cmbPersonsRoleFilter->currentText();
    cmbPersonsRoleFilter->clear();
    // A copy, so sorting by name for display leaves the order stored in the settings alone.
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
    // Remembered before the query runs, so a later reload repeats this filter even when the read
    // fails.
    m_LastSearch = Filter;
    // Must be asked before clear(), while the old rows still exist.
    const int remembered = ContactsListRowToKeep(lvPersons);
    m_Loading = true;
    lvPersons->clear();
    ApplyContactsGridLines(lvPersons);
    UpdatePersonsSortMarks();

    TPersonsListRequest request;
    request.Filter = Filter;
    request.RoleFilter = Settings.Persons.RoleFilter;
    request.SortOrder = Settings.Persons.SortOrder;
    request.UsePageView = Settings.Persons.UsePageView;
    request.ItemsPerPage = Settings.Persons.ItemsPerPage;
    request.Page = Page;
    // The known page count goes along so that turning a page can do without a COUNT: PageNext
    // passes Recount false, and a count of, say, 5 from the previous load is used again.
    request.PageCount = m_PageCount;
    request.Recount = Recount;
    TPersonsListResult result;
    // Without an open database the load acts like a failed read and leaves an empty list.
    if (MainDatabase)
        result = QueryPersonsList(*MainDatabase, request);
    else
        result.Ok = false;

    // After a failed read the page position stays as it was. A filter of kind Nothing is accepted
    // even without a database, as the result then still holds its defaults, page 1 of 1.
    if (result.Ok || Filter.Kind == TPersonsFilter::Nothing)
        TakeContactsListPages(Settings.Persons.UsePageView, result.Page, result.PageCount, m_Page, m_PageCount,
                              cbPersonsPageSelect);

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(result.Rows.size()));
    int select = -1;
    for (const TPersonRow& row : result.Rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(ptName, row.Name);
        item->setIcon(ptName, MainImage(PersonGenderImage(row.Gender)));
        // The person's id travels with the row in the name column; SelectedIds and
        // UpdatePersonsActions read it from there and not from the displayed id text.
        item->setData(ptName, Qt::UserRole, row.Id);
        item->setText(ptFirstName, row.FirstName);
        item->setText(ptMidName, row.MidName);
        item->setText(ptAlias, row.Alias);
        item->setText(ptEMail, PersonEMailText(row.PrivEMail, row.WorkEMail));
        item->setText(ptId, QString::number(row.Id));
        item->setTextAlignment(ptId, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ptFiles, row.FilesText);
        // Taken before the append, so the size is the index this row is about to get: with two
        // items already in the list, the third row gives 2. A SelectId of -1 selects no particular
        // row.
        if (SelectId >= 0 && row.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    ShowContactsListRows(lvPersons, items, select, remembered);
    // Cleared after the rows are shown, so selection changes during the insertion are still
    // ignored.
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
    EnableContactsListCommands(this, QStringLiteral("pmnuPersons"), lvPersons, selected, ptEMail);
    UpdateListPageControls(tbPersons->findChild<QToolButton*>(QStringLiteral("tbPersonsPagePrev")),
                           tbPersons->findChild<QToolButton*>(QStringLiteral("tbPersonsPageNext")),
                           cbPersonsPageSelect, Settings.Persons.UsePageView, m_Page, m_PageCount);
    // The file menu is filled for exactly one selected row with a non-empty files text. In other
    // cases -1 is passed and no person is looked at.
    const bool openFile = one && !selected.first()->text(ptFiles).isEmpty();
    FillContactsOpenFileMenu(pmnuPersonsOpenFile, openFile, kFilesOwnerPerson,
                             openFile ? selected.first()->data(ptName, Qt::UserRole).toLongLong() : -1);
}

// ---------------------------------------------------------------------------

void TPersonsPage::btnPersonsSearchClick()
{
    const QString role = cmbPersonsRoleFilter->currentText();
    // The choices must be in the settings before the load, because LoadPersonsList takes the role
    // filter from there and not from an argument.
    Settings.Persons.RoleFilter = role == AllRolesText() ? QString() : role;
    Settings.Persons.LastSearchField = cmbPersonsSearchField->currentIndex();
    // Read before the history is updated, since that step is given the same combo.
    const QString text = cmbPersonsSearchText->currentText();
    Settings.Persons.LastSearchText = text;
    RememberContactsSearchText(cmbPersonsSearchText, Settings.Persons.LastSearchList);
    // Typing "Mei*" with the name field chosen gives a search for the pattern "Mei%" over the four
    // name columns. The rows are counted again because the number of matches may differ.
    LoadPersonsList(-1, PersonsSearchFilter(text, FieldSetOf(cmbPersonsSearchField->currentText())), -1, true);
}

void TPersonsPage::ShowWriteError()
{
    ShowContactsWriteError(window());
}

void TPersonsPage::AddPerson()
{
    // Reset first, so that it is still -1 below when the insert fails or no database is open.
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
    // The list now shows just the new person, whatever was searched before. This filter also
    // becomes m_LastSearch, so later reloads stay with that person until the next search.
    LoadPersonsList(m_CurrentPersonId, PersonsOnePersonFilter(m_CurrentPersonId), -1, true);
}

void TPersonsPage::EditPerson()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase)
        return;
    TPersonRecord record;
    // The record is read afresh because a list row holds just a few of its columns. If the person
    // has been deleted meanwhile, nothing opens.
    if (!ReadPerson(*MainDatabase, ids.first(), record))
        return;
    TfrmPersonEdit dialog(window());
    // The dialog learns the id and mode, then its projects, then the values, before it runs.
    dialog.SetPerson(true, record.Id);
    dialog.setWindowTitle(Lang("Pers|frmTitleEdit", "Person bearbeiten"));
    dialog.LoadPersonProjects(QString::number(record.Id));
    dialog.LoadRecord(record);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TWaitCursor wait;
    if (!UpdatePerson(*MainDatabase, dialog.Record()))
        ShowWriteError();
    // Reloads after a failed update too, which brings back what is stored. The edited person is
    // selected again, unless the change took them out of the current search or page.
    LoadPersonsList(record.Id, m_LastSearch, -1, true);
}

void TPersonsPage::DeletePersons()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    if (!ConfirmContactsDelete(window(), ids.size(),
                               Lang("Main|MsgPersonsDelText", "Soll der ausgewählte Eintrag gelöscht werden?"),
                               Lang("Main|MsgPersonsDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
                               Lang("Main|MsgPersonsDelTitle", "Eintrag löschen"),
                               Lang("Main|MsgPersonsDelMultiTitle", "Einträge löschen")))
        return;
    {
        TWaitCursor wait;
        // The leading :: is needed: inside the class, the plain name means this method, not the
        // function that deletes from the database.
        if (!::DeletePersons(*MainDatabase, ids, AttachmentsFolder()))
            ShowWriteError();
    }
    LoadPersonsList(-1, m_LastSearch, -1, true);
    emit PersonsChanged();
}

void TPersonsPage::SendMail()
{
    MailToSelectedRow(window(), SelectedItems(), ptEMail);
}

void TPersonsPage::Search()
{
    // Search and SearchNext are given just the list widget; a search in the database with a new
    // filter is btnPersonsSearchClick.
    ListSearch(window(), lvPersons);
}

void TPersonsPage::SearchNext()
{
    ListSearchNext(window(), lvPersons);
}

void TPersonsPage::PagePrev()
{
    // Pages count from 1, so 0 can mean that there is nowhere to go and no load is needed. The
    // filter stays the same, so the page count is not taken again.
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
    // Again 0 means no change of page.
    if (const int page = ListChosenPage(Settings.Persons.UsePageView, cbPersonsPageSelect, m_Page))
        LoadPersonsList(-1, m_LastSearch, page, false);
}

void TPersonsPage::ColumnClick(int Column, bool Shift)
{
    // The new order needs a new query: in the page view the tree holds one page, and sorting its
    // rows alone would not bring in those that now belong there.
    if (ListColumnClick(lvPersons, Column, Shift, Settings.Persons.SortOrder, PersonsSortKeysByTag()))
        LoadPersonsList(-1, m_LastSearch, -1, true);
}

void TPersonsPage::RemoveHistoryEntry()
{
    // The settings list is passed with the combo, so that the entry does not return with the next
    // LoadSearchBar.
    RemoveComboHistoryEntry(cmbPersonsSearchText, Settings.Persons.LastSearchList);
}

bool TPersonsPage::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click with exactly one row selected edits it; with none or several it starts a new
    // person. Returning true keeps the tree from handling the click as well.
    if (IsListDoubleClick(lvPersons, Watched, Event)) {
        Guarded([this] {
            if (SelectedItems().size() == 1)
                EditPerson();
            else
                AddPerson();
        });
        return true;
    }
    // The first callback removes a history entry, the second starts the search; keys that are not
    // handled go on to the base class.
    if (HandleSearchComboKey(cmbPersonsSearchText, Watched, Event, [this] { Guarded([this] { RemoveHistoryEntry(); }); },
                             [this] { Guarded([this] { btnPersonsSearchClick(); }); }))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

void TPersonsPage::Guarded(const std::function<void()>& Handler)
{
    // Handlers share this one route, which also passes m_Loading along so that a running load can
    // be taken into account.
    RunContactsListGuarded(window(), m_Loading, Handler);
}
