#pragma once
// The versions page of a project (placed into the tab sheet "tabVersions"
// of the project view): the list lvVer with its popup menu and tool buttons, the version
// dialog for new and changed versions, deleting with the attached files,
// the open-file submenu, and adding the product version from the product
// page.
//
// Embedding: the main window puts the page into its tab sheet and
//  - calls Load(project id) from LoadProject and RefreshAllViews, Clear()
//    when no project is shown, and ApplyLanguage() from its own language
//    method;
//  - restores and stores the layout of lvVer (Settings\Version\ColumnData)
//    like its other lists, and updates its status bar on SelectionChanged;
//  - connects its product-page button btnVerToVerList to
//    btnVerToVerListClick with the hooks below (project and snippet saves,
//    the plug-in events "HVMP_AddToVerList" / "HVMP_AddedToVerList",
//    RefreshAllViews, the product version field, the switch to this page).

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// What adding the product version needs from the main window. Empty
// functions are skipped (SaveModified then counts as saved, the hooks as
// "no change").
struct TProductVersionHooks {
    // SaveProjectIfModified and SaveSnippetIfModified; false stops.
    std::function<bool()> SaveModified;
    // The plug-in events before and after the INSERT: the number of
    // plug-ins that reported a change.
    std::function<int()> BeforeAdd;
    std::function<int()> AfterAdd;
    std::function<void()> RefreshAllViews;
    // The text of the product version field, read after the before-hook.
    std::function<QString()> ProductVersion;
    // Makes this page the active page of the project view.
    std::function<void()> ShowVersionsPage;
};

class TVersionsPage : public QWidget {
    Q_OBJECT
public:
    explicit TVersionsPage(QWidget* Parent = nullptr);

    // Shows the versions of the project (LoadVersionList(-1)).
    void Load(qint64 ProjectId);
    // No project: the list is empty.
    void Clear();
    qint64 ProjectId() const { return m_ProjectId; }

    // Column titles, captions, hints, the sort marker.
    void ApplyLanguage();

    // Fills lvVer; SelectId is the row to select (-1: the previously
    // selected position).
    void LoadVersionList(qint64 SelectId);
    void AddVersion();
    void EditVersion();
    void DeleteVersions();
    void UpdateVersionSortMarks();
    void UpdateVersionActions();
    // A click on the column header (logical index = column tag).
    void lvVerColumnClick(int Column, bool Shift);
    void lvVerDblClick();
    // The tool button: opens the first file of the open-file submenu.
    void tbVerOpenFileClick();

    // Adds the product version as a published version with the current
    // date and time (state 0, no description). Returns the new row id, or
    // -1 when nothing was added (a save refused, no project, a failed
    // write: the write-error message is shown then).
    qint64 btnVerToVerListClick(const TProductVersionHooks& Hooks);

    // The ids of the selected rows, in list order.
    QList<qint64> SelectedIds() const;

    QTreeWidget* lvVer = nullptr;
    QMenu* pmnuVer = nullptr;
    QAction* pmnuVerNew = nullptr;
    QAction* pmnuVerEdit = nullptr;
    QAction* pmnuVerDelete = nullptr;
    QMenu* pmnuVerOpenFile = nullptr;
    QToolButton* tbVerNew = nullptr;
    QToolButton* tbVerEdit = nullptr;
    QToolButton* tbVerDelete = nullptr;
    QToolButton* tbVerOpenFile = nullptr;

signals:
    // After every load and selection change (the status bar).
    void SelectionChanged();

private:
    void ShowWriteError();
    QTreeWidgetItem* SelectedItem() const;
    qint64 ItemId(const QTreeWidgetItem* Item) const;

    qint64 m_ProjectId = -1;
};
