// The navigation tree of the real main window driven like a user: projects
// and folders are created, renamed, moved and deleted; the database rows
// and "Halvorn.ini" are checked, and a restart rebuilds the same tree.
#include "formmain_fixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTabWidget>

using namespace hvmmain;

TEST_F(MainWindow, StartShowsTheFourRootsAndSelectsTheFirst)
{
    TfrmMain& W = Open();
    ASSERT_EQ(W.tvNav->topLevelItemCount(), 4);
    const QStringList Texts = {"Projekte", "Personen", "Kunden", "Code-Snippets"};
    const int Images[] = {niRootProjects, niRootPersons, niRootCustomers, niRootSnippets};
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem* Root = W.tvNav->topLevelItem(i);
        EXPECT_EQ(Root->text(0), Texts[i]);
        EXPECT_EQ(NavImage(Root), Images[i]);
        EXPECT_TRUE(Root->font(0).bold());
        EXPECT_FALSE(Root->icon(0).isNull());
        EXPECT_EQ(Root->childCount(), 0);
    }
    EXPECT_EQ(W.RootProjects, W.tvNav->topLevelItem(0));
    EXPECT_EQ(W.tvNav->currentItem(), W.RootProjects);
    EXPECT_EQ(W.pnlPages->currentWidget(), W.pcPrjOvr);
    EXPECT_EQ(W.windowTitle(), "Halvorn Manager");
    EXPECT_EQ(W.lblPrjInfoName->text(), "Projekte");

    // The persons root shows its (still empty) page.
    W.tvNav->setCurrentItem(W.RootPersons);
    EXPECT_EQ(W.pnlPages->currentWidget(), W.pnlPersons);
    W.tvNav->setCurrentItem(W.RootSnippets);
    EXPECT_NE(W.pnlPages->currentWidget(), W.pnlSources);   // the root shows no snippet

    // Nothing pretends to work: New is off where no page set exists yet.
    W.tvNav->setCurrentItem(W.RootCustomers);
    W.pmnuNavPopup();
    EXPECT_FALSE(W.pmnuNavNew->isEnabled());
    EXPECT_FALSE(W.pmnuNavNewFolder->isEnabled());
    EXPECT_FALSE(W.pmnuNavRename->isEnabled());
    EXPECT_EQ(W.pmnuNavNew->text(), "&Neuen Kundeneintrag erstellen");
    W.tvNav->setCurrentItem(W.RootProjects);
    W.pmnuNavPopup();
    EXPECT_TRUE(W.pmnuNavNew->isEnabled());
    EXPECT_TRUE(W.pmnuNavNewFolder->isEnabled());
    EXPECT_FALSE(W.pmnuNavDelete->isEnabled());   // roots cannot be deleted
    for (QAction* A : {W.mnuFileNewSnippet, W.mnuFileSrcSearch, W.mnuExtrasPlugins, W.mnuHelpInfo,
                       W.tbMainNewSnippet})
        EXPECT_FALSE(A->isEnabled()) << qPrintable(A->objectName());
    // The settings dialog is part of the window.
    EXPECT_TRUE(W.mnuExtrasSettings->isEnabled());
    EXPECT_TRUE(W.tbMainSettings->isEnabled());
    EXPECT_TRUE(W.mnuFileNewPrj->isEnabled());
    EXPECT_FALSE(W.mnuPlugins->menuAction()->isVisible());
    EXPECT_EQ(W.mnuFileNewPrj->text(), "Neues &Projekt erstellen");
    EXPECT_EQ(W.pmnuTrayShow->text(), "&Anzeigen");
    EXPECT_EQ(W.mnuExtrasSettings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(W.mnuHelpInfo->text(), QString::fromUtf8("Ü&ber Halvorn Manager"));

    // The to-do state and priority items exist with their captions,
    // icons and shortcuts, switched off until the to-do pages use them.
    ASSERT_EQ(W.pmnuToDoState->actions().size(), 9);
    ASSERT_EQ(W.pmnuPrjOvrToDoPriority->actions().size(), 5);
    QAction* State3 = W.pmnuToDoState->actions().at(2);
    EXPECT_EQ(State3->data().toInt(), 2);
    EXPECT_EQ(State3->text(), Settings.ToDo.StateStrings[3]);
    EXPECT_FALSE(State3->text().isEmpty());
    EXPECT_EQ(State3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
    EXPECT_FALSE(State3->icon().isNull());
    EXPECT_FALSE(State3->isEnabled());
    EXPECT_EQ(W.pmnuToDoPriority->actions().at(4)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_5));
}

TEST_F(MainWindow, ProjectsAndFoldersLiveThroughARestart)
{
    TfrmMain& W = Open();

    // File > New project: a new row and its node, opened for renaming.
    W.mnuFileNewPrj->trigger();
    ProcessEvents();
    QTreeWidgetItem* Tool = Child(W.RootProjects, "Neues Projekt 1");
    ASSERT_TRUE(Tool);
    EXPECT_EQ(W.tvNav->currentItem(), Tool);
    EXPECT_EQ(W.pnlPages->currentWidget(), W.pcProject);
    EXPECT_EQ(W.pcProject->currentWidget(), W.tabProduct);
    EXPECT_EQ(CurrentProject.Name, "Neues Projekt 1");
    EXPECT_GE(CurrentProject.Id, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Neues Projekt 1' AND title = 'Neues Projekt 1';"), 1);
    CommitEditor("Tool");
    EXPECT_EQ(Tool->text(0), "Tool");
    EXPECT_EQ(CurrentProject.Name, "Tool");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Tool';"), 1);
    // The product name followed the name; it is written with the next save.
    EXPECT_EQ(W.ProjectRow().Title, "Tool");
    EXPECT_TRUE(CurrentProject.Modified);

    // A folder below the root, renamed at once.
    W.tvNav->setCurrentItem(W.RootProjects);
    W.pmnuNavNewFolderClick();
    ProcessEvents();
    QTreeWidgetItem* Folder = Child(W.RootProjects, "Neuer Ordner 1");
    ASSERT_TRUE(Folder);
    EXPECT_EQ(NavKind(Folder), TNavKind::ProjectFolder);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 1);   // folders are no rows
    CommitEditor("Kunde A");
    EXPECT_EQ(Folder->text(0), "Kunde A");
    // Leaving the project saved its product name.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Tool' AND title = 'Tool';"), 1);

    // A second project inside the folder, and a sub-folder.
    W.tvNav->setCurrentItem(Folder);
    W.pmnuNavNewClick();
    ProcessEvents();
    ASSERT_TRUE(NodeEditor());
    CommitEditor("Web");
    QTreeWidgetItem* Web = Child(Folder, "Web");
    ASSERT_TRUE(Web);
    W.tvNav->setCurrentItem(Folder);
    W.pmnuNavNewFolderClick();
    ProcessEvents();
    CommitEditor("Alt");
    QTreeWidgetItem* Alt = Child(Folder, "Alt");
    ASSERT_TRUE(Alt);
    EXPECT_EQ(Children(Folder), QStringList({"Alt", "Web"}));   // folders first

    // Drag and drop: Tool into the folder; a folder never into itself or
    // its own sub-folder; a project never onto a project.
    EXPECT_FALSE(W.tvNavDragOver(Folder, Folder));
    EXPECT_FALSE(W.tvNavDragOver(Folder, Alt));
    EXPECT_FALSE(W.tvNavDragOver(Tool, Web));
    W.tvNavDragDrop(Folder, Alt);   // refused: nothing moves
    EXPECT_EQ(Folder->parent(), W.RootProjects);
    W.tvNav->setCurrentItem(Tool);
    ASSERT_TRUE(W.tvNavDragOver(Tool, Alt));
    W.tvNavDragDrop(Tool, Alt);
    EXPECT_EQ(Tool->parent(), Alt);
    EXPECT_EQ(W.tvNav->currentItem(), Tool);   // the selection stays
    EXPECT_EQ(CurrentProject.Name, "Tool");
    EXPECT_TRUE(Alt->isExpanded());
    EXPECT_EQ(GetNodePath(Tool, true), "\\Projekte\\Kunde A\\Alt\\Tool");

    W.resize(700, 500);
    W.move(30, 40);
    ProcessEvents();
    ASSERT_TRUE(CloseWindow());

    // The settings file holds the tree and the window.
    {
        const TXmlDoc Doc = Ini();
        EXPECT_EQ(Doc.ReadString("Appearance\\Projects\\Structure", "").trimmed(),
                  "\\Kunde A\r\n\\Kunde A\\Alt");
        EXPECT_EQ(Doc.ReadString("Appearance\\Projects\\PathList", "").trimmed(),
                  "\\Kunde A\\Alt\\Tool\r\n\\Kunde A\\Web");
        EXPECT_EQ(Doc.ReadString("Appearance\\Main\\LastNavItem", ""), "\\Projekte\\Kunde A\\Alt\\Tool");
        EXPECT_EQ(Doc.ReadInteger("Settings\\WindowState", -5), 0);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormWidth", 0), 700);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormHeight", 0), 500);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormLeft", 0), 30);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormTop", 0), 40);
    }

    // A restart rebuilds the same tree and selects the same node.
    TfrmMain& W2 = Open();
    QTreeWidgetItem* Folder2 = Child(W2.RootProjects, "Kunde A");
    ASSERT_TRUE(Folder2);
    EXPECT_EQ(Children(W2.RootProjects), QStringList({"Kunde A"}));
    EXPECT_EQ(Children(Folder2), QStringList({"Alt", "Web"}));
    QTreeWidgetItem* Tool2 = Child(Child(Folder2, "Alt"), "Tool");
    ASSERT_TRUE(Tool2);
    EXPECT_EQ(NavKind(Tool2), TNavKind::Project);
    EXPECT_EQ(W2.tvNav->currentItem(), Tool2);
    EXPECT_EQ(CurrentProject.Name, "Tool");
    EXPECT_EQ(W2.pos(), QPoint(30, 40));
    EXPECT_EQ(W2.size(), QSize(700, 500));
}

// The info panel above the pages shows a renamed folder's new path at once,
// the same caption a fresh selection of the folder shows.
TEST_F(MainWindow, InfoPanelFollowsARenamedFolder)
{
    TfrmMain& W = Open();
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {QString("Tool"), QString("Tool")});
    Settings.Structure = "\\Kunde";
    Settings.PathList = "\\Kunde\\Tool";
    W.FillProjectTree();
    QTreeWidgetItem* Folder = Child(W.RootProjects, "Kunde");
    ASSERT_TRUE(Folder);
    W.tvNav->setCurrentItem(Folder);
    ProcessEvents();
    ASSERT_TRUE(W.lblPrjInfoName->text().contains("Kunde"));

    RenameNode(Folder, "Lieferant");
    ProcessEvents();
    ASSERT_EQ(Folder->text(0), "Lieferant");
    const QString Shown = W.lblPrjInfoName->text();
    EXPECT_TRUE(Shown.contains("Lieferant")) << Shown.toStdString();
    EXPECT_FALSE(Shown.contains("Kunde")) << Shown.toStdString();
    W.tvNav->setCurrentItem(Child(Folder, "Tool"));
    ProcessEvents();
    W.tvNav->setCurrentItem(Folder);
    ProcessEvents();
    EXPECT_EQ(W.lblPrjInfoName->text(), Shown);
}

TEST_F(MainWindow, RenamesThatWouldClashOrBreakTheListsAreRefused)
{
    TfrmMain& W = Open();
    for (const char* Name : {"Tool", "Other"})
        MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {QString(Name), QString(Name)});
    Settings.Structure = "\\Kunde";
    Settings.PathList = "\\Kunde\\Other";
    W.FillProjectTree();
    QTreeWidgetItem* Tool = Child(W.RootProjects, "Tool");
    QTreeWidgetItem* Folder = Child(W.RootProjects, "Kunde");
    ASSERT_TRUE(Tool && Folder);

    // A folder may not take a sibling project's name (letter case ignored).
    Prompts.AnswerMessage(TMsgResult::Ok);
    RenameNode(Folder, "TOOL");
    EXPECT_EQ(Folder->text(0), "Kunde");
    EXPECT_EQ(Prompts.Last().Text, "Ein Projekt oder Ordner mit diesem Namen existiert bereits.");
    EXPECT_EQ(Prompts.Last().Caption, "Umbenennen");
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);

    // Another folder's project carries the name: the database refuses.
    Prompts.AnswerMessage(TMsgResult::Ok);
    RenameNode(Tool, "Other");
    EXPECT_EQ(Tool->text(0), "Tool");
    EXPECT_EQ(Prompts.Last().Text, "Das Projekt existiert bereits.");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Tool';"), 1);

    // Empty names and forbidden characters keep the old name without a word.
    const qsizetype Asked = Prompts.Calls().size();
    RenameNode(Tool, "");
    EXPECT_EQ(Tool->text(0), "Tool");
    RenameNode(Tool, "   ");
    EXPECT_EQ(Tool->text(0), "Tool");
    RenameNode(Tool, "a/b");   // set directly, as a paste past the filter would
    EXPECT_EQ(Tool->text(0), "Tool");
    RenameNode(Folder, "x\r\ny");
    EXPECT_EQ(Folder->text(0), "Kunde");
    EXPECT_EQ(Prompts.Calls().size(), Asked);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Tool';"), 1);

    // Typing or pasting a forbidden character does not reach the editor.
    W.tvNav->setCurrentItem(Tool);
    W.pmnuNavRenameClick();
    ProcessEvents();
    QLineEdit* Editor = NodeEditor();
    ASSERT_TRUE(Editor);
    Editor->selectAll();
    SendKey(Editor, Qt::Key_X, Qt::NoModifier, "x");
    SendKey(Editor, Qt::Key_Slash, Qt::NoModifier, "/");
    SendKey(Editor, Qt::Key_Colon, Qt::NoModifier, ":");
    EXPECT_EQ(Editor->text(), "x");
    QApplication::clipboard()->setText("<b>");
    Editor->paste();
    EXPECT_EQ(Editor->text(), "x");
    SendKey(Editor, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(Tool->text(0), "Tool");

    // Only the letter case: allowed, and the current project follows.
    RenameNode(Tool, "TOOL");
    EXPECT_EQ(Tool->text(0), "TOOL");
    EXPECT_EQ(CurrentProject.Name, "TOOL");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'TOOL';"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Tool';"), 0);

    // A root cannot be edited at all.
    W.tvNav->setCurrentItem(W.RootProjects);
    W.pmnuNavRenameClick();
    ProcessEvents();
    EXPECT_FALSE(NodeEditor());
}

TEST_F(MainWindow, DeletingAProjectRemovesAllItOwnsAndNothingElse)
{
    TfrmMain& W = Open();
    auto AddProject = [&](const QString& Name) {
        MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {Name, Name});
        const qint64 Id = MainDatabase->GetLastInsertRowID();
        auto Copy = [&](qint64 Table, qint64 Row, const QString& File) {
            hvmtest::WriteAll(Attachments() + File, "x");
            MainDatabase->ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(?,?,'f',?);",
                                  {Table, Row, File});
        };
        Copy(1, Id, Name + "-p.txt");
        MainDatabase->ExecSQL("INSERT INTO versions(projectid,version) VALUES(?,'1');", {Id});
        Copy(2, MainDatabase->GetLastInsertRowID(), Name + "-v.txt");
        MainDatabase->ExecSQL("INSERT INTO todo(projectid,title) VALUES(?,'t');", {Id});
        Copy(3, MainDatabase->GetLastInsertRowID(), Name + "-t.txt");
        MainDatabase->ExecSQL("INSERT INTO persrole(projectid,personid) VALUES(?,1);", {Id});
        return Id;
    };
    const qint64 A = AddProject("Alpha");
    const qint64 B = AddProject("Beta");
    W.FillProjectTree();
    QTreeWidgetItem* Alpha = Child(W.RootProjects, "Alpha");
    ASSERT_TRUE(Alpha);
    W.tvNav->setCurrentItem(Alpha);
    ASSERT_EQ(CurrentProject.Id, A);

    // No: nothing happens.
    Prompts.AnswerMessage(TMsgResult::No);
    W.pmnuNavDeleteClick();
    EXPECT_EQ(Prompts.Last().Text, QString::fromUtf8("Möchten Sie das Projekt \"Alpha\" löschen?"));
    EXPECT_EQ(Prompts.Last().Caption, "Projekt löschen");
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Question);
    EXPECT_EQ(Prompts.Last().Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Prompts.Last().Default, TMsgResult::No);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE id = ?;", {A}), 1);
    EXPECT_TRUE(Child(W.RootProjects, "Alpha"));

    Prompts.AnswerMessage(TMsgResult::Yes);
    W.pmnuNavDeleteClick();
    ProcessEvents();
    EXPECT_FALSE(Child(W.RootProjects, "Alpha"));
    EXPECT_NE(CurrentProject.Id, A);
    for (const char* Sql : {"SELECT COUNT(*) FROM projects WHERE id = ?;", "SELECT COUNT(*) FROM versions WHERE projectid = ?;",
                            "SELECT COUNT(*) FROM todo WHERE projectid = ?;", "SELECT COUNT(*) FROM persrole WHERE projectid = ?;"}) {
        EXPECT_EQ(Count(Sql, {A}), 0) << Sql;
        EXPECT_EQ(Count(Sql, {B}), 1) << Sql;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE attachment LIKE 'Alpha%';"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE attachment LIKE 'Beta%';"), 3);
    for (const char* F : {"Alpha-p.txt", "Alpha-v.txt", "Alpha-t.txt"})
        EXPECT_FALSE(QFileInfo::exists(Attachments() + F)) << F;
    for (const char* F : {"Beta-p.txt", "Beta-v.txt", "Beta-t.txt"})
        EXPECT_TRUE(QFileInfo::exists(Attachments() + F)) << F;
}

TEST_F(MainWindow, AFailedDeletionKeepsTheNodeAndSaysSo)
{
    TfrmMain& W = Open();
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Alpha','Alpha');");
    W.FillProjectTree();
    QTreeWidgetItem* Alpha = Child(W.RootProjects, "Alpha");
    W.tvNav->setCurrentItem(Alpha);
    MainDatabase->ExecSQL("DROP TABLE todo;");
    Prompts.AnswerMessage(TMsgResult::Yes);
    Prompts.AnswerMessage(TMsgResult::Ok);
    W.pmnuNavDeleteClick();
    EXPECT_EQ(Prompts.Last().Text, QString::fromUtf8("Das Projekt \"Alpha\" konnte nicht gelöscht werden."));
    EXPECT_EQ(Prompts.Last().Caption, QString::fromUtf8("Löschen"));
    EXPECT_EQ(Child(W.RootProjects, "Alpha"), Alpha);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 1);
}

TEST_F(MainWindow, DeletingAFolderKeepsItsProjectsEvenWhenNamedLikeOne)
{
    TfrmMain& W = Open();
    for (const char* Name : {"Tool", "Inner"})
        MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {QString(Name), QString(Name)});
    // A folder named like a project elsewhere.
    Settings.Structure = "\\Tool\r\n\\Tool\\Sub\r\n";
    Settings.PathList = "\\Tool\\Sub\\Inner\r\n\\Tool\r\n";
    W.FillProjectTree();
    QTreeWidgetItem* Folder = nullptr;
    for (int i = 0; i < W.RootProjects->childCount(); ++i)
        if (NavKind(W.RootProjects->child(i)) == TNavKind::ProjectFolder)
            Folder = W.RootProjects->child(i);
    ASSERT_TRUE(Folder);
    EXPECT_EQ(Folder->text(0), "Tool");
    EXPECT_EQ(W.RootProjects->childCount(), 2);   // the folder and the project Tool
    W.tvNav->setCurrentItem(Folder);

    Prompts.AnswerMessage(TMsgResult::Yes);
    W.pmnuNavDeleteClick();
    ProcessEvents();
    EXPECT_EQ(Prompts.Last().Text, QString::fromUtf8("Möchten Sie den Ordner \"Tool\" und alle Unterordner löschen?"));
    EXPECT_EQ(Prompts.Last().Caption, "Ordner löschen");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 2);
    // The rebuilt tree shows both projects at the root.
    EXPECT_EQ(Children(W.RootProjects), QStringList({"Inner", "Tool"}));
    for (int i = 0; i < W.RootProjects->childCount(); ++i)
        EXPECT_EQ(NavKind(W.RootProjects->child(i)), TNavKind::Project);
    EXPECT_EQ(Settings.Structure, "");
}

TEST_F(MainWindow, StoredPathOfAnotherLanguageSelectsTheFirstNode)
{
    hvmtest::WriteAll(IniFile(),
                      "<?xml version=\"1.0\"?>\r\n<Appearance><Main><LastNavItem>\\Projects\\Gone</LastNavItem>"
                      "</Main></Appearance>\r\n");
    TfrmMain& W = Open();
    EXPECT_EQ(W.tvNav->currentItem(), W.RootProjects);
    ASSERT_TRUE(CloseWindow());

    hvmtest::WriteAll(IniFile(),
                      "<?xml version=\"1.0\"?>\r\n<Appearance><Main><LastNavItem>\\Kunden</LastNavItem>"
                      "</Main></Appearance>\r\n");
    TfrmMain& W2 = Open();
    EXPECT_EQ(W2.tvNav->currentItem(), W2.RootCustomers);
    EXPECT_EQ(W2.pnlPages->currentWidget(), W2.pnlCustomers);
}

// The stored path list is that of the projects in the database: a project
// renamed behind the tree (by a plug-in's SQL) leaves no line of its old
// name, while a session that wrote nothing stores the lists it read.
TEST_F(MainWindow, ThePathListFollowsProjectsRenamedBehindTheTree)
{
    TfrmMain& W = Open();
    for (const char* Name : {"Tool", "Web"})
        MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {QString(Name), QString(Name)});
    Settings.Structure = "\\Kunde\r\n";
    Settings.PathList = "\\Kunde\\Tool\r\n\\Kunde\\Web\r\n";
    W.FillProjectTree();
    MainDatabase->ExecSQL("UPDATE projects SET name = 'Tool2' WHERE name = 'Tool';");
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Ini().ReadString("Appearance\\Projects\\PathList", ""), "\\Kunde\\Web\r\n");

    TfrmMain& W2 = Open();
    EXPECT_TRUE(Child(W2.RootProjects, "Tool2"));
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Ini().ReadString("Appearance\\Projects\\PathList", ""), "\\Tool2\r\n\\Kunde\\Web\r\n");
}
