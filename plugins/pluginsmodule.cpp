/*
 * Ties the plug-ins to the main window from FormCreate to FormDestroy. FormCreate fills the shared
 * host context, loads the plug-ins and hangs callbacks on the changelog, snippet, product and
 * value-field code; FormDestroy withdraws the provider, connections, context and hooks before it
 * unloads the plug-ins. Menu entries carry the plug-in's index as their data, and a click leads
 * from there to the manager's record and its entry point. The slots are connected through
 * m_Context, so the menus can be filled only while it exists.
 */
#include "plugins/pluginsmodule.h"
#include "plugins/valueprovider.h"

#include "contacts/customersmodule.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/formMain.h"
#include "mainwindow/navtree.h"
#include "mainwindow/pagesmodule.h"
#include "mainwindow/productpage.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "plugins/customerhooks.h"
#include "plugins/formPlugins.h"
#include "plugins/hostapp.h"
#include "plugins/pluginmanager.h"
#include "snippets/snippetsmodule.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// Returns the first module of the wanted type in the window's list, or null when there is none.
template <class M>
M* FindModule(TfrmMain& Main)
{
    for (const auto& Module : Main.Modules())
        if (auto* P = dynamic_cast<M*>(Module.get()))
            return P;
    return nullptr;
}

// A slot body that lets no exception reach Qt's event loop.
template <class F>
auto Guarded(F Fn)
{
    return [Fn]() {
        try {
            Fn();
        } catch (...) {
        }
    };
}

// The plug-in index a menu item carries.
int ItemIndex(const QAction* A)
{
    // A null action gives -1. An action without data would give 0, the first plug-in, so
    // BuildPluginsMenu has to set the index on sub-items as well.
    return A ? A->data().toInt() : -1;
}

// Tells whether a plug-in's entry is shown for the selected tree node. A branch's root counts like
// a folder of that branch, so the Projects root follows CtxProjectFolder; without a node nothing
// is shown.
bool ShownIn(const TInfos& I, QTreeWidgetItem* Node)
{
    if (!Node)
        return false;
    switch (NavKind(Node)) {
    case TNavKind::Project: return I.CtxProject;
    case TNavKind::ProjectFolder: return I.CtxProjectFolder;
    case TNavKind::Snippet: return I.CtxSnippet;
    case TNavKind::SnippetFolder: return I.CtxSnippetFolder;
    case TNavKind::Root:
        switch (NavBranch(Node)) {
        case TNavBranch::Projects: return I.CtxProjectFolder;
        case TNavBranch::Persons: return I.CtxPersons;
        case TNavBranch::Customers: return I.CtxCustomers;
        case TNavBranch::Snippets: return I.CtxSnippetFolder;
        default: return false;
        }
    default: return false;
    }
}

} // namespace

TPluginsModule::TPluginsModule() = default;

// Does the unloading itself only when FormDestroy has not run, since that leaves m_Manager null.
TPluginsModule::~TPluginsModule()
{
    InstallCustomerHooks(nullptr);
    if (m_Manager) {
        CloseAppQueries();
        m_Manager->UnloadPlugins();
    }
}

void TPluginsModule::SaveBeforeCall(TfrmMain& Main)
{
    Main.SaveProjectIfModified();
    if (auto* S = FindModule<TSnippetsModule>(Main))
        S->SaveIfModified(Main);
}

void TPluginsModule::FormCreate(TfrmMain& Main)
{
    // Receiver object of the connections below: deleting it in FormDestroy ends them all at once,
    // before the manager that their slots use is gone.
    m_Context = std::make_unique<QObject>();
    HostContext().Main = &Main;
    HostContext().Snippets = FindModule<TSnippetsModule>(Main);
    HostContext().Changelog = FindModule<TChangelogModule>(Main);
    InstallCustomerHooks(FindModule<TCustomersModule>(Main));
    try {
        m_Manager = std::make_unique<TPluginManager>(Settings.PluginsDir);
        m_Manager->LoadPlugins(ReadAllowedPlugins(Settings.PluginsDir + QStringLiteral("AllowedPlugins.ini")));
    } catch (...) {
        // A throw from LoadPlugins leaves the manager already built in place; only a throw from
        // its constructor leads to a second attempt, so m_Manager is set whenever this method goes
        // on.
        if (!m_Manager)
            m_Manager = std::make_unique<TPluginManager>(Settings.PluginsDir);
    }
    TPluginManager* PM = m_Manager.get();

    if (auto* C = HostContext().Changelog) {
        // The three changelog events save first, then call the matching entry of the plug-ins and
        // hand ForEach's result back to the changelog code.
        C->PluginEvents.AddToVerList = [this, PM, &Main] {
            SaveBeforeCall(Main);
            return PM->ForEach<HVMP_Void_t>(&TPluginRecord::AddToVerList, [](HVMP_Void_t F) { return F(); });
        };
        C->PluginEvents.AddedToVerList = [this, PM, &Main] {
            SaveBeforeCall(Main);
            return PM->ForEach<HVMP_Void_t>(&TPluginRecord::AddedToVerList, [](HVMP_Void_t F) { return F(); });
        };
        C->PluginEvents.ChangelogCreated = [this, PM, &Main](int Trigger) {
            SaveBeforeCall(Main);
            return PM->ForEach<HVMP_ChangelogCreated_t>(&TPluginRecord::ChangelogCreated,
                                                        [Trigger](HVMP_ChangelogCreated_t F) { return F(Trigger); });
        };
    }
    if (auto* S = HostContext().Snippets)
        S->PluginEvents.SourcecodeLoaded = [PM] {
            PM->ForEach<HVMP_Void_t>(&TPluginRecord::SourcecodeLoaded, [](HVMP_Void_t F) { return F(); });
        };

    QObject::connect(Main.mnuExtrasPlugins, &QAction::triggered, m_Context.get(),
                     Guarded([this, &Main] { mnuExtrasPluginsClick(Main); }));
    Main.mnuExtrasPlugins->setEnabled(true);
    if (auto* Pages = FindModule<TPagesModule>(Main); Pages && Pages->Product()) {
        // The button reuses the plug-in last picked from its menu. The index is read from Settings
        // at the click, so a later pick takes effect without reconnecting.
        QObject::connect(Pages->Product(), &TProductPages::ProdVerClicked, m_Context.get(),
                         Guarded([this, &Main] { ProdVerItem(Main, Settings.LastProdVerPlgIdx, true); }));
    }
    // The provider keeps a raw pointer to the manager, so FormDestroy must withdraw it before
    // m_Manager is reset.
    m_ValueProvider = std::make_unique<TValueProvider>(
        MakePluginValueProvider(*PM, [this, &Main] { SaveBeforeCall(Main); }, [&Main] { Main.RefreshAllViews(); }));
    SetValueProvider(m_ValueProvider.get());
    BuildPluginsMenu(Main);
}

void TPluginsModule::FirstShown(TfrmMain& Main)
{
    FillPlgProdVerMenu(Main);
    if (m_Manager)
        m_Manager->ForEach<HVMP_Void_t>(&TPluginRecord::AppStarted, [](HVMP_Void_t F) { return F(); });
}

void TPluginsModule::SettingsChanged(TfrmMain& Main)
{
    BuildPluginsMenu(Main);
}

void TPluginsModule::FormDestroy(TfrmMain&)
{
    // The global provider is cleared only if it is still this module's own, so one set by other
    // code in the meantime stays.
    if (ValueProvider() == m_ValueProvider.get())
        SetValueProvider(nullptr);
    m_ValueProvider.reset();
    m_Context.reset();
    HostContext() = THostContext();
    InstallCustomerHooks(nullptr);
    CloseAppQueries();
    if (m_Manager)
        m_Manager->UnloadPlugins();
    m_Manager.reset();
}

// Only the top level of the menu is walked. A sub-menu's own action carries the plug-in index too,
// so hiding it hides its sub-items as well.
void TPluginsModule::NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node)
{
    if (!m_Manager)
        return;
    for (QAction* A : Main.mnuPlugins->actions())
        A->setVisible(ShownIn(m_Manager->GetPlugin(ItemIndex(A)).Infos, Node));
}

void TPluginsModule::ProjectLoading(TfrmMain&, const QString& Name)
{
    if (!m_Manager)
        return;
    // Holds the bytes for the whole loop, since the plug-ins get a bare pointer into them.
    const QByteArray Utf8 = Name.toUtf8();
    m_Manager->ForEach<HVMP_ProjectLoading_t>(&TPluginRecord::ProjectLoading,
                                              [&](HVMP_ProjectLoading_t F) { return F(Utf8.constData()); });
}

void TPluginsModule::ProjectLoaded(TfrmMain&)
{
    if (m_Manager)
        m_Manager->ForEach<HVMP_Void_t>(&TPluginRecord::ProjectLoaded, [](HVMP_Void_t F) { return F(); });
}

void TPluginsModule::BuildPluginsMenu(TfrmMain& Main)
{
    QMenu* Menu = Main.mnuPlugins;
    Menu->menuAction()->setVisible(false);
    // actions() returns a copy of the list, so removing entries does not disturb the loop. A
    // sub-menu is deleted through its QMenu, which owns the menu action; deleteLater keeps the
    // object alive until control is back in the event loop.
    for (QAction* A : Menu->actions()) {
        Menu->removeAction(A);
        if (QMenu* Sub = A->menu())
            Sub->deleteLater();
        else
            A->deleteLater();
    }
    if (!m_Manager)
        return;
    for (int i = 0; i < m_Manager->PluginCount(); ++i) {
        // R is a copy: the captions read below change only this copy, not the manager's record.
        TPluginRecord R = m_Manager->GetPlugin(i);
        if (!R.Loaded() || !R.MenuItem || !R.GetInfo)
            continue;
        bool Ok = GuardedPluginCall([&] {
            // Code 3 is the caption, code 4 the sub-items. TakeString runs whatever the result is,
            // but the text replaces the stored one only on a non-zero result.
            for (int Code : {3, 4}) {
                char* Value = nullptr;
                const int32_t Result = R.GetInfo(Code, &Value);
                const QString Text = TakeString(&Value);
                if (Result != 0)
                    R.Infos.Info[static_cast<size_t>(Code)] = Text;
            }
        });
        if (!Ok) {
            m_Manager->ReportFailure(i);
            continue;
        }
        const QString Caption = R.Infos.Info[3];
        if (Caption.isEmpty())
            continue;
        const QString SubText = R.Infos.Info[4];
        QAction* Item = nullptr;
        if (SubText.isEmpty()) {
            Item = Menu->addAction(Caption);
            QObject::connect(Item, &QAction::triggered, m_Context.get(),
                             Guarded([this, &Main, Item] { mnuPluginsItemClick(Main, Item); }));
        } else {
            QMenu* Sub = Menu->addMenu(Caption);
            Item = Sub->menuAction();
            // One sub-item per line, empty lines included, so the position in the sub-menu equals
            // the line number. For plug-in 2 the lines Export and Import give mnuPlugins2_0 and
            // mnuPlugins2_1.
            const QStringList Fields = SubText.split(QStringLiteral("\r\n"));
            for (int s = 0; s < Fields.size(); ++s) {
                QAction* SubItem = Sub->addAction(Fields[s]);
                SubItem->setObjectName(QStringLiteral("mnuPlugins%1_%2").arg(i).arg(s));
                SubItem->setData(i);
                QObject::connect(SubItem, &QAction::triggered, m_Context.get(),
                                 Guarded([this, &Main, SubItem] { mnuPluginsItemClick(Main, SubItem); }));
            }
        }
        Item->setObjectName(QStringLiteral("mnuPlugins%1").arg(i));
        Item->setData(i);
        Item->setVisible(true);
    }
    Menu->menuAction()->setVisible(!Menu->actions().isEmpty());
}

void TPluginsModule::mnuPluginsItemClick(TfrmMain& Main, QAction* Item)
{
    if (!m_Manager || !Item)
        return;
    const int Index = ItemIndex(Item);
    const TPluginRecord R = m_Manager->GetPlugin(Index);
    if (!R.Loaded() || !R.MenuItem)
        return;
    // Position of the clicked entry in its sub-menu, or -1 for an entry directly in the Plugins
    // menu. The second of two sub-items is passed to the plug-in as 1.
    int SubIndex = -1;
    for (QObject* W : Item->associatedObjects()) {
        auto* Parent = qobject_cast<QMenu*>(W);
        if (Parent && Parent != Main.mnuPlugins && Parent->menuAction() != Item)
            SubIndex = static_cast<int>(Parent->actions().indexOf(Item));
    }
    SaveBeforeCall(Main);
    int32_t Result = 0;
    if (!GuardedPluginCall([&] { Result = R.MenuItem(SubIndex); })) {
        m_Manager->ReportFailure(Index);
        return;
    }
    if (Result != 0)
        Main.RefreshAllViews();
}

void TPluginsModule::mnuExtrasPluginsClick(TfrmMain& Main)
{
    if (!m_Manager)
        return;
    bool Accepted = false;
    {
        TfrmPlugins Dialog(*m_Manager, &Main);
        Accepted = Dialog.exec() == QDialog::Accepted;
    }
    if (!Accepted)
        return;
    const TMsgResult Answer = Prompts().MessageBox(
        &Main,
        Lang("Main|MsgPlugChangeRestartText",
             "Um die Änderungen zu übernehmen, muss das Programm neu gestartet werden.\n"
             "Soll Halvorn Manager jetzt beendet werden?"),
        Lang("Main|MsgPlugChangeRestartTitle", "Plugin-Einstellungen geändert"), TMsgIcon::Question,
        TMsgButtons::YesNo);
    if (Answer != TMsgResult::Yes)
        return;
    const QString Program = QCoreApplication::applicationFilePath();
    // The new process is started before this one closes; if the start fails, the window stays open
    // after the message.
    if (!Shell().StartProgram(Program, {QStringLiteral("/HVM_RESTART")}, QFileInfo(Program).absolutePath())) {
        Prompts().MessageBox(&Main,
                             Lang("Main|MsgRestartFailed",
                                  "Das Programm konnte nicht neu gestartet werden. Bitte starten Sie es selbst neu."),
                             Lang("Main|MsgPlugChangeRestartTitle", "Plugin-Einstellungen geändert"),
                             TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    Main.Close();
}

void TPluginsModule::FillPlgProdVerMenu(TfrmMain& Main)
{
    auto* Pages = FindModule<TPagesModule>(Main);
    TProductPages* P = Pages ? Pages->Product() : nullptr;
    if (!P || !m_Manager)
        return;
    P->btnProdVer->setEnabled(false);
    P->pmnuPlgProdVer->clear();
    for (int i = 0; i < m_Manager->PluginCount(); ++i) {
        TPluginRecord R = m_Manager->GetPlugin(i);
        if (!R.Loaded() || !R.MenuItemProdVer)
            continue;
        // Starts from the caption the record holds. A failed call is reported but the entry keeps
        // that caption, while a non-zero result with an empty text drops the entry.
        QString Caption = R.Infos.Info[10];
        if (!GuardedPluginCall([&] {
                char* Value = nullptr;
                const int32_t Result = R.GetInfo(10, &Value);
                const QString Text = TakeString(&Value);
                if (Result != 0)
                    Caption = Text;
            }))
            m_Manager->ReportFailure(i);
        if (Caption.isEmpty())
            continue;
        QAction* Item = P->pmnuPlgProdVer->addAction(Caption);
        Item->setObjectName(QStringLiteral("pmnuPlgProdVer%1").arg(i));
        Item->setData(i);
        QObject::connect(Item, &QAction::triggered, m_Context.get(), Guarded([this, &Main, i] { ProdVerItem(Main, i, false); }));
    }
    // This neutral hint gives way only when the menu has entries and the last used plug-in has a
    // stored caption.
    if (m_Manager->PluginCount() > 0)
        P->btnProdVer->setToolTip(Lang("General|NoPluginSelected", "Kein Plugin ausgewählt"));
    if (!P->pmnuPlgProdVer->actions().isEmpty()) {
        P->btnProdVer->setEnabled(true);
        const QString Last = m_Manager->GetPlugin(Settings.LastProdVerPlgIdx).Infos.Info[10];
        if (!Last.isEmpty())
            P->btnProdVer->setToolTip(Last);
    }
}

// Asks plug-in Index for a product version. From the button the current text goes in and only the
// version changes; from the menu the plug-in starts with a null value, and a non-empty answer also
// makes it the button's plug-in.
void TPluginsModule::ProdVerItem(TfrmMain& Main, int Index, bool WithCurrentText)
{
    auto* Pages = FindModule<TPagesModule>(Main);
    TProductPages* P = Pages ? Pages->Product() : nullptr;
    if (!P || !m_Manager)
        return;
    const TPluginRecord R = m_Manager->GetPlugin(Index);
    if (!R.Loaded() || !R.MenuItemProdVer)
        return;
    auto* Field = Main.findChild<QLineEdit*>(QStringLiteral("txtProdVersion"));
    char* Value = nullptr;
    if (WithCurrentText && Field)
        StoreString(&Value, Field->text());
    QString Answer;
    const bool Ok = GuardedPluginCall([&] {
        R.MenuItemProdVer(&Value);
        Answer = TakeString(&Value);
    });
    // Stands outside the guarded call so that a buffer left in Value by a failure is released too;
    // for a null Value free does nothing.
    std::free(Value);
    if (!Ok) {
        m_Manager->ReportFailure(Index);
        return;
    }
    // An empty answer changes nothing, neither the version nor the remembered plug-in.
    if (Answer.isEmpty())
        return;
    P->SetProductVersion(Answer);
    if (!WithCurrentText) {
        Settings.LastProdVerPlgIdx = Index;
        P->btnProdVer->setToolTip(R.Infos.Info[10]);
    }
}
