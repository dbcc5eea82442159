#include "mainwindow/navtree.h"

#include "core/widgetutils.h"

#include "qtprint.h"

#include <QCollator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class NavTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        Projects = AddNavRoot(&Tree, TNavBranch::Projects, "Projekte", niRootProjects);
        Persons = AddNavRoot(&Tree, TNavBranch::Persons, "Personen", niRootPersons);
        Customers = AddNavRoot(&Tree, TNavBranch::Customers, "Kunden", niRootCustomers);
        Snippets = AddNavRoot(&Tree, TNavBranch::Snippets, "Code-Snippets", niRootSnippets);
    }

    QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text)
    {
        for (int i = 0; i < Parent->childCount(); ++i)
            if (Parent->child(i)->text(0) == Text)
                return Parent->child(i);
        return nullptr;
    }

    QStringList Children(QTreeWidgetItem* Parent)
    {
        QStringList L;
        for (int i = 0; i < Parent->childCount(); ++i)
            L << Parent->child(i)->text(0);
        return L;
    }

    TNavTree Tree;
    QTreeWidgetItem* Projects = nullptr;
    QTreeWidgetItem* Persons = nullptr;
    QTreeWidgetItem* Customers = nullptr;
    QTreeWidgetItem* Snippets = nullptr;
};

} // namespace

TEST(NavCompare, FoldersFirstThenTextWithoutCase)
{
    struct TCase {
        int ImageA;
        const char* A;
        int ImageB;
        const char* B;
        int Sign;
    };
    const TCase Cases[] = {
        {niFolder, "Zeta", niProject, "alpha", -1},   // a folder before a project whatever the texts
        {niProject, "alpha", niFolder, "Zeta", 1},    // in either order
        {niProject, "beta", niProject, "Alpha", 1},
        {niProject, "alpha", niProject, "ALPHA", 0},
        {niFolderOpen, "b", niFolder, "a", -1},       // snippet folders as loaded sort by their image
        {niFolder, "x", niSnippet, "a", -1},
        // Letters with accents sort beside their base letters, not after "z".
        {niProject, "\xC3\x84rger", niProject, "Zeta", -1},
        {niProject, "\xC3\x9C" "bersetzung", niProject, "Zeta", -1},
        {niProject, "\xC3\xA4rger", niProject, "Apfel", 1},
        {niProject, "\xC3\xA9t\xC3\xA9", niProject, "Ende", 1},
    };
    for (const TCase& C : Cases) {
        const int R = CompareNavNodes(C.ImageA, QString::fromUtf8(C.A), C.ImageB, QString::fromUtf8(C.B), true);
        EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " / " << C.B;
    }
    // Without folders first only the texts count.
    EXPECT_GT(CompareNavNodes(niFolder, "Zulu", niProject, "Alpha", false), 0);
}

// Sorting a branch orders names the way German and English readers expect,
// whatever the letter case; folders stay first while the tree says so.
TEST_F(NavTree, BranchSortsNamesByTheUsersLanguage)
{
    const QLocale Saved;
    for (const QLocale& L : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English),
                             QLocale::c()}) {
        QLocale::setDefault(L);
        TNavTree T;
        QTreeWidgetItem* Root = AddNavRoot(&T, TNavBranch::Projects, "Projekte", niRootProjects);
        for (const char* Name : {"Zeta", "\xC3\x9C" "bersetzung", "apfel", "\xC3\x84rger", "Brot"})
            AddNavNode(Root, QString::fromUtf8(Name), niProject, niProjectSelected);
        for (const char* Name : {"zubeh\xC3\xB6r", "\xC3\x96l", "Archiv"})
            AddNavNode(Root, QString::fromUtf8(Name), niFolder, niFolderOpen);
        SortNavBranch(Root);
        EXPECT_EQ(Children(Root).join("|"), QString::fromUtf8("Archiv|\xC3\x96l|zubeh\xC3\xB6r|apfel|\xC3\x84rger|Brot|"
                                                              "\xC3\x9C" "bersetzung|Zeta"))
            << L.name().toStdString();
        T.FoldersOnTop = false;
        SortNavBranch(Root);
        EXPECT_EQ(Children(Root).join("|"), QString::fromUtf8("apfel|Archiv|\xC3\x84rger|Brot|\xC3\x96l|"
                                                              "\xC3\x9C" "bersetzung|Zeta|zubeh\xC3\xB6r"))
            << L.name().toStdString();
    }
    QLocale::setDefault(Saved);
}

TEST_F(NavTree, KindsComeFromBranchAndImageNotFromText)
{
    auto* Folder = AddNavNode(Projects, "Tool", niFolder, niFolderOpen);
    auto* Project = AddNavNode(Folder, "Tool", niProject, niProjectSelected);
    auto* SFolder = AddNavNode(Snippets, "Tool", niFolderOpen, niFolder);
    auto* Snippet = AddNavNode(SFolder, "Tool", niSnippet, niSnippetSelected);
    EXPECT_EQ(NavKind(Projects), TNavKind::Root);
    EXPECT_EQ(NavKind(Folder), TNavKind::ProjectFolder);
    EXPECT_EQ(NavKind(Project), TNavKind::Project);
    EXPECT_EQ(NavKind(SFolder), TNavKind::SnippetFolder);
    EXPECT_EQ(NavKind(Snippet), TNavKind::Snippet);
    EXPECT_EQ(NavBranch(Snippet), TNavBranch::Snippets);
    EXPECT_EQ(NavBranch(Persons), TNavBranch::Persons);
    EXPECT_EQ(FindNavRoot(&Tree, TNavBranch::Customers), Customers);
    EXPECT_FALSE(Projects->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(Project->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(Project->icon(0).isNull());
}

TEST_F(NavTree, BranchFromStoredListsAndBackAgain)
{
    const QString Structure = "\\Kunde A\r\n\\Kunde A\\Alt\r\n\\Leer\r\n";
    const QString PathList = "\\Kunde A\\Alt\\Tool\r\n\\Other\r\n\\Fremd\\Gast\r\n";
    FillProjectBranch(Projects, Structure, PathList, {"Gast", "Lost", "Other", "Tool"});

    // Folders first, then projects; a folder named only in the path list is made.
    EXPECT_EQ(Children(Projects), QStringList({"Fremd", "Kunde A", "Leer", "Lost", "Other"}));
    QTreeWidgetItem* Alt = Child(Child(Projects, "Kunde A"), "Alt");
    ASSERT_TRUE(Alt);
    EXPECT_EQ(Children(Alt), QStringList({"Tool"}));
    EXPECT_EQ(NavKind(Child(Child(Projects, "Fremd"), "Gast")), TNavKind::Project);
    EXPECT_EQ(GetNodePath(Child(Alt, "Tool"), true), "\\Projekte\\Kunde A\\Alt\\Tool");

    EXPECT_EQ(CollectFolderPaths(Projects, QString()), "\\Fremd\r\n\\Kunde A\r\n\\Kunde A\\Alt\r\n\\Leer\r\n");
    EXPECT_EQ(BuildPathList(Projects, {"Gast", "Lost", "Other", "Tool"}),
              "\\Fremd\\Gast\r\n\\Lost\r\n\\Other\r\n\\Kunde A\\Alt\\Tool\r\n");
}

TEST_F(NavTree, FirstPathLineWinsAndNamesMatchWithoutCase)
{
    FillProjectBranch(Projects, "", "\\A\\tool\r\n\\B\\Tool\r\n", {"Tool", "tool"});
    EXPECT_EQ(Children(Projects), QStringList({"A"}));
    EXPECT_EQ(Child(Projects, "A")->childCount(), 2);
    EXPECT_EQ(FindProjectFolder({"\\A\\tool", "\\B\\Tool"}, "TOOL"), "\\A");
    EXPECT_EQ(FindProjectFolder({"\\A\\tool"}, "ool"), "");
    EXPECT_EQ(FindProjectFolder({"\\Top"}, "Top"), "");
}

TEST_F(NavTree, FolderLookupNeverTakesAProjectForAFolder)
{
    auto* Project = AddNavNode(Projects, "A", niProject, niProjectSelected);
    QTreeWidgetItem* Folder = FindOrCreateFolderNode(Projects, "\\A\\B");
    ASSERT_TRUE(Folder);
    EXPECT_EQ(NavKind(Folder), TNavKind::ProjectFolder);
    EXPECT_EQ(Project->childCount(), 0);
    EXPECT_EQ(NavKind(Folder->parent()), TNavKind::ProjectFolder);
    EXPECT_EQ(FindOrCreateFolderNode(Projects, "\\A\\B"), Folder);   // found again, not duplicated
    EXPECT_EQ(FindOrCreateFolderNode(Projects, "NoLeadingBar"), nullptr);
    EXPECT_EQ(FindOrCreateFolderNode(Projects, "\\"), nullptr);
    EXPECT_EQ(CollectFolderPaths(Projects, ""), "\\A\r\n\\A\\B\r\n");
}

TEST_F(NavTree, StoredPathSelectsDeepestExistingNode)
{
    FillProjectBranch(Projects, "\\A\r\n\\A\\B\r\n", "\\A\\B\\Tool\r\n", {"Tool"});
    QTreeWidgetItem* B = Child(Child(Projects, "A"), "B");
    EXPECT_EQ(FindNavPath(&Tree, "\\Projekte\\A\\B\\Tool"), Child(B, "Tool"));
    EXPECT_EQ(FindNavPath(&Tree, "\\Projekte\\A\\B\\Gone"), B);
    EXPECT_EQ(FindNavPath(&Tree, "\\Kunden"), Customers);
    EXPECT_EQ(FindNavPath(&Tree, "\\Projects\\A"), Projects);   // another language: the first node
    EXPECT_EQ(FindNavPath(&Tree, ""), Projects);
    EXPECT_EQ(FindNavPath(&Tree, "\\projekte\\A"), Projects);   // root texts compare exactly
}

TEST_F(NavTree, NewFolderNamesTakeTheFirstFreeNumber)
{
    auto NameOf = [](int N) { return QString("Neuer Ordner %1").arg(N); };
    EXPECT_EQ(UniqueChildName(Projects, NameOf), "Neuer Ordner 1");
    AddNavNode(Projects, "Neuer Ordner 1", niFolder, niFolderOpen);
    AddNavNode(Projects, "Neuer Ordner 3", niProject, niProjectSelected);
    AddNavNode(Projects, "neuer ordner 2", niFolder, niFolderOpen);   // exact comparison
    EXPECT_EQ(UniqueChildName(Projects, NameOf), "Neuer Ordner 2");
}

TEST(NavNames, ForbiddenCharactersAndEmptyNames)
{
    const struct {
        const char* Name;
        bool Valid;
    } Cases[] = {
        {"Tool", true},     {"Tool 2.0 (beta)", true}, {"", false},        {"   ", false},
        {"a\\b", false},    {"a/b", false},            {"a:b", false},     {"a*b", false},
        {"a?b", false},     {"a\"b", false},           {"<b>x</b>", false}, {"a|b", false},
        {"line\r\nbreak", false}, {"tab\tbed", false}, {"Ärger & Co", true},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsValidNavName(QString::fromUtf8(C.Name)), C.Valid) << C.Name;
}

TEST_F(NavTree, RenameClashesWithSiblingsOnly)
{
    auto* Folder = AddNavNode(Projects, "Kunde", niFolder, niFolderOpen);
    auto* Tool = AddNavNode(Projects, "Tool", niProject, niProjectSelected);
    AddNavNode(Folder, "Inner", niProject, niProjectSelected);
    EXPECT_TRUE(NavRenameClashes(Folder, "tool"));     // a folder may not take a sibling project's name
    EXPECT_FALSE(NavRenameClashes(Tool, "TOOL"));      // own letter case only
    EXPECT_FALSE(NavRenameClashes(Tool, "Inner"));     // not a sibling
    EXPECT_FALSE(NavRenameClashes(Projects, "Kunden")); // a root has no siblings to clash with
}

TEST_F(NavTree, DropRules)
{
    auto* A = AddNavNode(Projects, "A", niFolder, niFolderOpen);
    auto* B = AddNavNode(A, "B", niFolder, niFolderOpen);
    auto* Tool = AddNavNode(B, "Tool", niProject, niProjectSelected);
    auto* Other = AddNavNode(Projects, "Other", niProject, niProjectSelected);
    auto* C = AddNavNode(Projects, "C", niFolder, niFolderOpen);
    AddNavNode(C, "tool", niProject, niProjectSelected);
    auto* SFolder = AddNavNode(Snippets, "S", niFolderOpen, niFolder);
    auto* Snip = AddNavNode(SFolder, "Snip", niSnippet, niSnippetSelected);

    EXPECT_TRUE(NavDropAllowed(Tool, Projects));
    EXPECT_TRUE(NavDropAllowed(Tool, A));
    EXPECT_TRUE(NavDropAllowed(B, Projects));
    EXPECT_FALSE(NavDropAllowed(A, A));          // onto itself
    EXPECT_FALSE(NavDropAllowed(A, B));          // onto its own descendant
    EXPECT_FALSE(NavDropAllowed(Tool, B));       // where it already is
    EXPECT_FALSE(NavDropAllowed(Tool, Other));   // onto a project
    EXPECT_FALSE(NavDropAllowed(Tool, C));       // a child of that name exists (case ignored)
    EXPECT_FALSE(NavDropAllowed(Tool, SFolder)); // into another branch
    EXPECT_FALSE(NavDropAllowed(Projects, Persons));
    EXPECT_FALSE(NavDropAllowed(Tool, nullptr));
    EXPECT_FALSE(NavDropAllowed(Snip, Snip));
    EXPECT_TRUE(NavDropAllowed(Snip, Snippets));
    EXPECT_FALSE(NavDropAllowed(SFolder, Snip)); // onto a snippet
}

TEST_F(NavTree, SortFollowsTheTreeRule)
{
    AddNavNode(Projects, "beta", niProject, niProjectSelected);
    AddNavNode(Projects, "Zulu", niFolder, niFolderOpen);
    AddNavNode(Projects, "Alpha", niProject, niProjectSelected);
    Tree.FoldersOnTop = true;
    SortNavBranch(Projects);
    EXPECT_EQ(Children(Projects), QStringList({"Zulu", "Alpha", "beta"}));
    // Without folders first the texts sort in the locale's order.
    Tree.FoldersOnTop = false;
    SortNavBranch(Projects);
    EXPECT_EQ(Children(Projects).indexOf("Alpha"), 0);
    EXPECT_LT(Children(Projects).indexOf("Alpha"), Children(Projects).indexOf("Zulu"));
}

namespace {

// The path-list rule written out plainly: for every name, every project
// node (image above 3) of that exact text anywhere below Node, in tree
// order, by its path below the root.
void NaivePathLines(const QTreeWidgetItem* Node, const QString& Name, QString& Out)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        const QTreeWidgetItem* Child = Node->child(i);
        if (NavImage(Child) > 3 && Child->text(0) == Name)
            Out += GetNodePath(const_cast<QTreeWidgetItem*>(Child), false) + "\r\n";
        NaivePathLines(Child, Name, Out);
    }
}

} // namespace

TEST_F(NavTree, ManyProjectsInNestedFoldersRoundTripTheirLayout)
{
    // 40 top folders with 5 sub-folders each, some with a third level;
    // 3,000 projects spread over them, some directly under the root.
    QString Structure;
    QStringList Folders;
    for (int a = 0; a < 40; ++a) {
        const QString A = QString("\\Kunde %1").arg(a);
        Structure += A + "\r\n";
        Folders << A;
        for (int b = 0; b < 5; ++b) {
            const QString B = A + QString("\\Teil %1").arg(b);
            Structure += B + "\r\n";
            Folders << B;
            if ((a + b) % 3 == 0) {
                Structure += B + "\\Archiv\r\n";
                Folders << B + "\\Archiv";
            }
        }
    }
    QStringList Names;
    QString PathList;
    for (int p = 0; p < 3000; ++p) {
        const QString Name = QString("Projekt %1").arg(p, 4, 10, QChar('0'));
        Names << Name;
        if (p % 7 != 0)
            PathList += Folders.at(p % Folders.size()) + "\\" + Name + "\r\n";
    }
    // A folder line that names a project too, a name whose line differs
    // in letter case (matched anyway), and a name whose first line wins.
    Names << "Teil 1" << "Groß" << "Doppelt";
    PathList += "\\Kunde 3\\Teil 1\r\n\\Kunde 5\\GROSS\r\n\\Kunde 6\\groß\r\n\\Kunde 7\\Doppelt\r\n\\Kunde 8\\Doppelt\r\n";
    Names.sort();

    FillProjectBranch(Projects, Structure, PathList, Names);

    // Every project sits in the folder of its first matching line.
    const QStringList Lines = PathList.split("\r\n", Qt::SkipEmptyParts);
    QString Expected;
    for (const QString& Name : Names) {
        QString Naive;
        NaivePathLines(Projects, Name, Naive);
        EXPECT_EQ(Naive.count("\r\n"), 1) << Name.toStdString();
        Expected += Naive;
        EXPECT_EQ(Naive, FindProjectFolder(Lines, Name) + "\\" + Name + "\r\n") << Name.toStdString();
    }
    EXPECT_TRUE(Expected.contains("\\Kunde 6\\Groß\r\n")) << "a case-insensitive match, not the other spelling";
    EXPECT_TRUE(Expected.contains("\\Kunde 7\\Doppelt\r\n"));
    EXPECT_FALSE(Expected.contains("\\Kunde 8\\Doppelt\r\n"));

    const QString Stored = BuildPathList(Projects, Names);
    EXPECT_EQ(Stored, Expected);
    const QString StoredFolders = CollectFolderPaths(Projects, QString());

    // Built again from what was stored, the branch stores the same texts.
    for (QTreeWidgetItem* Item : Projects->takeChildren())
        delete Item;
    FillProjectBranch(Projects, StoredFolders, Stored, Names);
    EXPECT_EQ(BuildPathList(Projects, Names), Stored);
    EXPECT_EQ(CollectFolderPaths(Projects, QString()), StoredFolders);
}

TEST(NavFolderIndex, FindsWhatTheLineScanFinds)
{
    const QStringList Lines = {"\\A\\tool", "\\B\\Tool", "\\Top", "\\C\\x\\y", "\\D\\Äpfel", "\\E\\", "\\F\\ool"};
    const char* Names[] = {"TOOL", "tool", "ool", "Top", "x\\y", "X\\Y", "y", "äPFEL", "", "nothing", "\\A\\tool"};
    // Lines ended in every way a stored list may end them.
    const TProjectFolderIndex Index(Lines.mid(0, 3).join("\r\n") + "\n" + Lines.mid(3, 2).join("\r") + "\r\n"
                                    + Lines.mid(5).join("\r\n"));
    for (const char* N : Names) {
        const QString Name = QString::fromUtf8(N);
        EXPECT_EQ(Index.Find(Name).toString(), FindProjectFolder(Lines, Name)) << N;
    }
    EXPECT_EQ(Index.Find("tool").toString(), "\\A");
    EXPECT_EQ(Index.Find("X\\Y").toString(), "\\C");
    EXPECT_EQ(Index.Find("äPFEL").toString(), "\\D");
}

TEST_F(NavTree, ABranchBuiltFromTheListsKnowsThePathListItStores)
{
    const QString Structure = "\\Kunde A\r\n\\Kunde A\\Alt\r\n\\Leer\r\n";
    const QString PathList = "\\Kunde A\\\\Alt\\Tool\r\n\\Other\r\n\\Fremd\\Gast\r\n\\kunde a\\x\r\n";
    const QStringList Names = {"Gast", "Lost", "Other", "Tool", "X"};
    QString Built;
    FillProjectBranch(Projects, Structure, PathList, Names, &Built);
    EXPECT_EQ(Built, BuildPathList(Projects, Names));
    EXPECT_EQ(Built, "\\Fremd\\Gast\r\n\\Lost\r\n\\Other\r\n\\Kunde A\\Alt\\Tool\r\n\\kunde a\\X\r\n");

    // A name twice, or a root that had children: not known, left null.
    for (QTreeWidgetItem* Item : Projects->takeChildren())
        delete Item;
    FillProjectBranch(Projects, "", "", {"Tool", "Tool"}, &Built);
    EXPECT_TRUE(Built.isNull());
    FillProjectBranch(Projects, "", "", {"Other"}, &Built);
    EXPECT_TRUE(Built.isNull());
    // No projects: an empty list, not an unknown one.
    for (QTreeWidgetItem* Item : Projects->takeChildren())
        delete Item;
    FillProjectBranch(Projects, Structure, "", {}, &Built);
    EXPECT_FALSE(Built.isNull());
    EXPECT_EQ(Built, "");
}

TEST_F(NavTree, ChangesOfTheProjectsBranchAreNoticed)
{
    FillProjectBranch(Projects, "\\A\r\n", "\\A\\Tool\r\n", {"Tool"});
    QTreeWidgetItem* A = Child(Projects, "A");
    QTreeWidgetItem* Tool = Child(A, "Tool");
    const std::vector<std::pair<const char*, std::function<void()>>> Changes = {
        {"rename", [&] { Tool->setText(0, "Tool 2"); }},
        {"add", [&] { AddNavNode(Projects, "New", niProject, niProjectSelected); }},
        {"remove", [&] { delete Child(Projects, "New"); }},
        {"move", [&] { Projects->addChild(A->takeChild(A->indexOfChild(Tool))); }},
    };
    for (const auto& [Name, Change] : Changes) {
        Tree.MarkProjectsBranchBuilt();
        Change();
        EXPECT_TRUE(Tree.ProjectsBranchChanged()) << Name;
    }
    // Other branches and the sort order do not count.
    Tree.MarkProjectsBranchBuilt();
    AddNavNode(Snippets, "Folder", niFolder, niFolderOpen);
    Persons->setText(0, "People");
    SortNavBranch(Projects);
    EXPECT_FALSE(Tree.ProjectsBranchChanged());
}

// A branch built from the stored lists stands in the tree's own order in
// each language and with folders first or not, at every level, and the
// view learns of the whole branch at once rather than of every node.
TEST_F(NavTree, ABranchBuiltFromTheListsIsSortedAndInsertedAtOnce)
{
    struct TCase {
        QLocale Locale;
        bool FoldersOnTop;
        const char* RootOrder;
        const char* FolderOrder;   // the children of "Ärger"
    };
    const TCase Cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), true,
         "Archiv|\xC3\x84rger|zubeh\xC3\xB6r|apfel|Brot|\xC3\x9C" "bersetzung|Zeta", "b|Z|a|c"},
        {QLocale(QLocale::English), false,
         "apfel|Archiv|\xC3\x84rger|Brot|\xC3\x9C" "bersetzung|Zeta|zubeh\xC3\xB6r", "a|b|c|Z"},
        {QLocale::c(), true,
         "Archiv|\xC3\x84rger|zubeh\xC3\xB6r|apfel|Brot|\xC3\x9C" "bersetzung|Zeta", "b|Z|a|c"},
    };
    const QString Structure = QString::fromUtf8("\\zubeh\xC3\xB6r\r\n\\\xC3\x84rger\r\n\\\xC3\x84rger\\Z\r\n"
                                                "\\Archiv\r\n\\\xC3\x84rger\\b\r\n");
    const QString PathList = QString::fromUtf8("\\\xC3\x84rger\\c\r\n\\\xC3\x84rger\\a\r\n");
    const QStringList Names = {"a", "apfel", "Brot", "c", "Zeta", QString::fromUtf8("\xC3\x9C" "bersetzung")};
    const QLocale Saved;
    for (const TCase& C : Cases) {
        QLocale::setDefault(C.Locale);
        TNavTree T;
        T.FoldersOnTop = C.FoldersOnTop;
        QTreeWidgetItem* Root = AddNavRoot(&T, TNavBranch::Projects, "Projekte", niRootProjects);
        int Insertions = 0;
        QObject::connect(T.model(), &QAbstractItemModel::rowsInserted, [&] { ++Insertions; });
        FillProjectBranch(Root, Structure, PathList, Names);
        EXPECT_EQ(Insertions, 1) << C.Locale.name().toStdString();
        EXPECT_EQ(Children(Root).join("|"), QString::fromUtf8(C.RootOrder)) << C.Locale.name().toStdString();
        QTreeWidgetItem* Folder = Child(Root, QString::fromUtf8("\xC3\x84rger"));
        ASSERT_NE(Folder, nullptr);
        EXPECT_EQ(Children(Folder).join("|"), QString::fromUtf8(C.FolderOrder)) << C.Locale.name().toStdString();
        // Every node belongs to the tree: it finds them by their paths and
        // knows their branch.
        QTreeWidgetItem* A = FindNavPath(&T, QString::fromUtf8("\\Projekte\\\xC3\x84rger\\a"));
        ASSERT_NE(A, nullptr);
        EXPECT_EQ(A->text(0), "a");
        EXPECT_EQ(A->treeWidget(), &T);
        EXPECT_EQ(NavKind(A), TNavKind::Project);
        EXPECT_EQ(NavKind(Folder), TNavKind::ProjectFolder);
    }
    QLocale::setDefault(Saved);
}

// The folder list a new branch knows is the one it stores; a root that had
// children knows none. A sort changes the order of the branch without
// changing a node.
TEST_F(NavTree, ABranchBuiltFromTheListsKnowsItsFolderListUntilItIsSorted)
{
    const QString Structure = "\\Zeta\r\n\\alpha\r\n\\alpha\\Neu\r\n\\alpha\\Alt\r\n";
    QString Built;
    QString Folders;
    FillProjectBranch(Projects, Structure, "\\Beta\\Tool\r\n", {"Tool"}, &Built, &Folders);
    EXPECT_EQ(Folders, CollectFolderPaths(Projects, QString()));
    EXPECT_EQ(Folders, "\\alpha\r\n\\alpha\\Alt\r\n\\alpha\\Neu\r\n\\Beta\r\n\\Zeta\r\n");
    FillProjectBranch(Projects, Structure, "", {"Other"}, &Built, &Folders);
    EXPECT_TRUE(Folders.isNull());
    for (QTreeWidgetItem* Item : Projects->takeChildren())
        delete Item;
    FillProjectBranch(Projects, "", "", {"Tool"}, &Built, &Folders);
    EXPECT_FALSE(Folders.isNull());
    EXPECT_EQ(Folders, "");

    AddNavNode(Projects, "Alpha", niProject, niProjectSelected);
    const std::vector<std::pair<const char*, std::function<void(TNavTree&)>>> Sorts = {
        {"projects", [&](TNavTree&) { SortNavBranch(Projects); }},
        {"whole tree", [&](TNavTree& T) { T.sortItems(0, Qt::AscendingOrder); }},
    };
    for (const auto& [Name, Sort] : Sorts) {
        Tree.MarkProjectsBranchBuilt();
        EXPECT_FALSE(Tree.ProjectsOrderChanged()) << Name;
        Sort(Tree);
        EXPECT_TRUE(Tree.ProjectsOrderChanged()) << Name;
        EXPECT_FALSE(Tree.ProjectsBranchChanged()) << Name;
    }
    Tree.MarkProjectsBranchBuilt();
    // A change of a node is a change of the order too.
    AddNavNode(Projects, "New", niProject, niProjectSelected);
    EXPECT_TRUE(Tree.ProjectsOrderChanged());
}

// Names of plain letters, digits and blanks order exactly as the user's
// language collates them, letter case ignored, also in languages that
// collate some letter pairs as one letter.
TEST(NavCompare, PlainNamesOrderAsTheLanguageCollates)
{
    const QStringList Names = {"ch", "h", "ci", "cz", "aa", "ab", "z", "t", "y", "i", "j", "v", "w", "ll", "lz",
                               "cs", "d", "Projekt 9", "Projekt10", "projekt 10", "a b", "ab", "A1", "a1", "a",
                               "", " ", "0", "9", "Tool", "tool", "TOOL2", "Zeta", "dz", "e", "nj", "o"};
    const QLocale Saved;
    for (const QLocale& L : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English), QLocale::c(),
                             QLocale(QLocale::French), QLocale(QLocale::Czech), QLocale(QLocale::Danish),
                             QLocale(QLocale::Lithuanian), QLocale(QLocale::Estonian)}) {
        QLocale::setDefault(L);
        QCollator Collator(L.language() == QLocale::C ? QLocale(QLocale::English) : L);
        Collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const QString& A : Names) {
            for (const QString& B : Names) {
                const int Want = Collator.compare(A, B);
                const int Got = CompareNavNodes(niProject, A, niProject, B, false);
                EXPECT_EQ((Got > 0) - (Got < 0), (Want > 0) - (Want < 0))
                    << L.name().toStdString() << ": " << A.toStdString() << " / " << B.toStdString();
            }
        }
    }
    QLocale::setDefault(Saved);
}

// The stored lists are read whatever ends their lines: CR LF, LF, CR, or
// nothing after the last line.
TEST_F(NavTree, StoredListsAreReadWithEveryLineEnd)
{
    FillProjectBranch(Projects, "\\A\r\\B\n\\C\r\n\\D", "\\A\\One\r\\B\\Two\n\\C\\Three\r\n\\D\\Four",
                      {"Four", "One", "Three", "Two"});
    EXPECT_EQ(Children(Projects), QStringList({"A", "B", "C", "D"}));
    for (const auto& [Folder, Project] : {std::pair{"A", "One"}, {"B", "Two"}, {"C", "Three"}, {"D", "Four"}}) {
        QTreeWidgetItem* F = Child(Projects, Folder);
        ASSERT_TRUE(F) << Folder;
        EXPECT_EQ(Children(F), QStringList({Project})) << Folder;
    }
    EXPECT_EQ(BuildPathList(Projects, {"Four", "One", "Three", "Two"}),
              "\\D\\Four\r\n\\A\\One\r\n\\C\\Three\r\n\\B\\Two\r\n");
    EXPECT_EQ(CollectFolderPaths(Projects, QString()), "\\A\r\n\\B\r\n\\C\r\n\\D\r\n");
}

// Expanding the tree to a level opens the folders down to that level; a
// project, which never has children, is left as it is.
TEST_F(NavTree, ExpandingToALevelOpensTheFoldersDownToIt)
{
    FillProjectBranch(Projects, "\\A\r\n\\A\\B\r\n\\A\\B\\C\r\n", "\\A\\One\r\n\\A\\B\\Two\r\n\\A\\B\\C\\Three\r\n",
                      {"One", "Three", "Two", "Top"});
    QTreeWidgetItem* A = Child(Projects, "A");
    QTreeWidgetItem* B = Child(A, "B");
    QTreeWidgetItem* C = Child(B, "C");
    ASSERT_TRUE(A && B && C);
    ExpandNavTreeToLevel(Projects, 2);
    EXPECT_TRUE(A->isExpanded());
    EXPECT_TRUE(B->isExpanded());
    EXPECT_FALSE(C->isExpanded());
    EXPECT_FALSE(Projects->isExpanded()) << "the node itself stays";
    ExpandNavTreeToLevel(Projects, 10);
    EXPECT_TRUE(C->isExpanded());
    for (QTreeWidgetItem* Project : {Child(A, "One"), Child(B, "Two"), Child(C, "Three"), Child(Projects, "Top")}) {
        ASSERT_TRUE(Project);
        EXPECT_FALSE(Project->isExpanded()) << Project->text(0).toStdString();
    }
    ExpandNavTreeToLevel(nullptr, 10);
}
