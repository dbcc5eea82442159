#pragma once
// The to-do list of the current project inside the main window: the module
// puts a TToDoPage on the window's to-do tab sheet and keeps it in step with
// the window's life cycle.
//
//  - creation: the page fills tabToDo; it uses the window's own state and
//    priority submenus, the main image table and the shared sort markers;
//    its status texts go to the window's status bar (panel 1: the open
//    count; panel 0: recounted by the window), and every load lets the
//    window lay out its visible list again;
//  - first show: the height of the information memo from the settings;
//    the items of the window's state and priority menus (which the window
//    builds after its modules) are connected to the page's commands;
//    from then on the product version field of the product page (when the
//    window has one) feeds the filter macro of the product version;
//  - a project is loaded or all views are reloaded: the page shows the
//    current project's list, its first page, counted anew;
//  - no project row: the list is emptied;
//  - language texts: forwarded to the page;
//  - closing: the memo height goes back into the settings. The column
//    layout of lvToDo is restored and stored by the window itself;
//  - destruction: the page's signals no longer reach the window.
//
// The page is found by other parts through its object name "tabToDoPage"
// and its list through "lvToDo".

#include "mainwindow/mainmodule.h"

#include <QPointer>

class TToDoPage;
class TToDoPageActions;

class TToDoModule : public TMainModule {
public:
    TToDoModule();
    ~TToDoModule() override;

    void FormCreate(TfrmMain& Main) override;
    void FormShow(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void FormClose(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void ClearCurrent(TfrmMain& Main) override;
    void LoadProjectViews(TfrmMain& Main) override;
    void ProjectCleared(TfrmMain& Main) override;

    // The page once FormCreate has run (null before, and after the window
    // is gone).
    TToDoPage* Page() const;

private:
    QPointer<TToDoPage> m_Page;
    QPointer<TToDoPageActions> m_Actions;
    // Whether the product page's version field feeds the page.
    bool m_VersionFieldConnected = false;
};
