#pragma once
// The customers page of the main window (pnlCustomers): the tool bar, the
// search bar (licence filter, search field, search text with its history,
// "Suchen"), the list lvCustomers and its popup menu, with the commands
// new, edit, delete, open attached file, search, search next, send mail and
// the page controls. The list is loaded by LoadCustomersList from a
// structured filter (contacts/customers.h); sorting, sort marks, pages and
// in-list search use the shared list mechanism. The customer dialog that
// is open (and its licence dialog) stay reachable through
// OpenCustomerDialog() for the value buttons and the plug-in host.

#include "contacts/customers.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmCustomerEdit;

class TCustomersPage : public QWidget {
    Q_OBJECT
public:
    explicit TCustomersPage(QWidget* Parent = nullptr);

    // Puts the stored search bar values in place (history and text; the
    // window's language method fills and selects both combos).
    void LoadSearchBar();
    void ApplyLanguage();

    // The list loader. Page below 1 means 1. The filter's text form is kept
    // in Settings.Customers.LastSearch.
    void LoadCustomersList(qint64 SelectId, const TCustomersFilter& Filter, int Page, bool Recount);
    // Reloads with Settings.Customers.LastSearch read through its strict
    // grammar; a text it cannot read gives the unfiltered list and a hint
    // in the status bar.
    void ReloadLastSearch();
    // Takes Settings.Customers.LastSearch as the filter of later reloads
    // (sorting, paging) without loading; false (and the unfiltered list's
    // filter, and a hint) when the text cannot be read.
    bool RestoreLastSearch();
    const TCustomersFilter& LastSearch() const { return m_LastSearch; }
    int CustomersPage() const { return m_Page; }
    int CustomersPageCount() const { return m_PageCount; }
    qint64 CurrentCustomerId() const { return m_CurrentCustomerId; }
    // The open customer dialog, or null.
    TfrmCustomerEdit* OpenCustomerDialog() const { return m_Dialog.data(); }

    void btnCustomersSearchClick();
    void AddCustomer();
    void EditCustomer();
    void DeleteCustomers();
    void SendMail();
    void Search();
    void SearchNext();
    void PagePrev();
    void PageNext();
    void PageSelectChange();
    void ColumnClick(int Column, bool Shift);
    void UpdateCustomersActions();
    void UpdateCustomersSortMarks();

    QList<qint64> SelectedIds() const;
    QAction* Action(const QString& Name) const;

    QToolBar* tbCustomers = nullptr;
    QComboBox* cmbCustomersLicFilter = nullptr;
    QComboBox* cmbCustomersSearchField = nullptr;
    QComboBox* cmbCustomersSearchText = nullptr;
    QPushButton* btnCustomersSearch = nullptr;
    QComboBox* cbCustomersPageSelect = nullptr;
    QTreeWidget* lvCustomers = nullptr;
    QMenu* pmnuCustomers = nullptr;
    QMenu* pmnuCustomersOpenFile = nullptr;

signals:
    void StatusBarUpdateRequested();
    // A hint for the status bar (a stored search that could not be read).
    void Hint(const QString& Text);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildWidgets();
    void Guarded(const std::function<void()>& Handler);
    QList<QTreeWidgetItem*> SelectedItems() const;
    void RemoveHistoryEntry();
    // Runs the dialog for a new (Id -1) or stored customer; true on OK.
    bool RunCustomerDialog(TCustomerRecord& Record, bool EditMode);

    TCustomersFilter m_LastSearch;
    int m_Page = 1;
    int m_PageCount = -1;
    qint64 m_CurrentCustomerId = -1;
    bool m_Loading = false;
    QPointer<TfrmCustomerEdit> m_Dialog;
    QLabel* m_lblLicFilter = nullptr;
    QLabel* m_lblSearchField = nullptr;
    QLabel* m_lblSearchText = nullptr;
};

// The search field set of the search-field combo's text (compared with the
// language texts; no match: customer data only).
TCustomersFieldSet CustomersFieldSetOfText(const QString& ComboText);
