#pragma once
// Customers and licences in the main window: the module owns the customers
// branch of the navigation tree and builds the customers page
// (TCustomersPage) into pnlCustomers. Selecting the customers root runs its
// search, the tree's New adds a customer, RefreshAllViews searches again.
// The open customer and licence dialogs and their ids are reachable here
// for the value buttons and the plug-in host; without an open dialog the
// texts are "" and the ids -1.

#include "mainwindow/mainmodule.h"

#include <QPointer>
#include <QString>

class TCustomersPage;
class TfrmCustomerEdit;
class TfrmLicenseEdit;

class TCustomersModule : public TMainModule {
public:
    TNavBranch OwnedBranch() const override { return TNavBranch::Customers; }
    void FormCreate(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node) override;
    bool NavNew(TfrmMain& Main, QTreeWidgetItem* Node) override;
    void RefreshViews(TfrmMain& Main) override;

    TCustomersPage* Customers() const;

    TfrmCustomerEdit* CustomerEditForm() const;
    TfrmLicenseEdit* LicenseEditForm() const;
    qint64 CurrentCustomerId() const;
    qint64 CurrentLicenseId() const;
    // The text of a named edit, memo or combo of the open dialog; "" when
    // it is closed or has no such control.
    QString CustomerFieldText(const QString& ControlName) const;
    QString LicenseFieldText(const QString& ControlName) const;

private:
    QPointer<TCustomersPage> m_Page;
};
