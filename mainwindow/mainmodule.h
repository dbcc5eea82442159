#pragma once
// The extension interface of the main window. The main window is a frame:
// it owns the navigation tree, the menus, tool bar, status bar and
// notification-area icon, the info panel and the page containers, and it
// manages the project records. The subsystems that fill the pages (to-dos
// and the overview, persons and customers, snippets, plug-ins, the product
// and project pages) are modules: the program entry registers them with
// TfrmMain::AddModule before TfrmMain::FormCreate runs, and the window
// calls their hooks at the points named below, in the order the modules
// were added. Every hook has an empty default, so a module overrides only
// what it needs.
//
// Widgets that a module builds get their names with setObjectName; the
// window finds the lists whose column layouts it restores and stores and
// whose counts the status bar shows by those names (lvToDo, lvVer,
// lvPersRole, lvFiles, lvPersons, lvCustomers, lvPrjOvrToDo,
// lvPrjOvrProjects, lvSrcFiles, cbNotes). A list that does not exist keeps
// its stored layout string untouched.

#include "mainwindow/navtypes.h"

#include <QString>

class QTreeWidgetItem;
class TfrmMain;
struct TProjectRow;

class TMainModule {
public:
    virtual ~TMainModule() = default;

    // The navigation branch whose nodes this module creates, edits and
    // shows (persons, customers or snippets); None for modules without one.
    // The window offers New, New folder, Rename, Delete and drops in that
    // branch only when a module owns it.
    virtual TNavBranch OwnedBranch() const { return TNavBranch::None; }

    // ---- life cycle ---------------------------------------------------
    // FormCreate, after InitApplication succeeded and while the splash
    // says that the plug-ins load: build the module's widgets into the page
    // containers (or as tab sheets of pcProject at their place), connect
    // and enable its menu actions, load plug-ins.
    virtual void FormCreate(TfrmMain&) {}
    // FormShow, before the column layouts are restored.
    virtual void FormShow(TfrmMain&) {}
    // The end of the first show, after the last navigation item was
    // reselected and before the loading marker is released (list layout,
    // product-version menu, the plug-ins' start-up entry).
    virtual void FirstShown(TfrmMain&) {}
    // ApplyLanguage, after the window's own texts: the module's captions,
    // hints, column titles and text-filled selection boxes.
    virtual void ApplyLanguage(TfrmMain&) {}
    // Closing, after the window state is in the settings and before
    // SaveSettings: put the module's own layout values into Settings.
    // Also runs when the session ends.
    virtual void FormClose(TfrmMain&) {}
    // The settings dialog closed with OK, after the language texts were
    // applied again and before all views are reloaded (the Plugins menu is
    // rebuilt here).
    virtual void SettingsChanged(TfrmMain&) {}
    // Destruction, after both databases were closed (the plug-in manager
    // is freed here).
    virtual void FormDestroy(TfrmMain&) {}

    // ---- navigation ---------------------------------------------------
    // Fill the module's root with its children (the root node exists with
    // its text and image). At the first show and in RefreshAllViews. Nodes
    // are made with AddNavNode (mainwindow/navtree.h), so they carry their
    // images and sort by the tree's rule; a node's record id goes into
    // NavDataRole.
    virtual void BuildNavRoot(TfrmMain&, QTreeWidgetItem* /*Root*/) {}
    // Before the navigation selection changes and when the window closes:
    // save the module's modified record (the snippet). The result does not
    // block anything; a failed save shows its own message.
    virtual bool SaveIfModified(TfrmMain&) { return true; }
    // The selection changed: forget the module's current record
    // (CurrentSnippet := none), before the new node is shown.
    virtual void ClearCurrent(TfrmMain&) {}
    // The new node is shown: the window has chosen the page set by the
    // node's kind and loaded a selected project; the module loads what it
    // shows for this node (overview, persons, customers, snippet) and sets
    // the visibility of its plug-in menu items.
    virtual void NavigationChanged(TfrmMain&, QTreeWidgetItem* /*Node*/) {}
    // Actions in the owned branch. Node is the selected node. NavNew and
    // NavNewFolder return whether a node was made.
    virtual bool NavNew(TfrmMain&, QTreeWidgetItem* /*Node*/) { return false; }
    virtual bool NavNewFolder(TfrmMain&, QTreeWidgetItem* /*Node*/) { return false; }
    // A node of the owned branch is renamed to NewText (the name passed the
    // window's checks: not empty, no forbidden character, no sibling of the
    // same name). The tree keeps NewText.
    virtual void NavRenamed(TfrmMain&, QTreeWidgetItem* /*Node*/, const QString& /*NewText*/) {}
    // Delete Node of the owned branch after asking; true when the node was
    // removed.
    virtual bool NavDelete(TfrmMain&, QTreeWidgetItem* /*Node*/) { return false; }
    // Dragged is dropped onto Target in the owned branch (the window has
    // checked the drop rules): store the new parent; the window moves the
    // node when this returns true.
    virtual bool NavDrop(TfrmMain&, QTreeWidgetItem* /*Dragged*/, QTreeWidgetItem* /*Target*/) { return false; }

    // ---- the current project ------------------------------------------
    // LoadProject, before the row is read (plug-ins: project loading).
    virtual void ProjectLoading(TfrmMain&, const QString& /*Name*/) {}
    // The row was read: fill the page fields from it.
    virtual void ProjectRowLoaded(TfrmMain&, const TProjectRow&) {}
    // The dependent views of the current project (versions, persons
    // involved, attached files, to-dos, changelog); in LoadProject and in
    // RefreshAllViews.
    virtual void LoadProjectViews(TfrmMain&) {}
    // LoadProject has ended, after the modified flag was reset (also when
    // no row was found; plug-ins: project loaded).
    virtual void ProjectLoaded(TfrmMain&) {}
    // No row of the selected name exists: clear the page fields.
    virtual void ProjectCleared(TfrmMain&) {}
    // SaveProject: put the page fields into the row before it is written.
    virtual void ProjectSaving(TfrmMain&, TProjectRow&) {}
    // SaveProject has written the row (Ok) or failed.
    virtual void ProjectSaved(TfrmMain&, bool /*Ok*/) {}
    // The current project was renamed in the tree (the product name has
    // followed the name in the row when it was empty or equal to the old
    // name).
    virtual void ProjectRenamed(TfrmMain&, const QString& /*OldName*/, const QString& /*NewName*/) {}
    // A project and everything it owned were deleted.
    virtual void ProjectDeleted(TfrmMain&, qint64 /*Id*/, const QString& /*Name*/) {}

    // ---- views ----------------------------------------------------------
    // RefreshAllViews, after the projects branch and the project views:
    // reload the module's own lists (changelog formats, persons,
    // customers). The module's root is rebuilt right after by BuildNavRoot.
    virtual void RefreshViews(TfrmMain&) {}
    // RefreshListLayout: re-lay out the module's visible list.
    virtual void RefreshListLayout(TfrmMain&) {}
};
