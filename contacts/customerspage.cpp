/*
 * Shows the customers list with its toolbar, context menu and search bar, and turns user actions
 * into queries, dialogs and writes. Rows are loaded through LoadCustomersList, which remembers the
 * filter in m_LastSearch, rebuilds the list and refreshes the actions. Paging, sorting, editing
 * and deleting repeat the remembered filter, while the search button builds a new one and adding
 * narrows the list to the new customer. Licence filter, sort order and page size are not passed
 * along but read from Settings.Customers, so they must be stored before a load. While m_Loading is
 * set, selection changes are ignored.
 */
#include "contacts/customerspage.h"

#include "contacts/contactsdb.h"
#include "contacts/contactslist.h"
#include "contacts/contactsui.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/valuefields.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// BuildWidgets looks the actions up by the first string of each entry to connect their handlers,
// so the spelling here and in its handlers table must match.
const TContactsListCommand kCommands[] = {
    {"pmnuCustomersNew", "tbCustomersNew", 68, QKeySequence(Qt::CTRL | Qt::Key_N), "Main|pmnuCustomersNew", "&Neuer Eintrag"},
    {"pmnuCustomersEdit", "tbCustomersEdit", 67, QKeySequence(Qt::CTRL | Qt::Key_E), "Main|pmnuCustomersEdit",
     "Eintrag &bearbeiten"},
    {"pmnuCustomersDelete", "tbCustomersDelete", 9, QKeySequence(Qt::CTRL | Qt::Key_Delete), "Main|pmnuCustomersDelete",
     "Eintrag &löschen"},
    {"pmnuCustomersSearch", "tbCustomersSearch", 10, QKeySequence(Qt::CTRL | Qt::Key_F), "Main|pmnuCustomersSearch",
     "Eintrag &suchen..."},
    {"pmnuCustomersSearchNext", "tbCustomersSearchNext", 20, QKeySequence(Qt::Key_F3), "Main|pmnuCustomersSearchNext",
     "&Weitersuchen"},
    {"pmnuCustomersSendMail", "tbCustomersSendMail", 16, QKeySequence(), "Main|pmnuCustomersSendMail", "E-&Mail senden..."},
};

// Stands in the order of TCustomersTag: the entries carry no widget name, so the position ties a
// text to its column. A new column needs its entry at the same place as its tag.
const TContactsText kColumnTexts[] = {
    {nullptr, "Main|lvCustomersRegistrar", "Kundenname"}, {nullptr, "Main|lvCustomersFirm", "Firmenname"},
    {nullptr, "Main|lvCustomersDept", "Abteilung"},       {nullptr, "Main|lvCustomersName", "Familienname"},
    {nullptr, "Main|lvCustomersFirst", "Vorname"},        {nullptr, "Main|lvCustomersEMail", "E-Mail"},
    {nullptr, "Main|lvCustomersId", "Id"},                {nullptr, "Main|lvCustomersFiles", "Dateien"},
};

} // namespace

// Goes by the displayed text because the combo's order differs from that of the enum. Both sides
// must therefore be in the same language: with German texts "Lizenznummer" gives LicNo. Cust has
// no entry of its own and is the result for its own text as well as for an empty or unknown one.
TCustomersFieldSet CustomersFieldSetOfText(const QString& ComboText)
{
    const struct {
        TCustomersFieldSet Set;
        const char* Key;
        const char* Default;
    } entries[] = {
        {TCustomersFieldSet::CustLic, "Main|cmbCustomersSearchFieldCustLic", "Kunden- und Lizenzdaten"},
        {TCustomersFieldSet::CustRegName, "Main|cmbCustomersSearchFieldCustRegName", "Kundenname"},
        {TCustomersFieldSet::CustFirmDept, "Main|cmbCustomersSearchFieldCustFirmDept", "Firma / Abteilung"},
        {TCustomersFieldSet::CustContactName, "Main|cmbCustomersSearchFieldCustContactName", "Kontaktperson"},
        {TCustomersFieldSet::CustNo, "Main|cmbCustomersSearchFieldCustNo", "Kundennummer"},
        {TCustomersFieldSet::LicKey, "Main|cmbCustomersSearchFieldLicKey", "Lizenzschlüssel"},
        {TCustomersFieldSet::LicNo, "Main|cmbCustomersSearchFieldLicNo", "Lizenznummer"},
    };
    for (const auto& e : entries)
        if (ComboText == Lang(e.Key, e.Default))
            return e.Set;
    return TCustomersFieldSet::Cust;
}

// The widgets must be built first, since the two calls after it use them without checking for
// null.
TCustomersPage::TCustomersPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("pnlCustomersPage"));
    BuildWidgets();
    ApplyLanguage();
    UpdateCustomersActions();
}

void TCustomersPage::BuildWidgets()
{
    pmnuCustomers = new QMenu(this);
    pmnuCustomers->setObjectName(QStringLiteral("pmnuCustomers"));
    lvCustomers = new QTreeWidget(this);
    lvCustomers->setObjectName(QStringLiteral("lvCustomers"));
    // Creates the actions that the handler loop below finds by name, so it has to run before that
    // loop.
    pmnuCustomersOpenFile =
        AddContactsListCommands(this, lvCustomers, pmnuCustomers, kCommands, QStringLiteral("pmnuCustomersOpenFile"));
    const std::pair<const char*, void (TCustomersPage::*)()> handlers[] = {
        {"pmnuCustomersNew", &TCustomersPage::AddCustomer},         {"pmnuCustomersEdit", &TCustomersPage::EditCustomer},
        {"pmnuCustomersDelete", &TCustomersPage::DeleteCustomers},  {"pmnuCustomersSearch", &TCustomersPage::Search},
        {"pmnuCustomersSearchNext", &TCustomersPage::SearchNext},  {"pmnuCustomersSendMail", &TCustomersPage::SendMail},
    };
    for (const auto& h : handlers) {
        // Copied for the lambda, which outlives the local handlers array.
        auto method = h.second;
        connect(Action(QLatin1String(h.first)), &QAction::triggered, this,
                [this, method] { Guarded([this, method] { (this->*method)(); }); });
    }
    // One connection on the menu serves whatever entries it is filled with later. An entry without
    // data has no file id and is ignored.
    connect(pmnuCustomersOpenFile, &QMenu::triggered, this, [this](QAction* A) {
        if (A->data().isValid())
            Guarded([this, A] { OpenFileById(window(), A->data().toLongLong(), kFilesOwnerCustomer); });
    });

    tbCustomers = new QToolBar(this);
    tbCustomers->setObjectName(QStringLiteral("tbCustomers"));
    const TContactsPageControls pages =
        BuildContactsListToolBar(tbCustomers, this, kCommands, pmnuCustomersOpenFile, QStringLiteral("Customers"));
    cbCustomersPageSelect = pages.PageSelect;
    connect(pages.Prev, &QToolButton::clicked, this, [this] { Guarded([this] { PagePrev(); }); });
    connect(pages.Next, &QToolButton::clicked, this, [this] { Guarded([this] { PageNext(); }); });
    // Uses activated, which fires only on a choice by the user; a page number set by code during a
    // load therefore does not start another load.
    connect(cbCustomersPageSelect, &QComboBox::activated, this, [this] { Guarded([this] { PageSelectChange(); }); });

    const TContactsSearchBar bar =
        BuildContactsSearchBar(this, QStringLiteral("Customers"), QStringLiteral("cmbCustomersLicFilter"), false);
    m_lblLicFilter = bar.FilterLabel;
    cmbCustomersLicFilter = bar.Filter;
    m_lblSearchField = bar.SearchFieldLabel;
    cmbCustomersSearchField = bar.SearchField;
    m_lblSearchText = bar.SearchTextLabel;
    cmbCustomersSearchText = bar.SearchText;
    btnCustomersSearch = bar.Search;
    connect(btnCustomersSearch, &QPushButton::clicked, this, [this] { Guarded([this] { btnCustomersSearchClick(); }); });

    SetupContactsList(lvCustomers, kCustomersColumnCount, pmnuCustomers, this);
    lvCustomers->headerItem()->setTextAlignment(ctId, Qt::AlignRight | Qt::AlignVCenter);
    new TListHeaderClicks(lvCustomers, [this](int Column, bool Shift) { Guarded([=, this] { ColumnClick(Column, Shift); }); });
    connect(lvCustomers, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Clearing and refilling the list changes the selection as well. LoadCustomersList does
        // both updates once at its end, when the rows are complete.
        if (m_Loading)
            return;
        emit StatusBarUpdateRequested();
        UpdateCustomersActions();
    });
    // Enter edits (or adds) like a double click.
    lvCustomers->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbCustomers);
    layout->addWidget(bar.Bar);
    layout->addWidget(lvCustomers, 1);
}

QAction* TCustomersPage::Action(const QString& Name) const
{
    // Searches the page's children, so it finds an action only if the page or one of its
    // descendants is its parent; otherwise the result is null.
    return findChild<QAction*>(Name);
}

void TCustomersPage::ApplyLanguage()
{
    SetContactsCommandTexts(this, kCommands);
    pmnuCustomersOpenFile->setTitle(Lang("Main|pmnuCustomersOpenFile", "&Datei öffnen"));
    const TContactsText hints[] = {
        {"tbCustomersPagePrev", "Main|tbCustomersPagePrev", "Vorherige Seite"},
        {"tbCustomersPageNext", "Main|tbCustomersPageNext", "Nächste Seite"},
        {"tbCustomersOpenFile", "Main|tbCustomersOpenFile", "Angeschlossene Datei öffnen"},
    };
    SetContactsToolTips(tbCustomers, hints);
    m_lblLicFilter->setText(Lang("Main|lblCustomersLicFilter", "Lizenzen:"));
    m_lblSearchField->setText(Lang("Main|lblCustomersSearchField", "Suchen in:"));
    m_lblSearchText->setText(Lang("Main|lblCustomersSearchText", "Suchbegriff:"));
    btnCustomersSearch->setText(Lang("Main|btnCustomersSearch", "Suchen"));
    SetContactsColumnTexts(lvCustomers, kColumnTexts);
    UpdateCustomersSortMarks();
}

void TCustomersPage::LoadSearchBar()
{
    const QSignalBlocker block(cmbCustomersSearchText);
    cmbCustomersSearchText->clear();
    cmbCustomersSearchText->addItems(Settings.Customers.LastSearchList);
    // Comes after addItems because filling an empty combo selects its first entry, which would
    // replace the remembered text.
    cmbCustomersSearchText->setCurrentText(Settings.Customers.LastSearchText);
}

// ---------------------------------------------------------------------------

void TCustomersPage::LoadCustomersList(qint64 SelectId, const TCustomersFilter& Filter, int Page, bool Recount)
{
    TWaitCursor wait;
    // Remembered before the query, so paging, sorting and reloading repeat this filter even if the
    // load fails. Callers often pass m_LastSearch itself; assigning it to itself changes nothing.
    m_LastSearch = Filter;
    // The text form lets RestoreLastSearch bring the same filter back later.
    Settings.Customers.LastSearch = CustomersFilterText(Filter);
    // Must be read before clear(), which takes the current row away.
    const int remembered = ContactsListRowToKeep(lvCustomers);
    m_Loading = true;
    lvCustomers->clear();
    ApplyContactsGridLines(lvCustomers);
    UpdateCustomersSortMarks();

    TCustomersListRequest request;
    request.Filter = Filter;
    request.LicenseFilter = LicenseFilterOf(Settings.Customers.LicenseFilter);
    request.Today = TodayDayNumber();
    request.SortOrder = Settings.Customers.SortOrder;
    request.UsePageView = Settings.Customers.UsePageView;
    request.ItemsPerPage = Settings.Customers.ItemsPerPage;
    request.Page = Page;
    // The count from the previous load goes along for calls without a recount: paging keeps the
    // filter, so the count still belongs to it.
    request.PageCount = m_PageCount;
    request.Recount = Recount;
    TCustomersListResult result;
    if (MainDatabase)
        result = QueryCustomersList(*MainDatabase, request);
    else
        result.Ok = false;

    // After a failed query, or without a database, the page, the page count and the page combo
    // keep their previous state.
    if (result.Ok)
        TakeContactsListPages(Settings.Customers.UsePageView, result.Page, result.PageCount, m_Page, m_PageCount,
                              cbCustomersPageSelect);

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(result.Rows.size()));
    int select = -1;
    for (const TCustomerRow& row : result.Rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(ctRegName, row.RegName);
        // -1 stands for a customer without a licence, who gets no icon; the number itself is
        // stored below in either case.
        if (row.LicenseImage >= 0)
            item->setIcon(ctRegName, MainImage(row.LicenseImage));
        // SelectedIds and the open-file menu read the customer id from this column and role, so it
        // cannot move without changing them too.
        item->setData(ctRegName, Qt::UserRole, row.Id);
        item->setData(ctRegName, Qt::UserRole + 1, row.LicenseImage);
        item->setText(ctFirm, row.Firm);
        item->setText(ctDept, row.Dept);
        item->setText(ctName, row.Name);
        item->setIcon(ctName, MainImage(CustomerGenderImage(row.Gender)));
        item->setData(ctName, Qt::UserRole + 1, CustomerGenderImage(row.Gender));
        item->setText(ctFirstName, row.FirstName);
        item->setText(ctEMail, CustomerEMailText(row.EMail));
        item->setText(ctId, QString::number(row.Id));
        item->setTextAlignment(ctId, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ctFiles, row.FilesText);
        // Taken before the append, so the size is the row's own index: a match on the third row
        // gives 2. If the customer is not on this page, select stays -1.
        if (SelectId >= 0 && row.Id == SelectId)
            select = int(items.size());
        items.append(item);
    }
    ShowContactsListRows(lvCustomers, items, select, remembered);
    // Cleared only after the rows are in place. The two calls below make up for the selection
    // signals dropped meanwhile.
    m_Loading = false;
    UpdateCustomersActions();
    emit StatusBarUpdateRequested();
}

// Fills m_LastSearch from the stored text without loading any rows. If the text cannot be parsed,
// the parser leaves the unfiltered list there and the user gets a hint; the stored text stays as
// it is until the next load overwrites it.
bool TCustomersPage::RestoreLastSearch()
{
    const bool ok = ParseCustomersLastSearch(Settings.Customers.LastSearch, m_LastSearch);
    if (!ok)
        emit Hint(Lang("Main|MsgCustomersSearchUnreadable",
                       "Die gespeicherte Kundensuche konnte nicht gelesen werden; alle Kunden werden angezeigt."));
    return ok;
}

// Starts from the stored text, not from m_LastSearch, so a filter changed in the settings takes
// effect. An unreadable one is reported and then loads with the unfiltered search.
void TCustomersPage::ReloadLastSearch()
{
    RestoreLastSearch();
    LoadCustomersList(-1, m_LastSearch, -1, true);
}

void TCustomersPage::UpdateCustomersSortMarks()
{
    UpdateListSortMarks(lvCustomers, Settings.Customers.SortOrder, CustomersSortKeysByTag());
}

QList<QTreeWidgetItem*> TCustomersPage::SelectedItems() const
{
    return SelectedListItems(lvCustomers);
}

QList<qint64> TCustomersPage::SelectedIds() const
{
    return SelectedListIds(lvCustomers, ctRegName);
}

// Depends on the selection and on m_Page and m_PageCount, so it has to run after each change of
// either.
void TCustomersPage::UpdateCustomersActions()
{
    const QList<QTreeWidgetItem*> selected = SelectedItems();
    const bool one = selected.size() == 1;
    EnableContactsListCommands(this, QStringLiteral("pmnuCustomers"), lvCustomers, selected, ctEMail);
    UpdateListPageControls(tbCustomers->findChild<QToolButton*>(QStringLiteral("tbCustomersPagePrev")),
                           tbCustomers->findChild<QToolButton*>(QStringLiteral("tbCustomersPageNext")),
                           cbCustomersPageSelect, Settings.Customers.UsePageView, m_Page, m_PageCount);
    // Needs exactly one selected row with a text in the files column. With two rows selected the
    // menu is given -1 as the owner id, even if both have files.
    const bool openFile = one && !selected.first()->text(ctFiles).isEmpty();
    FillContactsOpenFileMenu(pmnuCustomersOpenFile, openFile, kFilesOwnerCustomer,
                             openFile ? selected.first()->data(ctRegName, Qt::UserRole).toLongLong() : -1);
}

// ---------------------------------------------------------------------------

void TCustomersPage::btnCustomersSearchClick()
{
    // A combo without a choice has index -1 and counts as 0, all licences. The index is used as
    // the TLicenseFilter value: 2, for instance, lists customers without a licence. It is stored
    // first because LoadCustomersList reads it from the settings.
    Settings.Customers.LicenseFilter = cmbCustomersLicFilter->currentIndex() < 0 ? 0 : cmbCustomersLicFilter->currentIndex();
    Settings.Customers.LastSearchField = cmbCustomersSearchField->currentIndex();
    const QString text = cmbCustomersSearchText->currentText();
    Settings.Customers.LastSearchText = text;
    // The text was copied above, so whatever the history does to the combo cannot change the
    // search that follows.
    RememberContactsSearchText(cmbCustomersSearchText, Settings.Customers.LastSearchList);
    LoadCustomersList(-1, CustomersSearchFilter(text, CustomersFieldSetOfText(cmbCustomersSearchField->currentText())), -1,
                      true);
}

// Runs the modal dialog and returns whether it was accepted. Record is replaced only then; after
// Cancel it keeps the values it came with. Nothing is written to the customers table here, the
// caller does that.
bool TCustomersPage::RunCustomerDialog(TCustomerRecord& Record, bool EditMode)
{
    // The id -1 tells the dialog that the customer does not exist yet.
    TfrmCustomerEdit dialog(EditMode ? Record.Id : -1, window());
    // Set before the number is filled in, because the plug-in button can be clicked below and may
    // need the open dialog. The pointer refers to a local object, so it is reset before returning.
    m_Dialog = &dialog;
    dialog.setWindowTitle(EditMode ? Lang("Cust|frmTitleEdit", "Kunde bearbeiten") : Lang("Cust|frmTitleAdd", "Kunde erstellen"));
    if (EditMode)
        dialog.LoadRecord(Record);
    else
        switch (AutoNumberMode(TValueField::CustNo, Settings.Customers.LastCustNoPlgIdx)) {
        case TAutoNumber::Program:
            // With a sequence of 45 and a highest id of 41 the field starts as "C-46". Without a
            // database it stays empty.
            if (MainDatabase)
                dialog.txtCustNo->setText(NextRecordNumber(*MainDatabase, QStringLiteral("customers"), QStringLiteral("C-")));
            break;
        case TAutoNumber::Plugin: dialog.CustNoValue->ButtonClick(); break;
        case TAutoNumber::None: break;   // the user clicks the button
        }
    dialog.ShowFirstPage(!EditMode);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        Record = dialog.Record();
    m_Dialog = nullptr;
    return ok;
}

void TCustomersPage::AddCustomer()
{
    // Stays -1 unless the insert succeeds, which is how the code below recognises a failure.
    m_CurrentCustomerId = -1;
    TCustomerRecord record;
    if (!RunCustomerDialog(record, false))
        return;
    {
        // The block ends the wait cursor before EditCustomer can open another dialog.
        TWaitCursor wait;
        if (MainDatabase)
            m_CurrentCustomerId = InsertCustomer(*MainDatabase, record);
        if (m_CurrentCustomerId < 0)
            ShowContactsWriteError(window());
        // Narrows the list to the new customer, whom the previous search might not match. This
        // filter also becomes the last search, so later paging and sorting keep to it.
        LoadCustomersList(m_CurrentCustomerId, CustomersOneCustomerFilter(m_CurrentCustomerId), -1, true);
    }
    const QList<qint64> ids = SelectedIds();
    // EditCustomer takes its customer from the selection and not from an id, so it may run only
    // when the new row is the single selected one. Otherwise it could open another customer or
    // none.
    if (Settings.Customers.NewAddLics && m_CurrentCustomerId >= 0 && ids.size() == 1 && ids.first() == m_CurrentCustomerId)
        EditCustomer();
}

void TCustomersPage::EditCustomer()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.size() != 1 || !MainDatabase)
        return;
    TCustomerRecord record;
    // Reads the record afresh, because a row holds only part of the customer's columns.
    if (!ReadCustomer(*MainDatabase, ids.first(), record))
        return;
    // Kept aside before the dialog runs, since accepting it overwrites the whole record.
    m_CurrentCustomerId = record.Id;
    const bool ok = RunCustomerDialog(record, true);
    // Created after the dialog has closed, so the user does not work under a wait cursor.
    TWaitCursor wait;
    if (ok && !UpdateCustomer(*MainDatabase, record))
        ShowContactsWriteError(window());
    // Licences written inside the dialog change the icon even on Cancel.
    LoadCustomersList(m_CurrentCustomerId, m_LastSearch, -1, true);
}

void TCustomersPage::DeleteCustomers()
{
    // Fixed before the question is asked, so exactly the rows selected at that moment are deleted.
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    if (!ConfirmContactsDelete(window(), ids.size(),
                               Lang("Main|MsgCustomersDelText", "Soll der ausgewählte Eintrag gelöscht werden?"),
                               Lang("Main|MsgCustomersDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
                               Lang("Main|MsgCustomersDelTitle", "Eintrag löschen"),
                               Lang("Main|MsgCustomersDelMultiTitle", "Einträge löschen")))
        return;
    {
        TWaitCursor wait;
        // The leading :: is required: inside the class the plain name means this method, which
        // takes no arguments.
        if (!::DeleteCustomers(*MainDatabase, ids, AttachmentsFolder()))
            ShowContactsWriteError(window());
    }
    // Also runs after a failed delete, so the list shows what the database holds. The recount is
    // needed because fewer customers can mean fewer pages.
    LoadCustomersList(-1, m_LastSearch, -1, true);
}

void TCustomersPage::SendMail()
{
    MailToSelectedRow(window(), SelectedItems(), ctEMail);
}

void TCustomersPage::Search()
{
    ListSearch(window(), lvCustomers);
}

void TCustomersPage::SearchNext()
{
    ListSearchNext(window(), lvCustomers);
}

void TCustomersPage::PagePrev()
{
    // A result of 0 means there is no page to go to, and nothing is loaded. Filter and number of
    // customers are taken as unchanged, so the count is not repeated.
    if (const int page = ListPrevPage(Settings.Customers.UsePageView, m_Page))
        LoadCustomersList(-1, m_LastSearch, page, false);
}

void TCustomersPage::PageNext()
{
    if (const int page = ListNextPage(Settings.Customers.UsePageView, m_Page, m_PageCount))
        LoadCustomersList(-1, m_LastSearch, page, false);
}

void TCustomersPage::PageSelectChange()
{
    // The current page goes in too, because activated also fires when the entry already shown is
    // picked again.
    if (const int page = ListChosenPage(Settings.Customers.UsePageView, cbCustomersPageSelect, m_Page))
        LoadCustomersList(-1, m_LastSearch, page, false);
}

void TCustomersPage::ColumnClick(int Column, bool Shift)
{
    // The helper is given the sort order setting itself, and the load reads the order from there.
    // When it returns false the list stays as it is; otherwise the same filter is loaded in the
    // new order.
    if (ListColumnClick(lvCustomers, Column, Shift, Settings.Customers.SortOrder, CustomersSortKeysByTag()))
        LoadCustomersList(-1, m_LastSearch, -1, true);
}

void TCustomersPage::RemoveHistoryEntry()
{
    // Takes both the combo and the stored list, so that a removed entry does not return with the
    // next LoadSearchBar.
    RemoveComboHistoryEntry(cmbCustomersSearchText, Settings.Customers.LastSearchList);
}

bool TCustomersPage::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event type is tested before the casts, which are valid only for a key event. Return and
    // the keypad's Enter are separate keys in Qt.
    const bool enter = Watched == lvCustomers && Event->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Enter);
    if (enter || IsListDoubleClick(lvCustomers, Watched, Event)) {
        Guarded([this] {
            // Anything but a single selected row means a new customer, so Enter with no row or
            // with three rows selected opens the empty dialog.
            if (SelectedItems().size() == 1)
                EditCustomer();
            else
                AddCustomer();
        });
        // Consumes the event, so the list does not handle the same key or double click a second
        // time.
        return true;
    }
    // For the search combo there are two outcomes: removing the history entry or starting the
    // search. Keys that the helper does not take go on to the base class.
    if (HandleSearchComboKey(cmbCustomersSearchText, Watched, Event, [this] { Guarded([this] { RemoveHistoryEntry(); }); },
                             [this] { Guarded([this] { btnCustomersSearchClick(); }); }))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

// Menu, button, key and header handlers pass through here, so the shared runner receives the
// window and the loading flag for each of them. A new handler connected directly would bypass it.
void TCustomersPage::Guarded(const std::function<void()>& Handler)
{
    RunContactsListGuarded(window(), m_Loading, Handler);
}
