#pragma once
// The kinds of navigation nodes, without the tree widget: for headers that
// only name them (the main window, the module interface).

#include <QtCore/qnamespace.h>

// Image indexes of the navigation nodes (the main image table).
enum TNavImage : int {
    niFolderOpen = 0,
    niFolder = 1,
    niRootProjects = 2,
    niProjectSelected = 3,
    niProject = 4,
    niNewProject = 5,
    niRootCustomers = 30,
    niRootSnippets = 39,
    niNewSnippet = 40,
    niSnippetSelected = 41,
    niSnippet = 42,
    niNewRecord = 68,
    niRootPersons = 69,
};

// The branch a node belongs to: its top-level node's branch.
enum class TNavBranch { None, Projects, Persons, Customers, Snippets };

// What a node is, decided by its branch and its image index, never by its
// text.
enum class TNavKind { None, Root, ProjectFolder, Project, SnippetFolder, Snippet };

// Data of the nodes: the record id of snippet folders and snippets (0 for
// none), the image and selected image indexes, and the branch of a root.
constexpr int NavDataRole = Qt::UserRole;
constexpr int NavImageRole = Qt::UserRole + 1;
constexpr int NavSelectedImageRole = Qt::UserRole + 2;
constexpr int NavBranchRole = Qt::UserRole + 3;
