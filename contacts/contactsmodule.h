#pragma once
// The address book in the main window: the module owns the persons branch
// of the navigation tree and builds
//  - the persons page (TPersonsPage) into pnlPersons; selecting the persons
//    root refills its role filter and runs its search (unless the window's
//    SkipPersonsSearch is set), the tree's New adds a person;
//  - the list of persons involved (TPersRolePane) on the project page,
//    loaded with every project and on RefreshAllViews; its jump to a person
//    selects the persons root without the search and shows only that
//    person.
// The column layouts of lvPersons and lvPersRole are restored and stored
// by the window, which finds them by name.

#include "mainwindow/mainmodule.h"

#include <QPointer>

class TPersonsPage;
class TPersRolePane;

class TContactsModule : public TMainModule {
public:
    TContactsModule();
    ~TContactsModule() override;

    TNavBranch OwnedBranch() const override { return TNavBranch::Persons; }
    void FormCreate(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void BuildNavRoot(TfrmMain& Main, QTreeWidgetItem* Root) override;
    void NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node) override;
    bool NavNew(TfrmMain& Main, QTreeWidgetItem* Node) override;
    void LoadProjectViews(TfrmMain& Main) override;
    void ProjectCleared(TfrmMain& Main) override;
    void RefreshViews(TfrmMain& Main) override;

    TPersonsPage* Persons() const;
    TPersRolePane* Roles() const;

    // The jump from a role to its person.
    void ShowOnlyPerson(TfrmMain& Main, qint64 PersonId);

private:
    QPointer<TPersonsPage> m_Persons;
    QPointer<TPersRolePane> m_Roles;
};
