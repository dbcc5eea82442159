#include "mainwindow/navtree.h"

#include "core/widgetutils.h"
#include "mainwindow/mainimages.h"

#include <QCollator>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QChar Sep = QLatin1Char('\\');

// The lines of a stored list; the last line may lack its CR LF, and LF or
// CR alone also end a line.
QStringList StoredLines(const QString& Text)
{
    QString T = Text;
    T.replace(CrLf, QStringLiteral("\n"));
    T.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList Lines = T.split(QLatin1Char('\n'));
    if (!Lines.isEmpty() && Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}

bool IsFolderImage(int Image)
{
    return Image < 2;
}

} // namespace

// ---- TNavTree -------------------------------------------------------------

TNavTree::TNavTree(QWidget* Parent) : QTreeWidget(Parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Every node is one line of text with a small icon: with equal row
    // heights the view places a node without measuring all nodes above it.
    setUniformRowHeights(true);
    QAbstractItemModel* Model = model();
    connect(Model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& Parent, int First, int Last) { NoteChange(Parent, First, Last); });
    connect(Model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& Parent, int First, int Last) { NoteChange(Parent, First, Last); });
    connect(Model, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex& Parent, int First, int Last, const QModelIndex& To, int) {
                NoteChange(Parent, First, Last);
                NoteChange(To, 0, -1);
            });
    connect(Model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& TopLeft, const QModelIndex&) {
        NoteChange(TopLeft.parent(), TopLeft.row(), TopLeft.row());
    });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { m_ProjectsChanged = true; });
    // A sort reorders children in place: no node is added or changed, but
    // the order of the folders may be another. The tree does not say which
    // parents it sorted, so any sort counts.
    connect(Model, &QAbstractItemModel::layoutChanged, this, [this] { m_ProjectsReordered = true; });
}

void TNavTree::NoteChange(const QModelIndex& Parent, int First, int Last)
{
    if (m_ProjectsChanged)
        return;
    if (Parent.isValid()) {
        m_ProjectsChanged = NavBranch(itemFromIndex(Parent)) == TNavBranch::Projects;
        return;
    }
    for (int Row = First; Row <= Last && !m_ProjectsChanged; ++Row)
        m_ProjectsChanged = NavBranch(topLevelItem(Row)) == TNavBranch::Projects;
}

QTreeWidgetItem* TNavTree::DropTarget(const QPoint& Pos) const
{
    return itemAt(Pos);
}

void TNavTree::dragEnterEvent(QDragEnterEvent* Event)
{
    if (Event->source() == this)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TNavTree::dragMoveEvent(QDragMoveEvent* Event)
{
    // The base class scrolls and draws the indicator; the rules decide.
    QTreeWidget::dragMoveEvent(Event);
    QTreeWidgetItem* Dragged = currentItem();
    QTreeWidgetItem* Target = DropTarget(Event->position().toPoint());
    if (Event->source() == this && CanDrop && CanDrop(Dragged, Target))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TNavTree::dropEvent(QDropEvent* Event)
{
    QTreeWidgetItem* Dragged = currentItem();
    QTreeWidgetItem* Target = DropTarget(Event->position().toPoint());
    // The tree never moves items itself: the handler decides and moves.
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
    if (Event->source() == this && CanDrop && Drop && CanDrop(Dragged, Target))
        Drop(Dragged, Target);
}

// ---- TNavItem -------------------------------------------------------------

TNavItem::TNavItem() : QTreeWidgetItem(QTreeWidgetItem::UserType) {}

bool TNavItem::operator<(const QTreeWidgetItem& Other) const
{
    const auto* Tree = qobject_cast<const TNavTree*>(treeWidget());
    const bool FoldersOnTop = Tree ? Tree->FoldersOnTop : false;
    return CompareNavNodes(NavImage(this), text(0), NavImage(&Other), Other.text(0), FoldersOnTop) < 0;
}

// ---- nodes ----------------------------------------------------------------

void SetNavImages(QTreeWidgetItem* Node, int Image, int SelectedImage)
{
    if (!Node)
        return;
    Node->setData(0, NavImageRole, Image);
    Node->setData(0, NavSelectedImageRole, SelectedImage);
    // One icon per pair of images, shared by all nodes that show it: a
    // tree of thousands of projects holds a handful of icons. The table
    // is never freed: its pixmaps must not outlive the application object.
    static auto* Icons = new QHash<QPair<int, int>, QIcon>;
    const QPair<int, int> Key(Image, SelectedImage);
    auto It = Icons->constFind(Key);
    if (It == Icons->constEnd())
        It = Icons->insert(Key, MainImagePair(Image, SelectedImage));
    Node->setIcon(0, *It);
}

int NavImage(const QTreeWidgetItem* Node)
{
    if (!Node)
        return -1;
    const QVariant V = Node->data(0, NavImageRole);
    return V.isValid() ? V.toInt() : -1;
}

TNavItem* AddNavNode(QTreeWidgetItem* Parent, const QString& Text, int Image, int SelectedImage)
{
    auto* Node = new TNavItem;
    Node->setText(0, Text);
    Node->setFlags(Node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    SetNavImages(Node, Image, SelectedImage);
    if (Parent)
        Parent->addChild(Node);
    return Node;
}

TNavItem* AddNavRoot(QTreeWidget* Tree, TNavBranch Branch, const QString& Text, int Image, int Index)
{
    auto* Node = new TNavItem;
    Node->setText(0, Text);
    Node->setFlags((Node->flags() | Qt::ItemIsDropEnabled) & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled));
    Node->setData(0, NavBranchRole, int(Branch));
    SetNavImages(Node, Image, Image);
    if (Index < 0 || Index > Tree->topLevelItemCount())
        Tree->addTopLevelItem(Node);
    else
        Tree->insertTopLevelItem(Index, Node);
    SetTreeNodeBold(Node, true);
    return Node;
}

TNavBranch NavBranch(const QTreeWidgetItem* Node)
{
    if (!Node)
        return TNavBranch::None;
    while (Node->parent())
        Node = Node->parent();
    const QVariant V = Node->data(0, NavBranchRole);
    return V.isValid() ? TNavBranch(V.toInt()) : TNavBranch::None;
}

TNavKind NavKind(const QTreeWidgetItem* Node)
{
    if (!Node)
        return TNavKind::None;
    if (!Node->parent())
        return NavBranch(Node) == TNavBranch::None ? TNavKind::None : TNavKind::Root;
    const int Image = NavImage(Node);
    switch (NavBranch(Node)) {
    case TNavBranch::Projects:
        if (Image > 2)
            return TNavKind::Project;
        return Image < 2 ? TNavKind::ProjectFolder : TNavKind::None;
    case TNavBranch::Snippets:
        if (Image >= 2 && Image != niRootSnippets)
            return TNavKind::Snippet;
        return TNavKind::SnippetFolder;
    default:
        return TNavKind::None;
    }
}

QTreeWidgetItem* FindNavRoot(QTreeWidget* Tree, TNavBranch Branch)
{
    if (!Tree)
        return nullptr;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* Root = Tree->topLevelItem(i);
        if (NavBranch(Root) == Branch)
            return Root;
    }
    return nullptr;
}

// ---- sorting --------------------------------------------------------------

namespace {

// The language whose rules order the names: the user's; without one (the
// plain "C" locale) English rules, so that "Ärger" stays beside "Apfel"
// instead of following "Zeta" by its character code.
QLocale NameSortLocale()
{
    const QLocale User;
    return User.language() == QLocale::C ? QLocale(QLocale::English) : User;
}

// Compares names in that language without regard to letter case. The
// collator is made once per locale (making one is costly, comparing is not).
const QCollator& NameCollator()
{
    thread_local QString CollatorLocale;
    thread_local QCollator Collator;
    const QLocale Locale = NameSortLocale();
    if (CollatorLocale != Locale.name()) {
        Collator = QCollator(Locale);
        Collator.setCaseSensitivity(Qt::CaseInsensitive);
        CollatorLocale = Locale.name();
    }
    return Collator;
}

int CompareNames(const QString& A, const QString& B)
{
    return NameCollator().compare(A, B);
}


} // namespace

int CompareNavNodes(int ImageA, const QString& TextA, int ImageB, const QString& TextB, bool FoldersOnTop)
{
    if (FoldersOnTop && ImageA != ImageB)
        return ImageA < ImageB ? -1 : 1;
    return CompareNames(TextA, TextB);
}

namespace {

// Sorts the children of a node outside any tree, and their descendants, by
// the tree's rule with FoldersOnTop: a stable sort (as the tree's own) with
// one collator for the whole branch and each node's image and text read
// once. Such a node tells no view.
void SortDetachedBranch(QTreeWidgetItem* Node, bool FoldersOnTop, const QCollator& Collator)
{
    if (Node->childCount() > 1) {
        struct TEntry {
            QTreeWidgetItem* Item;
            int Image;
            QString Text;
        };
        const QList<QTreeWidgetItem*> Children = Node->takeChildren();
        std::vector<TEntry> Entries;
        Entries.reserve(size_t(Children.size()));
        for (QTreeWidgetItem* Child : Children)
            Entries.push_back({Child, NavImage(Child), Child->text(0)});
        std::stable_sort(Entries.begin(), Entries.end(), [&](const TEntry& A, const TEntry& B) {
            if (FoldersOnTop && A.Image != B.Image)
                return A.Image < B.Image;
            return Collator.compare(A.Text, B.Text) < 0;
        });
        QList<QTreeWidgetItem*> Sorted;
        Sorted.reserve(Children.size());
        for (const TEntry& E : Entries)
            Sorted.append(E.Item);
        Node->addChildren(Sorted);
    }
    for (int i = 0; i < Node->childCount(); ++i) {
        if (QTreeWidgetItem* Child = Node->child(i); Child->childCount() > 0)
            SortDetachedBranch(Child, FoldersOnTop, Collator);
    }
}

} // namespace

void SortNavBranch(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    // Fewer than two children have no order to change; the tree is not
    // told about a sort that cannot change anything.
    if (Node->childCount() > 1)
        Node->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < Node->childCount(); ++i) {
        if (QTreeWidgetItem* Child = Node->child(i); Child->childCount() > 0)
            SortNavBranch(Child);
    }
}

// ---- folder and path lists ------------------------------------------------

QString CollectFolderPaths(const QTreeWidgetItem* Node, const QString& Prefix)
{
    QString Lines;
    if (!Node)
        return Lines;
    for (int i = 0; i < Node->childCount(); ++i) {
        const QTreeWidgetItem* Child = Node->child(i);
        if (!IsFolderImage(NavImage(Child)))
            continue;
        const QString Path = Prefix + Sep + Child->text(0);
        Lines += Path + CrLf;
        Lines += CollectFolderPaths(Child, Path);
    }
    return Lines;
}

namespace {

// The paths below the root (Prefix + "\" + text) of the project nodes
// below Node (image index above 3), in depth-first order, grouped by their
// exact text.
void CollectProjectPaths(const QTreeWidgetItem* Node, const QString& Prefix, QHash<QString, QStringList>& ByName)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        const QTreeWidgetItem* Child = Node->child(i);
        const QString Text = Child->text(0);
        const QString Path = Prefix + Sep + Text;
        if (NavImage(Child) > 3)
            ByName[Text].append(Path);
        if (Child->childCount() > 0)
            CollectProjectPaths(Child, Path, ByName);
    }
}

// The folder children of the nodes below one parent, found by their exact
// text: the first such child of each text wins, as a scan of the children
// in their order would find it. Each parent's children are read once, so
// resolving many paths costs one lookup per path part.
class TFolderIndex {
public:
    QTreeWidgetItem* FindOrCreate(QTreeWidgetItem* Parent, const QString& Path)
    {
        const QStringList Parts = Path.split(Sep);
        if (!Parent || Parts.size() < 2)
            return nullptr;
        QTreeWidgetItem* Node = Parent;
        // The first part is the empty text before the leading "\".
        for (qsizetype p = 1; p < Parts.size(); ++p) {
            const QString& Part = Parts.at(p);
            if (Part.isEmpty())
                continue;
            QHash<QString, QTreeWidgetItem*>& Folders = FoldersOf(Node);
            auto It = Folders.constFind(Part);
            QTreeWidgetItem* Next = It != Folders.constEnd() ? *It : nullptr;
            if (!Next) {
                Next = AddNavNode(Node, Part, niFolder, niFolderOpen);
                Folders.insert(Part, Next);
            }
            if (!m_Paths.contains(Next))
                m_Paths.insert(Next, PathOf(Node) + Sep + Part);
            Node = Next;
        }
        return Node == Parent ? nullptr : Node;
    }

    // The path below the root of a node this index has passed (empty for
    // the node the paths start from).
    QString PathOf(const QTreeWidgetItem* Node) const { return m_Paths.value(Node); }

private:
    QHash<QString, QTreeWidgetItem*>& FoldersOf(QTreeWidgetItem* Node)
    {
        auto It = m_Children.find(Node);
        if (It != m_Children.end())
            return *It;
        QHash<QString, QTreeWidgetItem*>& Folders = m_Children[Node];
        for (int i = 0; i < Node->childCount(); ++i) {
            QTreeWidgetItem* Child = Node->child(i);
            if (IsFolderImage(NavImage(Child)) && !Folders.contains(Child->text(0)))
                Folders.insert(Child->text(0), Child);
        }
        return Folders;
    }

    QHash<const QTreeWidgetItem*, QHash<QString, QTreeWidgetItem*>> m_Children;
    QHash<const QTreeWidgetItem*, QString> m_Paths;
};

} // namespace

QString BuildPathList(const QTreeWidgetItem* Root, const QStringList& Names)
{
    QString Lines;
    if (!Root)
        return Lines;
    // One walk of the branch; then each name takes its nodes in tree order.
    QHash<QString, QStringList> ByName;
    CollectProjectPaths(Root, QString(), ByName);
    for (const QString& Name : Names) {
        const auto It = ByName.constFind(Name);
        if (It == ByName.constEnd())
            continue;
        for (const QString& Path : *It)
            Lines += Path + CrLf;
    }
    return Lines;
}

QTreeWidgetItem* FindOrCreateFolderNode(QTreeWidgetItem* Parent, const QString& Path)
{
    TFolderIndex Index;
    return Index.FindOrCreate(Parent, Path);
}

void CreateFolderNodes(QTreeWidgetItem* Parent, const QString& Lines)
{
    TFolderIndex Index;
    for (const QString& Line : StoredLines(Lines))
        Index.FindOrCreate(Parent, Line);
}

QString FindProjectFolder(const QStringList& PathLines, const QString& Name)
{
    const QString Tail = Sep + Name;
    for (const QString& Line : PathLines) {
        if (Line.endsWith(Tail, Qt::CaseInsensitive))
            return Line.left(Line.size() - Tail.size());
    }
    return QString();
}

TProjectFolderIndex::TProjectFolderIndex(const QStringList& PathLines) : m_Lines(PathLines)
{
    // A name without the separator can only match the last part of a line.
    for (qsizetype i = 0; i < m_Lines.size(); ++i) {
        const QString& Line = m_Lines.at(i);
        const qsizetype Last = Line.lastIndexOf(Sep);
        if (Last < 0)
            continue;
        const QString Key = Line.mid(Last + 1).toCaseFolded();
        if (!m_FirstLine.contains(Key))
            m_FirstLine.insert(Key, i);
    }
}

QString TProjectFolderIndex::Find(const QString& Name) const
{
    // A name holding the separator spans several parts of a line: rare
    // enough to look for it line by line.
    if (Name.contains(Sep))
        return FindProjectFolder(m_Lines, Name);
    const auto It = m_FirstLine.constFind(Name.toCaseFolded());
    if (It == m_FirstLine.constEnd())
        return QString();
    const QString& Line = m_Lines.at(*It);
    return Line.left(Line.size() - Name.size() - 1);
}

void FillProjectBranch(QTreeWidgetItem* Root, const QString& Structure, const QString& PathList,
                       const QStringList& Names, QString* BuiltPathList, QString* BuiltFolderList)
{
    if (BuiltPathList)
        *BuiltPathList = QString();
    if (BuiltFolderList)
        *BuiltFolderList = QString();
    if (!Root)
        return;
    const bool Fresh = Root->childCount() == 0;
    // A root without children gets its branch built outside the tree and
    // handed over in one insertion: no view hears of every single node.
    std::unique_ptr<QTreeWidgetItem> Holder;
    QTreeWidgetItem* Target = Root;
    if (Fresh) {
        Holder = std::make_unique<QTreeWidgetItem>();
        Target = Holder.get();
    }
    const auto* Tree = qobject_cast<const TNavTree*>(Root->treeWidget());
    const bool FoldersOnTop = Tree ? Tree->FoldersOnTop : false;
    CreateFolderNodes(Target, Structure);
    // The branch outside the tree is sorted once, when complete: the sort
    // is stable, so folders of equal rank keep the order they were made in,
    // as sorting them before the projects came would leave them.
    if (!Fresh)
        SortNavBranch(Root);
    const TProjectFolderIndex Folders(StoredLines(PathList));
    TFolderIndex Index;
    // Each project node is the only one of its name, so its line is the
    // line BuildPathList writes for that name.
    QString Built;
    QSet<QString> Seen;
    bool Unique = Fresh;
    for (const QString& Name : Names) {
        QTreeWidgetItem* Parent = nullptr;
        const QString Folder = Folders.Find(Name);
        if (!Folder.isEmpty())
            Parent = Index.FindOrCreate(Target, Folder);
        AddNavNode(Parent ? Parent : Target, Name, niProject, niProjectSelected);
        if (BuiltPathList && Unique) {
            Unique = !Seen.contains(Name);
            Seen.insert(Name);
            Built += (Parent ? Index.PathOf(Parent) : QString()) + Sep + Name + CrLf;
        }
    }
    if (Fresh) {
        SortDetachedBranch(Target, FoldersOnTop, NameCollator());
        if (BuiltFolderList) {
            const QString Folders = CollectFolderPaths(Target, QString());
            *BuiltFolderList = Folders.isNull() ? QStringLiteral("") : Folders;
        }
        Root->addChildren(Holder->takeChildren());
    } else {
        SortNavBranch(Root);
    }
    if (BuiltPathList && Unique)
        *BuiltPathList = Built.isNull() ? QStringLiteral("") : Built;
}

// ---- stored paths ---------------------------------------------------------

QTreeWidgetItem* FindNavPath(QTreeWidget* Tree, const QString& Path)
{
    if (!Tree || Tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* Node = Tree->topLevelItem(0);
    const QStringList Parts = Path.split(Sep);
    if (Parts.size() < 2)
        return Node;
    bool RootFound = false;
    for (int i = 0; i < Tree->topLevelItemCount() && !RootFound; ++i) {
        if (Tree->topLevelItem(i)->text(0) == Parts.at(1)) {
            Node = Tree->topLevelItem(i);
            RootFound = true;
        }
    }
    // A path of another root text (another language) must not lead into
    // whatever branch happens to be first.
    if (!RootFound)
        return Node;
    for (qsizetype p = 2; p < Parts.size(); ++p) {
        const QString& Part = Parts.at(p);
        if (Part.isEmpty())
            continue;
        for (int i = 0; i < Node->childCount(); ++i) {
            if (Node->child(i)->text(0) == Part) {
                Node = Node->child(i);
                break;
            }
        }
    }
    return Node;
}

// ---- names ----------------------------------------------------------------

QString UniqueChildName(const QTreeWidgetItem* Parent, const std::function<QString(int)>& NameOf)
{
    for (int N = 1;; ++N) {
        const QString Name = NameOf(N);
        bool Taken = false;
        for (int i = 0; Parent && i < Parent->childCount() && !Taken; ++i)
            Taken = Parent->child(i)->text(0) == Name;
        if (!Taken)
            return Name;
    }
}

bool IsForbiddenNavChar(QChar C)
{
    static const QString Forbidden = QStringLiteral("\\/:*?\"<>|");
    return C.unicode() < 0x20 || C.unicode() == 0x7F || Forbidden.contains(C);
}

bool IsValidNavName(const QString& Name)
{
    if (Name.trimmed().isEmpty())
        return false;
    for (QChar C : Name) {
        if (IsForbiddenNavChar(C))
            return false;
    }
    return true;
}

bool NavRenameClashes(const QTreeWidgetItem* Node, const QString& NewText)
{
    if (!Node || !Node->parent())
        return false;
    if (QString::compare(NewText, Node->text(0), Qt::CaseInsensitive) == 0)
        return false;
    const QTreeWidgetItem* Parent = Node->parent();
    for (int i = 0; i < Parent->childCount(); ++i) {
        if (QString::compare(Parent->child(i)->text(0), NewText, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsNavDescendant(const QTreeWidgetItem* Node, const QTreeWidgetItem* Ancestor)
{
    for (; Node; Node = Node->parent()) {
        if (Node == Ancestor)
            return true;
    }
    return false;
}

bool NavDropAllowed(const QTreeWidgetItem* Dragged, const QTreeWidgetItem* Target)
{
    if (!Dragged || !Dragged->parent() || !Target)
        return false;
    if (IsNavDescendant(Target, Dragged))
        return false;
    const TNavBranch Branch = NavBranch(Dragged);
    if (Branch != NavBranch(Target) || (Branch != TNavBranch::Projects && Branch != TNavBranch::Snippets))
        return false;
    const TNavKind Kind = NavKind(Target);
    if (Kind == TNavKind::Project || Kind == TNavKind::Snippet)
        return false;
    return !HasChildNode(const_cast<QTreeWidgetItem*>(Target), Dragged->text(0));
}
