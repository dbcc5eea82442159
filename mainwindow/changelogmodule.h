#pragma once
// The versions page and the changelog page of a project inside the main
// window: the module puts a TVersionsPage on the tab sheet tabVersions and
// a TChangelogPage on tabChangelog and keeps them in step with the
// window's life cycle.
//
//  - creation: both pages are built, the changelog formats listed (the
//    first one chosen) and the changelog page shows its text sheet; the
//    versions page reports every load and selection change to the status
//    bar;
//  - the product page's button btnVerToVerList (found by its name once
//    every module has built its pages) adds the product version: the
//    project and the other modules' records are saved first, then the row
//    is added, the version list reloaded and the versions page shown;
//  - a project is loaded or all views are reloaded: both pages show the
//    current project, and the changelog page lists its versions when it is
//    the active page;
//  - every switch to the changelog page lists the versions again, starting
//    at the product version (the product page's txtProdVersion while the
//    window has that field, else the version of the loaded row);
//  - no project row: both pages are emptied;
//  - language texts: forwarded to both pages;
//  - reloading all views refills the changelog formats;
//  - destruction: the pages' signals no longer reach the window.
//
// The column layout of lvVer (Settings\Version\ColumnData), its auto-size
// column and its captions are handled by the window through the list's
// object name. The start folder of saving a changelog is the project
// page's txtPrjPath while the window has that field, else the folder of
// the loaded row.

#include "mainwindow/mainmodule.h"

#include <QPointer>

#include <functional>
#include <memory>

class QObject;
class TChangelogPage;
class TVersionsPage;

class TChangelogModule : public TMainModule {
public:
    // The plug-in events of the two pages. Each returns the number of
    // plug-ins that reported a change; above 0 all views are reloaded.
    // Unset events are skipped (nothing to tell, no change).
    struct TPluginEvents {
        // Before and after the product version is added ("HVMP_AddToVerList",
        // "HVMP_AddedToVerList").
        std::function<int()> AddToVerList;
        std::function<int()> AddedToVerList;
        // A changelog was generated; the trigger code tells what started it
        // (TChangelogTrigger, "HVMP_ChangelogCreated").
        std::function<int(int Trigger)> ChangelogCreated;
    };

    TChangelogModule();
    ~TChangelogModule() override;
    TChangelogModule(const TChangelogModule&) = delete;
    TChangelogModule& operator=(const TChangelogModule&) = delete;

    // Set by the plug-in manager.
    TPluginEvents PluginEvents;

    // The pages once FormCreate has run (null before, and after the window
    // is gone).
    TVersionsPage* Versions() const;
    TChangelogPage* Changelog() const;

    void FormCreate(TfrmMain& Main) override;
    void FormShow(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void LoadProjectViews(TfrmMain& Main) override;
    void ProjectCleared(TfrmMain& Main) override;
    void RefreshViews(TfrmMain& Main) override;

    // The handlers (public so other parts and tests can run them as the
    // controls do).
    // btnVerToVerList: adds the product version as a published version;
    // the new row id, or -1 when nothing was added.
    qint64 btnVerToVerListClick(TfrmMain& Main);
    // The project view shows another page: the changelog page lists the
    // versions when it is the active one.
    void pcProjectChange(TfrmMain& Main);
    // The final stage of a generation: the plug-ins are told.
    void ChangelogCreated(TfrmMain& Main, int Trigger);

private:
    // Connects the product page's button once it exists.
    void ConnectProductPage(TfrmMain& Main);

    QPointer<TVersionsPage> m_Versions;
    QPointer<TChangelogPage> m_Changelog;
    // The receiver of every connection the module makes: they end with it,
    // at FormDestroy or when the module goes.
    std::unique_ptr<QObject> m_Context;
    bool m_ProductPageConnected = false;
};
