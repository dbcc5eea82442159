#pragma once
// The plug-in host inside the main window: loads the plug-ins at start,
// builds the Plugins menu and the product-version menu, tells the plug-ins
// of the program's events, and offers Extras > Plug-in management with the
// restart that applies a changed choice.

#include "mainwindow/mainmodule.h"

#include <memory>

class QAction;
class QObject;
class TPluginManager;
struct TValueProvider;

class TPluginsModule : public TMainModule {
public:
    TPluginsModule();
    ~TPluginsModule() override;
    TPluginsModule(const TPluginsModule&) = delete;
    TPluginsModule& operator=(const TPluginsModule&) = delete;

    // Null before FormCreate and after FormDestroy.
    TPluginManager* Manager() const { return m_Manager.get(); }

    void FormCreate(TfrmMain& Main) override;
    void FirstShown(TfrmMain& Main) override;
    void SettingsChanged(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node) override;
    void ProjectLoading(TfrmMain& Main, const QString& Name) override;
    void ProjectLoaded(TfrmMain& Main) override;

    void BuildPluginsMenu(TfrmMain& Main);
    void mnuPluginsItemClick(TfrmMain& Main, QAction* Item);
    void mnuExtrasPluginsClick(TfrmMain& Main);
    void FillPlgProdVerMenu(TfrmMain& Main);

private:
    // Saves the modified project and snippet, so what a plug-in writes is
    // not overwritten by the reload after it.
    void SaveBeforeCall(TfrmMain& Main);
    void ProdVerItem(TfrmMain& Main, int Index, bool WithCurrentText);

    std::unique_ptr<TPluginManager> m_Manager;
    std::unique_ptr<QObject> m_Context;
    // The value fields of the customer and licence dialogs.
    std::unique_ptr<TValueProvider> m_ValueProvider;
};
