// The main window's life cycle: closing with its question, window state
// and bounds, the close box, the end of a session, column layouts, the
// status bar, the project records behind the pages, the module hooks and
// the Help menu.
#include "formmain_fixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <csignal>

using namespace hvmmain;

namespace {

// Writes a settings file for the window to read at start, so call it before Open(). Numbers are
// passed as text too. The ASSERT leaves only this function; the calling test runs on after a
// failed save.
void WriteIni(const QString& File, const std::vector<std::pair<QString, QString>>& Values)
{
    TXmlDoc Doc(QStringLiteral("?xml"));
    for (const auto& [Path, Value] : Values)
        Doc.WriteString(Path, Value);
    ASSERT_TRUE(Doc.SaveToFile(File, 2, true));
}

// A list as the pages build them: columns tagged 0 .. Count - 1.
QTreeWidget* AddList(QWidget* Page, const char* Name, int Count)
{
    auto* List = new QTreeWidget(Page);
    List->setObjectName(QLatin1String(Name));
    List->setColumnCount(Count);
    for (int c = 0; c < Count; ++c) {
        // The tag names the column for good, whatever its place on screen. Titles and stored
        // layouts go by it, so a list without tags could not be matched.
        List->headerItem()->setData(c, Qt::UserRole, c);
        List->headerItem()->setText(c, QString::number(c));
        // A known start width, so that a column without a stored one can be recognised, as in
        // "0=40" later.
        List->setColumnWidth(c, 40);
    }
    // The page must already have a layout; the list is added to it, not placed by hand.
    Page->layout()->addWidget(List);
    return List;
}

} // namespace

TEST_F(MainWindow, RunningStopwatchAsksBeforeClosingAndNoStoresNothing)
{
    TfrmMain& W = Open();
    // A start time other than 0 means the stopwatch is running. The second project has 0, so the
    // question must name "Tool" and not "Idle".
    MainDatabase->ExecSQL("INSERT INTO projects(name,title,worktimestart) VALUES('Tool','Tool',1700000000);");
    MainDatabase->ExecSQL("INSERT INTO projects(name,title,worktimestart) VALUES('Idle','Idle',0);");

    // Both answers keep the window open. The missing settings file shows that the question comes
    // before anything is stored.
    for (TMsgResult Answer : {TMsgResult::No, TMsgResult::Cancel}) {
        Prompts.AnswerMessage(Answer);
        EXPECT_FALSE(CloseWindow());
        EXPECT_TRUE(W.isVisible());
        EXPECT_FALSE(QFileInfo::exists(IniFile()));
    }
    const TPromptCall Q = Prompts.Last();
    EXPECT_EQ(Q.Caption, "Arbeitszeiterfassung");
    EXPECT_EQ(Q.Buttons, TMsgButtons::YesNoCancel);
    EXPECT_EQ(Q.Icon, TMsgIcon::Question);
    EXPECT_TRUE(Q.Text.startsWith(QString::fromUtf8("Für das Projekt \"Tool\" ist die Arbeitszeiterfassung noch aktiv.")));

    // Yes is the answer that lets the window close, and only then does the settings file appear.
    Prompts.AnswerMessage(TMsgResult::Yes);
    EXPECT_TRUE(CloseWindow());
    EXPECT_TRUE(QFileInfo::exists(IniFile()));

    // Without the warning setting the window closes at once.
    Open();
    // No answer is queued for this close, because no question is expected.
    Settings.WorktimeWarning = false;
    EXPECT_TRUE(CloseWindow());
}

TEST_F(MainWindow, WindowStateAndBounds)
{
    // Only the left edge is -1; the top has a real value, which must be ignored all the same.
    WriteIni(IniFile(), {{"Settings\\FormLeft", "-1"}, {"Settings\\FormTop", "100"},
                         {"Settings\\FormWidth", "640"}, {"Settings\\FormHeight", "480"}});
    {
        TfrmMain& W = Open();
        // One of the two at -1 centres the window on both axes.
        const QSize S = QGuiApplication::primaryScreen()->geometry().size();
        // 320 and 240 are half of the stored size. On a screen of 800 x 600 the window would stand
        // at 80, 60.
        EXPECT_EQ(W.pos(), QPoint(S.width() / 2 - 320, S.height() / 2 - 240));
        EXPECT_EQ(W.size(), QSize(640, 480));
        W.showMaximized();
        // Lets the change of state reach the window before it is closed, since closing stores that
        // state.
        ProcessEvents();
        ASSERT_TRUE(CloseWindow());
        const TXmlDoc Doc = Ini();
        // The default of -5 is no stored state, so a missing entry cannot pass for a right one. 1
        // stands for maximized.
        EXPECT_EQ(Doc.ReadInteger("Settings\\WindowState", -5), 1);
        // Maximized: the bounds stay as they were.
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormLeft", 0), -1);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormWidth", 0), 640);
    }
    {
        // Opens with the file the first window wrote, so this also checks that the stored state is
        // read back.
        TfrmMain& W = Open();
        EXPECT_TRUE(W.windowState() & Qt::WindowMaximized);
        W.showMinimized();
        ProcessEvents();
        EXPECT_TRUE(Settings.Minimized);
        // Without a notification area the window stays reachable.
        EXPECT_TRUE(W.isVisible());
        ASSERT_TRUE(CloseWindow());
        const TXmlDoc Doc = Ini();
        // Closing while minimized stores 0, so the next start shows a normal window, neither
        // minimized nor maximized as before.
        EXPECT_EQ(Doc.ReadInteger("Settings\\WindowState", -5), 0);
        // The bounds of a minimized window are not stored either; the values written at the top
        // have survived two closes.
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormLeft", 0), -1);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormHeight", 0), 480);
    }
}

// Pages wider than the stored window make the window grow; the navigation
// tree keeps its stored width instead of being squeezed (and that width
// stored at the next close).
TEST_F(MainWindow, NarrowWindowKeepsTheTreeWidth)
{
    // The tree takes 240 and the page below needs at least 450, together 690, which does not fit
    // into the stored 600.
    WriteIni(IniFile(), {{"Settings\\FormLeft", "-1"}, {"Settings\\FormTop", "-1"},
                         {"Settings\\FormWidth", "600"}, {"Settings\\FormHeight", "400"},
                         {"Appearance\\Main\\NavBarWidth", "240"}});
    auto Wide = std::make_unique<hvmmain::TTestModule>();
    // The hook is set before the module is handed to Open(), because the page has to exist when
    // the window works out its size.
    Wide->OnCreate = [](TfrmMain& M) {
        auto* Page = new QWidget(M.tabProduct);
        Page->setMinimumWidth(450);
        M.tabProduct->layout()->addWidget(Page);
    };
    TfrmMain& W = Open(std::move(Wide));
    EXPECT_EQ(W.tvNav->width(), 240);
    // The width must come from a larger window. A tree squeezed to fit would fail the check above,
    // and its smaller width would be written on close.
    EXPECT_GE(W.width(), 240 + 450);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Ini().ReadInteger("Appearance\\Main\\NavBarWidth", 0), 240);
}

TEST_F(MainWindow, CloseBoxMinimizesWhenSetWhileExitCloses)
{
    TfrmMain& W = Open();
    // Set after opening, so it acts on the close that follows.
    Settings.MinOnClose = true;
    W.close();
    ProcessEvents();
    EXPECT_TRUE(W.isVisible());
    EXPECT_TRUE(W.isMinimized());
    // Minimizing is no real close: nothing has been written yet.
    EXPECT_FALSE(QFileInfo::exists(IniFile()));
    W.ShowFromTray();
    ProcessEvents();
    EXPECT_FALSE(W.isMinimized());
    // Coming back must clear the setting as well as the window state, or the two would disagree.
    EXPECT_FALSE(Settings.Minimized);
    // The setting is still on, so this way of closing has to get past it.
    EXPECT_TRUE(CloseWindow());
    EXPECT_TRUE(QFileInfo::exists(IniFile()));
}

TEST_F(MainWindow, TerminationSavesTheSettingsWithoutAsking)
{
    TfrmMain& W = Open();
    // A running stopwatch would normally bring up the question, which nobody could answer while
    // the session ends.
    MainDatabase->ExecSQL("INSERT INTO projects(name,title,worktimestart) VALUES('Tool','Tool',1700000000);");
    W.FillProjectTree();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Tool"));
    // The new version exists only in the loaded row so far. The flag marks it as unsaved, so the
    // save on termination has to pick it up.
    W.SetProjectModified();
    W.ProjectRow().Version = "2.0";
    // By default this signal ends the process, so reaching the next line already shows that the
    // program handles it.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // Gives the window its turn to react before the results are read.
    ProcessEvents();
    EXPECT_EQ(Prompts.Calls().size(), 0);   // no stopwatch question
    ASSERT_TRUE(QFileInfo::exists(IniFile()));
    EXPECT_EQ(Ini().ReadString("Appearance\\Main\\LastNavItem", ""), "\\Projekte\\Tool");
    // The edited project reaches the database too, not just the window settings.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE version = '2.0';"), 1);
}

TEST_F(MainWindow, ColumnLayoutsOfExistingListsOnly)
{
    // A layout is a row of "tag=width|" entries in the order shown on screen. The entry "x=1" has
    // no number as its tag and must be passed over without spoiling the others. The persons text
    // is no layout at all; its list is never built, so it should come through untouched.
    WriteIni(IniFile(), {{"Settings\\ToDo\\ColumnData", "7=33|0=50|x=1|"},
                         {"Settings\\Persons\\ColumnData", "kept as it was|"},
                         {"Settings\\Version\\ColumnData", "5=61|4=1|"}});
    auto Module = std::make_unique<TTestModule>();
    Module->OnCreate = [](TfrmMain& M) {
        // Only these two lists are made. The layouts can be applied only after the lists exist,
        // which is why they are built in the create hook.
        AddList(M.tabToDo, "lvToDo", 15);
        AddList(M.tabVersions, "lvVer", 6);
    };
    TfrmMain& W = Open(std::move(Module));
    auto* ToDo = W.findChild<QTreeWidget*>("lvToDo");
    ASSERT_TRUE(ToDo);
    // logicalIndex asks which column stands at a screen position: column 7 is first and column 0
    // second, as stored.
    EXPECT_EQ(ToDo->header()->logicalIndex(0), 7);
    EXPECT_EQ(ToDo->header()->logicalIndex(1), 0);
    EXPECT_EQ(ToDo->columnWidth(7), 33);
    EXPECT_EQ(ToDo->columnWidth(0), 50);
    // The title column stretches (the list auto-size setting is on).
    EXPECT_EQ(ToDo->header()->sectionResizeMode(5), QHeaderView::Stretch);
    // Column titles come from the language by tag.
    EXPECT_EQ(ToDo->headerItem()->text(5), "Titel");
    EXPECT_EQ(ToDo->headerItem()->text(14), "Dateien");
    EXPECT_EQ(W.findChild<QTreeWidget*>("lvVer")->headerItem()->text(1), "Datum");

    // moveSection counts screen positions, so the place of column 3 is looked up first; after the
    // stored layout it is no longer 3.
    ToDo->header()->moveSection(ToDo->header()->visualIndex(3), 0);
    ToDo->setColumnWidth(3, 77);
    ASSERT_TRUE(CloseWindow());
    const TXmlDoc Doc = Ini();
    const QString Stored = Doc.ReadString("Settings\\ToDo\\ColumnData", "");
    // Column 3 now leads with its new width, and the two columns from the old layout follow in
    // their order.
    EXPECT_TRUE(Stored.startsWith("3=77|7=33|0=50|")) << qPrintable(Stored);
    // One bar for each of the 15 columns: those without a stored entry are written as well, and
    // the unreadable "x=1" is gone.
    EXPECT_EQ(Stored.count('|'), 15);
    // The stored layout named just columns 5 and 4. The rest follow from column 0 on with the
    // width they were built with.
    EXPECT_TRUE(Doc.ReadString("Settings\\Version\\ColumnData", "").startsWith("5=61|4=1|0=40|"))
        << qPrintable(Doc.ReadString("Settings\\Version\\ColumnData", ""));
    EXPECT_EQ(Doc.ReadString("Settings\\Persons\\ColumnData", ""), "kept as it was|");
}

TEST_F(MainWindow, StatusBarCountsTheVisibleList)
{
    auto Module = std::make_unique<TTestModule>();
    Module->OnCreate = [](TfrmMain& M) {
        // The versions list is the only one made here, which leaves the to-do page without a list
        // for the check further down.
        QTreeWidget* Ver = AddList(M.tabVersions, "lvVer", 6);
        Ver->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < 3; ++i)
            new QTreeWidgetItem(Ver, QStringList{QString::number(i)});
    };
    TfrmMain& W = Open(std::move(Module));
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Tool','Tool');");
    W.FillProjectTree();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Tool"));
    auto* Ver = W.findChild<QTreeWidget*>("lvVer");
    // Selected before its page is shown, so the count in brackets must be worked out when the page
    // changes.
    Ver->topLevelItem(1)->setSelected(true);
    W.pcProject->setCurrentWidget(W.tabVersions);
    EXPECT_EQ(W.StatusText(0), QString::fromUtf8(" Versionen: 3 (1 ausgew.)"));
    // Pages whose lists do not exist yet show nothing; so does the product page.
    W.pcProject->setCurrentWidget(W.tabToDo);
    EXPECT_EQ(W.StatusText(0), "");
    W.pcProject->setCurrentWidget(W.tabProduct);
    EXPECT_EQ(W.StatusText(0), "");
}

TEST_F(MainWindow, ProjectRecordsBehindThePages)
{
    auto Owned = std::make_unique<TTestModule>();
    // Open() takes over the module. This plain pointer is only for watching and is good as long as
    // the window keeps the module.
    TTestModule* Module = Owned.get();
    // Runs just before a row is written, as a page would hand in its edits. The 1.0 from the
    // database therefore has to arrive as 9.9.
    Module->OnSaving = [](TfrmMain&, TProjectRow& Row) { Row.Version = "9.9"; };
    TfrmMain& W = Open(std::move(Owned));
    // Fills the columns with distinct values, so a mixed-up or lost column shows in the
    // comparison. The title holds markup and the description a line break on purpose.
    MainDatabase->ExecSQL(
        "INSERT INTO projects(name,title,edition,type,version,worktime,worktimestart,language,iconfile,prjfile,"
        "prjpath,prjprgfile,proglang,userdef,description,notes) VALUES('Tool','<b>x</b>','Pro','Freeware','1.0',"
        "42,0,'Deutsch','/no/icon.ico','a.pro','/src','/bin/tool','C++','Web=x','Zeile 1\r\nZeile 2','n');");
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Gone','Gone');");
    W.FillProjectTree();

    // Drops the calls made while opening, so that the lists below hold only what selecting the
    // project causes.
    Module->Calls.clear();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Tool"));
    // The order is a promise to the modules: first the notice, then the row, then the end of
    // loading.
    EXPECT_EQ(Module->CallsOf("Project").join(","), "ProjectLoading:Tool,ProjectRowLoaded:Tool,ProjectLoaded");
    EXPECT_EQ(Module->CallsOf("LoadProjectViews").size(), 1);
    // Navigation is reported last, so a module that reacts to it finds the project already loaded.
    EXPECT_TRUE(Module->Calls.indexOf("NavigationChanged:Tool") > Module->Calls.indexOf("ProjectLoaded"));
    EXPECT_GE(CurrentProject.Id, 0);
    // Filling the pages must not count as an edit, or merely looking at a project would cause a
    // write.
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(CurrentProject.IconFile, "/no/icon.ico");
    EXPECT_TRUE(W.pcProject->isEnabled());
    // User data shows as plain text.
    EXPECT_EQ(W.lblPrjInfoName->text(), "<b>x</b> (Pro) 1.0 - Freeware");
    EXPECT_EQ(W.lblPrjInfoName->textFormat(), Qt::PlainText);
    // The label is a single line, so the stored line break becomes a space.
    EXPECT_EQ(W.lblPrjInfoDescr->text(), "Zeile 1 Zeile 2");

    // A save writes what the pages changed and every other column as read.
    W.SaveProject();   // not modified: still written on request
    // The name is read as the sixteenth column to match the order of the expected list.
    const auto T = MainDatabase->GetTable(
        "SELECT title,edition,type,version,worktime,worktimestart,language,iconfile,prjfile,prjpath,prjprgfile,"
        "proglang,userdef,description,notes,name FROM projects WHERE name = 'Tool';");
    const QStringList Expected = {"<b>x</b>", "Pro", "Freeware", "9.9", "42", "0", "Deutsch", "/no/icon.ico",
                                  "a.pro", "/src", "/bin/tool", "C++", "Web=x", "Zeile 1\r\nZeile 2", "n", "Tool"};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(T->FieldByName(T->ColumnName(c)), Expected[c]) << c;

    // Saving twice without an edit writes once.
    W.ProjectRow().Version = "1.1";
    W.SetProjectModified();
    EXPECT_TRUE(W.SaveProjectIfModified());
    // Changes the row behind the window's back. A second write would replace "outside" with the
    // version from the loaded row.
    MainDatabase->ExecSQL("UPDATE projects SET version = 'outside' WHERE name = 'Tool';");
    // With nothing to save the call still reports success; callers can go on as after a real save.
    EXPECT_TRUE(W.SaveProjectIfModified());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE version = 'outside';"), 1);

    // A row that vanished behind the window: the pages are cleared and
    // locked, and a save changes nothing.
    MainDatabase->ExecSQL("DELETE FROM projects WHERE name = 'Gone';");
    Module->Calls.clear();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Gone"));
    // An id of -1 means that no project is loaded; it keeps the save below from touching the
    // table.
    EXPECT_EQ(CurrentProject.Id, -1);
    EXPECT_FALSE(W.pcProject->isEnabled());
    EXPECT_EQ(Module->CallsOf("ProjectCleared").size(), 1);
    W.SetProjectModified();
    // Success is returned without the module being asked, even though the flag was set by hand.
    EXPECT_TRUE(W.SaveProject());
    EXPECT_EQ(Module->CallsOf("ProjectSaving").size(), 0);
    // "Tool" is the one row left: the save did not bring "Gone" back.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 1);
}

TEST_F(MainWindow, NewProjectTakesThePredefinedNamesAndTheSelectedFolder)
{
    TfrmMain& W = Open();
    // In the stored user data the equals sign parts name and value, so a name may not contain one.
    // "Web=Seite" is cut to "WebSeite", in the settings as well.
    Settings.PreDefInfoList = QStringList{"Lizenz", "Web=Seite"};
    // Gives the tree one folder without any project in it.
    Settings.Structure = "\\Kunde";
    W.FillProjectTree();
    QTreeWidgetItem* Folder = Child(W.RootProjects, "Kunde");
    W.tvNav->setCurrentItem(Folder);
    W.pmnuNavNewClick();
    ProcessEvents();
    // A new node opens for renaming at once. Escape ends that and leaves the suggested name.
    SendKey(NodeEditor(), Qt::Key_Escape);
    ProcessEvents();
    QTreeWidgetItem* First = Child(Folder, "Neues Projekt 1");
    ASSERT_TRUE(First);
    EXPECT_EQ(Settings.PreDefInfoList, QStringList({"Lizenz", "WebSeite"}));
    // Each predefined name becomes a line with an empty value, joined by CR LF.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE userdef = ?;", {QString("Lizenz=\r\nWebSeite=")}), 1);

    // With a project selected the new one becomes its sibling.
    W.tvNav->setCurrentItem(First);
    W.mnuFileNewPrj->trigger();
    ProcessEvents();
    SendKey(NodeEditor(), Qt::Key_Escape);
    ProcessEvents();
    // The second project lies next to the first, not below it, and takes the next free number.
    EXPECT_EQ(Children(Folder), QStringList({"Neues Projekt 1", "Neues Projekt 2"}));

    // File > New project from another branch goes to the projects root.
    W.tvNav->setCurrentItem(W.RootPersons);
    W.mnuFileNewPrj->trigger();
    ProcessEvents();
    SendKey(NodeEditor(), Qt::Key_Escape);
    ProcessEvents();
    // The number goes on from 2 although the root holds no new project yet, so names already used
    // in a folder are counted too.
    EXPECT_TRUE(Child(W.RootProjects, "Neues Projekt 3"));
}

TEST_F(MainWindow, ModulesFillAndEditTheirBranch)
{
    auto Owned = std::make_unique<TTestModule>();
    TTestModule* Module = Owned.get();
    // Ties the module to one branch of the tree; the build hook is then given the root of that
    // branch.
    Module->Branch = TNavBranch::Snippets;
    // Two folders and two snippets. "Slots" is there to clash with a rename later, and "Misc"
    // serves as the target of a move.
    Module->OnBuildRoot = [](TfrmMain&, QTreeWidgetItem* Root) {
        QTreeWidgetItem* Folder = AddNavNode(Root, "Qt", niFolderOpen, niFolder);
        AddNavNode(Folder, "Signals", niSnippet, niSnippetSelected);
        AddNavNode(Folder, "Slots", niSnippet, niSnippetSelected);
        AddNavNode(Root, "Misc", niFolderOpen, niFolder);
    };
    TfrmMain& W = Open(std::move(Owned));
    // The create hook comes before the show hook; the first-shown call closes the start.
    EXPECT_EQ(Module->Calls.mid(0, 2), QStringList({"FormCreate", "FormShow"}));
    EXPECT_EQ(Module->CallsOf("BuildNavRoot").size(), 1);
    EXPECT_EQ(Module->Calls.last(), "FirstShown");

    QTreeWidgetItem* Qt = Child(W.RootSnippets, "Qt");
    QTreeWidgetItem* Signals = Child(Qt, "Signals");
    QTreeWidgetItem* Misc = Child(W.RootSnippets, "Misc");
    ASSERT_TRUE(Qt && Signals && Misc);
    W.tvNav->setCurrentItem(Signals);
    EXPECT_EQ(W.pnlPages->currentWidget(), W.pnlSources);
    EXPECT_EQ(Module->Calls.last(), "NavigationChanged:Signals");
    W.pmnuNavPopup();
    EXPECT_FALSE(W.pmnuNavNew->isEnabled());   // not under a snippet
    W.tvNav->setCurrentItem(Qt);
    // A folder has no page of its own, so the empty page is shown instead of the sources.
    EXPECT_EQ(W.pnlPages->currentWidget(), W.findChild<QWidget*>("pnlEmpty"));
    W.pmnuNavPopup();
    // What the menu offers depends on the selected node, so it is opened again after each change
    // of selection.
    EXPECT_TRUE(W.pmnuNavNew->isEnabled());
    EXPECT_EQ(W.pmnuNavNew->text(), "&Neuen Code-Snippet erstellen");
    W.pmnuNavNewClick();
    EXPECT_EQ(Module->Calls.last(), "NavNew");

    Prompts.AnswerMessage(TMsgResult::Ok);
    // "slots" differs from its neighbour "Slots" only in case and is refused all the same. The
    // message needs its answer queued beforehand.
    RenameNode(Signals, "slots");
    EXPECT_EQ(Signals->text(0), "Signals");
    EXPECT_EQ(Prompts.Last().Text, "Ein Code-Snippet oder Ordner mit diesem Namen existiert bereits.");
    RenameNode(Signals, "Events");
    EXPECT_EQ(Signals->text(0), "Events");
    // One entry: the module hears of the rename that went through, not of the refused one.
    EXPECT_EQ(Module->CallsOf("NavRenamed").join(","), "NavRenamed:Events");

    // A drop the module cannot store leaves the node; a stored one moves it.
    Module->OnDrop = [](TfrmMain&, QTreeWidgetItem*, QTreeWidgetItem*) { return false; };
    // Another branch is refused while still dragging, before any drop happens.
    EXPECT_FALSE(W.tvNavDragOver(Signals, W.RootProjects));
    W.tvNavDragDrop(Signals, Misc);
    EXPECT_EQ(Signals->parent(), Qt);
    // Without the hook the test module accepts the drop.
    Module->OnDrop = nullptr;
    W.tvNavDragDrop(Signals, Misc);
    EXPECT_EQ(Signals->parent(), Misc);
    // Both drops reached the module, the refused one too, so it is asked before the node is moved.
    EXPECT_EQ(Module->CallsOf("NavDrop").size(), 2);

    // All views reload and the same node is selected again.
    W.tvNav->setCurrentItem(Misc);
    Module->Calls.clear();
    W.RefreshAllViews();
    EXPECT_EQ(Module->CallsOf("RefreshViews").size(), 1);
    EXPECT_EQ(Module->CallsOf("BuildNavRoot").size(), 1);
    // The branch has been built anew, so pointers taken earlier, such as Misc, are no longer used.
    // The selection is compared by its path.
    EXPECT_EQ(GetNodePath(W.tvNav->currentItem(), true), "\\Code-Snippets\\Misc");
    // The rebuilt root must keep its place among the main branches.
    EXPECT_EQ(W.tvNav->topLevelItem(3), W.RootSnippets);

    ASSERT_TRUE(CloseWindow());
}

TEST_F(MainWindow, SortRuleFollowsTheSettings)
{
    TfrmMain& W = Open();
    // The names lie on both sides of "Mitte" in the alphabet, so the folder's place tells which
    // rule is in force.
    for (const char* Name : {"Alpha", "Zulu"})
        MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES(?,?);", {QString(Name), QString(Name)});
    Settings.Structure = "\\Mitte";
    W.FillProjectTree();
    EXPECT_EQ(Children(W.RootProjects), QStringList({"Mitte", "Alpha", "Zulu"}));
    Settings.SortFoldersOnTop = false;
    // The tree is not filled again here; applying the settings has to reorder the existing nodes.
    W.SettingsChanged();
    EXPECT_EQ(Children(W.RootProjects), QStringList({"Alpha", "Mitte", "Zulu"}));
}

TEST_F(MainWindow, HelpMenuUsesTheDesktopAndSaysWhenItFails)
{
    // Set before the window opens, so the menu finds both addresses. The donation address is left
    // alone, and its entry stays locked.
    ProductWebsiteUrl = "https://example.org/halvorn";
    ProductContactMail = "info@example.org";
    TfrmMain& W = Open();
    EXPECT_TRUE(W.mnuHelpWebsite->isEnabled());
    EXPECT_FALSE(W.mnuHelpDonate->isEnabled());   // no address configured

    // The folder has no index page, so the program must find that out itself and name the full
    // path in its message.
    ShellRec.SetHelpFolder(ProgramDir + "help/");   // no help pages there
    Prompts.AnswerMessage(TMsgResult::Ok);
    W.mnuHelpHelp->trigger();
    EXPECT_EQ(Prompts.Last().Caption, "Hilfedatei nicht gefunden");
    EXPECT_EQ(Prompts.Last().Text, "Die Hilfeseite \"" + ProgramDir + "help/index.html\" konnte nicht geöffnet werden!");
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::None);

    W.mnuHelpWebsite->trigger();
    // One call in total: the missing help page was never passed to the desktop.
    ASSERT_EQ(ShellRec.Calls().size(), 1);
    EXPECT_EQ(ShellRec.Last().Url, QUrl("https://example.org/halvorn"));
    W.mnuHelpEMail->trigger();
    // Only the start is compared, as the subject is free to change.
    EXPECT_TRUE(ShellRec.Last().Url.toString().startsWith("mailto:info@example.org?subject="));

    // From here on the desktop reports failure for each address, which has to lead to a message
    // instead of silence.
    ShellRec.SetUrlResult(false);
    Prompts.AnswerMessage(TMsgResult::Ok);
    W.mnuHelpWebsite->trigger();
    EXPECT_EQ(Prompts.Last().Text, "Ihr Standard-Webbrowser konnte nicht geöffnet werden!");
    Prompts.AnswerMessage(TMsgResult::Ok);
    W.mnuHelpEMail->trigger();
    EXPECT_EQ(Prompts.Last().Caption, "Kein Standard-Mailclient gefunden");
}

TEST_F(MainWindow, CtrlF11UndoesInPlainEditsOnly)
{
    auto Module = std::make_unique<TTestModule>();
    // Builds the two kinds of text field on the product page, a single line and a memo; each has
    // its own undo.
    Module->OnCreate = [](TfrmMain& M) {
        auto* Edit = new QLineEdit(M.tabProduct);
        Edit->setObjectName("txtTest");
        M.tabProduct->layout()->addWidget(Edit);
        auto* Memo = new QPlainTextEdit(M.tabProduct);
        Memo->setObjectName("txtMemo");
        M.tabProduct->layout()->addWidget(Memo);
    };
    TfrmMain& W = Open(std::move(Module));
    MainDatabase->ExecSQL("INSERT INTO projects(name,title) VALUES('Tool','Tool');");
    W.FillProjectTree();
    W.tvNav->setCurrentItem(Child(W.RootProjects, "Tool"));
    W.pcProject->setCurrentWidget(W.tabProduct);
    ProcessEvents();
    auto* Edit = W.findChild<QLineEdit*>("txtTest");
    Edit->setFocus();
    ProcessEvents();
    // Shortcuts go by the focused field, so without the focus the rest of the test would say
    // nothing.
    ASSERT_EQ(QApplication::focusWidget(), Edit);
    // The letter is passed as text besides the key, because a field inserts the text of the event.
    SendKey(Edit, Qt::Key_A, Qt::NoModifier, "a");
    SendKey(Edit, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(Edit->text(), "ab");
    SendKey(Edit, Qt::Key_F11, Qt::ControlModifier);
    // Letters typed in a row form one undo step, so a single Ctrl+F11 removes both.
    EXPECT_EQ(Edit->text(), "");
    SendKey(Edit, Qt::Key_C, Qt::NoModifier, "c");
    SendKey(Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Edit->selectedText(), "c");

    auto* Memo = W.findChild<QPlainTextEdit*>("txtMemo");
    Memo->setFocus();
    ProcessEvents();
    SendKey(Memo, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(Memo->toPlainText(), "x");
    SendKey(Memo, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(Memo->toPlainText(), "");
}

TEST_F(MainWindow, SelectionBoxesOfThePagesTakeTheirTexts)
{
    auto Module = std::make_unique<TTestModule>();
    // Counts changes of the chosen entry. It is declared ahead of the window because the
    // connections below refer to it.
    int Changes = 0;
    Module->OnCreate = [&Changes](TfrmMain& M) {
        for (const char* Name : {"cmbPrjOvrProjectsSearchField", "cbChangelogFormat", "cbChangelogState",
                                 "cmbPersonsSearchField", "cmbCustomersSearchField", "cmbCustomersLicFilter"}) {
            auto* C = new QComboBox(M.pnlCustomers);
            C->setObjectName(Name);
            M.pnlCustomers->layout()->addWidget(C);
            // This box brings its own entries, while the others stay empty for the window to fill.
            // Adding them moves the index from -1 to 0; the counter is connected afterwards and
            // does not see that.
            if (C->objectName() == "cbChangelogFormat")
                C->addItems({"HTML", "Text"});
            QObject::connect(C, &QComboBox::currentIndexChanged, [&Changes] { ++Changes; });
        }
    };
    TfrmMain& W = Open(std::move(Module));
    // Looks the box up by name on each call, so it reads the entries as they are at that moment.
    auto Items = [&W](const char* Name) {
        QStringList L;
        auto* C = W.findChild<QComboBox*>(Name);
        for (int i = 0; i < C->count(); ++i)
            L << C->itemText(i);
        return L;
    };
    auto Index = [&W](const char* Name) { return W.findChild<QComboBox*>(Name)->currentIndex(); };

    EXPECT_EQ(Items("cmbPrjOvrProjectsSearchField"), QStringList({"Textfelder"}));
    EXPECT_EQ(Items("cmbPersonsSearchField"), QStringList({"Textfelder", "Name"}));
    EXPECT_EQ(Items("cmbCustomersSearchField"),
              QStringList({"Nur Kundendaten", "Kunden- und Lizenzdaten", "Firma / Abteilung", "Kontaktperson",
                           "Kundenname", "Kundennummer", "Lizenznummer", QString::fromUtf8("Lizenzschlüssel")}));
    EXPECT_EQ(Items("cmbCustomersLicFilter"),
              QStringList({"Alle", QString::fromUtf8("Gültige"), "Keine", QString::fromUtf8("Ungültige")}));
    const QStringList States = Items("cbChangelogState");
    ASSERT_EQ(States.size(), 10);
    EXPECT_EQ(States[0], "Alle");
    // Entry 3 is state 3: "Alle" sits at index 0, so the index of a state can be used as its
    // number.
    EXPECT_EQ(States[3], Settings.ToDo.StateStrings[3]);
    EXPECT_EQ(Index("cbChangelogState"), 8);
    // Filling and preselecting must stay silent, or each start would look like a choice by the
    // user.
    EXPECT_EQ(Changes, 0);

    // Stored choices: an index outside the entries selects the first; a
    // default format that no longer exists selects nothing.
    Settings.Customers.LastSearchField = 7;
    Settings.Customers.LicenseFilter = 9;
    Settings.Persons.LastSearchField = 1;
    // Written in small letters while the entry is "Text": the format is found regardless of case,
    // at index 1.
    Settings.Changelog.RecentFormat = "text";
    W.ApplyLanguage();
    EXPECT_EQ(Index("cmbCustomersSearchField"), 7);
    EXPECT_EQ(Index("cmbCustomersLicFilter"), 0);
    EXPECT_EQ(Index("cmbPersonsSearchField"), 1);
    EXPECT_EQ(Index("cbChangelogFormat"), 1);
    // The default format outranks the recent one. "text" would still be found, yet nothing is
    // selected.
    Settings.Changelog.DefaultFormat = "Gone";
    W.ApplyLanguage();
    EXPECT_EQ(Index("cbChangelogFormat"), -1);
    // One past the end: the eight entries have the indexes 0 to 7, so 7 was accepted above and 8
    // falls back to the first.
    Settings.Customers.LastSearchField = 8;
    W.ApplyLanguage();
    EXPECT_EQ(Index("cmbCustomersSearchField"), 0);
}
