// The plug-in host in the real main window: the example plug-ins are
// planted in the program's "Plugins" folder (with a decoy of a similar
// name), one or both allowed; then the menus, events, the host interface
// and the plug-in dialog are driven like a user does.
#include "mainwindow/formmain_fixture.h"
#include "todo/todo_testinput.h"

#include "contacts/contactsmodule.h"
#include "contacts/customersmodule.h"
#include "contacts/customerspage.h"
#include "contacts/daypicker.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/formLicenseEdit.h"
#include "contacts/gui_input.h"
#include "core/timeutils.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/changelogpage.h"
#include "mainwindow/pagesmodule.h"
#include "mainwindow/productpage.h"
#include "plugins/formPlugins.h"
#include "plugins/hostapp.h"
#include "plugins/pluginmanager.h"
#include "plugins/pluginsmodule.h"
#include "snippets/snippetsmodule.h"
#include "todo/todomodule.h"

#include "plugin_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <cstring>
#include <thread>

using namespace hvmmain;
using namespace hvmplug;

namespace {

// Runs the real main window with planted plug-ins and looks at menus, controls, database rows and
// the plug-ins' own logs. A test writes the list of allowed files with Allow and only then calls
// OpenAll, because plug-ins are loaded while the window opens. Select then moves the navigation,
// which decides what menu items and interface slots refer to. HostInterface calls the host's C
// table directly, mostly with an empty list, and ProbeHost adds a plug-in whose answers an
// environment variable selects. Expected messages are queued in Prompts before the step that shows
// them.
class PluginHost : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        PlugDir = ProgramDir + "Plugins/";
        Plant(ExampleC(), PlugDir, "Example.plg");
        Plant(ExampleCpp(), PlugDir, "Tools/Careless.plg");
        // A decoy a loader might pick for "Example.plg".
        Plant(ExampleCpp(), PlugDir, "Example.plg.so");
    }

    // The bytes are written as given, so each test chooses its own case, slashes and line ends. A
    // change after OpenAll has no effect on the plug-ins already loaded.
    void Allow(const QByteArray& Lines) { WriteText(PlugDir + "AllowedPlugins.ini", Lines); }

    // The program's modules, the plug-in host last; projects Alpha and
    // Beta (product version 1.2.3) and the snippet "Snip" exist.
    TfrmMain& OpenAll(bool WithCustomers = false)
    {
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        Window->AddModule(std::make_unique<TPagesModule>());
        Window->AddModule(std::make_unique<TToDoModule>());
        Window->AddModule(std::make_unique<TChangelogModule>());
        Window->AddModule(std::make_unique<TContactsModule>());
        if (WithCustomers) {
            // The plain pointer is taken before the module is moved into the window, which owns it
            // from then on. The same goes for the two modules below; the pointers are good only
            // while Window lives.
            auto C = std::make_unique<TCustomersModule>();
            Customers = C.get();
            Window->AddModule(std::move(C));
        }
        auto S = std::make_unique<TSnippetsModule>();
        Snippets = S.get();
        Window->AddModule(std::move(S));
        auto P = std::make_unique<TPluginsModule>();
        Plugins = P.get();
        Window->AddModule(std::move(P));
        // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that
        // returns nothing.
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        // A second opening in the same test starts from the same rows.
        MainDatabase->ExecSQL("DELETE FROM projects;");
        SnippetsDatabase->ExecSQL("DELETE FROM snippets;");
        MainDatabase->ExecSQL("INSERT INTO projects (name, title, version) VALUES ('Alpha', 'alpha tool', '1.2.3');");
        MainDatabase->ExecSQL("INSERT INTO projects (name, title) VALUES ('Beta', 'beta');");
        SnippetsDatabase->ExecSQL(
            "INSERT INTO snippets (parentid, name, syntax, author, sourcecode, description, required, sample, misc) "
            "VALUES (0, 'Snip', '', 'Ann', 'int x;', '', '', 'x = 1;', '');");
        // The rows were inserted directly into the databases, so the navigation has to be rebuilt
        // before a test can find their nodes.
        Window->RefreshAllViews();
        ProcessEvents();
        return *Window;
    }

    void Select(QTreeWidgetItem* Node)
    {
        // A missing node ends only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(Node);
        Window->tvNav->setCurrentItem(Node);
        ProcessEvents();
    }

    // Reads the log that the C example writes beside itself. The last line end would give an empty
    // entry, which is removed, and a missing file gives an empty list.
    QStringList Log() const
    {
        QStringList L = QString::fromUtf8(ReadText(PlugDir + "example_c.log")).split('\n');
        L.removeAll(QString());
        return L;
    }

    // The top-level items of the Plugins menu.
    QStringList MenuCaptions(bool VisibleOnly) const
    {
        QStringList L;
        for (QAction* A : Window->mnuPlugins->actions())
            if (!VisibleOnly || A->isVisible())
                L << A->text();
        return L;
    }

    // Answers null for an unknown caption. Hidden items are found as well, so finding one does not
    // mean that the user can see it.
    QAction* MenuItem(const QString& Caption) const
    {
        for (QAction* A : Window->mnuPlugins->actions())
            if (A->text() == Caption)
                return A;
        return nullptr;
    }

    // Goes by the Loaded state, so a file that the manager merely lists is left out.
    QStringList LoadedFiles() const
    {
        QStringList L;
        for (int i = 0; i < Plugins->Manager()->PluginCount(); ++i)
            if (Plugins->Manager()->GetPlugin(i).Loaded())
                L << Plugins->Manager()->GetPlugin(i).FileName;
        return L;
    }

    QString PlugDir;
    // None of these pointers owns its module. Customers stays null unless the test calls
    // OpenAll(true).
    TSnippetsModule* Snippets = nullptr;
    TPluginsModule* Plugins = nullptr;
    TCustomersModule* Customers = nullptr;
};

TEST_F(PluginHost, OnlyTheAllowedFileLoadsAndItsItemsFollowTheNavigationContext)
{
    // Written in another case than the file on disk and still a match, while the decoy
    // Example.plg.so and the unlisted plug-in must stay out.
    Allow("example.PLG\r\n");
    TfrmMain& W = OpenAll();
    EXPECT_EQ(LoadedFiles(), QStringList{"Example.plg"});
    EXPECT_TRUE(W.mnuPlugins->menuAction()->isVisible());
    ASSERT_EQ(MenuCaptions(false), QStringList{"Example tools"});
    QMenu* Sub = MenuItem("Example tools")->menu();
    ASSERT_TRUE(Sub);
    QStringList SubCaptions;
    for (QAction* A : Sub->actions())
        SubCaptions << A->text();
    EXPECT_EQ(SubCaptions, (QStringList{"Upper-case product name", "Add version to list"}));

    // The plug-in's item belongs to single projects and snippets: the group nodes above them do
    // not show it. The table is filled after OpenAll because it holds nodes of the window's tree.
    struct {
        QTreeWidgetItem* Node;
        bool Shown;
    } Cases[] = {
        {Child(W.RootProjects, "Alpha"), true}, {W.RootProjects, false}, {W.RootPersons, false},
        {W.RootCustomers, false}, {Child(W.RootSnippets, "Snip"), true}, {W.RootSnippets, false},
    };
    for (const auto& C : Cases) {
        Select(C.Node);
        EXPECT_EQ(MenuCaptions(true).size(), C.Shown ? 1 : 0) << C.Node->text(0).toStdString();
        // When no item is visible in the current context, the menu as a whole is disabled.
        EXPECT_EQ(W.mnuPlugins->isEnabled(), C.Shown) << C.Node->text(0).toStdString();
    }
}

TEST_F(PluginHost, EventsArriveInOrderAndFinalizeFindsTheDatabasesClosed)
{
    Allow("Example.plg\r\n");
    TfrmMain& W = OpenAll();
    Select(Child(W.RootProjects, "Alpha"));
    Select(Child(W.RootSnippets, "Snip"));
    // The log is compared only after the close, since the Finalize entry is written during it.
    ASSERT_TRUE(CloseWindow());
    // A project gives two events, one before and one after loading, and a snippet gives one. The
    // order is part of what plug-ins rely on, so the whole list is compared.
    EXPECT_EQ(Log(), (QStringList{"Initialize", "AppStarted", "ProjectLoading:Alpha", "ProjectLoaded",
                                  "SourcecodeLoaded", "Finalize:none"}));
}

TEST_F(PluginHost, MenuItemsChangeTheProjectAndAReportedChangeReloadsTheViews)
{
    Allow("Example.plg\r\n");
    TfrmMain& W = OpenAll();
    Select(Child(W.RootProjects, "Alpha"));
    QMenu* Sub = MenuItem("Example tools")->menu();
    ASSERT_TRUE(Sub);
    // The first item rewrites the title in the open page: "alpha tool" becomes "ALPHA TOOL" and
    // the project counts as modified.
    Sub->actions()[0]->trigger();
    ProcessEvents();
    EXPECT_EQ(W.findChild<QLineEdit*>("txtProdName")->text(), "ALPHA TOOL");
    EXPECT_TRUE(CurrentProject.Modified);

    // The second item reports a change: the modified project is saved
    // first, so the reload keeps the edit, and the new version shows.
    Sub = MenuItem("Example tools")->menu();
    Sub->actions()[1]->trigger();
    ProcessEvents();
    // The first item had changed only the open project, so the stored title proves that the save
    // came before the reload. The other order would have brought back "alpha tool".
    EXPECT_EQ(MainDatabase->GetTable("SELECT title FROM projects WHERE name = 'Alpha';")->FieldAsString(0), "ALPHA TOOL");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE version = '1.2.3' AND projectid = "
                    "(SELECT id FROM projects WHERE name = 'Alpha');"),
              1);
    EXPECT_EQ(W.findChild<QLineEdit*>("txtProdName")->text(), "ALPHA TOOL");
    auto* Ver = W.findChild<QTreeWidget*>("lvVer");
    ASSERT_TRUE(Ver);
    // The list on the page was reloaded as well: it shows the row that the plug-in inserted behind
    // the program's back.
    EXPECT_EQ(Ver->topLevelItemCount(), 1);
    const QStringList L = Log();
    // The second entry must follow the first directly, so nothing was sent to the plug-in between
    // the two clicks. If both were missing, the comparison would be 0 with -1 and fail.
    EXPECT_EQ(L.indexOf("MenuItem:0") + 1, L.indexOf("MenuItem:1"));
}

TEST_F(PluginHost, APluginThatThrowsIsReportedOnceAndTheProgramKeepsWorking)
{
    // The second line names a file in a subfolder, here with a backslash as on Windows.
    Allow("Example.plg\r\nTools\\Careless.plg\r\n");
    // Queued before OpenAll because the message appears while the window opens.
    Prompts.AnswerMessage(TMsgResult::Ok);   // its start-up event throws
    TfrmMain& W = OpenAll();
    EXPECT_EQ(LoadedFiles().size(), 2);
    Select(W.RootPersons);
    // Its mask has every bit: shown everywhere.
    EXPECT_EQ(MenuCaptions(true), QStringList{"Careless item"});
    Select(Child(W.RootProjects, "Alpha"));
    MenuItem("Careless item")->trigger();
    ProcessEvents();
    MenuItem("Careless item")->trigger();
    ProcessEvents();
    // Two more clicks on the item have brought no further message: the single call is the one from
    // the start.
    EXPECT_EQ(Prompts.Calls().size(), 1);
    EXPECT_TRUE(Prompts.Calls()[0].Text.contains("Careless.plg"));
    // The other plug-in and the window still work.
    MenuItem("Example tools")->menu()->actions()[0]->trigger();
    ProcessEvents();
    EXPECT_EQ(W.findChild<QLineEdit*>("txtProdName")->text(), "ALPHA TOOL");
    EXPECT_TRUE(CloseWindow());
}

TEST_F(PluginHost, TheProductVersionMenuAndButtonAskThePlugin)
{
    Allow("Example.plg\r\n");
    TfrmMain& W = OpenAll();
    // Beta was stored without a version, so the text that appears later can only come from the
    // plug-in.
    Select(Child(W.RootProjects, "Beta"));
    auto* Button = W.findChild<QToolButton*>("btnProdVer");
    auto* Menu = W.findChild<QMenu*>("pmnuPlgProdVer");
    ASSERT_TRUE(Button && Menu);
    EXPECT_TRUE(Button->isEnabled());
    ASSERT_EQ(Menu->actions().size(), 1);
    EXPECT_EQ(Menu->actions()[0]->text(), "Example version");
    Menu->actions()[0]->trigger();
    ProcessEvents();
    EXPECT_EQ(W.findChild<QLineEdit*>("txtProdVersion")->text(), "2.0.0");
    EXPECT_TRUE(CurrentProject.Modified);
    // The setting holds an index into the manager's list, so it is resolved to a file name before
    // the comparison.
    EXPECT_EQ(Plugins->Manager()->GetPlugin(Settings.LastProdVerPlgIdx).FileName, "Example.plg");
    EXPECT_EQ(Button->toolTip(), "Example version");
    // The button itself asks the remembered plug-in with the current text.
    todotest::MouseClick(Button, QPoint(4, Button->height() / 2));
    ProcessEvents();
    // The plug-in is handed the text now in the field, which is the 2.0.0 that the menu item put
    // there.
    EXPECT_EQ(Log().last(), "MenuItemProdVer:2.0.0");
}

TEST_F(PluginHost, ThePluginDialogWritesTheCheckedFilesAndAsksToRestart)
{
    // The whole sequence runs once for each answer. The list is written anew each time, because OK
    // in the first pass has changed it.
    for (TMsgResult Answer : {TMsgResult::No, TMsgResult::Yes}) {
        Allow("Example.plg\r\n");
        TfrmMain& W = OpenAll();
        QStringList Rows;
        Prompts.AnswerMessage(Answer);
        // The last function opens the dialog, and the one before it runs once the dialog is shown.
        const bool Seen = hvmtest::WhenShown<TfrmPlugins>(
            [&](TfrmPlugins& D) {
                for (int i = 0; i < D.lvPlugins->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* It = D.lvPlugins->topLevelItem(i);
                    // One row becomes name|file|state. A plug-in that is not loaded cannot tell
                    // its name, so the first part is empty for it.
                    Rows << It->text(0) + "|" + It->text(2) + "|" + (It->checkState(0) == Qt::Checked ? "on" : "off");
                }
                // The first row (the careless plug-in, not loaded) is
                // checked with the space bar; then OK.
                D.lvPlugins->setFocus();
                todotest::PressKey(D.lvPlugins, Qt::Key_Space, Qt::NoModifier, " ");
                // The current row is not loaded, and checking it does not load it, so there is
                // nothing to configure.
                EXPECT_FALSE(D.btnConfig->isEnabled());
                todotest::MouseClick(D.btnOk);
            },
            [&] { todotest::PressKey(W.tvNav, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); });
        ASSERT_TRUE(Seen);
        EXPECT_EQ(Rows, (QStringList{"|Tools\\Careless.plg|off", "Example C|Example.plg|on"}));
        // The list is written in the order of the rows, with CR LF after each name, and keeps the
        // backslash of the subfolder.
        EXPECT_EQ(ReadText(PlugDir + "AllowedPlugins.ini"), QByteArray("Tools\\Careless.plg\r\nExample.plg\r\n"));
        ASSERT_FALSE(Prompts.Calls().isEmpty());
        EXPECT_EQ(Prompts.Calls().last().Icon, TMsgIcon::Question);
        EXPECT_EQ(Prompts.Calls().last().Buttons, TMsgButtons::YesNo);
        if (Answer == TMsgResult::No) {
            EXPECT_TRUE(W.isVisible());
            EXPECT_TRUE(ShellRec.Calls().isEmpty());
            // Nothing changes until the restart.
            EXPECT_EQ(LoadedFiles(), QStringList{"Example.plg"});
            // The window of this pass has to be closed before the second pass opens its own.
            ASSERT_TRUE(CloseWindow());
        } else {
            ProcessEvents();
            ASSERT_EQ(ShellRec.Calls().size(), 1);
            // The new instance is started with the restart argument, by a single recorded call,
            // and this window closes.
            EXPECT_EQ(ShellRec.Calls()[0].Arguments, QStringList{"/HVM_RESTART"});
            EXPECT_FALSE(W.isVisible());
            Window.reset();
        }
    }
}

TEST_F(PluginHost, AFailedWriteOfTheListShowsTheErrorKeepsTheDialogAndAsksNothing)
{
    Allow("Example.plg\r\n");
    TfrmMain& W = OpenAll();
    // A folder where the list belongs: it cannot be replaced.
    QFile::remove(PlugDir + "AllowedPlugins.ini");
    ASSERT_TRUE(QDir().mkpath(PlugDir + "AllowedPlugins.ini/keep"));
    Prompts.AnswerMessage(TMsgResult::Ok);
    bool StillOpen = false;
    // The dialog is still open inside the callback, so its state is read there, between OK and
    // Cancel, and kept for the check afterwards.
    ASSERT_TRUE(hvmtest::WhenShown<TfrmPlugins>(
        [&](TfrmPlugins& D) {
            todotest::MouseClick(D.btnOk);
            StillOpen = D.isVisible();
            todotest::MouseClick(D.btnCancel);
        },
        [&] { W.mnuExtrasPlugins->trigger(); }));
    EXPECT_TRUE(StillOpen);
    // Only the error was shown. The question about a restart would have been a second call.
    ASSERT_EQ(Prompts.Calls().size(), 1);
    EXPECT_EQ(Prompts.Calls()[0].Icon, TMsgIcon::Error);
    // The inner folder is still there, so the failed write did not clear the place before it
    // tried.
    EXPECT_TRUE(QFileInfo(PlugDir + "AllowedPlugins.ini/keep").isDir());
    EXPECT_TRUE(ShellRec.Calls().isEmpty());
    EXPECT_TRUE(W.isVisible());
}

TEST_F(PluginHost, WhenTheNewInstanceCannotStartTheProgramSaysSoAndKeepsRunning)
{
    Allow("Example.plg\r\n");
    TfrmMain& W = OpenAll();
    // The restart fails in this test, so two messages follow: the answers are used in order, Yes
    // for the question and Ok for the error.
    ShellRec.SetProgramResult(false);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Prompts.AnswerMessage(TMsgResult::Ok);
    ASSERT_TRUE(hvmtest::WhenShown<TfrmPlugins>([&](TfrmPlugins& D) { todotest::MouseClick(D.btnOk); },
                                                [&] { W.mnuExtrasPlugins->trigger(); }));
    ProcessEvents();
    ASSERT_EQ(Prompts.Calls().size(), 2);
    EXPECT_EQ(Prompts.Calls()[1].Icon, TMsgIcon::Error);
    // The window must close only after the new instance has started; otherwise the user would be
    // left with no program at all.
    EXPECT_TRUE(W.isVisible());
}

// ---- the host interface, called through its C table ------------------------

class HostInterface : public PluginHost {
protected:
    void TearDown() override
    {
        // The interface object is given back before the base class takes the window down.
        ReleaseApp(App);
        PluginHost::TearDown();
    }

    // Calls a slot that answers through a text pointer and turns the result into a string. R
    // starts as null because a slot frees what the variable holds, and the caller frees the result
    // with the C function. The text <null> keeps "no answer" apart from an empty answer.
    std::string Str(void (*Slot)(IApp*, char**))
    {
        char* R = nullptr;
        Slot(I(), &R);
        std::string S = R ? R : "<null>";
        std::free(R);
        return S;
    }
    // The same steps for slots that take a number; StrS below does it for slots that take a text.
    std::string StrI(void (*Slot)(IApp*, char**, int32_t), int32_t Arg)
    {
        char* R = nullptr;
        Slot(I(), &R, Arg);
        std::string S = R ? R : "<null>";
        std::free(R);
        return S;
    }
    std::string StrS(void (*Slot)(IApp*, char**, const char*), const char* Arg)
    {
        char* R = nullptr;
        Slot(I(), &R, Arg);
        std::string S = R ? R : "<null>";
        std::free(R);
        return S;
    }

    IApp* I() { return App->AsIApp(); }
    // Calls go through the function table, with the object as first argument, just as a plug-in
    // written in C makes them.
    const IAppVtbl& V() { return *App->Interface.lpVtbl; }
    // Created together with the fixture, so before a test opens the window; the slots must look up
    // the program's state at each call.
    TApp* App = NewApp();
};

TEST_F(HostInterface, QueryInterfaceAnswersOnlyItsTwoIdentifiers)
{
    const HVM_GUID Unknown = HVM_IID_IUNKNOWN, AppId = HVM_IID_IAPP, Other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    void* Out = nullptr;
    // The object starts with one reference and the two successful queries make it three. The
    // releases then answer 2 and 1, a further one stays at 1, and the pair at the end goes to 2
    // and back to 1.
    EXPECT_EQ(V().QueryInterface(I(), &AppId, &Out), HVM_S_OK);
    EXPECT_EQ(Out, I());
    EXPECT_EQ(V().QueryInterface(I(), &Unknown, &Out), HVM_S_OK);
    EXPECT_EQ(V().QueryInterface(I(), &Other, &Out), HVM_E_NOINTERFACE);
    // A failed query must clear the result: Out still held the interface pointer from the query
    // before.
    EXPECT_EQ(Out, nullptr);
    EXPECT_EQ(V().Release(I()), 2u);
    EXPECT_EQ(V().Release(I()), 1u);
    // Releasing more than it took leaves the host's reference alone.
    EXPECT_EQ(V().Release(I()), 1u);
    EXPECT_EQ(V().AddRef(I()), 2u);
    EXPECT_EQ(V().Release(I()), 1u);
}

TEST_F(HostInterface, ProjectQuestionsAndFieldsAnswerForTheLoadedProject)
{
    // An empty list loads no plug-in, so nothing but this test uses the interface.
    Allow("");
    TfrmMain& W = OpenAll();
    EXPECT_EQ(V().IsProjectLoaded(I()), 0);
    // With no project loaded the id is -1, which cannot be mistaken for the id of a row.
    EXPECT_EQ(V().GetProjectId(I()), -1);
    Select(Child(W.RootProjects, "Alpha"));
    EXPECT_EQ(V().IsProjectLoaded(I()), 1);
    EXPECT_EQ(V().GetProjectId(I()), static_cast<int32_t>(CurrentProject.Id));
    // A result variable that holds a text gets it freed and replaced.
    char* R = static_cast<char*>(std::malloc(4));
    // Four bytes are just enough for "old" and its closing zero. They come from malloc because the
    // slot frees them.
    std::strcpy(R, "old");
    V().GetProjectName(I(), &R);
    EXPECT_STREQ(R, "Alpha");
    std::free(R);
    EXPECT_EQ(V().ProjectExists(I(), "Beta"), 1);
    // Names are compared with regard to case: "beta" does not find "Beta".
    EXPECT_EQ(V().ProjectExists(I(), "beta"), 0);
    // The name is taken, so the first free number is appended.
    EXPECT_EQ(StrS(V().GetUniqueProjectName, "Alpha"), "Alpha 1");

    EXPECT_EQ(StrI(V().GetProjectField, 0), "alpha tool");
    EXPECT_EQ(StrI(V().GetProjectField, 5), "1.2.3");
    // An index without a field gives no text at all rather than an empty one.
    EXPECT_EQ(StrI(V().GetProjectField, 11), "<null>");
    const QString Lang = W.findChild<QLineEdit*>("txtProdLang")->text();
    // A refused write answers 0 and must leave both the control and the modified mark as they
    // were.
    EXPECT_EQ(V().SetProjectField(I(), 4, "German"), 0);
    EXPECT_EQ(W.findChild<QLineEdit*>("txtProdLang")->text(), Lang);
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(V().SetProjectField(I(), 1, "Pro"), 1);
    EXPECT_EQ(W.findChild<QLineEdit*>("txtProdEdition")->text(), "Pro");
    EXPECT_EQ(V().SetProjectField(I(), 10, "Key=Value\r\nOther=2"), 1);
    EXPECT_TRUE(CurrentProject.Modified);
    const std::string UserDef = StrI(V().GetProjectField, 10);
    // The text is searched for its parts, so the test does not depend on the layout of the other
    // lines.
    EXPECT_NE(UserDef.find("Key=Value"), std::string::npos);
    EXPECT_NE(UserDef.find("Other=2"), std::string::npos);

    // Deleting another project through the interface.
    EXPECT_EQ(V().DeleteProject(I(), "Beta"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Beta';"), 0);
}

TEST_F(HostInterface, TheProjectIdAnswersItsLow32Bits)
{
    Allow("");
    TfrmMain& W = OpenAll();
    // The id is 2^32 + 2. Its low 32 bits are 2, which is what a 32-bit result can carry.
    MainDatabase->ExecSQL("INSERT INTO projects (id, name) VALUES (4294967298, 'Big');");
    W.RefreshAllViews();
    ProcessEvents();
    Select(Child(W.RootProjects, "Big"));
    EXPECT_EQ(V().GetProjectId(I()), 2);
}

TEST_F(HostInterface, SqlRunsOnBothDatabasesWithTheCallersOwnCursor)
{
    Allow("");
    OpenAll();
    MainQuery = MainDatabase->GetTable("SELECT 42;");
    // Kept to show later that a query of a plug-in does not replace the result that the program
    // itself is working with.
    TSQLiteTable* Programs = MainQuery.get();

    EXPECT_EQ(V().DbRowCount(I()), 0);
    EXPECT_EQ(V().DbNext(I()), 0);          // no result yet
    // Ordered by name, the two rows are Alpha and then Beta; the steps below depend on this order.
    ASSERT_EQ(V().DbQuery(I(), "SELECT name, id FROM projects ORDER BY name;"), 1);
    EXPECT_EQ(MainQuery.get(), Programs);   // the program's result stays
    EXPECT_EQ(V().DbRowCount(I()), 2);
    // Column names are found without regard to case, and the cursor stands on the first row right
    // after the query.
    EXPECT_EQ(StrS(V().DbFieldByName, "NAME"), "Alpha");
    EXPECT_EQ(V().DbNext(I()), 1);
    EXPECT_EQ(StrI(V().DbField, 0), "Beta");
    EXPECT_EQ(V().DbNext(I()), 1);          // past the end: still true
    EXPECT_EQ(StrI(V().DbField, 0), "<null>");  // no current row
    // Without a current row a number is 0, so only the text slots can tell a missing row from a
    // stored zero.
    EXPECT_EQ(V().DbFieldAsInt64(I(), 1), 0);
    // Going to the first row also works after the cursor has run past the end.
    EXPECT_EQ(V().DbFirst(I()), 1);
    EXPECT_EQ(StrI(V().DbField, 0), "Alpha");
    EXPECT_EQ(V().DbLast(I()), 1);
    EXPECT_EQ(StrI(V().DbField, 0), "Beta");
    // Five steps on from the second of two rows leave the result. The answer is 0 and no row is
    // current afterwards, as the next line shows.
    EXPECT_EQ(V().DbMoveBy(I(), 5), 0);
    EXPECT_EQ(StrS(V().DbFieldByName, "name"), "<null>");

    EXPECT_EQ(V().DbQuery(I(), "SELEKT nothing;"), 0);
    // A failed query drops the earlier result: the count is 0 and not the 2 from before.
    EXPECT_EQ(V().DbRowCount(I()), 0);

    EXPECT_EQ(V().DbExecSql(I(), "INSERT INTO projects (name) VALUES ('Gamma');"), 1);
    EXPECT_EQ(V().DbLastInsertRowId(I()), MainDatabase->GetLastInsertRowID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects WHERE name = 'Gamma';"), 1);
    // An SQL error is answered with 0 and must not reach the plug-in as an exception.
    EXPECT_EQ(V().DbExecSql(I(), "INSERT INTO nosuchtable VALUES (1);"), 0);

    EXPECT_EQ(V().SnipExecSql(I(), "INSERT INTO folders (parentid, name) VALUES (0, 'Lib');"), 1);
    EXPECT_EQ(V().SnipLastInsertRowId(I()), SnippetsDatabase->GetLastInsertRowID());
    ASSERT_EQ(V().SnipQuery(I(), "SELECT name FROM folders;"), 1);
    EXPECT_EQ(V().SnipRowCount(I()), 1);
    EXPECT_EQ(StrI(V().SnipField, 0), "Lib");
    // The two databases have separate cursors.
    EXPECT_EQ(V().DbRowCount(I()), 0);
}

TEST_F(HostInterface, SettingsListsPathsAndOrdersComeAsTexts)
{
    Allow("");
    OpenAll();
    Settings.Version.StateList = QStringList{"alpha", "beta"};
    // Each entry ends in CR LF, the last one too.
    EXPECT_EQ(Str(V().GetVersionStates), "alpha\r\nbeta\r\n");
    int Lines = 0;
    const std::string States = Str(V().GetToDoStates);
    // Counts the line ends: the search goes on two characters behind each hit, and as each state
    // ends in one CR LF there are nine states.
    for (size_t P = States.find("\r\n"); P != std::string::npos; P = States.find("\r\n", P + 2))
        ++Lines;
    EXPECT_EQ(Lines, 9);
    // The line end after the last entry does not make a third, empty one: the list has just the
    // two entries.
    EXPECT_EQ(V().SetToDoChangeTypes(I(), "Fix\r\nNew\r\n"), 1);
    EXPECT_EQ(Settings.ToDo.ChangeTypeList, (QStringList{"Fix", "New"}));
    EXPECT_EQ(Str(V().GetToDoChangeTypes), "Fix\r\nNew\r\n");
    EXPECT_EQ(StrI(V().GetPath, 6), Settings.PluginsDir.toStdString());
    EXPECT_EQ(StrI(V().GetPath, 4), Settings.MainDbFile.toStdString());
    // Index 8 has no path, so no text is returned.
    EXPECT_EQ(StrI(V().GetPath, 8), "<null>");
    // The star means descending. Sorting by title brings in description and changelog as further
    // keys, all ascending, and *id then adds the id in descending order.
    Settings.ToDo.SortOrder = "title|*id";
    EXPECT_EQ(Str(V().GetToDoOrderBy),
              "title COLLATE NOCASE ASC, description COLLATE NOCASE ASC, changelog COLLATE NOCASE ASC, "
              "id COLLATE NOCASE DESC");
    Settings.NameFormat = 3;
    EXPECT_EQ(V().GetNameFormat(I()), 3);
    EXPECT_EQ(V().GetWindowHandle(I(), 1), 0);
    EXPECT_EQ(V().GetSnippetReserved(I()), 0.0);
}

TEST_F(HostInterface, SnippetSlotsReadAndWriteTheShownSnippet)
{
    Allow("");
    TfrmMain& W = OpenAll();
    // With no snippet selected reads give no text and writes answer 0.
    EXPECT_EQ(V().IsSnippetLoaded(I()), 0);
    EXPECT_EQ(V().SetSnippetCode(I(), "x"), 0);
    EXPECT_EQ(Str(V().GetSnippetCode), "<null>");
    Select(Child(W.RootSnippets, "Snip"));
    EXPECT_EQ(V().IsSnippetLoaded(I()), 1);
    EXPECT_EQ(Str(V().GetSnippetName), "Snip");
    EXPECT_EQ(Str(V().GetSnippetCode), "int x;");
    EXPECT_EQ(Str(V().GetSnippetAuthor), "Ann");
    EXPECT_EQ(Str(V().GetSnippetSample), "x = 1;");
    EXPECT_EQ(StrI(V().GetSnippetPath, 0), "Snip");
    // With 1 the path begins with the caption of the root node, and its parts are joined by a
    // backslash.
    EXPECT_EQ(StrI(V().GetSnippetPath, 1), W.RootSnippets->text(0).toStdString() + "\\Snip");
    EXPECT_NE(Str(V().GetSnippetCodeHtml).find("int x;"), std::string::npos);
    EXPECT_NE(Str(V().GetSnippetCss), "<null>");

    // The CR LF inside the text must survive the way through the editor control and back, and
    // later into the database.
    EXPECT_EQ(V().SetSnippetCode(I(), "int y;\r\nint z;"), 1);
    EXPECT_EQ(V().SetSnippetDescription(I(), "Plain words"), 1);
    EXPECT_EQ(Str(V().GetSnippetCode), "int y;\r\nint z;");
    EXPECT_EQ(Str(V().GetSnippetDescription), "Plain words");
    // Leaving the snippet saves what the plug-in wrote.
    Select(W.RootSnippets);
    EXPECT_EQ(SnippetsDatabase->GetTable("SELECT sourcecode FROM snippets WHERE name = 'Snip';")->FieldAsString(0),
              "int y;\r\nint z;");

    // The odd start values show which variables the slot has written: the root node gives the id 0
    // and counts as a folder.
    int32_t Id = -5, IsFolder = -5;
    char* Name = nullptr;
    EXPECT_EQ(V().GetSelectedSnippetItem(I(), &Id, &Name, &IsFolder), 1);
    EXPECT_EQ(Id, 0);
    EXPECT_EQ(IsFolder, 1);
    EXPECT_EQ(QString::fromUtf8(Name), W.RootSnippets->text(0));
    std::free(Name);
    // Only the folder flag differs between the two calls: there is a snippet of this name at the
    // top level, but no folder.
    EXPECT_EQ(V().SnippetItemExists(I(), 0, "Snip", 0, 1), 1);
    EXPECT_EQ(V().SnippetItemExists(I(), 0, "Snip", 1, 1), 0);
    char* R = nullptr;
    V().GetUniqueSnippetItemName(I(), &R, 0, "Snip", 0);
    EXPECT_STRNE(R, "Snip");
    std::free(R);
    Select(Child(W.RootProjects, "Alpha"));
    Id = -5;
    EXPECT_EQ(V().GetSelectedSnippetItem(I(), &Id, &Name, &IsFolder), 0);
    // A project node is selected now, so the slot answers 0 and leaves the id variable as it was.
    EXPECT_EQ(Id, -5);
}

TEST_F(HostInterface, CustomerAndLicenceSlotsAnswerAsForClosedDialogsWithoutTheCustomersModule)
{
    Allow("");
    OpenAll();
    // OpenAll was called without the customers module. Ids and values answer -1, texts are missing
    // and writes answer 0, so a plug-in needs no special case for this.
    EXPECT_EQ(V().GetCurrentCustomerId(I()), -1);
    EXPECT_EQ(StrI(V().GetCustomerField, 0), "<null>");
    EXPECT_EQ(V().GetCustomerValue(I(), 0), -1);
    EXPECT_EQ(V().SetCustomerField(I(), 0, "x"), 0);
    EXPECT_EQ(V().SetCustomerValue(I(), 1, 1), 0);
    EXPECT_EQ(V().GetCurrentLicenseId(I()), -1);
    EXPECT_EQ(StrI(V().GetLicenseField, 0), "<null>");
    EXPECT_EQ(V().GetLicenseValue(I(), 0), -1);
    EXPECT_EQ(V().SetLicenseField(I(), 0, "x"), 0);
    EXPECT_EQ(V().SetLicenseValue(I(), 0, 1), 0);
}

// The customer with a licence is opened from the customers list by Enter,
// its licence from the dialog's licence list by Enter; the slots read what
// the user typed, write into the controls, and OK stores what they wrote.
TEST_F(HostInterface, CustomerAndLicenceSlotsReadAndWriteTheOpenDialogs)
{
    Allow("");
    OpenAll(true);
    Settings.Customers.EditShowLics = true;
    // The birth date is stored as a day number, counted from 1899-12-30. The licence below refers
    // to customer 1, the id that this first row gets.
    MainDatabase->ExecSQL("INSERT INTO customers(custno,regname,firm,dept,name,firstname,email,gender,birthdate) "
                          "VALUES('C-7','Reg','Firm','','Muster','Max','',1,40000);");
    MainDatabase->ExecSQL("INSERT INTO licenses(customerid,number,isinvalid,datevalidto,count,daterequest) "
                          "VALUES(1,'L-9',0,0,3,45000);");
    Select(Window->RootCustomers);
    TCustomersPage& Page = *Customers->Customers();
    ASSERT_TRUE(contactsgui::ClickRow(Page.lvCustomers, "Reg"));

    // Customer field index -> stored column.
    const std::pair<int, const char*> CustomerFields[] = {
        {0, "custno"},     {1, "regname"},    {2, "firm"},      {3, "dept"},     {4, "ustid"},   {5, "state"},
        {6, "country"},    {7, "postalcode"}, {8, "city"},      {9, "street"},   {10, "number"}, {11, "name"},
        {12, "firstname"}, {13, "midname"},   {14, "alias"},    {15, "telephone"}, {16, "mobile"}, {17, "fax"},
        {18, "miscphone"}, {19, "email"},     {20, "website"},  {21, "prefix"},  {22, "suffix"}, {23, "comment"}};
    // Licence field index -> stored column.
    const std::pair<int, const char*> LicenseFields[] = {
        {0, "number"},     {1, "type"},    {2, "model"},   {3, "product"},     {4, "addinfo"},
        {5, "licensekey"}, {6, "comment"}, {7, "regdata"}, {8, "licfiledata"}, {9, "version"}};
    // Memos (several lines) take two lines, the other fields one; with a
    // character outside ASCII.
    const QList<int> CustomerMemos{9, 18, 19, 23}, LicenseMemos{6, 7, 8};
    const auto Text = [](int Index, const QList<int>& Memos) {
        return Memos.contains(Index) ? QStringLiteral("m\u00e4%1\r\nline two").arg(Index) : QStringLiteral("v\u00e4%1").arg(Index);
    };
    const auto CustText = [&](int Index) { return Text(Index, CustomerMemos); };
    const auto LicText = [&](int Index) { return Text(Index, LicenseMemos); };
    // Day 0 of the stored day numbers; adding 45000 days to it gives the date that the picker must
    // show.
    const QDate Zero(1899, 12, 30);

    bool LicenceSeen = false;
    EXPECT_TRUE(hvmtest::WhenShown<TfrmCustomerEdit>(
        [&](TfrmCustomerEdit& D) {
            EXPECT_EQ(V().GetCurrentCustomerId(I()), 1);
            // Only the customer dialog is open so far, so the licence slots still answer as if
            // closed.
            EXPECT_EQ(V().GetCurrentLicenseId(I()), -1);
            EXPECT_EQ(StrI(V().GetCustomerField, 0), "C-7");
            // An edit not yet saved is what the plug-in reads.
            contactsgui::Type(D.findChild<QLineEdit*>("txtFirm"), "Typed Ltd");
            EXPECT_EQ(StrI(V().GetCustomerField, 2), "Typed Ltd");
            EXPECT_EQ(V().GetCustomerValue(I(), 0), 1);
            EXPECT_EQ(V().GetCustomerValue(I(), 1), 40000);
            // Customers have just two values, 0 for the gender and 1 for the birth date. Any other
            // index reads as -1 and refuses a write.
            EXPECT_EQ(V().GetCustomerValue(I(), 2), -1);
            // The customer fields end at 23, so 24 is the first index that does not exist.
            EXPECT_EQ(StrI(V().GetCustomerField, 24), "<null>");
            EXPECT_EQ(V().SetCustomerField(I(), 24, "x"), 0);
            EXPECT_EQ(V().SetCustomerValue(I(), 2, 1), 0);

            // Value 1 clears the birth date; a day number sets and ticks it.
            EXPECT_EQ(V().SetCustomerValue(I(), 1, 1), 1);
            EXPECT_FALSE(D.Birthdate->Check()->isChecked());
            // An unticked date reads as 0, whatever day the picker would show.
            EXPECT_EQ(V().GetCustomerValue(I(), 1), 0);
            EXPECT_EQ(V().SetCustomerValue(I(), 1, 45000), 1);
            EXPECT_TRUE(D.Birthdate->Check()->isChecked());
            EXPECT_EQ(D.Birthdate->Picker()->date(), Zero.addDays(45000));
            EXPECT_EQ(V().SetCustomerValue(I(), 0, 2), 1);
            EXPECT_EQ(D.cbGender->currentIndex(), 2);
            // An entry the list does not have is a failed write.
            EXPECT_EQ(V().SetCustomerValue(I(), 0, D.cbGender->count()), 0);
            EXPECT_EQ(D.cbGender->currentIndex(), 2);

            // The licence dialog: its own fields, not the customer's of the
            // same names.
            D.pcCustomer->setCurrentWidget(D.tabLicenses);
            ProcessEvents();
            ASSERT_EQ(D.lvLicenses->topLevelItemCount(), 1);
            // Enter opens the current row, so one has to be chosen first.
            D.lvLicenses->setCurrentItem(D.lvLicenses->topLevelItem(0));
            EXPECT_TRUE(hvmtest::WhenShown<TfrmLicenseEdit>(
                [&](TfrmLicenseEdit& L) {
                    LicenceSeen = true;
                    EXPECT_EQ(V().GetCurrentLicenseId(I()), 1);
                    // The customer dialog is still open below the licence dialog, and each id slot
                    // answers for its own dialog.
                    EXPECT_EQ(V().GetCurrentCustomerId(I()), 1);
                    EXPECT_EQ(StrI(V().GetLicenseField, 0), "L-9");
                    // Indexes 0 to 4 are the five dates, 5 is the invalid mark and 6 the count.
                    // Index 7 does not exist and reads as -1.
                    const struct {
                        int Index;
                        qint64 Read;
                    } Reads[] = {{0, 45000}, {1, 0}, {4, 0}, {5, 0}, {6, 3}, {7, -1}};
                    for (const auto& R : Reads)
                        EXPECT_EQ(V().GetLicenseValue(I(), R.Index), R.Read) << R.Index;
                    for (const auto& F : LicenseFields)
                        EXPECT_EQ(V().SetLicenseField(I(), F.first, LicText(F.first).toUtf8().constData()), 1) << F.first;
                    // Read back in a second loop, after all writes: a write that landed in the
                    // wrong control would have spoiled a field by now.
                    for (const auto& F : LicenseFields) {
                        // Checked twice, in the record that the dialog builds from its controls
                        // and through the reading slot.
                        EXPECT_EQ(L.Record().Value(F.second), LicText(F.first)) << F.second;
                        EXPECT_EQ(StrI(V().GetLicenseField, F.first), LicText(F.first).toStdString()) << F.first;
                    }
                    // The customer's comment and registration data are not the
                    // licence's controls of the same names, in both directions.
                    EXPECT_EQ(StrI(V().GetCustomerField, 23), "<null>");
                    EXPECT_EQ(V().SetCustomerField(I(), 23, "customer note"), 1);
                    // The control uses a single line feed inside its text while the slots speak CR
                    // LF, so the expected text is converted first.
                    EXPECT_EQ(L.txtComment->toPlainText(), LicText(6).replace("\r\n", "\n"));
                    EXPECT_EQ(StrI(V().GetLicenseField, 6), LicText(6).toStdString());
                    EXPECT_EQ(StrI(V().GetCustomerField, 23), "customer note");
                    EXPECT_EQ(StrI(V().GetLicenseField, 10), "<null>");
                    EXPECT_EQ(V().SetLicenseField(I(), 10, "x"), 0);

                    // Index, value written, day read back, box ticked.
                    const struct {
                        // A licence date takes 1 as a real day, unlike the birth date, where 1
                        // clears it. Zero and negative numbers untick the box and read back as 0.
                        int Index;
                        qint64 Write, Day;
                        bool Checked;
                    } Dates[] = {{0, 1, 1, true}, {1, -5, 0, false}, {2, 0, 0, false}, {3, 44000, 44000, true},
                                 {4, 46000, 46000, true}};
                    for (const auto& W : Dates) {
                        EXPECT_EQ(V().SetLicenseValue(I(), W.Index, W.Write), 1) << W.Index;
                        EXPECT_EQ(V().GetLicenseValue(I(), W.Index), W.Day) << W.Index;
                    }
                    // Day 1 is the day after day 0, so 1899-12-31.
                    EXPECT_EQ(L.DateRequest->Picker()->date(), QDate(1899, 12, 31));
                    // A day after 9999-12-31 is no date: refused, the date stays.
                    EXPECT_EQ(V().SetLicenseValue(I(), 4, Zero.daysTo(QDate(9999, 12, 31)) + 1), 0);
                    EXPECT_EQ(V().GetLicenseValue(I(), 4), 46000);
                    // Listed in the order of the value indexes 0 to 4, so that W.Index can be used
                    // for both.
                    const TDayPicker* Pickers[] = {L.DateRequest, L.DateIssue, L.DateSent, L.DateValidFrom,
                                                   L.DateValidTo};
                    for (const auto& W : Dates)
                        EXPECT_EQ(Pickers[W.Index]->Check()->isChecked(), W.Checked) << W.Index;
                    EXPECT_EQ(V().SetLicenseValue(I(), 5, 1), 1);
                    EXPECT_TRUE(L.chkLicInvalid->isChecked());
                    EXPECT_EQ(V().SetLicenseValue(I(), 5, 2), 1);   // checked exactly for 1
                    EXPECT_FALSE(L.chkLicInvalid->isChecked());
                    EXPECT_EQ(V().SetLicenseValue(I(), 6, 7), 1);
                    EXPECT_EQ(L.txtLicCount->value(), 7);
                    EXPECT_EQ(V().SetLicenseValue(I(), 7, 1), 0);
                    // OK takes over what the slots wrote into the controls; the rows are compared
                    // at the end of the test.
                    L.btnOk->click();
                },
                [&] { contactsgui::Press(D.lvLicenses, Qt::Key_Return); }));
            ProcessEvents();
            // As soon as the licence dialog is closed its slots fall silent, although the customer
            // dialog is still open.
            EXPECT_EQ(V().GetCurrentLicenseId(I()), -1);
            EXPECT_EQ(StrI(V().GetLicenseField, 0), "<null>");
            EXPECT_EQ(V().GetLicenseValue(I(), 6), -1);
            EXPECT_EQ(V().SetLicenseValue(I(), 6, 2), 0);

            // Writing every customer field, then OK.
            for (const auto& F : CustomerFields)
                EXPECT_EQ(V().SetCustomerField(I(), F.first, CustText(F.first).toUtf8().constData()), 1) << F.first;
            // Field 23 is among them, so the note written during the licence dialog has been
            // replaced by now.
            for (const auto& F : CustomerFields)
                EXPECT_EQ(StrI(V().GetCustomerField, F.first), CustText(F.first).toStdString()) << F.first;
            D.btnOk->click();
        },
        [&] { contactsgui::Press(Page.lvCustomers, Qt::Key_Return); }));
    ProcessEvents();
    EXPECT_TRUE(LicenceSeen);

    // The stored rows hold what the slots wrote.
    auto Lic = MainDatabase->GetTable("SELECT * FROM licenses WHERE id = 1;");
    for (const auto& F : LicenseFields)
        EXPECT_EQ(Lic->FieldByName(F.second), LicText(F.first)) << F.second;
    // These are the last accepted writes: -5 was stored as 0, the refused day left 46000 for the
    // end date, and the invalid mark ended as 0 because it was last written with 2.
    const std::pair<const char*, qint64> LicNumbers[] = {{"daterequest", 1},     {"dateissue", 0},
                                                          {"datesent", 0},        {"datevalidfrom", 44000},
                                                          {"datevalidto", 46000}, {"isinvalid", 0},
                                                          {"count", 7}};
    for (const auto& N : LicNumbers)
        EXPECT_EQ(Lic->FieldByName(N.first).toLongLong(), N.second) << N.first;
    auto Cust = MainDatabase->GetTable("SELECT * FROM customers WHERE id = 1;");
    for (const auto& F : CustomerFields)
        EXPECT_EQ(Cust->FieldByName(F.second), CustText(F.first)) << F.second;
    // The refused write of a missing list entry left 2 as the gender.
    EXPECT_EQ(Cust->FieldByName("gender").toLongLong(), 2);
    EXPECT_EQ(Cust->FieldByName("birthdate").toLongLong(), 45000);

    // Every dialog closed: the slots answer as for closed dialogs.
    EXPECT_EQ(V().GetCurrentCustomerId(I()), -1);
    EXPECT_EQ(StrI(V().GetCustomerField, 0), "<null>");
    EXPECT_EQ(V().GetCustomerValue(I(), 1), -1);
    EXPECT_EQ(V().SetCustomerField(I(), 0, "x"), 0);
    EXPECT_EQ(V().SetCustomerValue(I(), 0, 1), 0);
}

TEST_F(HostInterface, CallsFromAnotherThreadOrAfterTheDatabasesClosedAnswerNothing)
{
    Allow("");
    TfrmMain& W = OpenAll();
    Select(Child(W.RootProjects, "Alpha"));
    // The start values differ from the expected 0, so the zeros below must have come from the
    // slots.
    int32_t Loaded = -1, Exec = -1;
    char* Name = nullptr;
    std::thread T([&] {
        Loaded = V().IsProjectLoaded(I());
        // The variable must stay null: a text slot called from another thread hands nothing back.
        V().GetProjectName(I(), &Name);
        Exec = V().DbExecSql(I(), "DELETE FROM projects;");
    });
    T.join();
    EXPECT_EQ(Loaded, 0);
    EXPECT_EQ(Name, nullptr);
    EXPECT_EQ(Exec, 0);
    // Both projects are still there, so the DELETE from the other thread was refused and not just
    // reported as failed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM projects;"), 2);

    ASSERT_TRUE(CloseWindow());
    // The table can still be called after the window has closed, which matters for a plug-in that
    // calls the host while it is being shut down.
    EXPECT_EQ(V().IsProjectLoaded(I()), 0);
    EXPECT_EQ(V().DbQuery(I(), "SELECT 1;"), 0);
    EXPECT_EQ(Str(V().GetLanguage), "<null>");
}

} // namespace

namespace {

class ProbeHost : public PluginHost {
protected:
    void OpenProbe(const char* Mode)
    {
        Plant(ProbePlugin(), PlugDir, "Probe.plg");
        // The variables have to be set before OpenAll: the plug-in reads its mode once, in
        // Initialize.
        ProbeMode(Mode, ProbeLog());
        Allow("Probe.plg\r\n");
        OpenAll();
    }
    // The log lies outside the plug-ins folder, so it never shows up among the files there.
    QString ProbeLog() const { return Tmp.File("probe.log"); }
};

TEST_F(ProbeHost, SubItemsComeFromTheCrLfFieldsAndTheItemItselfDoesNothing)
{
    OpenProbe("tools");
    TfrmMain& W = *Window;
    Select(Child(W.RootProjects, "Alpha"));
    ASSERT_EQ(MenuCaptions(true), QStringList{"Tools"});
    QAction* Tools = MenuItem("Tools");
    ASSERT_TRUE(Tools->menu());
    QStringList Captions;
    for (QAction* A : Tools->menu()->actions())
        Captions << A->text();
    EXPECT_EQ(Captions, (QStringList{"A", "B", ""}));  // a trailing CR LF gives an empty last item
    // An item with sub-items only opens its menu. Triggering it must not call the plug-in.
    Tools->trigger();
    ProcessEvents();
    Tools->menu()->actions()[1]->trigger();
    ProcessEvents();
    // The sub-item's index starts at 0, so the second one sends 1. Its line follows Initialize
    // directly; a call from the parent item would stand between them.
    EXPECT_TRUE(QString::fromUtf8(ReadText(ProbeLog())).endsWith("tools:Initialize:0\ntools:MenuItem:1\n"));
}

TEST_F(ProbeHost, SubItemsWithoutACaptionGiveNoEntry)
{
    OpenProbe("nocaption");
    // Hidden items are counted too, so no entry was made at all, and the empty menu itself is not
    // shown.
    EXPECT_TRUE(MenuCaptions(false).isEmpty());
    EXPECT_FALSE(Window->mnuPlugins->menuAction()->isVisible());
}

TEST_F(ProbeHost, WithOnlyAnEmptyContextMaskTheMenuIsShownButDisabled)
{
    OpenProbe("nomask");
    Select(Child(Window->RootProjects, "Alpha"));
    // The menu appears as soon as a plug-in has an entry. Whether it is enabled depends on the
    // context, and a mask of 0 fits none, not even the project selected here.
    EXPECT_TRUE(Window->mnuPlugins->menuAction()->isVisible());
    EXPECT_EQ(MenuCaptions(false), QStringList{"Hidden"});
    EXPECT_FALSE(Window->mnuPlugins->isEnabled());
}

TEST_F(ProbeHost, ARefusedPluginIsUncheckedAndOkWithoutTouchingItDropsIt)
{
    OpenProbe("refuse");
    TfrmMain& W = *Window;
    // The list is changed by OK, so the question about a restart comes and is answered with No.
    Prompts.AnswerMessage(TMsgResult::No);
    QString Checked;
    ASSERT_TRUE(hvmtest::WhenShown<TfrmPlugins>(
        [&](TfrmPlugins& D) {
            for (int i = 0; i < D.lvPlugins->topLevelItemCount(); ++i)
                if (D.lvPlugins->topLevelItem(i)->checkState(0) == Qt::Checked)
                    Checked += D.lvPlugins->topLevelItem(i)->text(2);
            todotest::MouseClick(D.btnOk);
        },
        [&] { W.mnuExtrasPlugins->trigger(); }));
    // The box shows whether the plug-in is loaded and not whether the list names it. OK writes
    // only checked rows, so the refused plug-in disappears from the list.
    EXPECT_TRUE(Checked.isEmpty());
    EXPECT_EQ(ReadText(PlugDir + "AllowedPlugins.ini"), QByteArray());
}

} // namespace

namespace {

TEST_F(PluginHost, VersionListAndChangelogEventsReachThePlugin)
{
    Allow("Example.plg\r\n");
    TfrmMain& W = OpenAll();
    Select(Child(W.RootProjects, "Alpha"));
    auto* Add = W.findChild<QToolButton*>("btnVerToVerList");
    ASSERT_TRUE(Add);
    todotest::MouseClick(Add);
    ProcessEvents();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE version = '1.2.3';"), 1);
    QStringList L = Log();
    // The length is asserted first, because the next line takes the last two entries.
    ASSERT_GE(L.size(), 2);
    EXPECT_EQ(L.mid(L.size() - 2), (QStringList{"AddToVerList", "AddedToVerList"}));

    // A finished to-do of that version gives the changelog an entry.
    MainDatabase->ExecSQL("INSERT INTO todo (projectid, createtime, finishtime, state, priority, type, private, title, "
                          "progress, version, description, changelog) SELECT id, 0, 0, 8, 2, 0, 0, 'Fix', 100, "
                          "'1.2.3', '', 'Fixed it' FROM projects WHERE name = 'Alpha';");
    // The page is opened after the to-do was inserted, so the button finds an entry to make a
    // changelog from.
    W.pcProject->setCurrentWidget(W.tabChangelog);
    ProcessEvents();
    auto* Create = W.findChild<QPushButton*>("btnChangelogCreate");
    ASSERT_TRUE(Create && Create->isEnabled());
    todotest::MouseClick(Create);
    ProcessEvents();
    // One finished to-do gave one changelog.
    EXPECT_EQ(Log().last(), "ChangelogCreated:1");
    // The interface reads the text of the changelog page (the test has no
    // format files, so the text is put in the page's field here).
    auto* Memo = W.findChild<TChangelogPage*>()->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(Memo);
    Memo->setPlainText("Version 1.2.3\n- Fixed it");
    // This fixture has no interface object of its own, so the test makes one and releases it at
    // the end.
    TApp* App = NewApp();
    char* Text = nullptr;
    App->Interface.lpVtbl->GetChangelogText(App->AsIApp(), &Text);
    ASSERT_TRUE(Text);
    // The field holds a single line feed, and the slot gives the text out with CR LF, as plug-ins
    // expect it.
    EXPECT_STREQ(Text, "Version 1.2.3\r\n- Fixed it");
    std::free(Text);
    ReleaseApp(App);
}

TEST_F(HostInterface, CloseMainWindowClosesThroughTheNormalSequence)
{
    Allow("");
    TfrmMain& W = OpenAll();
    Select(Child(W.RootProjects, "Alpha"));
    // The write only marks the project as modified. Nothing is stored yet, so the title read at
    // the end must have been saved by the close.
    EXPECT_EQ(V().SetProjectField(I(), 0, "Closing title"), 1);
    V().CloseMainWindow(I());
    ProcessEvents();
    EXPECT_FALSE(W.isVisible());
    // The close saved the modified project.
    EXPECT_EQ(MainDatabase->GetTable("SELECT title FROM projects WHERE name = 'Alpha';")->FieldAsString(0),
              "Closing title");
}

} // namespace

namespace {

TEST_F(PluginHost, TheSettingsButtonIsOfferedOnlyForAPluginThatExportsIt)
{
    // The same file as Tools\\Careless.plg in the other tests: both kinds of slash are understood.
    Allow("Example.plg\r\nTools/Careless.plg\r\n");
    Prompts.AnswerMessage(TMsgResult::Ok);   // the careless start-up event
    TfrmMain& W = OpenAll();
    QStringList Seen;
    ASSERT_TRUE(hvmtest::WhenShown<TfrmPlugins>(
        [&](TfrmPlugins& D) {
            D.lvPlugins->setFocus();
            for (int i = 0; i < D.lvPlugins->topLevelItemCount(); ++i) {
                // The name is followed by :config where the settings button is enabled. The row is
                // chosen with the Down key, because the button follows the current row.
                Seen << D.lvPlugins->currentItem()->text(0) + (D.btnConfig->isEnabled() ? ":config" : "");
                todotest::PressKey(D.lvPlugins, Qt::Key_Down);
            }
            todotest::MouseClick(D.btnCancel);
        },
        [&] { W.mnuExtrasPlugins->trigger(); }));
    // Once loaded, the second plug-in can tell its name and stands after the first; not loaded, it
    // had no name and was the first row.
    EXPECT_EQ(Seen, (QStringList{"Example C", "Example C++:config"}));
    // Cancel leaves the list byte for byte as it was, with the forward slash in the name.
    EXPECT_EQ(ReadText(PlugDir + "AllowedPlugins.ini"), QByteArray("Example.plg\r\nTools/Careless.plg\r\n"));
}

} // namespace
