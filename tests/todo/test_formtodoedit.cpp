// The to-do edit dialog driven like a user: fields set, items chosen,
// buttons clicked and keys pressed; then the stored row and the settings
// lists are checked.
#include "todo/formToDoEdit.h"

#include "test_todoactions_fixture.h"

#include "core/timeutils.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formFilesEdit.h"
#include "mainwindow/formTextEdit.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Gives the seconds expected in createtime and finishtime for a calendar date and time, through
// the conversion helpers of core/timeutils.h, so no test has to spell out the number.
qint64 Unix(const QDate& Date, const QTime& Time)
{
    return DateTimeToUnixTime(EncodeDateTime(Date, Time));
}

// A choice in a drop-down list, as the user makes it.
void Choose(QComboBox* Combo, int Index)
{
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex. It is
    // emitted by hand after the index is set, so a handler that reads the current index finds the
    // new one.
    Combo->setCurrentIndex(Index);
    emit Combo->activated(Index);
}

// Sends a key press straight to the given widget, without a release. sendEvent returns only after
// the event is handled, so the caller can check the dialog right away.
void Key(QWidget* W, int K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    W->setFocus();
    QKeyEvent press(QEvent::KeyPress, K, M);
    QApplication::sendEvent(W, &press);
}

// Reads the item texts in display order, including blank items, so that a test can compare a whole
// list at once.
QStringList Items(const QComboBox* Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items << Combo->itemText(i);
    return items;
}

// Runs the dialog against the test database with known settings. Add and Edit go through the
// public functions AddToDo and EditToDo and return their result, while tests of single rules build
// a TfrmToDoEdit themselves. Message boxes are answered by the scripted prompts.
class FormToDoEdit : public TToDoDbTest {
protected:
    void SetUp() override
    {
        // The base class is set up first; the settings below then replace whatever values it
        // leaves behind.
        TToDoDbTest::SetUp();
        TToDo& t = Settings.ToDo;
        // The template sets the width of the number: id 42 becomes #00000042.
        t.IdTemplate = "#00000000";
        t.IdPrefix = false;
        t.DefAssignedTo.clear();
        t.DefFinishDays = 0;
        t.AutoAssign = false;
        t.AutoProgress = false;
        t.ShowNames = 0;
        t.CategoryList = {"UI"};
        t.AssignedByList.clear();
        t.AssignedToList.clear();
        // Each entry is a sign and a name with a tab between them; the dialog shows the first as
        // "[+] Neu". The position in this list is what the type column stores.
        t.ChangeTypeList = {"+\tNeu", "-\tFehler"};
        t.StateUse = "NT";
        t.PriorityUse = "T";
        for (int i = 1; i <= 9; ++i)
            t.StateStrings[size_t(i)] = QString("S%1").arg(i);
        for (int i = 1; i <= 5; ++i)
            t.PriorityStrings[size_t(i)] = QString("P%1").arg(i);
        Settings.ListSortByUsage = true;
    }

    // Fill runs while the dialog is open inside AddToDo and has to end it with OK or Cancel,
    // because the result is available only after that. The expectation fails if no dialog appears.
    TToDoEditResult Add(qint64 ProjectId, const std::function<void(TfrmToDoEdit&)>& Fill,
                        const QString& ProductVersion = QString())
    {
        TToDoEditResult r;
        EXPECT_TRUE(WhenShown<TfrmToDoEdit>(Fill, [&] { r = AddToDo(nullptr, ProjectId, ProductVersion); }));
        return r;
    }

    // Works like Add, but for a stored row and with the fixed product version 9.9.
    TToDoEditResult Edit(qint64 Id, const std::function<void(TfrmToDoEdit&)>& Fill)
    {
        TToDoEditResult r;
        EXPECT_TRUE(WhenShown<TfrmToDoEdit>(Fill, [&] { r = EditToDo(nullptr, Id, "9.9"); }));
        return r;
    }

    // The installer below refers to this object, so it must be declared first: members are
    // destroyed in reverse order, and the installer then goes while the prompts still exist.
    TScriptedPrompts Prompts_;
    TPromptsInstaller UsePrompts{Prompts_};
};

// ---------------------------------------------------------------------------
// New entries

TEST_F(FormToDoEdit, AddStoresEveryColumn)
{
    // Id 41 as the highest row makes 42 the next one, which must show up both in the number
    // offered by the dialog and in the id of the new row.
    Insert("id,projectid,title", {qint64(41), qint64(1), QString("highest")});
    Settings.ToDo.DefAssignedTo = "Dev";
    Settings.ToDo.DefFinishDays = 3;
    // Taken before the dialog opens and again after it closes, so the creation time can be checked
    // against a range.
    const qint64 before = NowUnixTime();

    const TToDoEditResult r = Add(5, [&](TfrmToDoEdit& d) {
        EXPECT_EQ(d.windowTitle(), "ToDo-Eintrag erstellen");
        EXPECT_FALSE(d.EditMode());
        EXPECT_EQ(d.ToDoId(), -1);
        EXPECT_EQ(d.txtIdNumber->text(), "#00000042");
        EXPECT_EQ(d.cbAssignedTo->currentText(), "Dev");
        EXPECT_EQ(d.cbeState->currentIndex(), 0);
        EXPECT_EQ(d.cbePriority->currentIndex(), 2);
        EXPECT_EQ(d.cbProgress->currentIndex(), 0);
        EXPECT_EQ(d.cbEntryType->currentIndex(), -1);
        EXPECT_EQ(d.dtpCreated->date(), QDate::currentDate());
        EXPECT_EQ(d.dtpFinished->date(), QDate::currentDate().addDays(3));
        EXPECT_EQ(Items(d.cbeState).first(), "1 - S1");
        EXPECT_EQ(Items(d.cbePriority), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
        EXPECT_EQ(Items(d.cbEntryType), (QStringList{"[+] Neu", "[-] Fehler"}));
        // The last item reads 100 but sits at index 20. The progress column stores the index and
        // not the percentage, so index 4 chosen below is stored as 4.
        EXPECT_EQ(Items(d.cbProgress).last(), "100");
        EXPECT_EQ(d.dtpCreated->minimumDate(), QDate(1970, 1, 1));
        EXPECT_EQ(d.dtpCreated->maximumDate(), QDate(2038, 1, 1));
        EXPECT_EQ(d.txtTitle->maxLength(), 256);
        EXPECT_EQ(d.txtIdNumber->maxLength(), 32);
        EXPECT_EQ(d.txtVersion->maxLength(), 32);
        EXPECT_EQ(d.cbCategory->lineEdit()->maxLength(), 64);
        EXPECT_EQ(d.cbAssignedBy->lineEdit()->maxLength(), 128);

        d.txtTitle->setText("New 'one' $1");
        d.txtDescription->setPlainText("first\nsecond");
        d.txtChangelog->setPlainText("log");
        d.cbAssignedBy->setEditText("Ann");
        d.cbCategory->setEditText("Core");
        // Index 1 is "[-] Fehler", and the type column receives that 1.
        Choose(d.cbEntryType, 1);
        Choose(d.cbePriority, 1);
        Choose(d.cbeState, 3);
        Choose(d.cbProgress, 4);
        d.txtVersion->setText("1.0");
        d.chkUnofficial->setChecked(true);
        d.btnOk->click();
    });
    const qint64 after = NowUnixTime();
    ASSERT_EQ(r.Outcome, TToDoEditOutcome::Saved);
    ASSERT_EQ(r.Id, 42);

    const QMap<QString, QString> row = Row(42);
    EXPECT_EQ(row["projectid"], "5");
    const qint64 created = row["createtime"].toLongLong();
    EXPECT_GE(created, before);
    // The upper bound allows one second of tolerance.
    EXPECT_LE(created, after + 1);
    // DefFinishDays is 3, and the due time is exactly 3 * 86400 seconds after the creation time,
    // not a time read separately.
    EXPECT_EQ(row["finishtime"].toLongLong(), created + 3 * 86400);
    EXPECT_EQ(row["state"], "3");
    EXPECT_EQ(row["priority"], "1");
    EXPECT_EQ(row["category"], "Core");
    EXPECT_EQ(row["type"], "1");
    // A checked box is stored as -1 and an unchecked one as 0.
    EXPECT_EQ(row["private"], "-1");
    // Quotes are stored as $SQ$ and the dollar sign as the byte 1. The literal is split because
    // "\x011" would be read as one longer hex escape.
    EXPECT_EQ(row["title"], "New $SQ$one$SQ$ \x01" "1");
    EXPECT_EQ(row["idnumber"], "#00000042");
    EXPECT_EQ(row["assignedby"], "Ann");
    EXPECT_EQ(row["assignedto"], "Dev");
    EXPECT_EQ(row["progress"], "4");
    EXPECT_EQ(row["version"], "1.0");
    // The edit field separates lines with LF, while the stored text uses CR LF.
    EXPECT_EQ(row["description"], "first\r\nsecond");
    EXPECT_EQ(row["changelog"], "log");

    // The texts of the three free-text boxes lead their lists now.
    EXPECT_EQ(Settings.ToDo.CategoryList, (QStringList{"Core", "UI"}));
    EXPECT_EQ(Settings.ToDo.AssignedByList, QStringList{"Ann"});
    EXPECT_EQ(Settings.ToDo.AssignedToList, QStringList{"Dev"});
}

TEST_F(FormToDoEdit, ANewEntryWithoutChoicesGetsTheDefaults)
{
    // With this option the number gains a digit: #000000001 rather than the #00000001 that the
    // template alone gives for id 1.
    Settings.ToDo.IdPrefix = true;
    const TToDoEditResult r = Add(2, [&](TfrmToDoEdit& d) {
        EXPECT_EQ(d.txtIdNumber->text(), "#000000001");
        d.btnOk->click();
    });
    ASSERT_EQ(r.Outcome, TToDoEditOutcome::Saved);
    const QMap<QString, QString> row = Row(r.Id);
    EXPECT_EQ(row["state"], "0");
    // Index 2 is the middle one of the five priorities and the preset of a new entry.
    EXPECT_EQ(row["priority"], "2");
    EXPECT_EQ(row["progress"], "0");
    // No entry type is preselected, and the missing choice is stored as -1.
    EXPECT_EQ(row["type"], "-1");
    EXPECT_EQ(row["private"], "0");
    // DefFinishDays is 0 here, so the due time equals the creation time.
    EXPECT_EQ(row["createtime"], row["finishtime"]);
    EXPECT_EQ(row["title"], "");
    // An empty text is not recorded.
    EXPECT_EQ(Settings.ToDo.CategoryList, QStringList{"UI"});
    EXPECT_TRUE(Settings.ToDo.AssignedToList.isEmpty());
}

// Cancel must leave both the table and the settings alone: the typed category "Lost" may not reach
// CategoryList, which is updated on saving.
TEST_F(FormToDoEdit, CancelStoresNothing)
{
    const TToDoEditResult r = Add(2, [](TfrmToDoEdit& d) {
        d.txtTitle->setText("never");
        d.cbCategory->setEditText("Lost");
        d.btnCancel->click();
    });
    EXPECT_EQ(r.Outcome, TToDoEditOutcome::Cancelled);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo;"), 0);
    EXPECT_EQ(Settings.ToDo.CategoryList, QStringList{"UI"});
    // Without a project there is no dialog.
    EXPECT_EQ(AddToDo(nullptr, -1, "").Outcome, TToDoEditOutcome::NotShown);
}

TEST_F(FormToDoEdit, AFailedInsertShowsTheWriteError)
{
    FailOn("INSERT", "todo", "1");
    // The answer is queued before the dialog opens, because the error box appears while AddToDo is
    // still running.
    Prompts_.AnswerMessage(TMsgResult::Ok);
    const TToDoEditResult r = Add(2, [](TfrmToDoEdit& d) { d.btnOk->click(); });
    EXPECT_EQ(r.Outcome, TToDoEditOutcome::WriteFailed);
    // The id stays -1 even though the dialog had already shown a number for the entry.
    EXPECT_EQ(r.Id, -1);
    EXPECT_EQ(Prompts_.Last().Caption, "Fehler beim Schreiben der Daten");
    EXPECT_EQ(Prompts_.Last().Text, "Beim Schreiben der Daten ist ein Fehler aufgetreten!");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Error);
}

// ---------------------------------------------------------------------------
// Rules of the dialog

TEST_F(FormToDoEdit, AutoAssignFollowsTheDeveloperField)
{
    Settings.ToDo.AutoAssign = true;
    Settings.ToDo.DefAssignedTo = "Dev";
    // The form is driven directly here. PrepareAdd fills it and show does not block, so the test
    // can alternate between changes and checks.
    TfrmToDoEdit d;
    d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
    d.show();
    // The default developer counts as an assignment, so the state moves from 0 to 1 before the
    // user does anything.
    EXPECT_EQ(d.cbeState->currentIndex(), 1);
    d.cbAssignedTo->setEditText("");
    // The rule works in both directions, but only between 0 and 1: clearing the name takes 1 back
    // to 0, whereas the state 4 chosen below stays when the name is cleared.
    EXPECT_EQ(d.cbeState->currentIndex(), 0);
    d.cbAssignedTo->setEditText("Someone");
    EXPECT_EQ(d.cbeState->currentIndex(), 1);
    // Other states are left alone.
    Choose(d.cbeState, 4);
    d.cbAssignedTo->setEditText("");
    EXPECT_EQ(d.cbeState->currentIndex(), 4);

    Settings.ToDo.AutoAssign = false;
    TfrmToDoEdit off;
    off.PrepareAdd(1, "#1", QDateTime::currentDateTime());
    off.show();
    EXPECT_EQ(off.cbeState->currentIndex(), 0);
}

TEST_F(FormToDoEdit, ChoosingDoneAppliesTheDoneOptions)
{
    TToDo& t = Settings.ToDo;
    t.VersionDoneToCurrent = t.PriorityDoneToNorm = t.ProgressDoneTo100 = t.FinishedDateDoneToNow = true;
    // A date long past shows whether the due date was moved to today. The creation date has to
    // stay at 2010 in either case.
    const QDateTime past(QDate(2010, 5, 1), QTime(8, 0));
    {
        TfrmToDoEdit d;
        d.SetProductVersion("2.5");
        d.PrepareAdd(1, "#1", past);
        d.show();
        // Starts from priority 0, because the preset 2 is also the value the done option sets and
        // would hide whether the option did anything.
        Choose(d.cbePriority, 0);
        // State 7 is the done state, and choosing it applies all four options at once: version
        // 2.5, priority 2, progress index 20 and today's date.
        Choose(d.cbeState, 7);
        EXPECT_EQ(d.txtVersion->text(), "2.5");
        EXPECT_EQ(d.cbePriority->currentIndex(), 2);
        EXPECT_EQ(d.cbProgress->currentIndex(), 20);
        EXPECT_EQ(d.dtpFinished->date(), QDate::currentDate());
        EXPECT_EQ(d.dtpCreated->date(), QDate(2010, 5, 1));
    }
    {
        // A version already entered stays.
        TfrmToDoEdit d;
        d.SetProductVersion("2.5");
        d.PrepareAdd(1, "#1", past);
        d.show();
        d.txtVersion->setText("1.0");
        Choose(d.cbeState, 7);
        EXPECT_EQ(d.txtVersion->text(), "1.0");
    }
    {
        // With every option off nothing but the state changes.
        t.VersionDoneToCurrent = t.PriorityDoneToNorm = t.ProgressDoneTo100 = t.FinishedDateDoneToNow = false;
        TfrmToDoEdit d;
        d.SetProductVersion("2.5");
        d.PrepareAdd(1, "#1", past);
        d.show();
        // Again a priority other than 2, so that an unwanted reset would show.
        Choose(d.cbePriority, 4);
        Choose(d.cbeState, 7);
        EXPECT_EQ(d.txtVersion->text(), "");
        EXPECT_EQ(d.cbePriority->currentIndex(), 4);
        EXPECT_EQ(d.cbProgress->currentIndex(), 0);
        EXPECT_EQ(d.dtpFinished->date(), QDate(2010, 5, 1));
    }
}

TEST_F(FormToDoEdit, AutoProgressInTheDialog)
{
    Settings.ToDo.AutoProgress = true;
    // Switched off so that the progress changes below come from AutoProgress alone.
    Settings.ToDo.ProgressDoneTo100 = false;
    TfrmToDoEdit d;
    d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
    d.show();
    Choose(d.cbeState, 4);   // a test state without progress: fully developed
    EXPECT_EQ(d.cbProgress->currentIndex(), 20);
    // A progress of 10 must survive the change to state 5 and then to 3. State 6 raises it to 20,
    // state 1 sets it back to 0, and state 8 leaves that 0 as it is.
    Choose(d.cbProgress, 10);
    Choose(d.cbeState, 5);
    EXPECT_EQ(d.cbProgress->currentIndex(), 10);
    Choose(d.cbeState, 3);
    EXPECT_EQ(d.cbProgress->currentIndex(), 10);
    Choose(d.cbeState, 6);
    EXPECT_EQ(d.cbProgress->currentIndex(), 20);
    Choose(d.cbeState, 1);
    EXPECT_EQ(d.cbProgress->currentIndex(), 0);
    Choose(d.cbeState, 8);
    EXPECT_EQ(d.cbProgress->currentIndex(), 0);
}

TEST_F(FormToDoEdit, PersonsAndListsInTheDeveloperBoxes)
{
    const auto person = [this](const QString& Name, const QString& First, const QString& Mid, const QString& Alias) {
        Db().ExecSQL("INSERT INTO persons(name,firstname,midname,alias) VALUES(?,?,?,?);", {Name, First, Mid, Alias});
    };
    // The three persons are inserted in an order that differs from the expected one. Both Annas
    // come before Max, and Zeller comes before Berg, so the list is sorted neither by surname nor
    // by the text shown.
    person("Zeller", "Anna", "", "");
    person("Muster", "Max", "", "Maxi");
    person("Berg", "Anna", "B.", "");
    Settings.ToDo.AssignedByList = {"Zed", "amy"};
    Settings.ToDo.AssignedToList = {"Dev"};
    Settings.NameFormat = 0;

    // With 2 the box offers the stored list, a blank item and then the persons. With 0 it offers
    // the list alone and with 1 the persons alone, both without the blank item.
    Settings.ToDo.ShowNames = 2;
    {
        TfrmToDoEdit d;
        // The middle name and the alias are shown only where a person has one, the alias in
        // parentheses.
        EXPECT_EQ(Items(d.cbAssignedBy), (QStringList{"Zed", "amy", "", "Anna Zeller", "Anna B. Berg", "Max Muster (Maxi)"}));
        EXPECT_EQ(Items(d.cbAssignedTo), (QStringList{"Dev", "", "Anna Zeller", "Anna B. Berg", "Max Muster (Maxi)"}));
    }
    Settings.ToDo.ShowNames = 0;
    {
        // The lists are filled when the dialog is constructed, without any Prepare call, so each
        // change of the settings needs a new dialog to show.
        TfrmToDoEdit d;
        EXPECT_EQ(Items(d.cbAssignedBy), (QStringList{"Zed", "amy"}));
    }
    Settings.ToDo.ShowNames = 1;
    // Format 2 puts the surname first but does not change the order of the persons.
    Settings.NameFormat = 2;
    {
        TfrmToDoEdit d;
        EXPECT_EQ(Items(d.cbAssignedTo), (QStringList{"Zeller, Anna", "Berg, Anna B.", "Muster, Max (Maxi)"}));
    }
    // Sorted lists when the lists do not keep the order of use.
    Settings.ListSortByUsage = false;
    Settings.ToDo.ShowNames = 0;
    Settings.ToDo.CategoryList = {"b", "C", "a"};
    {
        TfrmToDoEdit d;
        EXPECT_EQ(Items(d.cbAssignedBy), (QStringList{"amy", "Zed"}));
        // Sorting ignores letter case; by character code "C" would come before "a".
        EXPECT_EQ(Items(d.cbCategory), (QStringList{"a", "b", "C"}));
    }
}

TEST_F(FormToDoEdit, FilesAreRefusedUntilTheEntryIsSaved)
{
    Prompts_.AnswerMessage(TMsgResult::Ok);
    TfrmToDoEdit d;
    // A new entry has no stored row yet, so there is no id a file could be attached to.
    d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
    d.show();
    // The files list and its actions are reached by object name, so renaming them in the form
    // breaks these lookups.
    QTreeWidget* files = d.findChild<QTreeWidget*>("lvFiles");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->topLevelItemCount(), 0);
    d.findChild<QAction*>("pmnuFilesNew")->trigger();
    EXPECT_EQ(Prompts_.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(Prompts_.Last().Text, "Der ToDo-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können.");
    EXPECT_EQ(Prompts_.Last().Caption, "Dateien hinzufügen");
    EXPECT_EQ(Prompts_.Last().Icon, TMsgIcon::Information);
    // The refusal must come before anything is written, not just leave the list empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
}

TEST_F(FormToDoEdit, KeysPressOkAndCancel)
{
    {
        TfrmToDoEdit d;
        d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
        d.show();
        // Enter in a multi-line field is a line break there.
        Key(d.txtDescription, Qt::Key_Return);
        // The same key that presses OK in a single-line field must not close the dialog from here.
        EXPECT_TRUE(d.isVisible());
        d.txtTitle->setText("abc");
        // Ctrl+A has to select the text of the field; nothing is typed and the dialog stays open
        // for the next key.
        Key(d.txtTitle, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(d.txtTitle->selectedText(), "abc");
        Key(d.txtTitle, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        TfrmToDoEdit d;
        d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
        d.show();
        // Escape is sent to an editable combo box, which must not keep the key for itself while
        // its list is closed.
        Key(d.cbCategory, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

// Enter in an open drop-down list chooses the item there and closes the
// list only; the dialog stays open until Enter is pressed again.
TEST_F(FormToDoEdit, EnterInAnOpenListChoosesTheItemAndKeepsTheDialogOpen)
{
    // Both results are kept outside the lambda and checked after the dialog is gone, so a failed
    // expectation cannot leave it open.
    bool OpenAfterChoice = false;
    int ChosenState = -1;
    const TToDoEditResult r = Add(1, [&](TfrmToDoEdit& d) {
        // PressKey takes no target widget, unlike Key above, so the dialog has to be the active
        // window and the state box has to hold the focus.
        QApplication::setActiveWindow(&d);
        d.txtTitle->setText("half");
        d.cbeState->setFocus();
        ASSERT_TRUE(hvmtest::PressKey(Qt::Key_F4));   // opens the list
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        // Two steps down from the preset index 0 lead to index 2, which is also the state expected
        // in the row.
        hvmtest::PressKey(Qt::Key_Down);
        hvmtest::PressKey(Qt::Key_Down);
        hvmtest::PressKey(Qt::Key_Return);
        // Both parts matter: the list must be closed and the dialog must still be there.
        OpenAfterChoice = d.isVisible() && QApplication::activePopupWidget() == nullptr;
        ChosenState = d.cbeState->currentIndex();
        // If the first Enter already closed the dialog, a second one would have no dialog to act
        // on.
        if (!d.isVisible())
            return;
        // The focus is back on the list box: Enter there presses OK.
        hvmtest::PressKey(Qt::Key_Return);
        // Ends the dialog when Enter did not, so that AddToDo can return and the outcome check
        // reports the failure instead of the test hanging.
        if (d.isVisible())
            d.btnCancel->click();
    });
    EXPECT_TRUE(OpenAfterChoice);
    EXPECT_EQ(ChosenState, 2);
    ASSERT_EQ(r.Outcome, TToDoEditOutcome::Saved);
    EXPECT_EQ(Cell(r.Id, "state"), "2");
    EXPECT_EQ(Cell(r.Id, "title"), "half");
}

TEST_F(FormToDoEdit, TheLongTextEditorReplacesTheText)
{
    TfrmToDoEdit d;
    d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
    d.show();
    d.txtChangelog->setPlainText("old\nlog");
    EXPECT_EQ(d.btnChangelogEdit->toolTip(), "Changelog bearbeiten...");
    // The click on the edit button opens a second dialog and returns after that one is closed, so
    // the field can be checked directly afterwards.
    EXPECT_TRUE(WhenShown<TfrmTextEdit>(
        [](TfrmTextEdit& e) {
            EXPECT_EQ(e.windowTitle(), "Changelog bearbeiten");
            // The editor hands out its text with CR LF, although the field it came from holds a
            // plain LF.
            EXPECT_EQ(e.Text(), "old\r\nlog");
            e.txtText->setPlainText("edited\ntext");
            e.btnOk->click();
        },
        [&] { d.btnChangelogEdit->click(); }));
    EXPECT_EQ(d.txtChangelog->toPlainText(), "edited\ntext");

    d.txtDescription->setPlainText("keep");
    EXPECT_TRUE(WhenShown<TfrmTextEdit>(
        [](TfrmTextEdit& e) {
            EXPECT_EQ(e.windowTitle(), "Beschreibung bearbeiten");
            e.txtText->setPlainText("dropped");
            e.btnCancel->click();
        },
        [&] { d.btnDescriptionEdit->click(); }));
    // Cancel in the text editor drops "dropped" and leaves the field of the outer dialog as it
    // was.
    EXPECT_EQ(d.txtDescription->toPlainText(), "keep");
}

// ---------------------------------------------------------------------------
// Editing

TEST_F(FormToDoEdit, EditShowsTheEntryAndStoresBothDatesAtNoon)
{
    // Neither time is noon, so the stored values show that saving replaces the time of day even
    // when the user does not touch the dates.
    const qint64 created = Unix(QDate(2020, 3, 10), QTime(9, 15));
    const qint64 due = Unix(QDate(2020, 4, 2), QTime(18, 30, 5));
    const qint64 id = Insert("projectid,createtime,finishtime,state,priority,category,type,private,title,idnumber,"
                             "assignedby,assignedto,progress,version,description,changelog",
                             {qint64(3), created, due, qint64(5), qint64(0), QString("It's"), qint64(1), qint64(-1),
                              QString("Title"), QString("#7"), QString("Ann"), QString("Bob"), qint64(13),
                              QString("1.1"), QString("one\r\ntwo"), QString("log")});
    AddCopy(id, "report.pdf", "report1.pdf", "PDF");

    const TToDoEditResult r = Edit(id, [&](TfrmToDoEdit& d) {
        EXPECT_EQ(d.windowTitle(), "ToDo-Eintrag bearbeiten");
        EXPECT_TRUE(d.EditMode());
        EXPECT_EQ(d.ToDoId(), id);
        EXPECT_EQ(d.txtTitle->text(), "Title");
        // Stored CR LF becomes LF in the field and is turned back on saving, so an untouched
        // description is stored unchanged.
        EXPECT_EQ(d.txtDescription->toPlainText(), "one\ntwo");
        EXPECT_EQ(d.txtChangelog->toPlainText(), "log");
        EXPECT_EQ(d.cbAssignedBy->currentText(), "Ann");
        EXPECT_EQ(d.cbAssignedTo->currentText(), "Bob");
        EXPECT_EQ(d.txtIdNumber->text(), "#7");
        EXPECT_EQ(d.cbCategory->currentText(), "It's");
        EXPECT_EQ(d.cbEntryType->currentIndex(), 1);
        EXPECT_EQ(d.cbePriority->currentIndex(), 0);
        EXPECT_EQ(d.cbeState->currentIndex(), 5);
        EXPECT_EQ(d.cbProgress->currentIndex(), 13);
        EXPECT_EQ(d.dtpCreated->date(), QDate(2020, 3, 10));
        EXPECT_EQ(d.dtpFinished->date(), QDate(2020, 4, 2));
        EXPECT_EQ(d.txtVersion->text(), "1.1");
        EXPECT_TRUE(d.chkUnofficial->isChecked());
        // The entry's attached files are listed.
        QTreeWidget* files = d.findChild<QTreeWidget*>("lvFiles");
        ASSERT_NE(files, nullptr);
        ASSERT_EQ(files->topLevelItemCount(), 1);
        EXPECT_EQ(files->topLevelItem(0)->text(0), "report.pdf");

        d.txtTitle->setText("Changed");
        // Takes the private column from -1 to 0.
        d.chkUnofficial->setChecked(false);
        d.btnOk->click();
    });
    ASSERT_EQ(r.Outcome, TToDoEditOutcome::Saved);
    const QMap<QString, QString> row = Row(id);
    EXPECT_EQ(row["projectid"], "3");
    // Only the date survives an edit: 9:15 on 10.3.2020 becomes 12:00 on the same day.
    EXPECT_EQ(row["createtime"], QString::number(Unix(QDate(2020, 3, 10), QTime(12, 0))));
    EXPECT_EQ(row["finishtime"], QString::number(Unix(QDate(2020, 4, 2), QTime(12, 0))));
    EXPECT_EQ(row["state"], "5");
    EXPECT_EQ(row["priority"], "0");
    // The row was inserted with a plain quote, and saving writes the encoded form. The list in the
    // settings below gets the readable text instead.
    EXPECT_EQ(row["category"], "It$SQ$s");
    EXPECT_EQ(row["type"], "1");
    EXPECT_EQ(row["private"], "0");
    EXPECT_EQ(row["title"], "Changed");
    EXPECT_EQ(row["idnumber"], "#7");
    EXPECT_EQ(row["assignedby"], "Ann");
    EXPECT_EQ(row["assignedto"], "Bob");
    EXPECT_EQ(row["progress"], "13");
    EXPECT_EQ(row["version"], "1.1");
    EXPECT_EQ(row["description"], "one\r\ntwo");
    EXPECT_EQ(row["changelog"], "log");
    EXPECT_EQ(Settings.ToDo.CategoryList, (QStringList{"It's", "UI"}));
}

TEST_F(FormToDoEdit, StoredValuesTheListsDoNotOfferSurviveAnEdit)
{
    // Every number lies outside its list: for example, priority 7 with five priorities, or
    // progress 25 where the last index is 20.
    const qint64 id = Insert("projectid,state,priority,progress,type,title",
                             {qint64(1), qint64(12), qint64(7), qint64(25), qint64(9), QString("odd")});
    TToDoEditResult r = Edit(id, [](TfrmToDoEdit& d) {
        // A value without an item shows as no selection. Saving must then keep the stored number
        // and not write this -1 over it.
        EXPECT_EQ(d.cbeState->currentIndex(), -1);
        EXPECT_EQ(d.cbePriority->currentIndex(), -1);
        EXPECT_EQ(d.cbProgress->currentIndex(), -1);
        EXPECT_EQ(d.cbEntryType->currentIndex(), -1);
        d.txtTitle->setText("still odd");
        d.btnOk->click();
    });
    ASSERT_EQ(r.Outcome, TToDoEditOutcome::Saved);
    QMap<QString, QString> row = Row(id);
    EXPECT_EQ(row["state"], "12");
    EXPECT_EQ(row["priority"], "7");
    EXPECT_EQ(row["progress"], "25");
    EXPECT_EQ(row["type"], "9");
    EXPECT_EQ(row["title"], "still odd");

    // Times far outside the pickers' range show the nearest date they offer.
    Db().ExecSQL("UPDATE todo SET createtime=?, finishtime=? WHERE id=?;",
                 {qint64(9223372036854775807LL), qint64(-99999999999LL), id});
    r = Edit(id, [](TfrmToDoEdit& d) {
        // The creation time is the largest 64-bit value and the due time is far below zero, so the
        // conversion has to limit both to the range 1970 to 2038 without overflowing.
        EXPECT_GE(d.dtpCreated->date(), QDate(1970, 1, 1));
        EXPECT_LE(d.dtpCreated->date(), QDate(2038, 1, 1));
        EXPECT_GE(d.dtpFinished->date(), QDate(1970, 1, 1));
        d.btnOk->click();
    });
    ASSERT_EQ(r.Outcome, TToDoEditOutcome::Saved);
    EXPECT_GE(Row(id)["createtime"].toLongLong(), 0);
    // The last date offered is 1.1.2038, and an edit stores noon, which makes noon of that day the
    // upper limit.
    EXPECT_LE(Row(id)["createtime"].toLongLong(), Unix(QDate(2038, 1, 1), QTime(12, 0)));

    // A value the user chooses replaces the stored one.
    r = Edit(id, [](TfrmToDoEdit& d) {
        Choose(d.cbeState, 2);
        Choose(d.cbePriority, 4);
        Choose(d.cbProgress, 1);
        Choose(d.cbEntryType, 0);
        d.btnOk->click();
    });
    row = Row(id);
    // The stored 12 is kept only as long as nothing is chosen; an explicit choice takes its place.
    EXPECT_EQ(row["state"], "2");
    EXPECT_EQ(row["priority"], "4");
    EXPECT_EQ(row["progress"], "1");
    EXPECT_EQ(row["type"], "0");
}

TEST_F(FormToDoEdit, EditEndsBeforeTheDialogForRowsItCannotUse)
{
    // The state is text that is no number, and the second row has a private value other than the 0
    // and -1 the dialog writes.
    const qint64 bad = Insert("projectid,state,title", {qint64(1), QString("abc"), QString("bad")});
    const qint64 priv = Insert("projectid,private,title", {qint64(1), qint64(2), QString("priv")});
    EXPECT_THROW(EditToDo(nullptr, bad, ""), EToDoValueError);
    // Written as try and catch because the message has to name the column, which EXPECT_THROW
    // cannot check.
    try {
        EditToDo(nullptr, priv, "");
        ADD_FAILURE() << "no error for private 2";
    } catch (const EToDoValueError& e) {
        EXPECT_TRUE(e.Message().contains("private")) << qPrintable(e.Message());
    }
    // An id without a row is no error: the call returns without opening a dialog.
    EXPECT_EQ(EditToDo(nullptr, 999, "").Outcome, TToDoEditOutcome::NotShown);
    // The unusable value is still in the table, so the failed attempt did not rewrite the row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM todo WHERE state='abc';"), 1);
}

TEST_F(FormToDoEdit, CancelKeepsTheEntryButNotTheFilesAddedMeanwhile)
{
    const qint64 id = Entry(1, "keep");
    // The file must exist on disk, since attaching it makes a copy.
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.File("plan.txt"), "S"));
    const TToDoEditResult r = Edit(id, [&](TfrmToDoEdit& d) {
        d.txtTitle->setText("not stored");
        // A file attached while the entry is edited is stored at once.
        const bool shown = WhenShown<TfrmFilesEdit>(
            [&](TfrmFilesEdit& f) {
                f.findChild<QLineEdit*>("txtFileName")->setText(Tmp.File("plan.txt"));
                f.findChild<QComboBox*>("cmbSaveAs")->setCurrentIndex(1);
                f.findChild<QPushButton*>("btnOk")->click();
            },
            [&] { d.findChild<QAction*>("pmnuFilesNew")->trigger(); });
        EXPECT_TRUE(shown);
        EXPECT_EQ(d.findChild<QTreeWidget*>("lvFiles")->topLevelItemCount(), 1);
        d.btnCancel->click();
    });
    EXPECT_EQ(r.Outcome, TToDoEditOutcome::Cancelled);
    // The title change is dropped with the dialog, while the row in files written below it stays.
    // Cancel does not undo attachments.
    EXPECT_EQ(Cell(id, "title"), "keep");
    const auto T = Db().GetTable("SELECT tableid,tablerowid,filename,attachment FROM files;");
    ASSERT_EQ(T->RowCount(), 1);
    // Files are linked by table number and row id; 3 is the number used for to-do entries.
    EXPECT_EQ(T->FieldText(0), "3");
    EXPECT_EQ(T->FieldText(1), QString::number(id));
    EXPECT_EQ(T->FieldAsString(2), "plan.txt");
    // The copy gets a name of its own with a number added, while filename keeps the original name
    // for display.
    EXPECT_EQ(T->FieldAsString(3), "plan1.txt");
    EXPECT_TRUE(Exists("plan1.txt"));
}

TEST_F(FormToDoEdit, FilesListLayoutIsRestoredAndStored)
{
    // Automatic sizing is switched off so that the stored widths take effect.
    Settings.ListAutoSize = false;
    // Each part is a column and its width, and the order of the parts is the order on screen.
    // Column 3 comes first with width 1, then column 0 with 200. The part "x=5" names no column
    // and is skipped, and column 2 is missing altogether.
    Settings.ToDo.FilesColumnData = "3=1|0=200|x=5|1=70|";
    {
        TfrmToDoEdit d;
        d.PrepareAdd(1, "#1", QDateTime::currentDateTime());
        d.show();
        QTreeWidget* files = d.findChild<QTreeWidget*>("lvFiles");
        QHeaderView* header = files->header();
        EXPECT_EQ(header->logicalIndex(0), 3);
        EXPECT_EQ(header->logicalIndex(1), 0);
        EXPECT_EQ(header->sectionSize(0), 200);
        EXPECT_EQ(header->sectionSize(3), 1);
        // The width is changed after loading, so the 90 expected below can only come from this
        // dialog and not from the old text.
        header->resizeSection(1, 90);
        // The layout is stored on Cancel too, as it does not belong to the entry. The settings are
        // read after the block, when the dialog has been destroyed.
        d.btnCancel->click();
    }
    // Four entries in the current order, each "tag=width|".
    const QStringList entries = Settings.ToDo.FilesColumnData.split('|', Qt::SkipEmptyParts);
    // Column 2 was missing from the input but is written as well, and the invalid part is gone.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], "3=1");
    EXPECT_EQ(entries[1], "0=200");
    // Checked without a position, because only the places of columns 3 and 0 are fixed by this
    // test.
    EXPECT_TRUE(entries.contains("1=90")) << qPrintable(Settings.ToDo.FilesColumnData);
    EXPECT_TRUE(Settings.ToDo.FilesColumnData.endsWith('|'));
}

} // namespace
