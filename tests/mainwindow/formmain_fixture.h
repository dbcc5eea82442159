/*
 * Drives the main window from inside the test process: a fixture starts it against a throwaway
 * folder, and helpers press keys, rename tree nodes and read back what was stored. Process-wide
 * globals are reset around each start, so what one start leaves for the next within a test has to
 * come from the files in that folder. A recording module can be handed to the window before its
 * creation step, and a test then compares the recorded hook order with what it expects. Helpers
 * that touch the window or the database need Open to have run first.
 */
#pragma once
// The real main window in a temporary program folder: "Halvorn.config"
// leaves every folder empty, so the databases and "Halvorn.ini" live beside
// the (not existing) program file. The start-up runs InitApplication as the
// program does; questions are answered by a TScriptedPrompts, the desktop
// by a TRecordingShell.
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/widgetutils.h"
#include "core/xmldoc.h"
#include "mainwindow/formMain.h"
#include "mainwindow/mainmodule.h"
#include "mainwindow/navtree.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "qtprint.h"

#include <QApplication>
#include <QDir>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace hvmmain {

inline void ProcessEvents()
{
    // One pass may post new events, so several are made. Deferred deletions are sent by name
    // because processEvents alone does not deliver them outside a running event loop; without
    // this, widgets released with deleteLater would still be found.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Delivers straight to W, so focus does not matter. W must survive the key press, since the
// release goes to it too. Text is what a line edit inserts; a letter key sent without it types
// nothing.
inline void SendKey(QWidget* W, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    QKeyEvent Press(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(W, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(W, &Release);
}

// A module for the tests: every hook can be given a function, and the
// names of the hooks called are recorded in order.
class TTestModule : public TMainModule {
public:
    TNavBranch Branch = TNavBranch::None;
    QStringList Calls;
    // These may stay empty. Each is tested before use, because calling an empty std::function
    // throws.
    std::function<void(TfrmMain&)> OnCreate;
    std::function<void(TfrmMain&, QTreeWidgetItem*)> OnBuildRoot;
    std::function<void(TfrmMain&, TProjectRow&)> OnSaving;
    std::function<bool(TfrmMain&, QTreeWidgetItem*, QTreeWidgetItem*)> OnDrop;

    TNavBranch OwnedBranch() const override { return Branch; }
    void FormCreate(TfrmMain& M) override
    {
        // The name is recorded before the function runs, so hooks triggered from inside it appear
        // later in the list.
        Calls << "FormCreate";
        if (OnCreate)
            OnCreate(M);
    }
    void FormShow(TfrmMain&) override { Calls << "FormShow"; }
    void FirstShown(TfrmMain&) override { Calls << "FirstShown"; }
    void ApplyLanguage(TfrmMain&) override { Calls << "ApplyLanguage"; }
    void FormClose(TfrmMain&) override { Calls << "FormClose"; }
    void FormDestroy(TfrmMain&) override { Calls << "FormDestroy"; }
    void BuildNavRoot(TfrmMain& M, QTreeWidgetItem* Root) override
    {
        Calls << "BuildNavRoot";
        if (OnBuildRoot)
            OnBuildRoot(M, Root);
    }
    bool SaveIfModified(TfrmMain&) override
    {
        Calls << "SaveIfModified";
        return true;
    }
    void ClearCurrent(TfrmMain&) override { Calls << "ClearCurrent"; }
    void NavigationChanged(TfrmMain&, QTreeWidgetItem* Node) override
    {
        // A null Node is recorded as "NavigationChanged:" with nothing after the colon.
        Calls << "NavigationChanged:" + (Node ? Node->text(0) : QString());
    }
    bool NavNew(TfrmMain&, QTreeWidgetItem*) override
    {
        Calls << "NavNew";
        return true;
    }
    void NavRenamed(TfrmMain&, QTreeWidgetItem*, const QString& NewText) override { Calls << "NavRenamed:" + NewText; }
    bool NavDrop(TfrmMain& M, QTreeWidgetItem* D, QTreeWidgetItem* T) override
    {
        Calls << "NavDrop";
        // Without a function the answer is true, as in SaveIfModified and NavNew.
        return OnDrop ? OnDrop(M, D, T) : true;
    }
    void ProjectLoading(TfrmMain&, const QString& Name) override { Calls << "ProjectLoading:" + Name; }
    void ProjectRowLoaded(TfrmMain&, const TProjectRow& Row) override { Calls << "ProjectRowLoaded:" + Row.Name; }
    void LoadProjectViews(TfrmMain&) override { Calls << "LoadProjectViews"; }
    void ProjectLoaded(TfrmMain&) override { Calls << "ProjectLoaded"; }
    void ProjectCleared(TfrmMain&) override { Calls << "ProjectCleared"; }
    void ProjectSaving(TfrmMain& M, TProjectRow& Row) override
    {
        Calls << "ProjectSaving";
        if (OnSaving)
            OnSaving(M, Row);
    }
    void ProjectRenamed(TfrmMain&, const QString& Old, const QString& New) override
    {
        // Renaming A to B is recorded as "ProjectRenamed:A>B".
        Calls << "ProjectRenamed:" + Old + ">" + New;
    }
    void ProjectDeleted(TfrmMain&, qint64, const QString& Name) override { Calls << "ProjectDeleted:" + Name; }
    void RefreshViews(TfrmMain&) override { Calls << "RefreshViews"; }

    // The calls that start with Prefix.
    QStringList CallsOf(const QString& Prefix) const
    {
        QStringList L;
        for (const QString& C : Calls)
            if (C.startsWith(Prefix))
                L << C;
        return L;
    }
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash is required, as the path helpers below simply append file names.
        ProgramDir = Tmp.Path() + "/prog/";
        QDir().mkpath(ProgramDir);
        TXmlDoc Config(QStringLiteral("?xml"));
        Config.WriteString("Settings\\Path", "");
        Config.WriteString("Database\\Path", "");
        Config.WriteString("SnippetsDatabase\\Path", "");
        ASSERT_TRUE(Config.SaveToFile(ProgramDir + "Halvorn.config", 2, true));
        ResetGlobals();
    }

    void TearDown() override
    {
        // The window goes first, while the databases and settings it works with still exist.
        Window.reset();
        ResetGlobals();
        // ResetGlobals leaves these three alone, so values a test sets before Open survive the
        // reset there; they are cleared here to keep them from the next test.
        ProductWebsiteUrl.clear();
        ProductDonateUrl.clear();
        ProductContactMail.clear();
    }

    static void ResetGlobals()
    {
        // The databases are closed before the settings and the current project are replaced.
        CloseDatabase();
        CloseSnippetsDatabase();
        Settings = TSettings();
        PendingSettingsMigrations = TPendingSettingsMigrations();
        UserSettingsDoc = std::make_unique<TXmlDoc>(QStringLiteral("?xml"));
        LoadLanguageFile(QString());
        CurrentProject = TProject();
    }

    QString Exe() const { return ProgramDir + "halvorn-manager"; }
    QString IniFile() const { return ProgramDir + "Halvorn.ini"; }
    QString Attachments() const { return ProgramDir + "Attachments/"; }

    // Creates and shows the window; Module (optional) is added first.
    TfrmMain& Open(std::unique_ptr<TMainModule> Module = nullptr)
    {
        // Makes a second Open in one test behave like a new program run. Close the earlier window
        // first: this closes the databases, and the assignment below builds the new window before
        // destroying the old one.
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        // Ownership moves away here, so a test that wants to read Calls must keep a raw pointer
        // beforehand.
        if (Module)
            Window->AddModule(std::move(Module));
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        return *Window;
    }

    // Closes through File > Exit and destroys the window; true when it
    // closed.
    bool CloseWindow()
    {
        Window->mnuFileExit->trigger();
        ProcessEvents();
        const bool Closed = !Window->isVisible();
        // A window that stayed open is kept, so the test can go on with it; after a true result
        // Window is null until the next Open.
        if (Closed)
            Window.reset();
        return Closed;
    }

    // Reads the file anew on each call, so it shows what was written to disk, not the settings in
    // memory.
    TXmlDoc Ini() const
    {
        TXmlDoc Doc(QStringLiteral("?xml"));
        EXPECT_TRUE(Doc.LoadFromFile(IniFile()));
        return Doc;
    }

    // Looks at direct children only and returns the first match. A null Parent gives null, so
    // lookups can be nested: Child(Child(Root, "A"), "B").
    QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) const
    {
        for (int i = 0; Parent && i < Parent->childCount(); ++i)
            if (Parent->child(i)->text(0) == Text)
                return Parent->child(i);
        return nullptr;
    }

    QStringList Children(QTreeWidgetItem* Parent) const
    {
        QStringList L;
        for (int i = 0; Parent && i < Parent->childCount(); ++i)
            L << Parent->child(i)->text(0);
        return L;
    }

    // The in-place editor of the tree, when one is open.
    QLineEdit* NodeEditor() const { return Window->tvNav->viewport()->findChild<QLineEdit*>(); }

    // Types NewText into the open editor and presses Enter.
    void CommitEditor(const QString& NewText)
    {
        QLineEdit* Editor = NodeEditor();
        // Leaves only this helper; the calling test continues unless it checks for the failure.
        ASSERT_TRUE(Editor) << "no editor open";
        Editor->setText(NewText);
        SendKey(Editor, Qt::Key_Return);
        ProcessEvents();
    }

    // Renames Node like a user: Rename from the menu, new text, Enter.
    void RenameNode(QTreeWidgetItem* Node, const QString& NewText)
    {
        Window->tvNav->setCurrentItem(Node);
        // Lets the reactions to the selection finish before the editor opens.
        ProcessEvents();
        Window->pmnuNavRenameClick();
        ProcessEvents();
        CommitEditor(NewText);
    }

    // For queries that answer with one number in the first column, such as SELECT COUNT(*).
    qint64 Count(const QString& Sql, const TSqlParams& Params = {})
    {
        return MainDatabase->GetTable(Sql, Params)->FieldAsInteger(0);
    }

    // Members are destroyed in reverse order: each installer goes before the object it was given,
    // and the folder goes last.
    hvmtest::TempDir Tmp;
    QString ProgramDir;
    TScriptedPrompts Prompts;
    TPromptsInstaller UsePrompts{Prompts};
    TRecordingShell ShellRec;
    TShellInstaller UseShell{ShellRec};
    std::unique_ptr<TfrmMain> Window;
};

} // namespace hvmmain
