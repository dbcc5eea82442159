#pragma once
// The overview of all projects, shown when the projects root of the
// navigation is selected: the tab of the project list (search, pages,
// sorting; go to, new and delete project) and the tab of all projects'
// to-dos (state, priority, progress, edit, delete, view filters, named
// filters and the filter dialog, open attached file, go to the project).
//
// The module puts both tabs on the window's pcPrjOvr. The window's state
// and priority submenus of the overview (pmnuPrjOvrToDoState,
// pmnuPrjOvrToDoPriority) are its items: their keys (Ctrl+1..9, Alt+1..5)
// act while the overview's to-do list has the focus, so they never clash
// with the same keys of the project's to-do list.

#include "mainwindow/mainmodule.h"
#include "todo/overview.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The project list of the overview.
class TPrjOvrProjectsPage : public QWidget {
    Q_OBJECT
public:
    explicit TPrjOvrProjectsPage(QWidget* Parent = nullptr);

    // What the page asks the window for: go to the project of that name
    // (false when no project node has it), a new project, delete the project.
    std::function<bool(const QString& Name)> GoToProject;
    std::function<void()> NewProject;
    std::function<void(const QString& Name)> DeleteProject;

    void ApplyLanguage();
    // The search bar's history and last text from the settings.
    void LoadSearchBar();

    void LoadProjectOverview(qint64 SelectId, const TProjectSearch& Search, int Page, bool Recount);
    const TProjectSearch& LastSearch() const { return m_LastSearch; }
    int Page() const { return m_Page; }
    int PageCount() const { return m_PageCount; }

    void btnPrjOvrProjectsSearchClick();
    void lvPrjOvrProjectsColumnClick(int Column, bool Shift);
    void pmnuPrjOvrProjectsGoToProjectClick();
    void pmnuPrjOvrProjectsNewClick();
    void pmnuPrjOvrProjectsDeleteClick();
    void UpdatePrjOvrProjectsActions();

    QToolBar* tbPrjOvrProjects = nullptr;
    QLabel* lblPrjOvrProjectsSearchField = nullptr;
    QComboBox* cmbPrjOvrProjectsSearchField = nullptr;
    QLabel* lblPrjOvrProjectsSearchText = nullptr;
    QComboBox* cmbPrjOvrProjectsSearchText = nullptr;
    QPushButton* btnPrjOvrProjectsSearch = nullptr;
    QTreeWidget* lvPrjOvrProjects = nullptr;
    QMenu* pmnuPrjOvrProjects = nullptr;
    QAction* pmnuPrjOvrProjectsGoToProject = nullptr;
    QAction* pmnuPrjOvrProjectsNew = nullptr;
    QAction* pmnuPrjOvrProjectsDelete = nullptr;
    QAction* pmnuPrjOvrProjectsSearch = nullptr;
    QAction* pmnuPrjOvrProjectsSearchNext = nullptr;
    QToolButton* tbPrjOvrProjectsPagePrev = nullptr;
    QComboBox* cbPrjOvrProjectsPageSelect = nullptr;
    QToolButton* tbPrjOvrProjectsPageNext = nullptr;

signals:
    void ListLoaded();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Guarded(const std::function<void()>& Handler);
    QString SelectedName() const;

    TProjectSearch m_LastSearch{TProjectSearch::Nothing, {}, false};
    int m_Page = 1;
    int m_PageCount = -1;
};

// The to-dos of all projects.
class TPrjOvrToDoPage : public QWidget {
    Q_OBJECT
public:
    explicit TPrjOvrToDoPage(QWidget* Parent = nullptr);

    // Go to the project of that name on its to-do tab.
    std::function<bool(const QString& Name)> GoToProject;
    // The filter dialog of the list (replaceable by tests).
    std::function<bool(QWidget* Parent, QString& Result)> FilterDialog;

    void ApplyLanguage();
    // The window's state and priority submenus: shown in the popup menu and
    // on the tool buttons; their items act on this list's selection and
    // their keys work while the list has the focus.
    void SetStateMenus(QMenu* State, QMenu* Priority);

    void LoadOverviewToDoList(int Page, bool Recount);
    int Page() const { return m_Page; }
    int PageCount() const { return m_PageCount; }
    QList<qint64> SelectedIds() const;

    void pmnuPrjOvrToDoGoToProjectClick();
    void pmnuPrjOvrToDoEditClick();
    void pmnuPrjOvrToDoDeleteClick();
    void pmnuPrjOvrToDoStateChangeClick(int State);
    void pmnuPrjOvrToDoPriorityChangeClick(int Priority);
    void pmnuPrjOvrToDoProgressItemClick(int Progress);
    void SetViewFilter(const QString& Filter);
    void FilterOverviewToDosByValue(const QString& Column, bool Show);
    void pmnuPrjOvrToDoFilterDialogClick();
    void cbPrjOvrToDoFilterChange();
    void lvPrjOvrToDoColumnClick(int Column, bool Shift);
    void UpdateOverviewToDoActions();

    QToolBar* tbPrjOvrToDo = nullptr;
    QTreeWidget* lvPrjOvrToDo = nullptr;
    QPlainTextEdit* txtPrjOvrToDoInfo = nullptr;
    QSplitter* splitterPrjOvrToDoInfo = nullptr;
    QComboBox* cbPrjOvrToDoFilter = nullptr;
    QToolButton* tbPrjOvrToDoState = nullptr;
    QToolButton* tbPrjOvrToDoPriority = nullptr;
    QToolButton* tbPrjOvrToDoOpenFile = nullptr;
    QToolButton* tbPrjOvrToDoPagePrev = nullptr;
    QComboBox* cbPrjOvrToDoPageSelect = nullptr;
    QToolButton* tbPrjOvrToDoPageNext = nullptr;
    QMenu* pmnuPrjOvrToDo = nullptr;
    QMenu* pmnuPrjOvrToDoProgress = nullptr;
    QMenu* pmnuPrjOvrToDoOpenFile = nullptr;
    QMenu* pmnuPrjOvrToDoFilter = nullptr;
    // Actions by name (pmnuPrjOvrToDoEdit, ...); null for an unknown name.
    QAction* Action(const QString& Name) const;

signals:
    void ListLoaded();
    void OpenCountTextChanged(const QString& Text);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Guarded(const std::function<void()>& Handler);
    void lvPrjOvrToDoChange();
    void Reload() { LoadOverviewToDoList(-1, true); }

    QPointer<QMenu> m_StateMenu;
    QPointer<QMenu> m_PriorityMenu;
    QList<QMetaObject::Connection> m_StateConnections;
    int m_Page = 1;
    int m_PageCount = -1;
    bool m_Loading = false;
};

class TOverviewModule : public TMainModule {
public:
    void FormCreate(TfrmMain& Main) override;
    void FormShow(TfrmMain& Main) override;
    void ApplyLanguage(TfrmMain& Main) override;
    void SettingsChanged(TfrmMain& Main) override;
    void FormClose(TfrmMain& Main) override;
    void FormDestroy(TfrmMain& Main) override;
    void NavigationChanged(TfrmMain& Main, QTreeWidgetItem* Node) override;
    void RefreshViews(TfrmMain& Main) override;

    TPrjOvrProjectsPage* ProjectsPage() const { return m_Projects.data(); }
    TPrjOvrToDoPage* ToDoPage() const { return m_ToDo.data(); }

private:
    void ConnectStateMenus(TfrmMain& Main);

    QPointer<TPrjOvrProjectsPage> m_Projects;
    QPointer<TPrjOvrToDoPage> m_ToDo;
};

// The first project node of the navigation tree (in tree order) whose text
// is Name exactly; folders never match.
QTreeWidgetItem* FindProjectNode(TfrmMain& Main, const QString& Name);
