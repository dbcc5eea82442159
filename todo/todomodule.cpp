#include "todo/todomodule.h"

#include "core/settings.h"
#include "core/startup.h"
#include "mainwindow/formMain.h"
#include "mainwindow/mainimages.h"
#include "todo/formToDoFilter.h"
#include "todo/todopage.h"
#include "todo/todopageactions.h"

#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

} // namespace

TToDoModule::TToDoModule() = default;

TToDoModule::~TToDoModule() = default;

TToDoPage* TToDoModule::Page() const
{
    return m_Page.data();
}

void TToDoModule::FormCreate(TfrmMain& Main)
{
    auto* Page = new TToDoPage(Main.tabToDo);
    m_Page = Page;
    Main.tabToDo->layout()->addWidget(Page);

    // The window builds the items of these two menus (and their captions in
    // every language); the page shows them in its popup menu and on its
    // state and priority buttons.
    Page->SetStateMenus(Main.pmnuToDoState, Main.pmnuToDoPriority);
    Page->SetImageProvider([](int Index) { return MainImage(Index); });
    Page->SetSortMarkers(SortMarkerAsc, SortMarkerDesc);
    Page->SetProject(CurrentProject.Id);
    // The commands of the list: new, edit, delete, state, priority,
    // progress, versions, copy and move, search and the view filters.
    m_Actions = new TToDoPageActions(*Page, Page);
    m_Actions->SetFilterDialog([](QWidget* Parent, QString& Result) {
        return RunToDoFilterDialog(Parent, false, Result);
    });

    TfrmMain* Window = &Main;
    QObject::connect(Page, &TToDoPage::OpenCountTextChanged, Window,
                     [Window](const QString& Text) { Window->SetStatusText(1, Text); });
    QObject::connect(Page, &TToDoPage::StatusBarUpdateRequested, Window, [Window] { Window->UpdateStatusBar(); });
    QObject::connect(Page, &TToDoPage::ListLoaded, Window, [Window] { Window->RefreshListLayout(); });
    // A height the user chose is kept even when the page is not shown at
    // closing time.
    QObject::connect(Page, &TToDoPage::InfoHeightChanged, Window,
                     [](int Height) { Settings.Layout.InfoHeight = Height; });
}

void TToDoModule::FormShow(TfrmMain& Main)
{
    if (!m_Page)
        return;
    m_Page->SetInfoHeight(Settings.Layout.InfoHeight);
    // The window has built the items of its state and priority menus anew
    // (and switched them off) after the modules' creation: enable them for
    // the page's commands.
    if (m_Actions)
        m_Actions->ConnectStateMenus();

    // Every module has built its pages by now: when the product page has
    // its version field, the filter macro follows what it shows, edits
    // included.
    if (!m_VersionFieldConnected) {
        if (auto* Field = Main.findChild<QLineEdit*>(QStringLiteral("txtProdVersion"))) {
            QObject::connect(Field, &QLineEdit::textChanged, m_Page.data(), &TToDoPage::SetProductVersion);
            m_VersionFieldConnected = true;
        }
    }
}

void TToDoModule::ApplyLanguage(TfrmMain&)
{
    if (!m_Page)
        return;
    // The window has set the markers of the chosen language just before.
    m_Page->SetSortMarkers(SortMarkerAsc, SortMarkerDesc);
    m_Page->ApplyLanguage();
}

void TToDoModule::FormClose(TfrmMain&)
{
    if (!m_Page)
        return;
    // Only a memo that is laid out has a real height; otherwise the stored
    // (or last chosen) height stays.
    if (m_Page->InfoMemo()->isVisible())
        Settings.Layout.InfoHeight = m_Page->InfoHeight();
}

void TToDoModule::FormDestroy(TfrmMain& Main)
{
    // The databases are closed and the window's parts go next: whatever the
    // page still reports while it is taken down must not reach them.
    if (m_Page)
        QObject::disconnect(m_Page.data(), nullptr, &Main, nullptr);
}

void TToDoModule::ClearCurrent(TfrmMain&)
{
    // The window forgets its project before it shows the next node; the
    // page must not act on the old one meanwhile. The rows stay until the
    // next load, which keeps the selected position.
    if (m_Page)
        m_Page->SetProject(-1);
}

void TToDoModule::LoadProjectViews(TfrmMain& Main)
{
    if (!m_Page)
        return;
    TToDoPage* Page = m_Page.data();
    Page->RunGuarded([Page, &Main] {
        Page->SetProject(CurrentProject.Id);
        Page->SetProductVersion(Main.CurrentProductVersion());
        Page->LoadToDoList(-1, 1, true);
    });
}

void TToDoModule::ProjectCleared(TfrmMain&)
{
    if (!m_Page)
        return;
    TToDoPage* Page = m_Page.data();
    Page->RunGuarded([Page] {
        Page->SetProject(-1);
        Page->SetProductVersion(QString());
        Page->LoadToDoList(-1, 1, true);
    });
}
