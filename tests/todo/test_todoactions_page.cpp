// The to-do page's commands through its actions and menus, driven like a
// user on the offscreen platform: rows selected, items triggered, questions
// answered; then the database, the files on disk and the list are checked.
#include "todo/todopageactions.h"

#include "test_todoactions_fixture.h"

#include "core/timeutils.h"
#include "core/widgetutils.h"
#include "mainwindow/formPrjList.h"
#include "todo/formToDoEdit.h"
#include "todo/todolist.h"
#include "todo/todopage.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests insert rows through the helpers of the base class first and call Load() afterwards;
// only then do Select() and Shown() see them. Prompts are scripted, so a command that asks
// something needs its answer queued before it is triggered.
class ToDoPageActions : public TToDoDbTest {
protected:
    // The settings are shared by all tests, so they are replaced by defaults here; otherwise the
    // filter of an earlier test would hide rows. Sorting by id puts the rows in insertion order,
    // which is what comparisons with Shown() rely on. The page has to exist before the commands,
    // which take a reference to it.
    void SetUp() override
    {
        TToDoDbTest::SetUp();
        Settings.ToDo = TToDo();
        Settings.ToDo.SortOrder = "id|";
        Page = std::make_unique<TToDoPage>();
        Actions = std::make_unique<TToDoPageActions>(*Page);
        Page->resize(1200, 500);
        Page->show();
        Page->SetProject(1);
        Page->SetProductVersion("2.0");
    }

    // The commands refer to the page and therefore go first. Both are released here rather than by
    // the fixture's destructor, which runs after the base class has already torn down its part.
    void TearDown() override
    {
        Actions.reset();
        Page.reset();
        TToDoDbTest::TearDown();
    }

    void Load() { Page->LoadToDoList(-1, -1, true); }

    QTreeWidget* List() const { return Page->ListView(); }

    // Selects the rows of these ids (and no other).
    void Select(const QList<qint64>& Ids)
    {
        // Clearing first makes the selection exactly the given set, so an empty list deselects
        // everything. An id that is not in the list is passed over without a failure.
        List()->clearSelection();
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            if (Ids.contains(Page->RowId(i)))
                List()->topLevelItem(i)->setSelected(true);
    }

    // The ids come from the list, top to bottom, and not from the database. A comparison thus
    // checks the order and whether the list was refreshed after a command.
    QList<qint64> Shown() const
    {
        QList<qint64> ids;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            ids << Page->RowId(i);
        return ids;
    }

    // A disabled QAction ignores trigger() silently, so the state is asserted first. A failed
    // assertion leaves just this helper: the test is marked as failed, but its body goes on.
    void Trigger(const char* Name)
    {
        QAction* a = Page->Action(QString::fromLatin1(Name));
        ASSERT_NE(a, nullptr) << Name;
        ASSERT_TRUE(a->isEnabled()) << Name;
        a->trigger();
    }

    // The item with that data in the submenu Name.
    void TriggerItem(const char* Name, int Data)
    {
        QAction* a = Page->Action(QString::fromLatin1(Name));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->menu(), nullptr);
        // isValid() comes before the number because an item without data would read as 0 and be
        // taken for state or priority 0. The first match ends the search; running out of items is
        // a failure.
        for (QAction* item : a->menu()->actions())
            if (item->data().isValid() && item->data().toInt() == Data) {
                item->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << Data << " in " << Name;
    }

    // A tree widget gets its mouse events through the viewport, so the event is sent there.
    // sendEvent() returns after the event was handled, which lets WhenShown() deal with a dialog
    // opened by the double click.
    void DoubleClick()
    {
        QWidget* vp = List()->viewport();
        const QPoint pos(5, 5);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, vp->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(vp, &dbl);
    }

    // The installer takes a reference to the prompts, so they are declared first and destroyed
    // last. As members, both are in place before SetUp() creates the page and stay until
    // TearDown() has finished.
    TScriptedPrompts Prompts_;
    TPromptsInstaller UsePrompts{Prompts_};
    std::unique_ptr<TToDoPage> Page;
    std::unique_ptr<TToDoPageActions> Actions;
};

TEST_F(ToDoPageActions, DeleteAsksAndRemovesTheEntriesWithTheirFiles)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    const qint64 c = Entry(1, "c");
    // Both files carry the same name for the user but have different stored names; the checks on
    // disk use the stored ones.
    AddCopy(a, "x.txt", "x1.txt", "A");
    AddCopy(b, "x.txt", "x2.txt", "B");
    Load();

    Select({a, b});
    // The question is asked inside Trigger(), so its answer must be waiting beforehand. With No,
    // all three rows have to survive.
    Prompts_.AnswerMessage(TMsgResult::No);
    Trigger("pmnuToDoDelete");
    EXPECT_EQ(Prompts_.Last().Text, "Sollen alle ausgewählten Einträge gelöscht werden?");
    EXPECT_EQ(Prompts_.Last().Caption, "Einträge löschen");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Question);
    EXPECT_EQ(Prompts_.Last().Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Prompts_.Last().Default, TMsgResult::No);
    EXPECT_EQ(Shown(), (QList<qint64>{a, b, c}));

    Prompts_.AnswerMessage(TMsgResult::Yes);
    Trigger("pmnuToDoDelete");
    EXPECT_EQ(Shown(), QList<qint64>{c});
    // Entry c has no file, so a count of zero over the whole table means that the rows of a and b
    // are both gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
    EXPECT_FALSE(Exists("x1.txt"));
    EXPECT_FALSE(Exists("x2.txt"));

    // One entry: its own question; a failure shows the write error once.
    FailOn("DELETE", "todo", "1");
    Select({c});
    Prompts_.AnswerMessage(TMsgResult::Yes);
    // Two answers for one command: Yes goes to the question, Ok to the write error that follows
    // it.
    Prompts_.AnswerMessage(TMsgResult::Ok);
    Trigger("pmnuToDoDelete");
    // Index 2 is the third box so far: 0 was the question answered with No, 1 the one answered
    // with Yes, 2 asks about the single entry, and the write error comes after it.
    EXPECT_EQ(Prompts_.CallsOf(TPromptKind::MessageBox).at(2).Text, "Soll der ausgewählte Eintrag gelöscht werden?");
    EXPECT_EQ(Prompts_.CallsOf(TPromptKind::MessageBox).at(2).Caption, "Eintrag löschen");
    EXPECT_EQ(Prompts_.Last().Caption, "Fehler beim Schreiben der Daten");
    EXPECT_EQ(Shown(), QList<qint64>{c});
}

TEST_F(ToDoPageActions, DeleteDoneRemovesEveryDoneEntryOfTheProjectWhateverTheFilter)
{
    const qint64 open = Entry(1, "open", 0);
    const qint64 done = Entry(1, "done", 7);
    const qint64 foreign = Entry(2, "foreign", 7);
    AddCopy(done, "x.txt", "x1.txt", "D");
    // This hides the done entry from the list. Its deletion below shows that the command goes by
    // the project's rows in the database and not by the rows on display.
    Settings.ToDo.ViewFilter = "state <> 7";
    Load();
    EXPECT_EQ(Shown(), QList<qint64>{open});

    Prompts_.AnswerMessage(TMsgResult::Yes);
    Trigger("pmnuToDoDoneDelete");
    EXPECT_EQ(Prompts_.Last().Text, "Sollen alle erledigten Einträge gelöscht werden?");
    EXPECT_EQ(Prompts_.Last().Caption, "Erledigte Einträge löschen");
    EXPECT_EQ(Cell(done, "title"), "<none>");
    // The foreign entry is done too, so the project number is all that keeps it from being
    // deleted.
    EXPECT_EQ(Cell(foreign, "title"), "foreign");
    EXPECT_FALSE(Exists("x1.txt"));
}

TEST_F(ToDoPageActions, StatePriorityAndProgressItemsChangeTheSelectedEntries)
{
    // With these four options, setting state 7 also fills in the version, the priority, the
    // progress and the finish date.
    Settings.ToDo.VersionDoneToCurrent = true;
    Settings.ToDo.PriorityDoneToNorm = true;
    Settings.ToDo.ProgressDoneTo100 = true;
    Settings.ToDo.FinishedDateDoneToNow = true;
    const qint64 a = Entry(1, "a", 0, 0);
    const qint64 b = Entry(1, "b", 0, 3);
    const qint64 c = Entry(1, "c", 0, 0);
    Load();

    Select({a, b});
    // Taken before the command runs, so a finish time written by it cannot be smaller, even within
    // the same second.
    const qint64 before = NowUnixTime();
    TriggerItem("pmnuToDoState", 7);
    for (const qint64 id : {a, b}) {
        const QMap<QString, QString> row = Row(id);
        EXPECT_EQ(row["state"], "7");
        EXPECT_EQ(row["version"], "2.0");
        EXPECT_EQ(row["priority"], "2");
        // Progress is stored in steps of five percent, so 20 stands for 100 %.
        EXPECT_EQ(row["progress"], "20");
        EXPECT_GE(row["finishtime"].toLongLong(), before);
    }
    EXPECT_EQ(Row(c)["state"], "0");
    // The list was reloaded and keeps the selection's position.
    EXPECT_EQ(Page->SelectedCount(), 1);

    // The reload after the state change kept one row selected, so the next pair has to be selected
    // anew by id.
    Select({b, c});
    TriggerItem("pmnuToDoPriority", 4);
    EXPECT_EQ(Cell(b, "priority"), "4");
    EXPECT_EQ(Cell(c, "priority"), "4");
    EXPECT_EQ(Cell(a, "priority"), "2");

    Select({c});
    Trigger("pmnuToDoProgress35");
    // The item is named after the percentage, the column holds steps: 35 / 5 = 7.
    EXPECT_EQ(Cell(c, "progress"), "7");

    // Menus of the main window take the place of the page's own.
    auto* state = new QMenu(Page.get());
    auto* priority = new QMenu(Page.get());
    state->setObjectName("pmnuToDoState");
    priority->setObjectName("pmnuToDoPriority");
    // The window creates the items disabled, for whoever handles them.
    for (int i = 0; i < 9; ++i) {
        // The caption counts from 1 while the data holds the stored value from 0, so the item
        // labelled "6" sets state 5.
        QAction* item = state->addAction(QString::number(i + 1));
        item->setData(i);
        item->setEnabled(false);
    }
    for (int i = 0; i < 5; ++i) {
        QAction* item = priority->addAction(QString::number(i + 1));
        item->setData(i);
        item->setEnabled(false);
    }
    // The menus must be handed over before they are connected, since the commands attach to the
    // items the page has at that moment. The items were created disabled and would ignore
    // trigger(), so the changes below also show that they have been enabled.
    Page->SetStateMenus(state, priority);
    Actions->ConnectStateMenus();
    Select({c});
    state->actions().at(5)->trigger();
    EXPECT_EQ(Cell(c, "state"), "5");
    priority->actions().at(0)->trigger();
    EXPECT_EQ(Cell(c, "priority"), "0");
}

TEST_F(ToDoPageActions, EachRowThatCannotBeWrittenShowsTheWriteError)
{
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    const qint64 c = Entry(1, "c");
    // Updates of a and c fail while b, which lies between them, can be written. That b gets its
    // new state shows that a failed row does not stop the rest.
    FailOn("UPDATE", "todo", QString("OLD.id IN (%1,%2)").arg(a).arg(c));
    Load();
    Select({a, b, c});
    Prompts_.AnswerMessage(TMsgResult::Ok);
    Prompts_.AnswerMessage(TMsgResult::Ok);
    TriggerItem("pmnuToDoState", 4);
    EXPECT_EQ(Prompts_.Count(TPromptKind::MessageBox), 2);
    EXPECT_EQ(Cell(b, "state"), "4");
}

TEST_F(ToDoPageActions, VersionItemsWriteTheProductVersion)
{
    const qint64 open = Entry(1, "open", 0);
    const qint64 done = Entry(1, "done", 7);
    const qint64 other = Entry(1, "other", 3);
    const qint64 foreign = Entry(2, "foreign", 7);
    Load();

    Select({other});
    Trigger("pmnuToDoVerUpdateSelected");
    EXPECT_EQ(Cell(other, "version"), "2.0");
    EXPECT_EQ(Cell(open, "version"), "0.9");

    // A new version number tells this write apart from the "2.0" written before. Entries nobody
    // touched keep "0.9".
    Page->SetProductVersion("2.1");
    Trigger("pmnuToDoVerUpdateDone");
    EXPECT_EQ(Cell(done, "version"), "2.1");
    EXPECT_EQ(Cell(open, "version"), "0.9");
    EXPECT_EQ(Cell(foreign, "version"), "0.9");

    // An empty product version is written like any other and clears the column; it does not turn
    // the command into a no-op.
    Page->SetProductVersion("");
    Trigger("pmnuToDoVerUpdateAll");
    for (const qint64 id : {open, done, other})
        EXPECT_EQ(Cell(id, "version"), "");
    EXPECT_EQ(Cell(foreign, "version"), "0.9");
}

TEST_F(ToDoPageActions, MoveAndCopyToTheChosenProject)
{
    Db().ExecSQL("INSERT INTO projects(id,name,title) VALUES(1,'One','P1'),(2,'Two','P2'),(3,'Three','P3');");
    // Four digits, filled with the id of the new entry: a and b have ids 1 and 2, so the copies
    // become "#0003" and "#0004".
    Settings.ToDo.IdTemplate = "#0000";
    const qint64 a = Entry(1, "a");
    const qint64 b = Entry(1, "b");
    AddCopy(b, "r.pdf", "r1.pdf", "R");
    AddFileRow(b, "gone.pdf", "gone1.pdf");   // its stored copy is missing
    Load();

    // Chooses the project with that id in the picker and clicks OK, or
    // cancels for -1.
    QStringList asked;
    // Builds the handler that WhenShown() runs on the open dialog. The id is captured by value
    // because the inner function outlives this call; the texts go by reference into the list
    // checked afterwards.
    const auto pick = [&asked](qint64 Id) {
        return [&asked, Id](TfrmPrjList& p) {
            asked << p.windowTitle() << p.lblProjects->text();
            if (Id < 0) {
                p.btnCancel->click();
                return;
            }
            // Column 2 of the picker holds the project id as text. Without a match the current row
            // stays as it was, and OK would take that one.
            for (int i = 0; i < p.lvProjects->topLevelItemCount(); ++i)
                if (p.lvProjects->topLevelItem(i)->text(2) == QString::number(Id))
                    p.lvProjects->setCurrentItem(p.lvProjects->topLevelItem(i));
            p.btnOk->click();
        };
    };

    Select({a, b});
    EXPECT_TRUE(WhenShown<TfrmPrjList>(pick(-1), [&] { Trigger("pmnuToDoCopyToPrj"); }));
    EXPECT_EQ(asked, (QStringList{"ToDo-Einträge kopieren", "Projekt, in das die ToDo-Einträge kopiert werden sollen:"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo;"), 2);

    Prompts_.AnswerMessage(TMsgResult::Ok);
    EXPECT_TRUE(WhenShown<TfrmPrjList>(pick(2), [&] { Trigger("pmnuToDoCopyToPrj"); }));
    const auto T = Db().GetTable("SELECT id,idnumber FROM todo WHERE projectid=2 ORDER BY id;");
    ASSERT_EQ(T->RowCount(), 2);
    EXPECT_EQ(T->FieldAsString(1), "#0003");
    T->Next();
    EXPECT_EQ(T->FieldAsString(1), "#0004");
    const qint64 copyOfB = T->FieldAsInteger(0);
    // Two file rows belong to b, but the one whose stored copy is missing gets no row in the
    // copied entry.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files WHERE tablerowid=?;", {copyOfB}), 1);
    // The stored name r1.pdf is taken by the original, so the copy is saved under another one.
    EXPECT_TRUE(Exists("r11.pdf"));
    // The file that could not be copied is reported once.
    EXPECT_EQ(Prompts_.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Warning);
    EXPECT_TRUE(Prompts_.Last().Text.contains("b: gone.pdf")) << qPrintable(Prompts_.Last().Text);
    EXPECT_EQ(Shown(), (QList<qint64>{a, b}));

    // Emptied so that first() is the title of the move dialog and not that of the earlier copy
    // dialogs.
    asked.clear();
    Select({a});
    EXPECT_TRUE(WhenShown<TfrmPrjList>(pick(3), [&] { Trigger("pmnuToDoMoveToPrj"); }));
    EXPECT_EQ(asked.first(), "ToDo-Einträge verschieben");
    EXPECT_EQ(Cell(a, "projectid"), "3");
    EXPECT_EQ(Shown(), QList<qint64>{b});
}

TEST_F(ToDoPageActions, SearchFindsTextInAnyColumnAndStartsOverAfterTheLastRow)
{
    const qint64 a = Entry(1, "alpha");
    const qint64 b = Entry(1, "beta");
    const qint64 c = Entry(1, "gamma");
    // The title "gamma" does not contain the search text; only the file name does, in yet another
    // letter case.
    AddFileRow(c, "/docs/Alpha-notes.txt", "");
    // The search text is shared beyond the page, so it is emptied before the test and again at its
    // end.
    ListSearchText.clear();
    Load();
    Select({});

    Prompts_.AnswerInput("ALPHA");
    Trigger("pmnuToDoSearch");
    EXPECT_EQ(Prompts_.Last().Caption, "Text suchen");
    EXPECT_EQ(Prompts_.Last().Text, "Geben Sie den zu suchenden Text ein:");
    EXPECT_EQ(ListSearchText, "ALPHA");
    EXPECT_EQ(Actions->SelectedIds(), QList<qint64>{a});
    // Found only in the hidden file names.
    Trigger("pmnuToDoSearchNext");
    EXPECT_EQ(Actions->SelectedIds(), QList<qint64>{c});
    // From the last row the search starts at the top again.
    Trigger("pmnuToDoSearchNext");
    EXPECT_EQ(Actions->SelectedIds(), QList<qint64>{a});
    // Both repeated searches used the remembered text, so the user was asked just once.
    EXPECT_EQ(Prompts_.Count(TPromptKind::InputQuery), 1);
    (void)b;

    // Search next without a text asks for one.
    ListSearchText.clear();
    Prompts_.CancelInput();
    Trigger("pmnuToDoSearchNext");
    EXPECT_EQ(Prompts_.Count(TPromptKind::InputQuery), 2);
    ListSearchText.clear();
}

TEST_F(ToDoPageActions, ViewFilterItemsSetTheFilterAndReload)
{
    // Three rows that differ in pairs: open and doneNew share the category, done and doneNew the
    // state, open and done the version. Each filter item below thus leaves a different set.
    const qint64 open = Insert("projectid,state,category,version", {qint64(1), qint64(0), QString("it's"), QString("1.0")});
    const qint64 done = Insert("projectid,state,category,version", {qint64(1), qint64(7), QString("its"), QString("1.0")});
    const qint64 doneNew = Insert("projectid,state,category,version", {qint64(1), qint64(7), QString("it's"), QString("2.0")});
    Load();

    Trigger("pmnuToDoFilterHideDone");
    EXPECT_EQ(Shown(), QList<qint64>{open});
    EXPECT_EQ(Settings.ToDo.ViewFilter, " AND (state <> 7)");
    EXPECT_TRUE(Page->Action("pmnuToDoFilterShowAll")->isEnabled());

    // Done entries are hidden unless they carry the product version "2.0": done with "1.0" goes,
    // doneNew stays, and open stays whatever its version.
    Trigger("pmnuToDoFilterHideDoneOld");
    EXPECT_EQ(Shown(), (QList<qint64>{open, doneNew}));

    Trigger("pmnuToDoFilterShowAll");
    EXPECT_EQ(Settings.ToDo.ViewFilter, "");
    EXPECT_EQ(Shown(), (QList<qint64>{open, done, doneNew}));

    // Like the selected row: a category with an apostrophe.
    Select({open});
    Trigger("pmnuToDoFilterShowActCategory");
    EXPECT_EQ(Shown(), (QList<qint64>{open, doneNew}));
    Trigger("pmnuToDoFilterShowAll");
    // The filter items read their value from the selected row, and the reload by the item before
    // may have changed the selection, so it is set again.
    Select({open});
    Trigger("pmnuToDoFilterHideActCategory");
    EXPECT_EQ(Shown(), QList<qint64>{done});
    Trigger("pmnuToDoFilterShowAll");
    Select({done});
    Trigger("pmnuToDoFilterShowActState");
    EXPECT_EQ(Shown(), (QList<qint64>{done, doneNew}));
    Trigger("pmnuToDoFilterShowAll");
    Select({doneNew});
    Trigger("pmnuToDoFilterHideActVersion");
    EXPECT_EQ(Shown(), (QList<qint64>{open, done}));

    // The filter dialog's result becomes the filter; the list is reloaded
    // also when it is cancelled.
    bool confirm = true;
    // Stands in for the dialog: it fills in the result and returns whether the user confirmed.
    // confirm is captured by reference, so the same function later plays the cancelled case.
    Actions->SetFilterDialog([&confirm](QWidget*, QString& Result) {
        Result = "version = '2.0'";
        return confirm;
    });
    Trigger("pmnuToDoFilterDialog");
    EXPECT_EQ(Shown(), QList<qint64>{doneNew});
    confirm = false;
    Trigger("pmnuToDoFilterDialog");
    EXPECT_EQ(Shown(), QList<qint64>{doneNew});
}

TEST_F(ToDoPageActions, NewAndEditThroughTheDialog)
{
    const qint64 a = Entry(1, "a");
    Load();

    Select({});
    // The first function handles the dialog once it is open, the second one opens it. The handler
    // must close the dialog, or the command would not return.
    EXPECT_TRUE(WhenShown<TfrmToDoEdit>(
        [](TfrmToDoEdit& d) {
            EXPECT_FALSE(d.EditMode());
            d.txtTitle->setText("added");
            d.btnOk->click();
        },
        [&] { Trigger("pmnuToDoNew"); }));
    ASSERT_EQ(Shown().size(), 2);
    // Sorted by id, the newest entry is the last row. The size is asserted first because last()
    // must not be called on an empty list.
    const qint64 added = Shown().last();
    EXPECT_EQ(Cell(added, "title"), "added");
    EXPECT_EQ(Cell(added, "projectid"), "1");
    // The new row is selected.
    EXPECT_EQ(Actions->SelectedIds(), QList<qint64>{added});

    Select({a});
    EXPECT_TRUE(WhenShown<TfrmToDoEdit>(
        [](TfrmToDoEdit& d) {
            EXPECT_TRUE(d.EditMode());
            EXPECT_EQ(d.txtTitle->text(), "a");
            d.txtTitle->setText("edited");
            d.btnOk->click();
        },
        [&] { Trigger("pmnuToDoEdit"); }));
    EXPECT_EQ(Cell(a, "title"), "edited");
    // The column is looked up by its tag, not by a fixed position. The title cell may go on with
    // the description, so just the first six characters are compared.
    EXPECT_EQ(List()->topLevelItem(0)->text(FindColumnByTag(List(), ttTitle)).left(6), "edited");

    // A double click edits the one selected row, or adds one.
    Select({a});
    EXPECT_TRUE(WhenShown<TfrmToDoEdit>([](TfrmToDoEdit& d) {
        EXPECT_TRUE(d.EditMode());
        d.btnCancel->click();
    }, [&] { DoubleClick(); }));
    Select({a, added});
    EXPECT_TRUE(WhenShown<TfrmToDoEdit>([](TfrmToDoEdit& d) {
        EXPECT_FALSE(d.EditMode());
        d.btnCancel->click();
    }, [&] { DoubleClick(); }));
    // Both dialogs opened by double click were cancelled, so the two entries from before are still
    // all there is.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo;"), 2);
}

TEST_F(ToDoPageActions, AnEntryWithBadValuesShowsTheErrorAndTheListStaysUsable)
{
    // SQLite keeps text that is no number even in an integer column, so such a row can exist and
    // has to be coped with.
    const qint64 bad = Insert("projectid,state,title", {qint64(1), QString("abc"), QString("bad")});
    Load();
    Select({bad});
    Prompts_.AnswerMessage(TMsgResult::Ok);
    Trigger("pmnuToDoEdit");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Error);
    EXPECT_TRUE(Prompts_.Last().Text.contains("abc")) << qPrintable(Prompts_.Last().Text);
    EXPECT_EQ(Shown(), QList<qint64>{bad});
}

TEST_F(ToDoPageActions, TheOpenFileSubmenuOpensTheAttachedFile)
{
    const qint64 a = Entry(1, "a");
    const qint64 file = AddCopy(a, "manual.pdf", "manual1.pdf", "M");
    // Records the calls instead of starting a program. The installer refers to it and is declared
    // after it, so it is gone before the recorder.
    TRecordingShell shell;
    TShellInstaller useShell(shell);
    Load();
    Select({a});
    QAction* open = Page->Action("pmnuToDoOpenFile");
    ASSERT_TRUE(open && open->isEnabled());
    ASSERT_EQ(open->menu()->actions().size(), 1);
    EXPECT_EQ(open->menu()->actions().first()->data().toLongLong(), file);
    open->menu()->actions().first()->trigger();
    ASSERT_EQ(shell.Calls().size(), 1);
    // What gets opened is the stored copy in the attachment folder, not a file with the name shown
    // to the user.
    EXPECT_EQ(shell.Last().Url.toLocalFile(), AttDir + "manual1.pdf");
}

TEST_F(ToDoPageActions, TheCommandsCanLiveAndDieWithThePage)
{
    const qint64 a = Entry(1, "a");
    // Here the page owns the commands as their Qt parent, whereas the fixture holds both
    // separately. Qt deletes children in the base class destructor, when TToDoPage's own
    // destructor has already run, so the commands' destructor must not call into the page.
    auto* page = new TToDoPage;
    auto* actions = new TToDoPageActions(*page, page);
    page->SetProject(1);
    page->show();
    page->LoadToDoList(-1, -1, true);
    page->ListView()->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(actions->SelectedIds(), QList<qint64>{a});
    delete page;   // takes the commands along
}

} // namespace
