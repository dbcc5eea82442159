#include "mainwindow/changelogmodule.h"

#include "mainwindow/changelogpage.h"
#include "mainwindow/formMain.h"
#include "mainwindow/projects.h"
#include "mainwindow/versionspage.h"

#include <QLayout>
#include <QLineEdit>
#include <QObject>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The project folder as the project page shows it; the folder of the
// loaded row while the window has no such field.
QString CurrentProjectFolder(TfrmMain& Main)
{
    if (auto* Field = Main.findChild<QLineEdit*>(QStringLiteral("txtPrjPath")))
        return Field->text();
    return Main.ProjectRow().PrjPath;
}

// Runs a plug-in event; true when a plug-in reported a change.
template <class F, class... A>
bool PluginsChanged(const F& Event, A... Args)
{
    return Event && Event(Args...) > 0;
}

} // namespace

TChangelogModule::TChangelogModule() = default;

TChangelogModule::~TChangelogModule() = default;

TVersionsPage* TChangelogModule::Versions() const
{
    return m_Versions.data();
}

TChangelogPage* TChangelogModule::Changelog() const
{
    return m_Changelog.data();
}

void TChangelogModule::FormCreate(TfrmMain& Main)
{
    m_Context = std::make_unique<QObject>();
    QObject* Context = m_Context.get();
    TfrmMain* Window = &Main;

    auto* Versions = new TVersionsPage(Main.tabVersions);
    m_Versions = Versions;
    Main.tabVersions->layout()->addWidget(Versions);
    QObject::connect(Versions, &TVersionsPage::SelectionChanged, Context, [Window] { Window->UpdateStatusBar(); });

    auto* Changelog = new TChangelogPage(Main.tabChangelog);
    m_Changelog = Changelog;
    Main.tabChangelog->layout()->addWidget(Changelog);
    // The settings folder is known by now: the formats are listed and the
    // first one is chosen; the text sheet comes first.
    Changelog->FillChangelogFormats();
    if (auto* Sheets = Changelog->findChild<QTabWidget*>(QStringLiteral("pcChangelog")))
        Sheets->setCurrentIndex(0);
    Changelog->SetProjectFolderFunction([Window] { return CurrentProjectFolder(*Window); });
    QObject::connect(Changelog, &TChangelogPage::ChangelogCreated, Context,
                     [this, Window](int Trigger) { ChangelogCreated(*Window, Trigger); });
    QObject::connect(Changelog, &TChangelogPage::FormatsEdited, Context, [this, Window] { pcProjectChange(*Window); });

    QObject::connect(Main.pcProject, &QTabWidget::currentChanged, Context,
                     [this, Window] { pcProjectChange(*Window); });

    ConnectProductPage(Main);
}

void TChangelogModule::FormShow(TfrmMain& Main)
{
    // Every module has built its pages by now.
    ConnectProductPage(Main);
}

void TChangelogModule::ConnectProductPage(TfrmMain& Main)
{
    if (m_ProductPageConnected || !m_Context)
        return;
    auto* Button = Main.findChild<QToolButton*>(QStringLiteral("btnVerToVerList"));
    if (!Button)
        return;
    TfrmMain* Window = &Main;
    QObject::connect(Button, &QToolButton::clicked, m_Context.get(), [this, Window] { btnVerToVerListClick(*Window); });
    m_ProductPageConnected = true;
}

void TChangelogModule::ApplyLanguage(TfrmMain&)
{
    if (m_Versions)
        m_Versions->ApplyLanguage();
    if (m_Changelog)
        m_Changelog->ApplyLanguage();
}

void TChangelogModule::FormDestroy(TfrmMain&)
{
    // The databases are closed and the window's parts go next: whatever the
    // pages still report while they are taken down must not reach them.
    m_Context.reset();
    m_ProductPageConnected = false;
}

void TChangelogModule::LoadProjectViews(TfrmMain& Main)
{
    if (m_Versions)
        m_Versions->Load(CurrentProject.Id);
    if (m_Changelog)
        m_Changelog->Load(CurrentProject.Id);
    pcProjectChange(Main);
}

void TChangelogModule::ProjectCleared(TfrmMain&)
{
    if (m_Versions)
        m_Versions->Clear();
    if (m_Changelog)
        m_Changelog->Clear();
}

void TChangelogModule::RefreshViews(TfrmMain&)
{
    if (m_Changelog)
        m_Changelog->FillChangelogFormats();
}

void TChangelogModule::pcProjectChange(TfrmMain& Main)
{
    if (m_Changelog && Main.pcProject->currentWidget() == Main.tabChangelog)
        m_Changelog->Refresh(Main.CurrentProductVersion());
}

qint64 TChangelogModule::btnVerToVerListClick(TfrmMain& Main)
{
    if (!m_Versions)
        return -1;
    TfrmMain* Window = &Main;
    TProductVersionHooks Hooks;
    // The project, then the other modules' records (the snippet); every
    // module is asked even when one refuses.
    Hooks.SaveModified = [Window] {
        bool Saved = Window->SaveProjectIfModified();
        for (const auto& M : Window->Modules())
            Saved = M->SaveIfModified(*Window) && Saved;
        return Saved;
    };
    Hooks.BeforeAdd = PluginEvents.AddToVerList;
    Hooks.AfterAdd = PluginEvents.AddedToVerList;
    Hooks.RefreshAllViews = [Window] { Window->RefreshAllViews(); };
    Hooks.ProductVersion = [Window] { return Window->CurrentProductVersion(); };
    Hooks.ShowVersionsPage = [Window] { Window->pcProject->setCurrentWidget(Window->tabVersions); };
    return m_Versions->btnVerToVerListClick(Hooks);
}

void TChangelogModule::ChangelogCreated(TfrmMain& Main, int Trigger)
{
    if (PluginsChanged(PluginEvents.ChangelogCreated, Trigger))
        Main.RefreshAllViews();
}
