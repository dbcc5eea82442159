/*
 * Creates the persons page and the pane of persons involved, links them to each other and passes
 * the main window's events on to them. FormCreate has to run first; until then the other handlers
 * find null pointers and do nothing. Both widgets are held by QPointer, which turns null when Qt
 * deletes them with a parent. ShowOnlyPerson and NavigationChanged work together through the
 * window's SkipPersonsSearch flag.
 */
#include "contacts/contactsmodule.h"

#include "contacts/personspage.h"
#include "contacts/persrolepane.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/formMain.h"
#include "mainwindow/navtree.h"
#include "mainwindow/pagesmodule.h"
#include "mainwindow/productpage.h"

#include <QLayout>
#include <QToolBar>
#include <QTreeWidget>

TContactsModule::TContactsModule() = default;

// The pane is created without a parent, so it is deleted here; if it is already gone the pointer
// is null and the delete does nothing. The page belongs to its panel.
TContactsModule::~TContactsModule()
{
    delete m_Roles.data();
}

TPersonsPage* TContactsModule::Persons() const
{
    return m_Persons.data();
}

TPersRolePane* TContactsModule::Roles() const
{
    return m_Roles.data();
}

void TContactsModule::FormCreate(TfrmMain& Main)
{
    auto* page = new TPersonsPage(Main.pnlPersons);
    m_Persons = page;
    Main.pnlPersons->layout()->addWidget(page);
    page->LoadSearchBar();
    TfrmMain* W = &Main;
    QObject::connect(page, &TPersonsPage::StatusBarUpdateRequested, W, [W] { W->UpdateStatusBar(); });

    auto* roles = new TPersRolePane;
    m_Roles = roles;
    roles->SetOwnerForm(&Main);
    // The pane gets the id of whichever person is current once AddPerson has returned.
    roles->SetAddPerson([page] {
        page->AddPerson();
        return page->CurrentPersonId();
    });
    roles->SetSelectPerson([this, W](qint64 PersonId) { ShowOnlyPerson(*W, PersonId); });
    // The pane's tool bar and list go to the product page, which must therefore exist before this
    // runs.
    for (const auto& M : Main.Modules())
        if (auto* pages = dynamic_cast<TPagesModule*>(M.get()); pages && pages->Product())
            pages->Product()->SetPersRoleList(roles->ToolBar(), roles->List());
    QObject::connect(roles, &TPersRolePane::ListLoaded, W, [W] { W->UpdateStatusBar(); });
    // A deleted person leaves the projects' lists.
    QObject::connect(page, &TPersonsPage::PersonsChanged, roles, [roles] { roles->LoadPersRoleList(-1); });
}

void TContactsModule::ApplyLanguage(TfrmMain&)
{
    if (m_Persons)
        m_Persons->ApplyLanguage();
    if (m_Roles)
        m_Roles->ApplyLanguage();
}

// Only the links to the window are cut, so a late signal can't update the status bar of a window
// being taken down. The widgets and the link between them stay.
void TContactsModule::FormDestroy(TfrmMain& Main)
{
    if (m_Persons)
        QObject::disconnect(m_Persons.data(), nullptr, &Main, nullptr);
    if (m_Roles)
        QObject::disconnect(m_Roles.data(), nullptr, &Main, nullptr);
}

void TContactsModule::BuildNavRoot(TfrmMain&, QTreeWidgetItem*)
{
    if (m_Persons)
        m_Persons->FillPersonsRoleFilter();
}

// The role filter is refilled even when the search is skipped.
void TContactsModule::NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node)
{
    if (!m_Persons || !Node || Node != Main.RootPersons)
        return;
    m_Persons->FillPersonsRoleFilter();
    if (!Main.SkipPersonsSearch)
        m_Persons->btnPersonsSearchClick();
}

bool TContactsModule::NavNew(TfrmMain&, QTreeWidgetItem*)
{
    if (m_Persons)
        m_Persons->AddPerson();
    // The person is a row of the list, not a node of the tree.
    return false;
}

void TContactsModule::LoadProjectViews(TfrmMain&)
{
    if (!m_Roles)
        return;
    // The project is set before the load, so that the list is read for the new one.
    m_Roles->SetProject(CurrentProject.Id);
    m_Roles->LoadPersRoleList(-1);
}

void TContactsModule::ProjectCleared(TfrmMain&)
{
    if (!m_Roles)
        return;
    m_Roles->SetProject(-1);
    m_Roles->LoadPersRoleList(-1);
}

void TContactsModule::RefreshViews(TfrmMain&)
{
    if (m_Persons)
        m_Persons->LoadPersonsList(-1, TPersonsFilter(), -1, true);
}

// Selecting the root makes the tree call NavigationChanged while the flag is set, so the page is
// shown without its usual search. The flag is lowered before the one-person load; left set, it
// would stop the search on later visits to the root.
void TContactsModule::ShowOnlyPerson(TfrmMain& Main, qint64 PersonId)
{
    if (!m_Persons || !Main.RootPersons)
        return;
    m_Persons->lvPersons->clear();
    Main.SkipPersonsSearch = true;
    Main.tvNav->setCurrentItem(Main.RootPersons);
    Main.SkipPersonsSearch = false;
    m_Persons->LoadPersonsList(PersonId, PersonsOnePersonFilter(PersonId), -1, true);
    // The control that started the jump is on the hidden project page: the
    // keyboard goes to the person shown, so its keys work at once.
    m_Persons->lvPersons->setFocus(Qt::OtherFocusReason);
}
