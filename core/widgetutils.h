#pragma once
// Helpers for combo boxes, list views and tree views.
//
// List views are QTreeWidget objects without root decoration; a column's tag
// is the int in headerItem()->data(column, Qt::UserRole) and stays with the
// column when the user moves it. Tree nodes are QTreeWidgetItem objects and
// their text is the text of column 0.

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// Most-recently-used list of a free-text combo box: does nothing when the
// combo text is empty; otherwise removes the first entry of List equal to the
// text without regard to case, puts the text at the top and makes List the
// combo's items, the text staying in the box. List is not limited here. The
// combo's signals are held back meanwhile: its visible text does not change.
void RememberComboText(QComboBox* Combo, QStringList& List);

// Selects the first item equal to Text (without regard to case when
// IgnoreCase); no match leaves the selection as it was.
void SelectComboText(const QString& Text, bool IgnoreCase, QComboBox* Combo);

// Index of the first item equal to Text without regard to case, selected when
// found; -1 when there is none.
int SelectComboIndexOf(QComboBox* Combo, const QString& Text);

// The first column (logical index) whose tag equals Tag, or -1. A column
// without a tag has the tag 0.
int FindColumnByTag(QTreeWidget* ListView, int Tag);

// Shows a node in bold or normal type; nothing for a null node.
void SetTreeNodeBold(QTreeWidgetItem* Node, bool Bold);

// Level up to 9: expands every descendant of Node whose tree level (top-level
// nodes are level 0) is at most Level. Level 10 or more: expands the whole
// subtree below Node. Node itself is left as it is, and so is every node
// for which Leave, when given, is true (with what lies below it).
void ExpandTreeToLevel(QTreeWidgetItem* Node, int Level,
                       const std::function<bool(const QTreeWidgetItem*)>& Leave = {});

// Selects Node as a click on it would: it becomes the only selected and the
// current node, is scrolled into view (its parents expanded) and the tree
// gets the keyboard focus.
void ClickTreeNode(QTreeWidgetItem* Node);

// ClickTreeNode, then opens the in-place editor of the node's text when the
// node is editable (Qt::ItemIsEditable).
void EditTreeNode(QTreeWidgetItem* Node);

// The top-level ancestor (the node itself at top level); null for null.
QTreeWidgetItem* GetRootNode(QTreeWidgetItem* Node);

// "\" + text of each node below the top level down to Node, for example
// "\Folder\Project"; with IncludeRoot the top-level text comes first
// ("\Projekte\Folder\Project"). A top-level node gives "" without and
// "\" + its text with IncludeRoot. Tree paths are not file paths: the
// separator is always "\".
QString GetNodePath(QTreeWidgetItem* Node, bool IncludeRoot);

// Whether a direct child of Node has the text Text, case ignored.
bool HasChildNode(QTreeWidgetItem* Node, const QString& Text);

// The search text of every "Search" / "Search next" command of the program,
// kept in memory for the run only.
extern QString ListSearchText;

// "Search next" in a list view: when the last row is selected the selection
// is cleared first; then the rows after the (first) selected one, or all rows
// when none is selected, are searched for Text anywhere in any column, case
// ignored. The first match becomes the only selected, the current and a
// visible row. Returns whether a row was found. An empty Text finds nothing
// and changes nothing (the caller asks for a text then).
bool SearchNext(QTreeWidget* List, const QString& Text);
// The same with ListSearchText.
bool SearchNext(QTreeWidget* List);
