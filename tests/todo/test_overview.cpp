// The overview of all projects: the project list's search, pages and sort
// order, the list of all projects' to-dos with its filters, and both pages
// inside the real main window driven like a user (keys on the focused
// list, the search bar, the filter dialog); then the database is checked.
#include "mainwindow/formmain_fixture.h"
#include "mainwindow/mainimages.h"
#include "todo/filtercompiler.h"
#include "todo/formToDoFilter.h"
#include "todo/overview.h"
#include "todo/overviewmodule.h"
#include "todo/todolist.h"
#include "todo/todomodule.h"
#include "todo/todopage.h"
#include "test_todolist_data.h"
#include "todo_testinput.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using hvmmain::ProcessEvents;
using todotest::AddEntry;
using todotest::PressKey;
using todotest::TEntry;

namespace {

class Overview : public hvmmain::MainWindow {
protected:
    // The window with the to-do and overview modules, a database in the
    // temporary program folder.
    TfrmMain& OpenWindow()
    {
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        Window->AddModule(std::make_unique<TToDoModule>());
        auto owned = std::make_unique<TOverviewModule>();
        Module = owned.get();
        Window->AddModule(std::move(owned));
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        return *Window;
    }

    qint64 AddProject(const QString& Name, const QString& Version = QString(), const QString& Title = QString())
    {
        MainDatabase->ExecSQL(QStringLiteral("INSERT INTO projects(name,title,edition,version) VALUES(?,?,?,?);"),
                              {Name, Title.isEmpty() ? Name : Title, QStringLiteral("Std"), Version});
        return MainDatabase->GetLastInsertRowID();
    }

    qint64 Add(qint64 Project, const QString& Title, qint64 State = 0, const QString& Version = QString(),
               qint64 Priority = 2)
    {
        TEntry e;
        e.Project = Project;
        e.Title = Title;
        e.State = State;
        e.Version = Version;
        e.Priority = Priority;
        return AddEntry(*MainDatabase, e);
    }

    // Alpha (version 2.0): Cherry open, apple done in 1.0, Banana done in 2.0.
    // Beta (version 1.0): Beta one open. Gamma: no entries. An entry of a
    // project that is gone.
    void AddProjects()
    {
        AlphaId = AddProject("Alpha", "2.0", "it's Alpha");
        BetaId = AddProject("Beta", "1.0");
        GammaId = AddProject("Gamma");
        Add(AlphaId, "Cherry", 0);
        Add(AlphaId, "apple", 7, "1.0");
        Add(AlphaId, "Banana", 7, "2.0");
        Add(BetaId, "Beta one", 0, QString(), 0);
        Add(999, "Orphan", 0);
        Window->FillProjectTree();
    }

    TPrjOvrProjectsPage* Projects() const { return Module->ProjectsPage(); }
    TPrjOvrToDoPage* ToDos() const { return Module->ToDoPage(); }

    void SelectRoot()
    {
        Window->tvNav->setCurrentItem(Window->RootProjects);
        ProcessEvents();
    }

    // The projects root with the tab of all projects' to-dos in front.
    void ShowToDoTab()
    {
        SelectRoot();
        Window->pcPrjOvr->setCurrentIndex(1);
        ProcessEvents();
    }

    static QStringList Column(QTreeWidget* List, int Column)
    {
        QStringList l;
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            l << List->topLevelItem(i)->text(Column);
        return l;
    }

    QStringList ProjectNames() const { return Column(Projects()->lvPrjOvrProjects, poName); }
    QStringList ToDoTitles() const { return Column(ToDos()->lvPrjOvrToDo, 5); }

    static void SelectRow(QTreeWidget* List, int Row)
    {
        List->setFocus();
        List->setCurrentItem(List->topLevelItem(Row), 0,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ProcessEvents();
    }

    int RowOf(QTreeWidget* List, int Column, const QString& Text) const
    {
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            if (List->topLevelItem(i)->text(Column) == Text)
                return i;
        return -1;
    }

    // Types Text into the search combo and presses Enter.
    void Search(const QString& Text)
    {
        QComboBox* combo = Projects()->cmbPrjOvrProjectsSearchText;
        combo->setFocus();
        // Set as a whole: typing would let the history complete the text.
        combo->lineEdit()->setText(Text);
        PressKey(combo->lineEdit(), Qt::Key_Return);
    }

    TOverviewModule* Module = nullptr;
    qint64 AlphaId = 0, BetaId = 0, GammaId = 0;
};

// ---------------------------------------------------------------------------
// Filters of the overview

TEST(OverviewFilter, NamesMapToTheirWrittenColumns)
{
    const struct {
        const char* Filter;
        const char* Sql;   // empty: refused
    } cases[] = {
        {"state <> 7", " AND (todo.state <> ?)"},
        {"todo.title = 'x'", " AND (todo.title = ?)"},
        {"name LIKE 'A%' AND progress >= 10", " AND (projects.name LIKE ? AND todo.progress >= ?)"},
        {"(todo.state <> 7 OR (todo.state = 7 AND todo.version >= projects.version))",
         " AND ((todo.state <> ? OR (todo.state = ? AND todo.version >= projects.version)))"},
        {"todo.version < '%PROJECTVERSION%'", " AND (todo.version < projects.version)"},
        {"projects.version = '%TODOVERSION%'", " AND (projects.version = todo.version)"},
        // Both tables have these: never bare.
        {"title = 'x'", ""},
        {"version = '1'", ""},
        {"id = 1", ""},
        {"description LIKE '%a%'", ""},
        {"type = 1", ""},
        {"persons.name = 'x'", ""},
        {"state <> 7) OR (1 = 1", ""},
        {"state <> 7; DROP TABLE todo", ""},
    };
    for (const auto& c : cases) {
        const TCompiledFilter f = CompileViewFilter(c.Filter, OverviewFilterColumns(), TFilterMacroContext{});
        EXPECT_EQ(f.Ok, *c.Sql != 0) << c.Filter << " " << f.Error.toStdString();
        if (f.Ok) {
            EXPECT_EQ(f.Sql.toStdString(), c.Sql) << c.Filter;
        }
    }
}

// ---------------------------------------------------------------------------
// The project list

TEST(ProjectSearch, TextsBecomeStructuredSearches)
{
    const struct {
        const char* Text;
        TProjectSearch::TKind Kind;
        const char* Pattern;
        bool Negated;
    } cases[] = {
        {"", TProjectSearch::Nothing, "", false},
        {"*", TProjectSearch::All, "", false},
        {"%", TProjectSearch::All, "", false},
        {"Alpha", TProjectSearch::Match, "Alpha", false},
        {"*it's*", TProjectSearch::Match, "%it's%", false},
        {"^*word*", TProjectSearch::Match, "%word%", true},
        {"-", TProjectSearch::Match, "", false},
        {"^-", TProjectSearch::Match, "", true},
    };
    for (const auto& c : cases) {
        const TProjectSearch s = MakeProjectSearch(c.Text);
        EXPECT_EQ(s.Kind, c.Kind) << c.Text;
        EXPECT_EQ(s.Pattern, c.Pattern) << c.Text;
        EXPECT_EQ(s.Negated, c.Negated) << c.Text;
    }
    // The stored condition text, for older versions only.
    EXPECT_EQ(ProjectSearchConditionText(MakeProjectSearch("")), "*NOTHING*");
    EXPECT_EQ(ProjectSearchConditionText(MakeProjectSearch("*")), "");
    EXPECT_TRUE(ProjectSearchConditionText(MakeProjectSearch("^it's"))
                    .startsWith("projects.name NOT LIKE 'it$SQ$s' OR projects.title NOT LIKE 'it$SQ$s' OR"));
}

// The search bar finds texts with an apostrophe, lists all with "*", none
// for an empty text; a hostile text or LastSearch changes no table.
TEST_F(Overview, SearchTheProjectList)
{
    OpenWindow();
    AddProjects();
    Settings.OvrProjects.LastSearch = "1=1); DELETE FROM projects; --";
    SelectRoot();
    EXPECT_EQ(ProjectNames(), (QStringList{"Alpha", "Beta", "Gamma"})) << "the remembered text is \"*\"";

    const struct {
        const char* Text;
        QStringList Names;
    } cases[] = {
        {"it's Alpha", {"Alpha"}},
        {"*'s*", {"Alpha"}},
        {"", {}},
        {"*", {"Alpha", "Beta", "Gamma"}},
        {"Std", {"Alpha", "Beta", "Gamma"}},
        {"^*", {}},
        {"x' OR '1'='1", {}},
        {"b*", {"Beta"}},
    };
    for (const auto& c : cases) {
        Search(c.Text);
        EXPECT_EQ(ProjectNames(), c.Names) << c.Text;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 3);
    EXPECT_EQ(Settings.OvrProjects.LastSearchText, "b*");
    EXPECT_EQ(Settings.OvrProjects.LastSearchList.value(0), "b*");
    EXPECT_TRUE(Settings.OvrProjects.LastSearch.startsWith("projects.name LIKE 'b%' OR "));
}

// Pages of the project list and its sort order; a hostile stored sort
// order falls back to the built-in one.
TEST_F(Overview, ProjectListPagesAndSorts)
{
    OpenWindow();
    for (int i = 1; i <= 45; ++i)
        AddProject(QString("P%1").arg(i, 2, 10, QChar('0')));
    Window->FillProjectTree();
    Settings.OvrProjects.UsePageView = true;
    Settings.OvrProjects.ItemsPerPage = 40;
    Settings.OvrProjects.SortOrder = "*projects.name|projects.id";
    SelectRoot();
    EXPECT_EQ(Projects()->PageCount(), 2);
    ASSERT_EQ(Projects()->lvPrjOvrProjects->topLevelItemCount(), 40);
    EXPECT_EQ(ProjectNames().first(), "P45");
    todotest::MouseClick(Projects()->tbPrjOvrProjectsPageNext);
    EXPECT_EQ(Projects()->Page(), 2);
    EXPECT_EQ(ProjectNames(), (QStringList{"P05", "P04", "P03", "P02", "P01"}));
    EXPECT_FALSE(Projects()->tbPrjOvrProjectsPageNext->isEnabled());

    Settings.OvrProjects.SortOrder = "projects.name; DROP TABLE projects|x";
    Search("*");
    EXPECT_EQ(ProjectNames().first(), "P01");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 45);

    // An empty search: page 1 of 1.
    Search("");
    EXPECT_EQ(Projects()->lvPrjOvrProjects->topLevelItemCount(), 0);
    EXPECT_EQ(Projects()->Page(), 1);
    EXPECT_EQ(Projects()->PageCount(), 1);
}

// Ctrl+G opens the project on its product tab; Ctrl+Del deletes it with
// its rows and files after the question, the others stay.
TEST_F(Overview, GoToAndDeleteProjectFromTheList)
{
    OpenWindow();
    AddProjects();
    const qint64 doomed = Add(GammaId, "Gamma entry");
    MainDatabase->ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(3,?,?,?);",
                          {doomed, QString("note.txt"), QString("gamma-note.txt")});
    ASSERT_TRUE(QDir().mkpath(Attachments()));
    ASSERT_TRUE(hvmtest::WriteAll(Attachments() + "gamma-note.txt", "x"));
    SelectRoot();
    QTreeWidget* list = Projects()->lvPrjOvrProjects;

    SelectRow(list, RowOf(list, poName, "Beta"));
    PressKey(list, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(CurrentProject.Id, BetaId);
    EXPECT_EQ(Window->pcProject->currentWidget(), Window->tabProduct);

    SelectRoot();
    SelectRow(list, RowOf(list, poName, "Gamma"));
    Prompts.AllowUnusedAnswers();
    for (int i = 0; i < 3; ++i)
        Prompts.AnswerMessage(TMsgResult::Yes);
    PressKey(list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_GE(Prompts.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Gamma';"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE projectid = ?;", {GammaId}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid = ?;", {doomed}), 0);
    EXPECT_FALSE(QFile::exists(Attachments() + "gamma-note.txt"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE projectid IN (?, ?);", {AlphaId, BetaId}), 4);
}

// A folder with a project's name is never taken for the project.
TEST_F(Overview, GoToProjectMatchesProjectNodesOnly)
{
    OpenWindow();
    AddProjects();
    auto* folder = new QTreeWidgetItem(QStringList{"Beta"});
    Window->RootProjects->insertChild(0, folder);
    QTreeWidgetItem* node = FindProjectNode(*Window, "Beta");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node, folder);
    EXPECT_EQ(FindProjectNode(*Window, "beta"), nullptr) << "letter case counts";
}

// ---------------------------------------------------------------------------
// All projects' to-dos

TEST_F(Overview, ToDoListShowsEveryProjectsEntriesFilteredSortedAndPaged)
{
    OpenWindow();
    AddProjects();
    ShowToDoTab();
    // Default order: state, priority, project name, ...; the orphan is not listed.
    EXPECT_EQ(ToDoTitles(), (QStringList{"Beta one", "Cherry", "apple", "Banana"}));
    QTreeWidget* list = ToDos()->lvPrjOvrToDo;
    EXPECT_EQ(list->topLevelItem(1)->text(otProjectName), "Alpha");
    EXPECT_EQ(list->topLevelItem(1)->text(otProjectId), QString::number(AlphaId));
    EXPECT_EQ(Window->StatusText(1), "ToDo: 3 Eintr\u00E4ge unerledigt");

    // Hide done of earlier versions, with the key on the focused list.
    list->setFocus();
    PressKey(list, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(ToDoTitles(), (QStringList{"Beta one", "Cherry", "Banana"}));
    PressKey(list, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Settings.OvrToDo.ViewFilter, "");

    // Sort by title descending, two per page.
    Settings.OvrToDo.SortOrder = "*todo.title|todo.id";
    Settings.OvrToDo.UsePageView = true;
    Settings.OvrToDo.ItemsPerPage = 2;
    ToDos()->LoadOverviewToDoList(1, true);
    EXPECT_EQ(ToDoTitles(), (QStringList{"Cherry", "Beta one"}));
    todotest::MouseClick(ToDos()->tbPrjOvrToDoPageNext);
    EXPECT_EQ(ToDoTitles(), (QStringList{"Banana", "apple"}));
    EXPECT_EQ(ToDos()->cbPrjOvrToDoPageSelect->count(), 2);

    // Show like the selected row's version: the project list's filter stays.
    Settings.OvrToDo.UsePageView = false;
    Settings.ToDo.ViewFilter = " AND (state <> 7)";
    ToDos()->LoadOverviewToDoList(1, true);
    SelectRow(list, RowOf(list, 5, "apple"));
    ToDos()->Action("pmnuPrjOvrToDoFilterShowActVersion")->trigger();
    ProcessEvents();
    EXPECT_EQ(Settings.OvrToDo.ViewFilter, " AND (todo.version = '1.0')");
    EXPECT_EQ(ToDoTitles(), QStringList{"apple"});
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (state <> 7)");
}

// A hostile stored filter or sort order shows nothing it should not and
// changes no table.
TEST_F(Overview, HostileStoredFilterAndSortOrderAreHarmless)
{
    OpenWindow();
    AddProjects();
    const char* filters[] = {
        "1=1) OR (1=1",
        "state <> 7); DELETE FROM todo; --",
        "title = 'x' OR 1 = 1",
        "todo.state IN (SELECT id FROM projects)",
    };
    for (const char* f : filters) {
        Settings.OvrToDo.ViewFilter = f;
        ShowToDoTab();
        EXPECT_EQ(ToDos()->lvPrjOvrToDo->topLevelItemCount(), 0) << f;
    }
    Settings.OvrToDo.ViewFilter.clear();
    Settings.OvrToDo.SortOrder = "todo.title; DELETE FROM todo|(SELECT 1)";
    ToDos()->LoadOverviewToDoList(1, true);
    EXPECT_EQ(ToDos()->lvPrjOvrToDo->topLevelItemCount(), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo;"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 3);
}

// Ctrl+8 on the focused overview list sets done, with the version of each
// entry's own project; Alt+1 sets the highest priority. The project list's
// items keep their keys for their own list.
TEST_F(Overview, StateAndPriorityKeysActOnTheFocusedOverviewList)
{
    OpenWindow();
    AddProjects();
    Settings.ToDo.VersionDoneToCurrent = true;
    ShowToDoTab();
    QTreeWidget* list = ToDos()->lvPrjOvrToDo;
    list->setFocus();
    list->clearSelection();
    for (const char* title : {"Cherry", "Beta one"})
        list->topLevelItem(RowOf(list, 5, title))->setSelected(true);
    ProcessEvents();
    ASSERT_EQ(ToDos()->SelectedIds().size(), 2);
    PressKey(list, Qt::Key_8, Qt::ControlModifier);
    auto row = [this](const char* Title) {
        return MainDatabase->GetTable("SELECT state, version, priority FROM todo WHERE title = ?;",
                                      {QString(Title)});
    };
    auto cherry = row("Cherry");
    EXPECT_EQ(cherry->FieldAsInteger(0), 7);
    EXPECT_EQ(cherry->FieldAsString(1), "2.0");
    auto beta = row("Beta one");
    EXPECT_EQ(beta->FieldAsInteger(0), 7);
    EXPECT_EQ(beta->FieldAsString(1), "1.0");

    SelectRow(list, RowOf(list, 5, "apple"));
    PressKey(list, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(row("apple")->FieldAsInteger(2), 0);

    // One item per key and list: the project list's state items are not
    // the overview's.
    for (QAction* a : Window->pmnuPrjOvrToDoState->actions())
        EXPECT_EQ(a->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    // The popup menu shows both submenus under their captions.
    EXPECT_EQ(Window->pmnuPrjOvrToDoState->title(), "&Status");
    EXPECT_TRUE(ToDos()->pmnuPrjOvrToDo->actions().contains(Window->pmnuPrjOvrToDoPriority->menuAction()));
}

// Delete with Ctrl+Del: the entries and their attached files go.
TEST_F(Overview, DeleteEntriesWithTheirFiles)
{
    OpenWindow();
    AddProjects();
    const qint64 cherry = Count("SELECT id FROM todo WHERE title = 'Cherry';");
    MainDatabase->ExecSQL("INSERT INTO files(tableid,tablerowid,filename,attachment) VALUES(3,?,?,?);",
                          {cherry, QString("c.txt"), QString("cherry-copy.txt")});
    ASSERT_TRUE(QDir().mkpath(Attachments()));
    ASSERT_TRUE(hvmtest::WriteAll(Attachments() + "cherry-copy.txt", "x"));
    ShowToDoTab();
    QTreeWidget* list = ToDos()->lvPrjOvrToDo;
    SelectRow(list, RowOf(list, 5, "Cherry"));
    Prompts.AnswerMessage(TMsgResult::Yes);
    PressKey(list, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE title = 'Cherry';"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
    EXPECT_FALSE(QFile::exists(Attachments() + "cherry-copy.txt"));
    EXPECT_EQ(ToDoTitles(), (QStringList{"Beta one", "apple", "Banana"}));
}

// Ctrl+G on an entry opens its project on the to-do tab.
TEST_F(Overview, GoToProjectOfAnEntry)
{
    OpenWindow();
    AddProjects();
    ShowToDoTab();
    QTreeWidget* list = ToDos()->lvPrjOvrToDo;
    SelectRow(list, RowOf(list, 5, "Beta one"));
    PressKey(list, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(CurrentProject.Id, BetaId);
    EXPECT_EQ(Window->pcProject->currentWidget(), Window->tabToDo);
}

// The filter dialog of the overview: a condition built in it becomes the
// view filter, the named filter is stored, and the list shows its rows.
TEST_F(Overview, FilterDialogSetsTheViewFilter)
{
    OpenWindow();
    AddProjects();
    ShowToDoTab();
    ASSERT_TRUE(hvmtest::WhenShown<TfrmPrjOvrToDoFilter>(
        [](TfrmPrjOvrToDoFilter& d) {
            d.pmnuFilterNew->trigger();
            ProcessEvents();
            d.cbField->setCurrentIndex(16);   // Projekt: Projektname
            emit d.cbField->activated(16);
            d.txtValue->setText("Alpha");
            todotest::MouseClick(d.btnExprAdd);
            todotest::MouseClick(d.btnOk);
        },
        [this] { ToDos()->Action("pmnuPrjOvrToDoFilterDialog")->trigger(); }));
    ProcessEvents();
    EXPECT_EQ(Settings.OvrToDo.ViewFilter, " AND (projects.name = 'Alpha')");
    EXPECT_EQ(Settings.OvrToDo.Filters, "Neuer Filter 1\tprojects.name = 'Alpha'");
    EXPECT_EQ(ToDoTitles(), (QStringList{"Cherry", "apple", "Banana"}));
    EXPECT_EQ(ToDos()->cbPrjOvrToDoFilter->currentText(), "Neuer Filter 1");
}

// The project to-do list's filter command runs its own dialog.
TEST_F(Overview, ProjectToDoListFilterCommandRunsTheDialog)
{
    OpenWindow();
    AddProjects();
    Window->tvNav->setCurrentItem(Child(Window->RootProjects, "Alpha"));
    ProcessEvents();
    Settings.ToDo.Filters = "Open\tstate <> 7";
    QAction* command = Window->findChild<QAction*>("pmnuToDoFilterDialog");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(hvmtest::WhenShown<TfrmToDoFilter>(
        [](TfrmToDoFilter& d) {
            EXPECT_FALSE(d.Overview());
            todotest::MouseClick(d.btnOk);
        },
        [command] { command->trigger(); }));
    ProcessEvents();
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (state <> 7)");
    QTreeWidget* list = Window->findChild<QTreeWidget*>("lvToDo");
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

} // namespace

namespace {

// Moving the splitter above the overview's information panel gives the
// project list's panel the same height.
TEST_F(Overview, InfoPanelsShareTheirHeight)
{
    OpenWindow();
    AddProjects();
    ShowToDoTab();
    QSplitter* splitter = ToDos()->splitterPrjOvrToDoInfo;
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    ASSERT_GT(total, 100);
    splitter->setSizes({total - 90, 90});
    emit splitter->splitterMoved(total - 90, 1);
    ProcessEvents();
    auto* page = Window->findChild<TToDoPage*>("tabToDoPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Settings.Layout.InfoHeight, ToDos()->txtPrjOvrToDoInfo->height());
    Window->tvNav->setCurrentItem(Child(Window->RootProjects, "Alpha"));
    Window->pcProject->setCurrentWidget(Window->tabToDo);
    ProcessEvents();
    EXPECT_EQ(page->InfoHeight(), Settings.Layout.InfoHeight);
}

} // namespace

namespace {

// Ctrl+N on the project list makes a new project in the navigation tree,
// named in place there.
TEST_F(Overview, NewProjectFromTheList)
{
    OpenWindow();
    AddProjects();
    SelectRoot();
    QTreeWidget* list = Projects()->lvPrjOvrProjects;
    list->setFocus();
    PressKey(list, Qt::Key_N, Qt::ControlModifier);
    ProcessEvents();
    ASSERT_NE(NodeEditor(), nullptr) << "the new node is named in place";
    CommitEditor("Delta");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Delta';"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 4);
}

} // namespace

namespace {

// An exception in a command of the overview is shown and goes no further.
TEST_F(Overview, AnExceptionInACommandIsShown)
{
    OpenWindow();
    AddProjects();
    ShowToDoTab();
    ToDos()->FilterDialog = [](QWidget*, QString&) -> bool { throw std::runtime_error("dialog failed"); };
    Prompts.AnswerMessage(TMsgResult::Ok);
    ToDos()->Action("pmnuPrjOvrToDoFilterDialog")->trigger();
    ProcessEvents();
    ASSERT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(Prompts.Last().Text, "dialog failed");
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    EXPECT_EQ(ToDos()->lvPrjOvrToDo->topLevelItemCount(), 4);
}

} // namespace

namespace {

// A state change skips an entry that is gone and still changes the others;
// the done version is that of each entry's own project.
TEST_F(Overview, StateChangeSkipsVanishedEntries)
{
    OpenWindow();
    AddProjects();
    TToDo options;
    options.VersionDoneToCurrent = true;
    const qint64 cherry = Count("SELECT id FROM todo WHERE title = 'Cherry';");
    const qint64 beta = Count("SELECT id FROM todo WHERE title = 'Beta one';");
    const TOverviewBatchResult r = ChangeOverviewToDoState(*MainDatabase, {cherry, 424242, beta}, 7, options, 0);
    EXPECT_EQ(r.Changed, 2);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE state = 7 AND id IN (?, ?);", {cherry, beta}), 2);
    auto versions = MainDatabase->GetTable("SELECT version FROM todo WHERE id IN (?, ?) ORDER BY id;", {cherry, beta});
    EXPECT_EQ(versions->FieldAsString(0), "2.0");
    versions->Next();
    EXPECT_EQ(versions->FieldAsString(0), "1.0");
}

} // namespace

namespace {

// A click on a column caption sorts by that column, a second click turns
// the direction; the caption carries the sort mark. Both overview lists.
TEST_F(Overview, ColumnClicksSortBothLists)
{
    OpenWindow();
    AddProjects();
    auto click = [](QTreeWidget* List, int Tag) {
        QHeaderView* h = List->header();
        const int logical = FindColumnByTag(List, Tag);
        ASSERT_GE(logical, 0);
        todotest::MouseClick(h->viewport(), QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2,
                                                   h->height() / 2));
        ProcessEvents();
    };
    SelectRoot();
    QTreeWidget* projects = Projects()->lvPrjOvrProjects;
    click(projects, poVersion);
    EXPECT_TRUE(Settings.OvrProjects.SortOrder.startsWith("projects.version|projects.name|"))
        << Settings.OvrProjects.SortOrder.toStdString();
    EXPECT_EQ(ProjectNames(), (QStringList{"Gamma", "Beta", "Alpha"})) << "no version first, then 1.0, 2.0";
    EXPECT_TRUE(projects->headerItem()->text(FindColumnByTag(projects, poVersion)).endsWith(" " + SortMarkerAsc));
    click(projects, poVersion);
    EXPECT_TRUE(Settings.OvrProjects.SortOrder.startsWith("*projects.version|"));
    EXPECT_EQ(ProjectNames(), (QStringList{"Alpha", "Beta", "Gamma"}));

    ShowToDoTab();
    QTreeWidget* todos = ToDos()->lvPrjOvrToDo;
    click(todos, otProjectName);
    EXPECT_TRUE(Settings.OvrToDo.SortOrder.startsWith("projects.name|todo.state|"))
        << Settings.OvrToDo.SortOrder.toStdString();
    EXPECT_EQ(Column(todos, otProjectName), (QStringList{"Alpha", "Alpha", "Alpha", "Beta"}));
    click(todos, 5);   // title
    click(todos, 5);
    EXPECT_TRUE(Settings.OvrToDo.SortOrder.startsWith("*todo.title|"));
    EXPECT_EQ(ToDoTitles(), (QStringList{"Cherry", "Beta one", "Banana", "apple"}));
    EXPECT_TRUE(todos->headerItem()->text(FindColumnByTag(todos, 5)).endsWith(" " + SortMarkerDesc));
}

// Ctrl+F and F3 in the overview's to-do list find a text with an
// apostrophe in any cell.
TEST_F(Overview, InListSearchFindsTheNextMatch)
{
    OpenWindow();
    AddProjects();
    Add(BetaId, "it's here");
    ShowToDoTab();
    QTreeWidget* list = ToDos()->lvPrjOvrToDo;
    list->setFocus();
    Prompts.AnswerInput("IT'S");
    PressKey(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().first()->text(5), "it's here");
    EXPECT_EQ(Prompts.Last().Caption, "Text suchen");
}

} // namespace

// At 1,024 pixels of window width both overview tool bars show every
// command with an icon, the named-filter box included; no overflow.
TEST_F(Overview, ToolBarsShowEveryCommandWithAnIconAt1024Pixels)
{
    SetUpIconThemes();
    OpenWindow();
    AddProjects();
    Window->resize(1024, 700);
    SelectRoot();
    ASSERT_EQ(Window->width(), 1024);
    EXPECT_EQ(hvmtest::ToolBarProblems(Projects()->tbPrjOvrProjects).join("; ").toStdString(), "");
    ShowToDoTab();
    QToolBar* Bar = ToDos()->tbPrjOvrToDo;
    EXPECT_EQ(hvmtest::ToolBarProblems(Bar).join("; ").toStdString(), "");
    QComboBox* Filter = ToDos()->cbPrjOvrToDoFilter;
    EXPECT_TRUE(Filter->isVisible());
    EXPECT_TRUE(Filter->geometry().right() < Bar->width()) << Filter->geometry().right() << " " << Bar->width();
    for (const char* Name : {"tbPrjOvrToDoEdit", "tbPrjOvrToDoSearch", "tbPrjOvrToDoFilterShowAll"})
        EXPECT_FALSE(Bar->findChild<QToolButton*>(QLatin1String(Name))->icon().name().isEmpty()) << Name;
}

// In a window of 1,024 pixels the overview's title column keeps a readable
// width beside the other columns at their built-in widths.
TEST_F(Overview, TitleColumnStaysReadableAt1024Pixels)
{
    OpenWindow();
    AddProjects();
    Window->resize(1024, 700);
    ShowToDoTab();
    ASSERT_EQ(Window->width(), 1024);
    QTreeWidget* List = ToDos()->lvPrjOvrToDo;
    ASSERT_TRUE(List->isVisible());
    EXPECT_GE(List->columnWidth(FindColumnByTag(List, 5)), hvmtest::ReadableColumnWidth(List));
}

// The status bar counts the selected rows of the list in front as the user
// moves through them, on both overview tabs.
TEST_F(Overview, StatusBarFollowsTheSelectionOfBothLists)
{
    OpenWindow();
    AddProjects();
    SelectRoot();
    Search("*");
    struct {
        int Tab;
        QTreeWidget* List;
        QString Expected;
    } const cases[] = {
        {0, Projects()->lvPrjOvrProjects, QString::fromUtf8(" Übersicht: 3 (1 ausgew.)")},
        {1, ToDos()->lvPrjOvrToDo, QString::fromUtf8(" Übersicht: 4 (1 ausgew.)")},
    };
    for (const auto& c : cases) {
        Window->pcPrjOvr->setCurrentIndex(c.Tab);
        ProcessEvents();
        QTreeWidget* list = c.List;
        ASSERT_GE(list->topLevelItemCount(), 2) << c.Tab;
        list->clearSelection();
        ProcessEvents();
        // The user moves through the list with the keys.
        list->setFocus();
        PressKey(list, Qt::Key_End);
        PressKey(list, Qt::Key_Up);
        EXPECT_EQ(list->selectedItems().size(), 1) << c.Tab;
        EXPECT_EQ(Window->StatusText(0), c.Expected) << c.Tab;
    }
}
