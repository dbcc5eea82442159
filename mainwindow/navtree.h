#pragma once
// The navigation tree: node kinds, the project folders and their storage
// in the settings texts, sorting, stored paths and the rules of renaming
// and dropping. Everything here works on tree items without the main
// window, so it is tested on its own.
//
// Project folders exist only in the tree and in two settings texts:
//  - the folder list ("Appearance\Projects\Structure"): one line per folder,
//    its path below the projects root ("\A", "\A\B"), parents first, each
//    line ended by CR LF;
//  - the path list ("Appearance\Projects\PathList"): one line per project,
//    its path below the projects root ("\A\B\Tool" or "\Tool"), in the order
//    of the project names, each line ended by CR LF.
// Tree paths use "\" as separator; they are not file paths.

#include "mainwindow/navtypes.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

// The tree widget. Its nodes sort by CompareNavNodes with the tree's
// FoldersOnTop; dropping a node calls the handlers the main window sets.
class TNavTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TNavTree(QWidget* Parent = nullptr);

    bool FoldersOnTop = true;
    // Whether Dragged may be dropped onto Target; the drop itself.
    std::function<bool(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)> CanDrop;
    std::function<void(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target)> Drop;

    QTreeWidgetItem* ItemFromIndex(const QModelIndex& Index) const { return itemFromIndex(Index); }

    // Whether a node of the projects branch (its root included) was added,
    // removed, moved or changed since MarkProjectsBranchBuilt.
    bool ProjectsBranchChanged() const { return m_ProjectsChanged; }
    // Whether the order of nodes of the projects branch may have changed
    // (a sort) since MarkProjectsBranchBuilt.
    bool ProjectsOrderChanged() const { return m_ProjectsChanged || m_ProjectsReordered; }
    void MarkProjectsBranchBuilt()
    {
        m_ProjectsChanged = false;
        m_ProjectsReordered = false;
    }

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QTreeWidgetItem* DropTarget(const QPoint& Pos) const;
    void NoteChange(const QModelIndex& Parent, int First, int Last);

    bool m_ProjectsChanged = true;
    bool m_ProjectsReordered = true;
};

// A node of the tree; it sorts by the tree's rule. Its text, icon and image
// indexes in column 0 are kept in the node itself rather than in the
// generic role table: a tree of ten thousand projects is built and freed
// at every start and exit, and these are all a node carries.
class TNavItem : public QTreeWidgetItem {
public:
    // The item type of navigation nodes.
    static constexpr int NavItemType = QTreeWidgetItem::UserType + 0x4E56;

    TNavItem();
    bool operator<(const QTreeWidgetItem& Other) const override;
    QVariant data(int Column, int Role) const override;
    void setData(int Column, int Role, const QVariant& Value) override;

    const QString& Text() const { return m_Text; }
    int Image() const { return m_Image; }

private:
    friend TNavItem* AddNavNode(QTreeWidgetItem*, const QString&, int, int);
    friend void SetNavImages(QTreeWidgetItem*, int, int);
    QString m_Text;
    QIcon m_Icon;
    int m_Image = -1;
    int m_SelectedImage = -1;
};

// Adds a node at the end of Parent's children with its images; its text
// can be edited in place.
TNavItem* AddNavNode(QTreeWidgetItem* Parent, const QString& Text, int Image, int SelectedImage);
// Adds the root of a branch to the top level of Tree, at Index or at the
// end, in bold; a root cannot be renamed or dragged.
TNavItem* AddNavRoot(QTreeWidget* Tree, TNavBranch Branch, const QString& Text, int Image, int Index = -1);

// The images of a node (shown in its icon: the selected image while it is
// selected).
void SetNavImages(QTreeWidgetItem* Node, int Image, int SelectedImage);
int NavImage(const QTreeWidgetItem* Node);   // -1 for null

TNavBranch NavBranch(const QTreeWidgetItem* Node);
TNavKind NavKind(const QTreeWidgetItem* Node);

// The top-level node of a branch, or null.
QTreeWidgetItem* FindNavRoot(QTreeWidget* Tree, TNavBranch Branch);

// The sort rule with folders first: the lower image index first (folders
// before projects, snippet folders before snippets), equal indexes by text.
// Without it: by text only. Texts compare the way the user's language
// sorts them, without regard to letter case. Returns <0, 0, >0.
int CompareNavNodes(int ImageA, const QString& TextA, int ImageB, const QString& TextB, bool FoldersOnTop);

// ExpandTreeToLevel for the navigation tree: project and snippet nodes,
// which never have children, are left as they are (an expanded state of
// thousands of childless nodes would only cost the view its time).
void ExpandNavTreeToLevel(QTreeWidgetItem* Node, int Level);

// Sorts the children of Node and all their descendants.
void SortNavBranch(QTreeWidgetItem* Node);

// The folder list below Node: for every folder child (image below 2),
// Prefix + "\" + its text + CR LF, followed by its own sub-folders.
QString CollectFolderPaths(const QTreeWidgetItem* Node, const QString& Prefix);

// The path list: for every name of Names, for every project node below
// Root whose text equals it exactly, the node's path without the root + CR LF.
QString BuildPathList(const QTreeWidgetItem* Root, const QStringList& Names);

// The folder node of Path ("\A\B") below Parent, created where missing.
// Only folder nodes are followed: a project that carries a part's name is
// never taken for a folder. Null for a path without a leading "\" and a name.
QTreeWidgetItem* FindOrCreateFolderNode(QTreeWidgetItem* Parent, const QString& Path);

// Every line of the folder list through FindOrCreateFolderNode.
void CreateFolderNodes(QTreeWidgetItem* Parent, const QString& Lines);

// The folder part of the first path-list line that ends with "\" + Name
// (letter case ignored); empty when no line does.
QString FindProjectFolder(const QStringList& PathLines, const QString& Name);

// The same rule through a map built once from the path list text (lines ended by CR LF,
// CR or LF), so that the folders of many projects are found in time linear
// in the list. The index refers to PathList's text, which it keeps.
class TProjectFolderIndex {
public:
    explicit TProjectFolderIndex(const QString& PathList);
    // The folder part of the first line whose last part is Name, letter case
    // ignored (a view into the kept text); empty when no line ends so.
    QStringView Find(const QString& Name) const;

    // A line's last part, compared and hashed without regard to letter
    // case; its hash is taken once, when the key is made, and compared
    // before the texts.
    struct TFoldedKey {
        explicit TFoldedKey(QStringView Key);
        QStringView Text;
        size_t Hash;
        // Simple case folding keeps every character in its plane, so texts
        // of different lengths never compare equal.
        bool operator==(const TFoldedKey& Other) const
        {
            return Hash == Other.Hash && Text.size() == Other.Text.size()
                   && (Text == Other.Text || Text.compare(Other.Text, Qt::CaseInsensitive) == 0);
        }
    };

private:
    QString m_Text;
    QList<QStringView> m_Lines;
    QHash<TFoldedKey, qsizetype> m_FirstLine;   // last part -> first line
};
size_t qHash(const TProjectFolderIndex::TFoldedKey& Key, size_t Seed = 0) noexcept;

// Rebuilds the children of the projects root: the folders of Structure,
// sorted, then one project node per name in its folder by PathList (or
// directly under Root), sorted again.
// BuiltPathList, when given, receives the path list that BuildPathList
// gives for the new branch and the same names; it is left a null text when
// Root had children before or Names holds a name twice. BuiltFolderList,
// when given, receives the folder list that CollectFolderPaths gives for the
// new branch; it is left a null text when Root had children before.
void FillProjectBranch(QTreeWidgetItem* Root, const QString& Structure, const QString& PathList,
                       const QStringList& Names, QString* BuiltPathList = nullptr,
                       QString* BuiltFolderList = nullptr);

// The node a stored path names ("\Projekte\A\Tool"): the root whose text
// equals the path's second part exactly, then for each further part its
// first child of that text as long as there is one. When no root carries
// that text (the path was stored in another language), the tree's first
// node.
QTreeWidgetItem* FindNavPath(QTreeWidget* Tree, const QString& Path);

// The smallest N >= 1 for which no child of Parent has the text NameOf(N)
// (exact comparison), as that text.
QString UniqueChildName(const QTreeWidgetItem* Parent, const std::function<QString(int)>& NameOf);

// The characters a node name may not contain: \ / : * ? " < > | and
// control characters (a line break would split the stored lists).
bool IsForbiddenNavChar(QChar C);
// A name that is neither empty (nor only blanks) nor holds a forbidden
// character.
bool IsValidNavName(const QString& Name);

// Renaming Node to NewText clashes when a child of its parent (Node
// included) already carries NewText without regard to letter case, unless
// NewText only changes Node's own letter case.
bool NavRenameClashes(const QTreeWidgetItem* Node, const QString& NewText);

// Whether Dragged may be dropped onto Target: Dragged has a parent, Target
// exists, is neither Dragged nor one of its descendants, lies in the same
// branch (projects or snippets), is no project or snippet, and has no child
// carrying Dragged's text (letter case ignored).
bool NavDropAllowed(const QTreeWidgetItem* Dragged, const QTreeWidgetItem* Target);

// Whether Node is Ancestor or lies below it.
bool IsNavDescendant(const QTreeWidgetItem* Node, const QTreeWidgetItem* Ancestor);
