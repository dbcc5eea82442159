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
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QChar Sep = QLatin1Char('\\');

// The lines of a stored list as views into its text; the last line may
// lack its end, and CR LF, LF or CR alone end a line.
QList<QStringView> StoredLineViews(const QString& Text)
{
    QList<QStringView> Lines;
    const QStringView All(Text);
    const qsizetype N = All.size();
    qsizetype Start = 0;
    // Lines are found by their LF (a fast search); a CR before it is part
    // of the end, and a CR alone ends a line too. An empty last line (the
    // text ends with a line end) is no line.
    while (Start < N) {
        qsizetype End = All.indexOf(QLatin1Char('\n'), Start);
        const bool Last = End < 0;
        if (Last)
            End = N;
        QStringView Line = All.mid(Start, End - Start);
        if (!Last && Line.endsWith(QLatin1Char('\r')))
            Line.chop(1);
        for (qsizetype Cr; (Cr = Line.indexOf(QLatin1Char('\r'))) >= 0; Line = Line.mid(Cr + 1))
            Lines.append(Line.left(Cr));
        if (!Last || !Line.isEmpty())
            Lines.append(Line);
        Start = End + 1;
    }
    return Lines;
}

bool IsFolderImage(int Image)
{
    return Image < 2;
}

// A node's text, without the round trip through a QVariant for the tree's
// own nodes.
QString NavText(const QTreeWidgetItem* Node)
{
    if (Node->type() == TNavItem::NavItemType)
        return static_cast<const TNavItem*>(Node)->Text();
    return Node->text(0);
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

TNavItem::TNavItem() : QTreeWidgetItem(NavItemType) {}

bool TNavItem::operator<(const QTreeWidgetItem& Other) const
{
    const auto* Tree = qobject_cast<const TNavTree*>(treeWidget());
    const bool FoldersOnTop = Tree ? Tree->FoldersOnTop : false;
    return CompareNavNodes(NavImage(this), text(0), NavImage(&Other), Other.text(0), FoldersOnTop) < 0;
}

QVariant TNavItem::data(int Column, int Role) const
{
    if (Column == 0) {
        switch (Role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return m_Text;
        case Qt::DecorationRole: return m_Icon.isNull() ? QVariant() : QVariant(m_Icon);
        case NavImageRole: return m_Image < 0 ? QVariant() : QVariant(m_Image);
        case NavSelectedImageRole: return m_SelectedImage < 0 ? QVariant() : QVariant(m_SelectedImage);
        default: break;
        }
    }
    return QTreeWidgetItem::data(Column, Role);
}

void TNavItem::setData(int Column, int Role, const QVariant& Value)
{
    if (Column == 0) {
        switch (Role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const QString Text = Value.toString();
            if (Text == m_Text && m_Text.isNull() == Text.isNull())
                return;
            m_Text = Text;
            emitDataChanged();
            return;
        }
        case Qt::DecorationRole:
            m_Icon = Value.value<QIcon>();
            emitDataChanged();
            return;
        case NavImageRole:
            m_Image = Value.isValid() ? Value.toInt() : -1;
            return;
        case NavSelectedImageRole:
            m_SelectedImage = Value.isValid() ? Value.toInt() : -1;
            return;
        default: break;
        }
    }
    QTreeWidgetItem::setData(Column, Role, Value);
}

// ---- nodes ----------------------------------------------------------------

namespace {

// One icon per pair of images, shared by all nodes that show it: a tree of
// thousands of projects holds a handful of icons. The table is never freed:
// its pixmaps must not outlive the application object.
const QIcon& NavIcon(int Image, int SelectedImage)
{
    static auto* Icons = new QHash<QPair<int, int>, QIcon>;
    const QPair<int, int> Key(Image, SelectedImage);
    auto It = Icons->constFind(Key);
    if (It == Icons->constEnd())
        It = Icons->insert(Key, MainImagePair(Image, SelectedImage));
    return *It;
}

} // namespace

void SetNavImages(QTreeWidgetItem* Node, int Image, int SelectedImage)
{
    if (!Node)
        return;
    if (Node->type() == TNavItem::NavItemType) {
        auto* Item = static_cast<TNavItem*>(Node);
        Item->m_Image = Image;
        Item->m_SelectedImage = SelectedImage;
        Item->m_Icon = NavIcon(Image, SelectedImage);
        Item->emitDataChanged();
        return;
    }
    Node->setData(0, NavImageRole, Image);
    Node->setData(0, NavSelectedImageRole, SelectedImage);
    Node->setIcon(0, NavIcon(Image, SelectedImage));
}

int NavImage(const QTreeWidgetItem* Node)
{
    if (!Node)
        return -1;
    if (Node->type() == TNavItem::NavItemType)
        return static_cast<const TNavItem*>(Node)->Image();
    const QVariant V = Node->data(0, NavImageRole);
    return V.isValid() ? V.toInt() : -1;
}

TNavItem* AddNavNode(QTreeWidgetItem* Parent, const QString& Text, int Image, int SelectedImage)
{
    auto* Node = new TNavItem;
    // Not yet in a tree: the fields are set directly, nobody is told.
    Node->m_Text = Text;
    Node->m_Image = Image;
    Node->m_SelectedImage = SelectedImage;
    Node->m_Icon = NavIcon(Image, SelectedImage);
    Node->setFlags(Node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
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

// Whether, in Locale's language, names made only of ASCII letters, digits
// and blanks collate as their lower-case texts compare: blank before digits
// before letters, letter case ignored. True for the languages whose rules
// leave those characters alone (no contractions such as "ch", no letters
// moved such as "aa" or "y").
bool HasPlainAsciiOrder(const QLocale& Locale)
{
    switch (Locale.language()) {
    case QLocale::English:
    case QLocale::German:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Dutch:
    case QLocale::Portuguese:
    case QLocale::Spanish: return true;
    default: return false;
    }
}

bool IsPlainName(QStringView Text)
{
    for (QChar C : Text) {
        const char16_t U = C.unicode();
        if (!((U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z') || (U >= u'0' && U <= u'9') || U == u' '))
            return false;
    }
    return true;
}

int ComparePlainNames(QStringView A, QStringView B)
{
    const qsizetype N = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < N; ++i) {
        char16_t X = A[i].unicode();
        char16_t Y = B[i].unicode();
        if (X >= u'A' && X <= u'Z')
            X = char16_t(X + 32);
        if (Y >= u'A' && Y <= u'Z')
            Y = char16_t(Y + 32);
        if (X != Y)
            return X < Y ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// The name order of the user's language without regard to letter case: a
// collator (made once per locale: making one is costly, comparing is not)
// and, where the language allows, the plain comparison for plain names,
// which gives the same result without the collator's cost.
struct TNameOrder {
    QCollator Collator;
    bool PlainAscii = false;

    int Compare(const QString& A, const QString& B) const
    {
        return Compare(A, PlainAscii && IsPlainName(A), B, PlainAscii && IsPlainName(B));
    }
    // With each text's IsPlainName known.
    int Compare(const QString& A, bool PlainA, const QString& B, bool PlainB) const
    {
        if (PlainAscii && PlainA && PlainB)
            return ComparePlainNames(A, B);
        return Collator.compare(A, B);
    }
};

// Pairs whose order the plain comparison takes for granted: a collator that
// orders any of them otherwise does not get the shortcut.
bool CollatorAgreesWithPlainOrder(const QCollator& Collator)
{
    static const char* const Pairs[][2] = {
        {"a", "B"}, {"A b", "Ab"}, {"9", "a"}, {"0", "9"}, {" ", "0"}, {"ab", "abc"}, {"ch", "ci"},
        {"h", "ch"}, {"aa", "ab"}, {"z", "aa"}, {"i", "y"}, {"y", "z"}, {"v", "w"}, {"s", "z"},
        {"z", "t"}, {"cs", "d"}, {"ll", "lm"}, {"l", "ll"}, {"dz", "e"}, {"nj", "o"}, {"Projekt 9", "projekt10"},
    };
    for (const auto& P : Pairs) {
        const QString A = QString::fromLatin1(P[0]);
        const QString B = QString::fromLatin1(P[1]);
        const int Expected = ComparePlainNames(A, B);
        const int Got = Collator.compare(A, B);
        if ((Expected < 0) != (Got < 0) || (Expected == 0) != (Got == 0))
            return false;
    }
    return true;
}

const TNameOrder& NameOrder()
{
    thread_local QLocale::Language Language = QLocale::AnyLanguage;
    thread_local QLocale::Territory Territory = QLocale::AnyTerritory;
    thread_local QLocale::Script Script = QLocale::AnyScript;
    thread_local QString CollatorLocale;
    thread_local TNameOrder Order;
    const QLocale Locale = NameSortLocale();
    // The locale's name is only built when language, territory or script
    // changed.
    if (Locale.language() != Language || Locale.territory() != Territory || Locale.script() != Script
        || CollatorLocale.isNull()) {
        if (CollatorLocale != Locale.name()) {
            Order.Collator = QCollator(Locale);
            Order.Collator.setCaseSensitivity(Qt::CaseInsensitive);
            Order.PlainAscii = HasPlainAsciiOrder(Locale) && CollatorAgreesWithPlainOrder(Order.Collator);
            CollatorLocale = Locale.name();
        }
        Language = Locale.language();
        Territory = Locale.territory();
        Script = Locale.script();
    }
    return Order;
}

int CompareNames(const QString& A, const QString& B)
{
    return NameOrder().Compare(A, B);
}


} // namespace

int CompareNavNodes(int ImageA, const QString& TextA, int ImageB, const QString& TextB, bool FoldersOnTop)
{
    if (FoldersOnTop && ImageA != ImageB)
        return ImageA < ImageB ? -1 : 1;
    return CompareNames(TextA, TextB);
}

void ExpandNavTreeToLevel(QTreeWidgetItem* Node, int Level)
{
    ExpandTreeToLevel(Node, Level, [](const QTreeWidgetItem* Child) {
        const TNavKind Kind = NavKind(Child);
        return Kind == TNavKind::Project || Kind == TNavKind::Snippet;
    });
}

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

namespace {

void AppendFolderPaths(const QTreeWidgetItem* Node, QString& Path, QString& Lines)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        const QTreeWidgetItem* Child = Node->child(i);
        if (!IsFolderImage(NavImage(Child)))
            continue;
        const qsizetype Length = Path.size();
        Path += Sep;
        Path += NavText(Child);
        Lines += Path;
        Lines += CrLf;
        AppendFolderPaths(Child, Path, Lines);
        Path.truncate(Length);
    }
}

} // namespace

QString CollectFolderPaths(const QTreeWidgetItem* Node, const QString& Prefix)
{
    QString Lines;
    if (!Node)
        return Lines;
    QString Path = Prefix;
    AppendFolderPaths(Node, Path, Lines);
    return Lines;
}

namespace {

// Appends the path of Node below Root ("\A\B\Tool") to Out.
void AppendNodePath(const QTreeWidgetItem* Root, const QTreeWidgetItem* Node, QString& Out)
{
    QVarLengthArray<const QTreeWidgetItem*, 16> Chain;
    for (const QTreeWidgetItem* N = Node; N && N != Root; N = N->parent())
        Chain.append(N);
    for (qsizetype i = Chain.size() - 1; i >= 0; --i) {
        Out += Sep;
        Out += NavText(Chain[i]);
    }
}

// The project nodes below Node (image index above 3) whose text is one of
// the names, in depth-first order, with the slot of their name.
void CollectProjectNodes(const QTreeWidgetItem* Node, const QHash<QString, int>& Slots,
                         std::vector<std::pair<int, const QTreeWidgetItem*>>& Found)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        const QTreeWidgetItem* Child = Node->child(i);
        if (NavImage(Child) > 3) {
            const auto It = Slots.constFind(NavText(Child));
            if (It != Slots.constEnd())
                Found.emplace_back(*It, Child);
        }
        if (Child->childCount() > 0)
            CollectProjectNodes(Child, Slots, Found);
    }
}

// The folder children of the nodes below one parent, found by their exact
// text: the first such child of each text wins, as a scan of the children
// in their order would find it. Each parent's children are read once, so
// resolving many paths costs one lookup per path part.
class TFolderIndex {
public:
    QTreeWidgetItem* FindOrCreate(QTreeWidgetItem* Parent, QStringView Path)
    {
        const QList<QStringView> Parts = Path.split(Sep);
        if (!Parent || Parts.size() < 2)
            return nullptr;
        QTreeWidgetItem* Node = Parent;
        // The first part is the empty text before the leading "\".
        for (qsizetype p = 1; p < Parts.size(); ++p) {
            const QString Part = Parts.at(p).toString();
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
    // One slot per distinct name; one walk of the branch finds the nodes of
    // every slot in tree order; then each name writes its nodes' lines.
    QHash<QString, int> Slots;
    Slots.reserve(Names.size());
    for (const QString& Name : Names) {
        if (!Slots.contains(Name))
            Slots.insert(Name, int(Slots.size()));
    }
    std::vector<std::pair<int, const QTreeWidgetItem*>> Found;
    Found.reserve(size_t(Names.size()));
    CollectProjectNodes(Root, Slots, Found);
    // Grouped by slot, tree order kept within a slot (a counting sort).
    std::vector<int> First(Slots.size() + 1, 0);
    for (const auto& F : Found)
        ++First[size_t(F.first) + 1];
    for (size_t i = 1; i < First.size(); ++i)
        First[i] += First[i - 1];
    std::vector<const QTreeWidgetItem*> BySlot(Found.size());
    std::vector<int> Next(First.begin(), First.end() - 1);
    for (const auto& F : Found)
        BySlot[size_t(Next[size_t(F.first)]++)] = F.second;
    Lines.reserve(qsizetype(Found.size()) * 32);
    for (const QString& Name : Names) {
        const int Slot = Slots.value(Name);
        for (int i = First[size_t(Slot)]; i < First[size_t(Slot) + 1]; ++i) {
            AppendNodePath(Root, BySlot[size_t(i)], Lines);
            Lines += CrLf;
        }
    }
    if (Lines.isEmpty())
        return QString();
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
    for (const QStringView Line : StoredLineViews(Lines))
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

TProjectFolderIndex::TFoldedKey::TFoldedKey(QStringView Key) : Text(Key)
{
    // The text folded code point by code point, as the case-insensitive
    // comparison folds them, so that keys that compare equal hash equally;
    // ASCII letters fold by themselves.
    quint64 H = 0xCBF29CE484222325ULL;
    const char16_t* Units = Key.utf16();
    const qsizetype N = Key.size();
    for (qsizetype i = 0; i < N; ++i) {
        char32_t C = Units[i];
        if (C >= 0x80) {
            if (QChar::isHighSurrogate(C) && i + 1 < N && QChar::isLowSurrogate(Units[i + 1])) {
                C = QChar::surrogateToUcs4(char16_t(C), Units[i + 1]);
                ++i;
            }
            C = QChar::toCaseFolded(C);
        } else if (C >= U'A' && C <= U'Z') {
            C += 32;
        }
        H = (H ^ C) * 0x100000001B3ULL;
    }
    Hash = size_t(H);
}

size_t qHash(const TProjectFolderIndex::TFoldedKey& Key, size_t Seed) noexcept
{
    // The table takes its buckets from the low bits: every bit of the
    // text's hash reaches them.
    quint64 H = quint64(Key.Hash) ^ Seed;
    H ^= H >> 33;
    H *= 0xFF51AFD7ED558CCDULL;
    H ^= H >> 33;
    return size_t(H);
}

TProjectFolderIndex::TProjectFolderIndex(const QString& PathList) : m_Text(PathList)
{
    m_Lines = StoredLineViews(m_Text);
    m_FirstLine.reserve(m_Lines.size());
    // A name without the separator can only match the last part of a line.
    // The lines are entered from the last to the first, each replacing an
    // equal key: the first line of a name is the one that stays.
    for (qsizetype i = m_Lines.size() - 1; i >= 0; --i) {
        const QStringView Line = m_Lines.at(i);
        const qsizetype Last = Line.lastIndexOf(Sep);
        if (Last >= 0)
            m_FirstLine.insert(TFoldedKey{Line.mid(Last + 1)}, i);
    }
}

QStringView TProjectFolderIndex::Find(const QString& Name) const
{
    const qsizetype Size = Name.size();
    // A name holding the separator spans several parts of a line: rare
    // enough to look for it line by line.
    if (Name.contains(Sep)) {
        for (const QStringView Line : m_Lines) {
            if (Line.size() > Size && Line[Line.size() - Size - 1] == Sep
                && Line.right(Size).compare(Name, Qt::CaseInsensitive) == 0)
                return Line.left(Line.size() - Size - 1);
        }
        return QStringView();
    }
    const auto It = m_FirstLine.constFind(TFoldedKey{Name});
    if (It == m_FirstLine.constEnd())
        return QStringView();
    const QStringView Line = m_Lines.at(*It);
    return Line.left(Line.size() - Size - 1);
}

namespace {

// A fresh projects branch, planned before any node exists: every node is
// then made once and handed to its parent with its siblings, already in
// order, before it has children of its own (a node that joins a parent
// with a subtree below it makes the tree walk that subtree).
class TBranchPlan {
public:
    // A folder's children in the order they were added: a project as its
    // index in the names (>= 0), a folder as -(its index + 1).
    struct TFolder {
        QString Text;
        QString Path;   // below the root; empty for the root
        QHash<QString, int> SubByText;
        std::vector<qsizetype> Children;
    };

    TBranchPlan() { m_Folders.emplace_back(); }

    // The folder of Path ("\A\B"), planned where missing, by the rule of
    // FindOrCreateFolderNode; 0 (the root) for a path without a name.
    int FindOrCreate(QStringView Path)
    {
        const QList<QStringView> Parts = Path.split(Sep);
        int Node = 0;
        // The first part is the empty text before the leading "\".
        for (qsizetype p = 1; p < Parts.size(); ++p) {
            if (Parts.at(p).isEmpty())
                continue;
            const QString Part = Parts.at(p).toString();
            const auto It = m_Folders[size_t(Node)].SubByText.constFind(Part);
            if (It != m_Folders[size_t(Node)].SubByText.constEnd()) {
                Node = *It;
                continue;
            }
            const int Sub = int(m_Folders.size());
            TFolder Folder;
            Folder.Text = Part;
            Folder.Path = m_Folders[size_t(Node)].Path + Sep + Part;
            m_Folders.push_back(std::move(Folder));
            m_Folders[size_t(Node)].SubByText.insert(Part, Sub);
            m_Folders[size_t(Node)].Children.push_back(-qsizetype(Sub) - 1);
            Node = Sub;
        }
        return Node;
    }

    void AddProject(int Folder, qsizetype Name) { m_Folders[size_t(Folder)].Children.push_back(Name); }
    const QString& PathOf(int Folder) const { return m_Folders[size_t(Folder)].Path; }

    // Makes the nodes below Node for planned folder Folder, sorted by the
    // tree's rule (equal ranks keep the order they were added in), then
    // their own children.
    void Build(QTreeWidgetItem* Node, int Folder, const QStringList& Names, bool FoldersOnTop,
               const TNameOrder& Order) const
    {
        struct TEntry {
            qsizetype Child;
            const QString* Text;
            int Image;
            bool Plain;
            size_t Seq;   // the order it was added in
        };
        const TFolder& F = m_Folders[size_t(Folder)];
        std::vector<TEntry> Entries;
        Entries.reserve(F.Children.size());
        for (const qsizetype Child : F.Children) {
            const QString* Text = Child >= 0 ? &Names.at(Child) : &m_Folders[size_t(-Child - 1)].Text;
            Entries.push_back({Child, Text, Child >= 0 ? int(niProject) : int(niFolder), IsPlainName(*Text),
                               Entries.size()});
        }
        // Equal ranks by the order they were added in: the result of a
        // stable sort, without its buffer.
        std::sort(Entries.begin(), Entries.end(), [&](const TEntry& A, const TEntry& B) {
            if (FoldersOnTop && A.Image != B.Image)
                return A.Image < B.Image;
            const int C = Order.Compare(*A.Text, A.Plain, *B.Text, B.Plain);
            return C != 0 ? C < 0 : A.Seq < B.Seq;
        });
        QList<QTreeWidgetItem*> Nodes;
        Nodes.reserve(qsizetype(Entries.size()));
        for (const TEntry& E : Entries) {
            const bool IsFolder = E.Image == niFolder;
            Nodes.append(AddNavNode(nullptr, *E.Text, E.Image, IsFolder ? niFolderOpen : niProjectSelected));
        }
        Node->addChildren(Nodes);
        for (qsizetype i = 0; i < qsizetype(Entries.size()); ++i) {
            if (Entries[size_t(i)].Child < 0)
                Build(Nodes.at(i), int(-Entries[size_t(i)].Child - 1), Names, FoldersOnTop, Order);
        }
    }

private:
    std::vector<TFolder> m_Folders;
};

// Whether no name occurs twice in Names.
bool NamesUnique(const QStringList& Names)
{
    // The names of the database come sorted: a name twice is then two
    // neighbours, and no set is needed.
    bool Sorted = true;
    for (qsizetype i = 1; i < Names.size() && Sorted; ++i) {
        const int C = QString::compare(Names.at(i - 1), Names.at(i), Qt::CaseSensitive);
        if (C == 0)
            return false;
        Sorted = C < 0;
    }
    if (Sorted)
        return true;
    QSet<QString> Seen;
    Seen.reserve(Names.size());
    for (const QString& Name : Names) {
        const qsizetype Before = Seen.size();
        Seen.insert(Name);
        if (Seen.size() == Before)
            return false;
    }
    return true;
}

} // namespace

void FillProjectBranch(QTreeWidgetItem* Root, const QString& Structure, const QString& PathList,
                       const QStringList& Names, QString* BuiltPathList, QString* BuiltFolderList)
{
    if (BuiltPathList)
        *BuiltPathList = QString();
    if (BuiltFolderList)
        *BuiltFolderList = QString();
    if (!Root)
        return;
    const TProjectFolderIndex Folders(PathList);
    if (Root->childCount() > 0) {
        // Nodes exist already: new ones join them, and the branch is sorted
        // again as a whole.
        CreateFolderNodes(Root, Structure);
        SortNavBranch(Root);
        TFolderIndex Index;
        for (const QString& Name : Names) {
            QTreeWidgetItem* Parent = nullptr;
            const QStringView Folder = Folders.Find(Name);
            if (!Folder.isEmpty())
                Parent = Index.FindOrCreate(Root, Folder);
            AddNavNode(Parent ? Parent : Root, Name, niProject, niProjectSelected);
        }
        SortNavBranch(Root);
        return;
    }

    // A root without children gets its branch built outside the tree and
    // handed over in one insertion: no view hears of every single node.
    TBranchPlan Plan;
    for (const QStringView Line : StoredLineViews(Structure))
        Plan.FindOrCreate(Line);
    // Many projects share a folder: each folder text of the path list is
    // resolved once.
    QHash<QStringView, int> Places;
    const bool Unique = BuiltPathList && NamesUnique(Names);
    // Each project node is the only one of its name, so its line is the
    // line BuildPathList writes for that name.
    QString Built;
    if (Unique)
        Built.reserve(PathList.size() + Names.size() * 2);
    for (qsizetype i = 0; i < Names.size(); ++i) {
        const QString& Name = Names.at(i);
        int Folder = 0;
        const QStringView FolderText = Folders.Find(Name);
        if (!FolderText.isEmpty()) {
            auto It = Places.constFind(FolderText);
            if (It == Places.constEnd())
                It = Places.insert(FolderText, Plan.FindOrCreate(FolderText));
            Folder = *It;
        }
        Plan.AddProject(Folder, i);
        if (Unique) {
            Built += Plan.PathOf(Folder);
            Built += Sep;
            Built += Name;
            Built += CrLf;
        }
    }
    const auto* Tree = qobject_cast<const TNavTree*>(Root->treeWidget());
    const bool FoldersOnTop = Tree ? Tree->FoldersOnTop : false;
    QTreeWidgetItem Holder;
    Plan.Build(&Holder, 0, Names, FoldersOnTop, NameOrder());
    if (BuiltFolderList) {
        const QString FolderList = CollectFolderPaths(&Holder, QString());
        *BuiltFolderList = FolderList.isNull() ? QStringLiteral("") : FolderList;
    }
    Root->addChildren(Holder.takeChildren());
    if (Unique)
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
