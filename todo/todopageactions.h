#pragma once
// The handlers of the to-do page's commands: new and edit through the edit
// dialog, delete the selected or all done entries, state, priority,
// progress and version changes, copy and move to another project, search
// and search next, the view-filter items, the filter dialog and the
// opening of an attached file. TToDoPageActions connects them to the
// actions, menus and list of a TToDoPage; every handler runs guarded by
// the page, works on MainDatabase, the page's project and product version
// and Settings.ToDo, and reloads the list after a change.
//
// Copy and move ask for the project with the project picker. The filter
// dialog comes from another part of the program and is handed in; without
// one the filter command only reloads the list.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TToDoPage;

// The filter dialog (it reads the view filter and the named filters from
// Settings.ToDo itself): returns true with the filter text to use when the
// user confirms.
using TToDoFilterDialog = std::function<bool(QWidget* Parent, QString& ResultExpression)>;

// The question before entries are deleted (one or Count entries); true
// for Yes.
bool ConfirmToDoDelete(QWidget* Owner, int Count);

class TToDoPageActions : public QObject {
    Q_OBJECT
public:
    // Connects the handlers to the page's actions, its state and priority
    // menus, its open-file submenu and a double click on its list.
    explicit TToDoPageActions(TToDoPage& Page, QObject* Parent = nullptr);

    void SetFilterDialog(TToDoFilterDialog Dialog) { m_FilterDialog = std::move(Dialog); }

    // Connects the state and priority menus the page uses now and enables
    // their items; needed again after the page was given other menus
    // (TToDoPage::SetStateMenus).
    void ConnectStateMenus();

    // The ids of the selected rows, in list order.
    QList<qint64> SelectedIds() const;

    // Handlers.
    void pmnuToDoNewClick();
    void pmnuToDoEditClick();
    void lvToDoDblClick();
    void pmnuToDoDeleteClick() { DeleteToDos(); }
    void pmnuToDoDoneDeleteClick() { DeleteDoneToDos(); }
    void pmnuToDoCopyToPrjClick();
    void pmnuToDoMoveToPrjClick();
    void pmnuToDoStateChangeClick(int State);
    void pmnuToDoPriorityChangeClick(int Priority);
    void pmnuToDoProgressItemClick(int Progress);
    void pmnuToDoVerUpdateSelectedClick() { SetVersionSelectedToDos(); }
    void pmnuToDoVerUpdateDoneClick() { SetVersionDoneToDos(); }
    void pmnuToDoVerUpdateAllClick() { SetVersionAllToDos(); }
    void pmnuToDoOpenFileItemClick(qint64 FileId);
    void pmnuToDoSearchClick();
    void pmnuToDoSearchNextClick();
    void pmnuToDoFilterShowAllClick();
    void pmnuToDoFilterHideDoneClick();
    void pmnuToDoFilterHideDoneOldClick();
    void pmnuToDoFilterDialogClick();

    // Store routines.
    void DeleteToDos();
    void DeleteDoneToDos();
    void SetVersionAllToDos();
    void SetVersionDoneToDos();
    void SetVersionSelectedToDos();
    // Show (Show) or hide the entries like the one selected row in Column
    // (state, priority, version, type or category).
    void FilterToDosByValue(const QString& Column, bool Show);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Connect(const char* Name, void (TToDoPageActions::*Handler)());
    void Guarded(const std::function<void()>& Handler);
    void SetViewFilter(const QString& Filter);
    void Reload(qint64 SelectId = -1);
    QWidget* Owner() const;
    // The project picker with that caption and label; the chosen id, or -1.
    qint64 PickProject(const QString& Caption, const QString& Label);

    TToDoPage& m_Page;
    TToDoFilterDialog m_FilterDialog;
    QPointer<QWidget> m_Viewport;   // the list's viewport, for the double click
    QList<QMetaObject::Connection> m_StateConnections;
};
