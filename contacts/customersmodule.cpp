/*
 * Connects the customers page to the main window's module calls and gives callers access to
 * whichever customer or licence dialog is open. The page is held in a guarded pointer, so calls
 * that arrive before FormCreate or after the page is gone do nothing or return empty values. The
 * dialog getters form a chain from page to customer dialog to licence dialog, and a missing link
 * ends in null, -1 or "".
 */
#include "contacts/customersmodule.h"

#include "contacts/customerspage.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/formLicenseEdit.h"
#include "contacts/contactsui.h"
#include "mainwindow/formMain.h"

#include <QLayout>

namespace {
QString NamedText(const QWidget* Form, const QString& Name)
{
    // Without a name findChild would match any child widget, so an empty name is turned away
    // first.
    QWidget* control = Form && !Name.isEmpty() ? Form->findChild<QWidget*>(Name) : nullptr;
    return control ? ContactsControlText(control) : QString();
}
} // namespace

void TCustomersModule::FormCreate(TfrmMain& Main)
{
    auto* page = new TCustomersPage(Main.pnlCustomers);
    m_Page = page;
    Main.pnlCustomers->layout()->addWidget(page);
    page->LoadSearchBar();
    TfrmMain* W = &Main;
    QObject::connect(page, &TCustomersPage::StatusBarUpdateRequested, W, [W] { W->UpdateStatusBar(); });
    QObject::connect(page, &TCustomersPage::Hint, W, [W](const QString& Text) { W->SetStatusText(1, Text); });
    // Runs after the connects because an unreadable stored search emits Hint at once. It only sets
    // the page's filter; no rows are loaded here.
    page->RestoreLastSearch();
}

void TCustomersModule::ApplyLanguage(TfrmMain&)
{
    if (m_Page)
        m_Page->ApplyLanguage();
}

void TCustomersModule::FormDestroy(TfrmMain& Main)
{
    if (m_Page)
        QObject::disconnect(m_Page.data(), nullptr, &Main, nullptr);
}

void TCustomersModule::NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node)
{
    if (m_Page && Node && Node == Main.RootCustomers)
        m_Page->btnCustomersSearchClick();
}

bool TCustomersModule::NavNew(TfrmMain&, QTreeWidgetItem*)
{
    if (m_Page)
        m_Page->AddCustomer();
    // The customer is a row of the list, not a node of the tree.
    return false;
}

void TCustomersModule::RefreshViews(TfrmMain&)
{
    if (m_Page)
        m_Page->btnCustomersSearchClick();
}

TCustomersPage* TCustomersModule::Customers() const
{
    return m_Page.data();
}

TfrmCustomerEdit* TCustomersModule::CustomerEditForm() const
{
    return m_Page ? m_Page->OpenCustomerDialog() : nullptr;
}

TfrmLicenseEdit* TCustomersModule::LicenseEditForm() const
{
    TfrmCustomerEdit* c = CustomerEditForm();
    return c ? c->OpenLicenseDialog() : nullptr;
}

qint64 TCustomersModule::CurrentCustomerId() const
{
    TfrmCustomerEdit* c = CustomerEditForm();
    return c ? c->CustomerId() : -1;
}

qint64 TCustomersModule::CurrentLicenseId() const
{
    TfrmCustomerEdit* c = CustomerEditForm();
    // With only the customer dialog open the result is -1, even if that dialog holds a licence id.
    return c && c->OpenLicenseDialog() ? c->CurrentLicenseId() : -1;
}

QString TCustomersModule::CustomerFieldText(const QString& ControlName) const
{
    return NamedText(CustomerEditForm(), ControlName);
}

QString TCustomersModule::LicenseFieldText(const QString& ControlName) const
{
    return NamedText(LicenseEditForm(), ControlName);
}
