#pragma once
// The main window: the frame of the program. It owns the navigation tree,
// the main menu, tool bar, status bar, notification-area icon, the info
// panel and the five page containers (project pages, overview, persons,
// customers, snippets), and it manages the project records. The pages
// themselves are built by modules (mainwindow/mainmodule.h) that the
// program entry adds before FormCreate.
//
// Life cycle: the program entry constructs the window, adds the modules,
// calls FormCreate (which runs InitApplication) and shows the window; the
// first show runs FormShow. Closing runs FormCloseQuery, the destructor
// FormDestroy.

#include "core/sqlitedb.h"
#include "mainwindow/navtypes.h"
#include "mainwindow/projects.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TMainModule;
class TNavTree;
class TTerminationNotifier;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // Adds a module (owned by the window); only before FormCreate.
    void AddModule(std::unique_ptr<TMainModule> Module);
    const std::vector<std::unique_ptr<TMainModule>>& Modules() const { return m_Modules; }
    // The module that owns a navigation branch, or null.
    TMainModule* BranchOwner(TNavBranch Branch) const;

    // ---- life cycle ---------------------------------------------------
    // The creation steps; false when the start-up failed (the message has
    // been shown) and the program must end.
    bool FormCreate(const QString& ExeFileName);
    // The closing steps; false when the user chose not to close.
    bool FormCloseQuery();
    // File > Exit, tray Exit and the plug-in interface: closes the window
    // even when the close box only minimizes.
    void Close();
    // Restores the window from the task bar or the notification area and
    // brings it to the front.
    void ShowFromTray();

    // ---- texts and status -------------------------------------------
    void ApplyLanguage();
    void UpdateStatusBar();
    // The two panels of the status bar (0: counts of the visible view,
    // 1: the summary line of the list loaders).
    void SetStatusText(int Panel, const QString& Text);
    QString StatusText(int Panel) const;
    QString AppTitle() const { return m_AppTitle; }

    // ---- navigation ---------------------------------------------------
    void FillProjectTree();
    void StoreProjectTreeLayout();
    void SelectNavPath(const QString& Path);
    void RefreshAllViews();
    void RefreshListLayout();
    // After the settings dialog closed with OK: the tree's sort rule, the
    // whole tree sorted, the language texts, all views.
    void SettingsChanged();
    // Extras > Settings (and its tool button): the settings dialog on the
    // page that matches what the window shows.
    void mnuExtrasSettingsClick();
    // The settings dialog on Page (a TSettingsPage); afterwards the
    // changelog formats are listed again (format files may have changed
    // even after Cancel) and, after OK, SettingsChanged runs. True after OK.
    bool OpenSettings(int Page);
    // The settings page that matches the window's state: the overview gives
    // "Projekte", the project's to-do or changelog page their own pages,
    // else the branch of the selected node (customers, snippets, persons),
    // else "Allgemein".
    int SettingsStartPage() const;
    // The root node of a branch, or null.
    QTreeWidgetItem* NavRoot(TNavBranch Branch) const;

    // The tree's handlers, also called directly by other parts and tests.
    void tvNavChange(QTreeWidgetItem* Node);
    // Returns the text the node keeps.
    QString tvNavEdited(QTreeWidgetItem* Node, const QString& NewText);
    bool tvNavDragOver(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) const;
    void tvNavDragDrop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target);
    void pmnuNavPopup();
    void pmnuNavNewClick();
    void pmnuNavNewFolderClick();
    void pmnuNavRenameClick();
    void pmnuNavDeleteClick();
    void mnuFileNewPrjClick();

    // ---- project records ------------------------------------------------
    void LoadProject(const QString& Name);
    bool SaveProject();
    bool SaveProjectIfModified();
    bool AddProject();
    bool DeleteProjectOrFolder();
    bool DeleteProjectByName(const QString& Name);
    // The values of the current project's row as loaded; the pages keep
    // their edits in their fields and put them in at ProjectSaving.
    TProjectRow& ProjectRow() { return m_ProjectRow; }
    // The product version as the product page shows it (unsaved edits
    // included); the loaded row's version while there is no such field.
    QString CurrentProductVersion();
    // Every edit of the project pages calls this.
    void SetProjectModified() { CurrentProject.Modified = true; }
    // The info panel from the product fields.
    void UpdatePrjInfo(const QString& Title, const QString& Edition, const QString& Version,
                       const QString& Type, const QString& Description);
    // The info panel's picture: the icon file when it exists, else the
    // default picture.
    void ShowProjectIcon(const QString& IconFile);

    // ---- controls (named as in the rest of the program) -----------------
    TNavTree* tvNav = nullptr;
    QTreeWidgetItem* RootProjects = nullptr;
    QTreeWidgetItem* RootPersons = nullptr;
    QTreeWidgetItem* RootCustomers = nullptr;
    QTreeWidgetItem* RootSnippets = nullptr;

    QWidget* pnlTop = nullptr;
    QWidget* pnlTopInfo = nullptr;
    QLabel* imgPrjIcon = nullptr;
    QLabel* lblPrjInfoName = nullptr;
    QLabel* lblPrjInfoDescr = nullptr;

    QStackedWidget* pnlPages = nullptr;
    QTabWidget* pcProject = nullptr;
    QWidget* tabProduct = nullptr;
    QWidget* tabProject = nullptr;
    QWidget* tabVersions = nullptr;
    QWidget* tabToDo = nullptr;
    QWidget* tabNotes = nullptr;
    QWidget* tabChangelog = nullptr;
    QTabWidget* pcPrjOvr = nullptr;
    QWidget* pnlPersons = nullptr;
    QWidget* pnlCustomers = nullptr;
    QWidget* pnlSources = nullptr;

    QLabel* sbMainPanel0 = nullptr;
    QLabel* sbMainPanel1 = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuFileNewPrj = nullptr;
    QAction* mnuFileNewSnippet = nullptr;
    QAction* mnuFileSrcSearch = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuPlugins = nullptr;
    QMenu* mnuExtras = nullptr;
    QAction* mnuExtrasSettings = nullptr;
    QAction* mnuExtrasPlugins = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpHelp = nullptr;
    QAction* mnuHelpWebsite = nullptr;
    QAction* mnuHelpEMail = nullptr;
    QAction* mnuHelpDonate = nullptr;
    QAction* mnuHelpInfo = nullptr;

    QToolBar* tbMain = nullptr;
    QAction* tbMainNewProject = nullptr;
    QAction* tbMainNewSnippet = nullptr;
    QAction* tbSrcSearch = nullptr;
    QAction* tbMainSettings = nullptr;
    QAction* tbMainHelp = nullptr;
    QAction* tbMainInfo = nullptr;

    QMenu* pmnuNav = nullptr;
    QAction* pmnuNavNew = nullptr;
    QAction* pmnuNavNewFolder = nullptr;
    QAction* pmnuNavRename = nullptr;
    QAction* pmnuNavDelete = nullptr;

    QMenu* pmnuTray = nullptr;
    QAction* pmnuTrayShow = nullptr;
    QAction* pmnuTrayExit = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;

    // The to-do state and priority submenus of the project's and the
    // overview's to-do lists; their items carry the state or priority
    // index in their data. The to-do pages put them into their menus and
    // connect and enable the items.
    QMenu* pmnuToDoState = nullptr;
    QMenu* pmnuToDoPriority = nullptr;
    QMenu* pmnuPrjOvrToDoState = nullptr;
    QMenu* pmnuPrjOvrToDoPriority = nullptr;

    // While true, selecting the persons root does not rerun the persons
    // search.
    bool SkipPersonsSearch = false;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildStateMenus();
    void UpdateStateMenuCaptions();
    void UpdateStateMenuIcons();
    void ApplySettingsFonts();
    void ApplySelectionBoxTexts();
    void FormShow();
    void RestoreNavBarWidth(const QRect& Available);
    QRect StoredScreenArea() const;
    void CapMinimumSizeToScreen(const QRect& Available);
    void RestoreWindowSize();
    void RestoreWindowBounds();
    void FormDestroy();
    void SaveWindowState();
    void StoreColumnLayouts();
    void RestoreColumnLayouts();
    void SetListAutoSize();
    void SaveSessionState();
    // The end of a session or a SIGTERM: saves once (unless the session
    // save ran already) and marks the window closed, without a question.
    void EndSession();
    void ShowPageSet(QWidget* Page);
    void RebuildNavRoot(TNavBranch Branch);
    void MoveNavNode(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target);
    void ClearProject();
    void AppEventMinimize();
    void AppEventRestore();
    void OpenWebPage(const QString& Url);
    void mnuHelpHelpClick();
    void mnuHelpEMailClick();
    void ShowMessageLater(const QString& Text, const QString& Caption);

    std::vector<std::unique_ptr<TMainModule>> m_Modules;
    TProjectRow m_ProjectRow;
    QString m_ExeFileName;
    QString m_AppTitle = QStringLiteral("Halvorn Manager");
    QSplitter* m_Splitter = nullptr;
    QWidget* m_EmptyPage = nullptr;
    TTerminationNotifier* m_Termination = nullptr;
    bool m_Created = false;
    bool m_Shown = false;
    bool m_NavUpdating = false;
    bool m_CloseRequested = false;
    bool m_Closed = false;
    bool m_SessionSaved = false;   // saved for a session end that may still be cancelled
    // The path list the projects branch was last built to store, and the
    // project names it was built from.
    QString m_BuiltPathList;
    QString m_BuiltFolderList;
    QStringList m_BuiltNames;
    // The database's state when the names were read: while it is the same,
    // so are the names.
    TSQLiteDatabase::TChangeMark m_BuiltNamesMark;
    bool m_WasMinimized = false;
};

// The main window while it exists.
extern TfrmMain* frmMain;

// Deployment values of the Help menu: the product's web page, donation
// page and contact address. An empty value disables its menu item. The
// web page and contact address start as the about box's (ProductHomePage,
// ProductMailAddress of mainwindow/formInfo.h).
extern QString ProductWebsiteUrl;
extern QString ProductDonateUrl;
extern QString ProductContactMail;
