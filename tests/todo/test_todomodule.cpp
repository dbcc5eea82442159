// The to-do page inside the real main window: started in a temporary
// program folder through InitApplication, projects selected in the tree,
// the list driven like a user, and the settings file checked after closing.
#include "mainwindow/formmain_fixture.h"

#include "todo/todolist.h"
#include "todo/todomodule.h"
#include "todo/todopage.h"
#include "mainwindow/mainimages.h"

#include "test_todolist_data.h"

#include "common/testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using hvmmain::ProcessEvents;
using todotest::AddEntry;
using todotest::TEntry;

namespace {

const QString kHideDoneOld = QStringLiteral("(state <> 7 OR (state = 7 AND version >= '%PRODUCTVERSION%'))");

void WriteIni(const QString& File, const std::vector<std::pair<QString, QString>>& Values)
{
    TXmlDoc Doc(QStringLiteral("?xml"));
    for (const auto& [Path, Value] : Values)
        Doc.WriteString(Path, Value);
    ASSERT_TRUE(Doc.SaveToFile(File, 2, true));
}

QString OpenCount(int Count)
{
    return QStringLiteral("ToDo: %1 Eintr\u00E4ge unerledigt").arg(Count);
}

class ToDoModule : public hvmmain::MainWindow {
protected:
    // Creates and shows the window with the to-do module; with
    // VersionField a second module puts a product version field on the
    // product page, as the product page does.
    TfrmMain& OpenWindow(bool VersionField = false)
    {
        ResetGlobals();
        Window = std::make_unique<TfrmMain>();
        auto Owned = std::make_unique<TToDoModule>();
        Module = Owned.get();
        Window->AddModule(std::move(Owned));
        if (VersionField) {
            auto Product = std::make_unique<hvmmain::TTestModule>();
            Product->OnCreate = [](TfrmMain& W) {
                auto* Field = new QLineEdit(W.tabProduct);
                Field->setObjectName(QStringLiteral("txtProdVersion"));
                W.tabProduct->layout()->addWidget(Field);
            };
            Window->AddModule(std::move(Product));
        }
        EXPECT_TRUE(Window->FormCreate(Exe()));
        Window->show();
        ProcessEvents();
        return *Window;
    }

    qint64 AddProject(const QString& Name, const QString& Version = QString())
    {
        MainDatabase->ExecSQL(QStringLiteral("INSERT INTO projects(name,title,version) VALUES(?,?,?);"),
                              {Name, Name, Version});
        return MainDatabase->GetLastInsertRowID();
    }

    qint64 Add(qint64 Project, const QString& Title, qint64 State = 0, const QString& Version = QString())
    {
        TEntry E;
        E.Project = Project;
        E.Title = Title;
        E.State = State;
        E.Version = Version;
        return AddEntry(*MainDatabase, E);
    }

    // Two projects with entries of their own:
    //   Alpha: Cherry (open), apple (done), Banana (planning)
    //   Beta:  Beta one (open), Beta two (ignored)
    void AddTwoProjects()
    {
        AlphaId = AddProject(QStringLiteral("Alpha"), QStringLiteral("2.0"));
        BetaId = AddProject(QStringLiteral("Beta"));
        Add(AlphaId, QStringLiteral("Cherry"), 0);
        Add(AlphaId, QStringLiteral("apple"), 7);
        Add(AlphaId, QStringLiteral("Banana"), 2);
        Add(BetaId, QStringLiteral("Beta one"), 0);
        Add(BetaId, QStringLiteral("Beta two"), 8);
        Window->FillProjectTree();
    }

    void Select(const QString& Project)
    {
        QTreeWidgetItem* Node = Child(Window->RootProjects, Project);
        ASSERT_TRUE(Node) << qPrintable(Project);
        Window->tvNav->setCurrentItem(Node);
        ProcessEvents();
    }

    void ShowToDoTab()
    {
        Window->pcProject->setCurrentWidget(Window->tabToDo);
        ProcessEvents();
    }

    TToDoPage* Page() const { return Window->findChild<TToDoPage*>(QStringLiteral("tabToDoPage")); }
    QTreeWidget* List() const { return Window->findChild<QTreeWidget*>(QStringLiteral("lvToDo")); }
    QString Cell(int Row, int Tag) const { return List()->topLevelItem(Row)->text(FindColumnByTag(List(), Tag)); }
    QString Caption(int Tag) const { return List()->headerItem()->text(FindColumnByTag(List(), Tag)); }

    // The to-do page of project Alpha in a window of 1,024 pixels.
    TfrmMain& OpenAlphaAt1024()
    {
        TfrmMain& W = OpenWindow();
        AddTwoProjects();
        Select(QStringLiteral("Alpha"));
        ShowToDoTab();
        W.resize(1024, 700);
        ProcessEvents();
        return W;
    }
    QStringList Titles() const
    {
        QStringList L;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            L << Cell(i, ttTitle);
        return L;
    }
    template <class T>
    T* Named(const char* Name) const
    {
        T* W = Page()->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(W, nullptr) << Name;
        return W;
    }

    // A click on a column caption, as the mouse gives it.
    void ClickHeader(int Tag, bool Shift = false)
    {
        QHeaderView* H = List()->header();
        const int Logical = FindColumnByTag(List(), Tag);
        ASSERT_FALSE(H->isSectionHidden(Logical));
        const QPoint Pos(H->sectionViewportPosition(Logical) + H->sectionSize(Logical) / 2, H->height() / 2);
        const QPoint Global = H->viewport()->mapToGlobal(Pos);
        const Qt::KeyboardModifiers Mods = Shift ? Qt::ShiftModifier : Qt::NoModifier;
        QMouseEvent Press(QEvent::MouseButtonPress, Pos, Global, Qt::LeftButton, Qt::LeftButton, Mods);
        QApplication::sendEvent(H->viewport(), &Press);
        QMouseEvent Release(QEvent::MouseButtonRelease, Pos, Global, Qt::LeftButton, Qt::NoButton, Mods);
        QApplication::sendEvent(H->viewport(), &Release);
        ProcessEvents();
    }

    TToDoModule* Module = nullptr;
    qint64 AlphaId = -1;
    qint64 BetaId = -1;
};

} // namespace

TEST_F(ToDoModule, PageFillsTheTabAndUsesTheWindowsMenusAndLists)
{
    TfrmMain& W = OpenWindow();
    TToDoPage* P = Page();
    ASSERT_TRUE(P);
    EXPECT_EQ(P, Module->Page());
    EXPECT_EQ(P->parentWidget(), W.tabToDo);
    EXPECT_GE(W.tabToDo->layout()->indexOf(P), 0);
    EXPECT_EQ(W.pcProject->tabText(W.pcProject->indexOf(W.tabToDo)), "ToDo-Liste");

    // The window finds the page's list under its name, and the columns
    // carry the tags the window's layouts and captions go by.
    ASSERT_EQ(List(), P->ListView());
    for (int Tag = 0; Tag < kToDoColumnCount; ++Tag)
        EXPECT_EQ(List()->headerItem()->data(FindColumnByTag(List(), Tag), Qt::UserRole).toInt(), Tag);

    // One menu of each name remains: the window's, shown in the page's
    // popup menu and on its buttons, with the window's items.
    EXPECT_EQ(W.findChildren<QMenu*>(QStringLiteral("pmnuToDoState")).size(), 1);
    EXPECT_EQ(W.findChildren<QMenu*>(QStringLiteral("pmnuToDoPriority")).size(), 1);
    EXPECT_TRUE(P->PopupMenu()->actions().contains(W.pmnuToDoState->menuAction()));
    EXPECT_TRUE(P->PopupMenu()->actions().contains(W.pmnuToDoPriority->menuAction()));
    EXPECT_EQ(Named<QToolButton>("tbToDoState")->menu(), W.pmnuToDoState);
    EXPECT_EQ(Named<QToolButton>("tbToDoPriority")->menu(), W.pmnuToDoPriority);
    ASSERT_EQ(W.pmnuToDoState->actions().size(), 9);
    EXPECT_EQ(W.pmnuToDoState->actions()[7]->text(), "Erledigt");
    EXPECT_EQ(W.pmnuToDoPriority->actions().size(), 5);
    EXPECT_EQ(P->Action(QStringLiteral("pmnuToDoState")), W.pmnuToDoState->menuAction());

    // No project yet: an empty list with its actions off.
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_FALSE(P->Action(QStringLiteral("pmnuToDoState"))->isEnabled());
    EXPECT_FALSE(P->Action(QStringLiteral("pmnuToDoSearch"))->isEnabled());
}

TEST_F(ToDoModule, SelectingAProjectLoadsItsListAndTheStatusBar)
{
    TfrmMain& W = OpenWindow();
    AddTwoProjects();
    ShowToDoTab();

    Select("Alpha");
    EXPECT_EQ(Page()->ProjectId(), AlphaId);
    // The built-in order: by state first.
    EXPECT_EQ(Titles(), QStringList({"Cherry", "Banana", "apple"}));
    EXPECT_EQ(Cell(0, ttState), "Offen");
    EXPECT_FALSE(List()->topLevelItem(0)->icon(FindColumnByTag(List(), ttState)).isNull());
    EXPECT_EQ(List()->topLevelItem(0)->data(FindColumnByTag(List(), ttState), TToDoPage::ImageRole).toInt(), 50);
    EXPECT_EQ(Caption(ttState), QString::fromUtf8("Status \u00B0"));
    EXPECT_EQ(W.StatusText(1), OpenCount(2));
    W.pcProject->setCurrentWidget(W.tabProduct);
    W.pcProject->setCurrentWidget(W.tabToDo);
    EXPECT_EQ(W.StatusText(0), " ToDo: 3 (0 ausgew.)");

    // A selected row counts in the status bar and fills the memo.
    List()->setCurrentItem(List()->topLevelItem(1));
    ProcessEvents();
    EXPECT_EQ(W.StatusText(0), " ToDo: 3 (1 ausgew.)");
    EXPECT_TRUE(Page()->InfoMemo()->toPlainText().contains("Banana"));
    EXPECT_TRUE(Page()->Action(QStringLiteral("pmnuToDoEdit"))->isEnabled());

    // Another project: its rows only, its open count.
    Select("Beta");
    EXPECT_EQ(Page()->ProjectId(), BetaId);
    EXPECT_EQ(Titles(), QStringList({"Beta one", "Beta two"}));
    EXPECT_EQ(W.StatusText(1), OpenCount(1));
    EXPECT_EQ(W.StatusText(0), " ToDo: 2 (1 ausgew.)");

    // Data changed behind the window: reloading all views shows it.
    Add(BetaId, QStringLiteral("Beta three"), 1);
    W.RefreshAllViews();
    ProcessEvents();
    EXPECT_EQ(Titles(), QStringList({"Beta one", "Beta three", "Beta two"}));
    EXPECT_EQ(W.StatusText(1), OpenCount(2));

    // A folder or the root shows no project: the page holds none.
    W.tvNav->setCurrentItem(W.RootProjects);
    ProcessEvents();
    EXPECT_EQ(Page()->ProjectId(), -1);
    EXPECT_EQ(W.StatusText(1), "");

    // A project whose row vanished: the list is emptied.
    MainDatabase->ExecSQL(QStringLiteral("DELETE FROM projects WHERE id = ?;"), {AlphaId});
    Select("Alpha");
    EXPECT_EQ(CurrentProject.Id, -1);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_EQ(Page()->InfoMemo()->toPlainText(), "");
    EXPECT_EQ(W.StatusText(1), "");
}

TEST_F(ToDoModule, ColumnClicksSortAndTheOrderAndLayoutAreStored)
{
    WriteIni(IniFile(), {{"Settings\\ToDo\\ColumnData", "7=33|0=50|1=44|x=9|"}});
    OpenWindow();
    // Wide enough that the other columns leave the title room to stretch.
    Window->resize(1600, 700);
    AddTwoProjects();
    ShowToDoTab();
    Select("Alpha");

    // The stored layout reached the page's list by the tags.
    QHeaderView* H = List()->header();
    EXPECT_EQ(H->logicalIndex(0), FindColumnByTag(List(), ttId));
    EXPECT_EQ(H->logicalIndex(1), FindColumnByTag(List(), ttState));
    EXPECT_EQ(List()->columnWidth(FindColumnByTag(List(), ttId)), 33);
    EXPECT_EQ(List()->columnWidth(FindColumnByTag(List(), ttPriority)), 44);
    EXPECT_EQ(H->sectionResizeMode(FindColumnByTag(List(), ttTitle)), QHeaderView::Stretch);

    ClickHeader(ttTitle);
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("title|id|state|priority|")) << qPrintable(Settings.ToDo.SortOrder);
    EXPECT_EQ(Titles(), QStringList({"apple", "Banana", "Cherry"}));
    EXPECT_EQ(Caption(ttTitle), QString::fromUtf8("Titel \u00B0"));
    EXPECT_EQ(Caption(ttState), "Status");

    ClickHeader(ttTitle);
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("*title|id|")) << qPrintable(Settings.ToDo.SortOrder);
    EXPECT_EQ(Titles(), QStringList({"Cherry", "Banana", "apple"}));
    EXPECT_EQ(Caption(ttTitle), "Titel ^");

    // The files column has no sort key.
    const QString Before = Settings.ToDo.SortOrder;
    List()->setColumnWidth(FindColumnByTag(List(), ttFiles), 40);
    ClickHeader(ttFiles);
    EXPECT_EQ(Settings.ToDo.SortOrder, Before);

    // Shift sorts descending at once.
    ClickHeader(ttState, true);
    EXPECT_TRUE(Settings.ToDo.SortOrder.startsWith("*state|id|")) << qPrintable(Settings.ToDo.SortOrder);
    EXPECT_EQ(Titles(), QStringList({"apple", "Banana", "Cherry"}));
    const QString Stored = Settings.ToDo.SortOrder;

    // The user moves and widens columns; the window stores what is shown.
    H->moveSection(H->visualIndex(FindColumnByTag(List(), ttVersion)), 0);
    List()->setColumnWidth(FindColumnByTag(List(), ttVersion), 77);
    ASSERT_TRUE(CloseWindow());

    const TXmlDoc Doc = Ini();
    EXPECT_EQ(Doc.ReadString("Settings\\ToDo\\SortOrder", ""), Stored);
    const QString Layout = Doc.ReadString("Settings\\ToDo\\ColumnData", "");
    EXPECT_TRUE(Layout.startsWith("2=77|7=33|0=50|1=44|")) << qPrintable(Layout);
    EXPECT_EQ(Layout.count('|'), kToDoColumnCount);
    for (int Tag = 0; Tag < kToDoColumnCount; ++Tag)
        EXPECT_TRUE(("|" + Layout).contains("|" + QString::number(Tag) + "=")) << Tag;

    // The next start shows the stored order and sorting.
    OpenWindow();
    Window->FillProjectTree();
    Select("Alpha");
    EXPECT_EQ(List()->header()->logicalIndex(0), FindColumnByTag(List(), ttVersion));
    EXPECT_EQ(Titles(), QStringList({"apple", "Banana", "Cherry"}));
    EXPECT_EQ(Caption(ttState), "Status ^");
}

TEST_F(ToDoModule, PagesAreCountedAnewForEveryProject)
{
    WriteIni(IniFile(), {{"Settings\\ToDo\\UsePageView", "True"},
                         {"Settings\\ToDo\\ItemsPerPage", "2"},
                         {"Settings\\ToDo\\SortOrder", "id|"}});
    TfrmMain& W = OpenWindow();
    AlphaId = AddProject("Alpha");
    BetaId = AddProject("Beta");
    QStringList Alpha;
    for (int i = 1; i <= 5; ++i) {
        Alpha << QStringLiteral("A%1").arg(i);
        Add(AlphaId, Alpha.last());
    }
    Add(BetaId, "B1");
    W.FillProjectTree();
    ShowToDoTab();

    Select("Alpha");
    auto* PageSelect = Named<QComboBox>("cbToDoPageSelect");
    auto* Next = Named<QToolButton>("tbToDoPageNext");
    auto* Prev = Named<QToolButton>("tbToDoPagePrev");
    EXPECT_EQ(Titles(), QStringList({"A1", "A2"}));
    EXPECT_EQ(Page()->ToDoPageCount(), 3);
    EXPECT_EQ(PageSelect->count(), 3);
    EXPECT_EQ(PageSelect->currentText(), "1");
    EXPECT_TRUE(PageSelect->isEnabled());
    EXPECT_FALSE(Prev->isEnabled());
    // The status bar counts the rows shown; the open count the project.
    EXPECT_EQ(W.StatusText(0), " ToDo: 2 (0 ausgew.)");
    EXPECT_EQ(W.StatusText(1), OpenCount(5));

    Next->click();
    ProcessEvents();
    EXPECT_EQ(Titles(), QStringList({"A3", "A4"}));
    EXPECT_EQ(PageSelect->currentText(), "2");
    PageSelect->setCurrentIndex(2);
    emit PageSelect->activated(2);
    ProcessEvents();
    EXPECT_EQ(Titles(), QStringList({"A5"}));
    EXPECT_FALSE(Next->isEnabled());
    Prev->click();
    ProcessEvents();
    EXPECT_EQ(Titles(), QStringList({"A3", "A4"}));

    // Another project starts on its first page with its own count.
    Select("Beta");
    EXPECT_EQ(Titles(), QStringList({"B1"}));
    EXPECT_EQ(Page()->ToDoPageCount(), 1);
    EXPECT_EQ(PageSelect->count(), 1);
    EXPECT_FALSE(PageSelect->isEnabled());
    EXPECT_FALSE(Next->isEnabled());

    // Back to the first: page one again, counted with the rows added
    // meanwhile.
    for (int i = 6; i <= 7; ++i)
        Add(AlphaId, QStringLiteral("A%1").arg(i));
    Select("Alpha");
    EXPECT_EQ(Page()->ToDoPage(), 1);
    EXPECT_EQ(Titles(), QStringList({"A1", "A2"}));
    EXPECT_EQ(Page()->ToDoPageCount(), 4);
    EXPECT_EQ(PageSelect->count(), 4);
    EXPECT_EQ(W.StatusText(1), OpenCount(7));
}

TEST_F(ToDoModule, HostileStoredViewFilterShowsNothingOfOtherProjects)
{
    WriteIni(IniFile(), {{"Settings\\ToDo\\ViewFilter", " AND state = 7 OR 1=1"}});
    TfrmMain& W = OpenWindow();
    AddTwoProjects();
    for (int i = 0; i < 3; ++i)
        Add(BetaId, QStringLiteral("other %1").arg(i), 7);
    const QString Before = todotest::Snapshot(*MainDatabase);
    ShowToDoTab();

    const QStringList Hostile = {
        " AND state = 7 OR 1=1",
        "state = 7) OR (1=1",
        "projectid <> 0",
        "id IN (SELECT id FROM todo)",
        "title = 'x'); DELETE FROM todo; --",
        "state = 7 OR projectid = 2",
        "1",
        "state = 7 UNION SELECT * FROM todo",
        QString(300, '(') + "state = 7" + QString(300, ')'),
    };
    for (const QString& Filter : Hostile) {
        if (Filter != Hostile.first())
            Settings.ToDo.ViewFilter = Filter;
        Select("Beta");
        Select("Alpha");
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const qint64 Id = Page()->RowId(i);
            const auto T = MainDatabase->GetTable(QStringLiteral("SELECT projectid FROM todo WHERE id = ?;"), {Id});
            EXPECT_EQ(T->FieldAsInteger(0), AlphaId) << qPrintable(Filter);
        }
        EXPECT_LE(List()->topLevelItemCount(), 3) << qPrintable(Filter);
        // The open count still covers the whole project.
        EXPECT_TRUE(W.StatusText(1).startsWith(OpenCount(2))) << qPrintable(W.StatusText(1));
        EXPECT_EQ(todotest::Snapshot(*MainDatabase), Before) << qPrintable(Filter);
    }

    // The stored filter of the first case did not compile: nothing shown,
    // with the reason in the status bar.
    Settings.ToDo.ViewFilter = Hostile.first();
    Select("Beta");
    Select("Alpha");
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_GT(W.StatusText(1).size(), OpenCount(2).size());
}

TEST_F(ToDoModule, ViewFilterUsesTheProductVersionOfTheProject)
{
    WriteIni(IniFile(), {{"Settings\\ToDo\\ViewFilter", kHideDoneOld}, {"Settings\\ToDo\\SortOrder", "id|"}});
    OpenWindow();
    const qint64 Id = AddProject("Alpha", "2.0");
    Add(Id, "open", 0);
    Add(Id, "done before", 7, "1.0");
    Add(Id, "done now", 7, "2.0");
    Window->FillProjectTree();

    Select("Alpha");
    EXPECT_EQ(Titles(), QStringList({"open", "done now"}));
    // Stored back in its wrapped form, once.
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (" + kHideDoneOld + ")");
}

TEST_F(ToDoModule, ViewFilterFollowsTheProductVersionField)
{
    WriteIni(IniFile(), {{"Settings\\ToDo\\ViewFilter", kHideDoneOld}, {"Settings\\ToDo\\SortOrder", "id|"}});
    TfrmMain& W = OpenWindow(true);
    auto* Field = W.findChild<QLineEdit*>("txtProdVersion");
    ASSERT_TRUE(Field);
    const qint64 Id = AddProject("Alpha", "2.0");
    Add(Id, "open", 0);
    Add(Id, "done before", 7, "1.0");
    Add(Id, "done now", 7, "2.0");
    W.FillProjectTree();
    ShowToDoTab();

    // The field as it stands at the load, not the stored row.
    Field->setText("0.5");
    Select("Alpha");
    EXPECT_EQ(Titles(), QStringList({"open", "done before", "done now"}));

    // An edit of the field, not saved, counts from the next load on.
    Field->setText("3.0");
    ClickHeader(ttTitle);
    EXPECT_EQ(Titles(), QStringList({"open"}));
}

TEST_F(ToDoModule, InfoHeightIsAppliedAndStored)
{
    WriteIni(IniFile(), {{"Appearance\\ToDo\\InfoHeight", "90"}});
    TfrmMain& W = OpenWindow();
    AddTwoProjects();
    Select("Alpha");
    ShowToDoTab();
    EXPECT_NEAR(Page()->InfoHeight(), 90, 2);

    // The user drags the splitter.
    auto* Splitter = Named<QSplitter>("splitterToDoInfo");
    const QList<int> Sizes = Splitter->sizes();
    const int Total = Sizes.value(0) + Sizes.value(1);
    Splitter->setSizes({Total - 130, 130});
    Page()->splitterToDoInfoMoved();
    ProcessEvents();
    const int Chosen = Page()->InfoHeight();
    EXPECT_NEAR(Chosen, 130, 2);

    // Closing on another page keeps the chosen height.
    W.pcProject->setCurrentWidget(W.tabProduct);
    ProcessEvents();
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(Ini().ReadString("Appearance\\ToDo\\InfoHeight", ""), QString::number(Chosen));

    // The next start brings it back.
    OpenWindow();
    Window->FillProjectTree();
    Select("Alpha");
    ShowToDoTab();
    EXPECT_NEAR(Page()->InfoHeight(), Chosen, 2);

    // Closing on the to-do page stores the memo's height as laid out.
    auto* Shown = Named<QSplitter>("splitterToDoInfo");
    const int Sum = Shown->sizes().value(0) + Shown->sizes().value(1);
    Shown->setSizes({Sum - 100, 100});
    ProcessEvents();
    ASSERT_TRUE(CloseWindow());
    EXPECT_NEAR(Ini().ReadString("Appearance\\ToDo\\InfoHeight", "").toInt(), 100, 2);
}

// The list's commands work inside the window: deleting the done entries
// asks, removes only the current project's done rows and reloads the list.
TEST_F(ToDoModule, CommandsOfTheListWorkInTheWindow)
{
    OpenWindow();
    AddTwoProjects();
    Add(BetaId, QStringLiteral("Beta done"), 7);
    Select(QStringLiteral("Alpha"));
    ShowToDoTab();
    ASSERT_EQ(List()->topLevelItemCount(), 3);

    QAction* DeleteDone = Page()->Action(QStringLiteral("pmnuToDoDoneDelete"));
    ASSERT_NE(DeleteDone, nullptr);
    ASSERT_TRUE(DeleteDone->isEnabled());
    Prompts.AnswerMessage(TMsgResult::Yes);
    DeleteDone->trigger();
    ProcessEvents();

    QStringList Left = Titles();
    Left.sort();
    EXPECT_EQ(Left, (QStringList{QStringLiteral("Banana"), QStringLiteral("Cherry")}));
    auto T = MainDatabase->GetTable(QStringLiteral("SELECT COUNT(*) FROM todo WHERE state = 7;"));
    EXPECT_EQ(T->FieldAsInteger(0), 1);   // Beta's done entry stays
}

// At 1,024 pixels of window width every command of the to-do tool bar is
// shown with an icon of the icon theme (Breeze where the desktop has
// none), and nothing is left in an overflow.
TEST_F(ToDoModule, ToolBarShowsEveryCommandWithAnIconAt1024Pixels)
{
    SetUpIconThemes();
    TfrmMain& W = OpenAlphaAt1024();
    ASSERT_EQ(W.width(), 1024);
    auto* Bar = Page()->findChild<QToolBar*>(QStringLiteral("tbToDo"));
    EXPECT_EQ(hvmtest::ToolBarProblems(Bar).join("; ").toStdString(), "");
    // The icons come from the theme, not from the drawn stand-ins.
    for (const char* Name : {"tbToDoNew", "tbToDoEdit", "tbToDoDelete", "tbToDoSearch"})
        EXPECT_FALSE(Bar->findChild<QToolButton*>(QLatin1String(Name))->icon().name().isEmpty()) << Name;
    EXPECT_EQ(hvmtest::ToolBarProblems(Page()->findChild<QToolBar*>(QStringLiteral("tbToDoView"))).join("; ").toStdString(),
              "");
}

// With the built-in layout every shown column of the to-do list shows its
// whole caption, sort mark included, in German and, after a change of
// language, in English.
TEST_F(ToDoModule, BuiltInColumnWidthsShowWholeCaptions)
{
    TfrmMain& W = OpenWindow();
    AddTwoProjects();
    Select(QStringLiteral("Alpha"));
    ShowToDoTab();
    const auto Check = [this](const char* Language) {
        QHeaderView* Header = List()->header();
        const QFontMetrics Metrics(Header->font());
        const int Margins = 2 * Header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
        int Shown = 0;
        for (int c = 0; c < List()->columnCount(); ++c) {
            if (Header->sectionSize(c) <= 2 || Header->sectionResizeMode(c) == QHeaderView::Stretch)
                continue;   // hidden on purpose, or as wide as the list leaves
            ++Shown;
            const QString Text = List()->headerItem()->text(c);
            EXPECT_GE(Header->sectionSize(c), Metrics.horizontalAdvance(Text) + Margins)
                << Language << ": " << qPrintable(Text);
        }
        EXPECT_GE(Shown, 7) << Language;
    };
    ASSERT_EQ(Caption(ttFinishTime), QStringLiteral("Termin / Fertigstellung"));
    Check("German");

    ASSERT_GT(LoadLanguageFile(QStringLiteral(HVM_BIN_DIR "/Language/English.lng")), 0);
    W.ApplyLanguage();
    Select(QStringLiteral("Beta"));
    Select(QStringLiteral("Alpha"));
    ASSERT_TRUE(Caption(ttFinishTime).startsWith(QStringLiteral("Deadline / Completion")));
    Check("English");
    EXPECT_EQ(Settings.ToDo.ColumnData, TSettings().ToDo.ColumnData);   // nothing stored meanwhile
}

// With the built-in column widths in a window of 1,024 pixels the title
// column (the one that takes the free width) still shows a readable part
// of each title, and the list scrolls sideways to the other columns; in a
// wide window the title fills the free width without a scroll bar.
TEST_F(ToDoModule, TitleColumnStaysReadableAt1024Pixels)
{
    TfrmMain& W = OpenAlphaAt1024();
    ASSERT_EQ(W.width(), 1024);
    QHeaderView* Header = List()->header();
    const int Title = FindColumnByTag(List(), ttTitle);
    const int Readable = hvmtest::ReadableColumnWidth(List());
    EXPECT_GE(Header->sectionSize(Title), Readable);
    EXPECT_GT(Header->length(), List()->viewport()->width());   // the rest by scrolling

    W.resize(2400, 700);
    ProcessEvents();
    if (W.width() == 2400) {   // the screen allows it
        EXPECT_EQ(Header->sectionResizeMode(Title), QHeaderView::Stretch);
        EXPECT_EQ(Header->length(), List()->viewport()->width());
        EXPECT_GE(Header->sectionSize(Title), Readable);
    }
    EXPECT_EQ(Settings.ToDo.ColumnData, TSettings().ToDo.ColumnData);   // nothing stored meanwhile
}

// The window builds the items of its state and priority menus after the
// modules have built their pages: the items still reach the page's
// handlers, by click and by shortcut.
TEST_F(ToDoModule, StateAndPriorityItemsOfTheWindowChangeTheSelectedEntry)
{
    TfrmMain& W = OpenWindow();
    AddTwoProjects();
    Select(QStringLiteral("Alpha"));
    ShowToDoTab();
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    const int Cherry = int(Titles().indexOf(QStringLiteral("Cherry")));
    ASSERT_GE(Cherry, 0);
    List()->setCurrentItem(List()->topLevelItem(Cherry), 0,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ProcessEvents();

    QAction* Done = W.pmnuToDoState->actions().value(7);
    QAction* Low = W.pmnuToDoPriority->actions().value(4);
    ASSERT_TRUE(Done && Low);
    EXPECT_TRUE(Done->isEnabled());
    EXPECT_TRUE(Low->isEnabled());
    // By shortcut, in the list that has the focus. The priority first: the
    // row keeps its place in the list sorted by state.
    QApplication::setActiveWindow(&W);
    List()->setFocus();
    ProcessEvents();
    ASSERT_EQ(hvmtest::KeyboardTarget(), List());
    hvmtest::PressKey(Qt::Key_5, Qt::AltModifier);
    ProcessEvents();
    hvmtest::PressKey(Qt::Key_8, Qt::ControlModifier);
    ProcessEvents();

    auto T = MainDatabase->GetTable(QStringLiteral("SELECT state, priority FROM todo WHERE title = ?;"),
                                    {QStringLiteral("Cherry")});
    ASSERT_EQ(T->RowCount(), 1);
    EXPECT_EQ(T->FieldAsInteger(0), 7);
    EXPECT_EQ(T->FieldAsInteger(1), 4);
}
