// The versions page and the version dialog driven like a user: the product
// version added to the list, versions added, edited and deleted, the
// open-file submenu and the column sort.
#include "mainwindow/versionspage.h"

#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/timeutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/formVersionEdit.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/versions.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "test_changelog_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs Fill on the dialog of type T as soon as it is shown modally.
template <class T>
void WhenModal(std::function<void(T&)> Fill)
{
    // A modal dialog blocks the code that opens it, so this has to be called before the opening
    // click. The timer then fires inside the dialog's own event loop and looks for it every 5 ms.
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Fill] {
        // The cast skips modal dialogs of other types. That lets a second call wait for a dialog
        // that opens on top of the first one.
        auto* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!Dialog || !Dialog->isVisible())
            return;
        // Stopped before Fill runs, because Fill may open another modal dialog, whose event loop
        // would fire this timer again.
        Timer->stop();
        // Deleted later, not at once, since the timer is still sending the signal that runs this
        // code.
        Timer->deleteLater();
        Fill(*Dialog);
    });
    Timer->start();
}

void WhenDialogShows(std::function<void(TfrmVersionEdit&)> Fill)
{
    WhenModal<TfrmVersionEdit>(std::move(Fill));
}

// The page works on globals: Settings, MainDatabase and the two sort markers. SetUp fills them
// before the page is made and TearDown resets them, so no test sees the values of the one before.
class VersionsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.IsValid());
        Settings = TSettings();
        Settings.DatabaseDir = Tmp.Path() + "/";
        // The position in this list is the state number stored in a row: 0 is "Veröffentlicht", 1
        // "Fertig", 5 "Entwicklung" and 6 "Planung".
        Settings.Version.StateList = QStringList{"Veröffentlicht", "Fertig", "Übersetzung", "Beta-Test",
                                                 "Alpha-Test", "Entwicklung", "Planung"};
        // Two different markers, so a column heading shows which direction it is sorted in.
        SortMarkerAsc = QString::fromUtf8("°");
        SortMarkerDesc = "^";
        ASSERT_TRUE(QDir().mkpath(AttachmentsFolder()));
        ASSERT_TRUE(OpenDatabase(Tmp.File("Halvorn.db")));
        hvmtest::CreateMainSchema(*MainDatabase);
        hvmtest::LoadFixture(*MainDatabase);
        Page = std::make_unique<TVersionsPage>();
        Page->show();
        // Loads project 1, which has four of the fixture's five versions.
        Page->Load(1);
    }

    void TearDown() override
    {
        // The page goes first, while the database it reads from is still open.
        Page.reset();
        CloseDatabase();
        Settings = TSettings();
        SortMarkerAsc.clear();
        SortMarkerDesc.clear();
    }

    // The cell texts of one column from top to bottom. Tag is the column number: 0 version, 2
    // state, 3 description, 4 id, 5 files.
    QStringList Column(int Tag)
    {
        QStringList L;
        for (int i = 0; i < Page->lvVer->topLevelItemCount(); ++i)
            L << Page->lvVer->topLevelItem(i)->text(Tag);
        return L;
    }

    // Selects exactly the listed rows, found by the id text in column 4. Ids that are not in the
    // list are passed over without an error.
    void SelectIds(const QList<qint64>& Ids)
    {
        Page->lvVer->clearSelection();
        for (int i = 0; i < Page->lvVer->topLevelItemCount(); ++i) {
            QTreeWidgetItem* Item = Page->lvVer->topLevelItem(i);
            if (Ids.contains(Item->text(4).toLongLong())) {
                Item->setSelected(true);
                // The Select flag adds to the selection; without it, making a row current could
                // drop the rows selected before it.
                Page->lvVer->setCurrentItem(Item, 0, QItemSelectionModel::Select);
            }
        }
    }

    // Reads the row from the database, not from the list, so a test sees what was really stored.
    TVersionData Row(qint64 Id)
    {
        TVersionData D;
        EXPECT_TRUE(ReadVersion(*MainDatabase, Id, D)) << Id;
        return D;
    }

    qint64 Count(const QString& Sql) { return MainDatabase->GetTable(Sql)->FieldAsInteger(0); }

    hvmtest::TempDir Tmp;
    TScriptedPrompts P;
    // Declared after P because it is built from it, and so destroyed before it.
    TPromptsInstaller Use{P};
    std::unique_ptr<TVersionsPage> Page;
};

} // namespace

TEST_F(VersionsPageTest, ListShowsTheProjectsVersions)
{
    // Highest version first; the two "1.1" rows are told apart by their ids further down.
    EXPECT_EQ(Column(0), (QStringList{"v2.0", "1.1", "1.1", "1.0"}));
    EXPECT_EQ(Column(2), (QStringList{"Entwicklung", "Veröffentlicht", "Fertig", "Veröffentlicht"}));
    EXPECT_EQ(Column(4), (QStringList{"5", "2", "3", "1"}));
    // The heading bears the ascending marker although the highest version is on top: the plain
    // version key counts as ascending.
    EXPECT_EQ(Page->lvVer->headerItem()->text(0), QString::fromUtf8("Version °"));
    // Nothing is selected after loading, so there is no row to edit or delete.
    EXPECT_FALSE(Page->pmnuVerEdit->isEnabled());
    EXPECT_FALSE(Page->pmnuVerDelete->isEnabled());
    Page->Clear();
    EXPECT_EQ(Page->lvVer->topLevelItemCount(), 0);
}

TEST_F(VersionsPageTest, ProductVersionJoinsTheListTwice)
{
    int Shown = 0, Refreshed = 0, Before = 0, After = 0;
    TProductVersionHooks Hooks;
    Hooks.SaveModified = [] { return true; };
    Hooks.ProductVersion = [] { return QString("1.2"); };
    Hooks.ShowVersionsPage = [&] { ++Shown; };
    Hooks.RefreshAllViews = [&] { ++Refreshed; };
    // The two hooks return different values, which lets the refresh count show that one reported
    // change is enough.
    Hooks.BeforeAdd = [&] { ++Before; return 0; };
    Hooks.AfterAdd = [&] { ++After; return 1; };

    // The times before and after the clicks enclose the time the rows must have been given.
    const qint64 Start = NowUnixTime();
    // Returns the id of the new row, or -1 when nothing was added.
    const qint64 First = Page->btnVerToVerListClick(Hooks);
    const qint64 Second = Page->btnVerToVerListClick(Hooks);
    const qint64 End = NowUnixTime();
    ASSERT_GT(First, 0);
    ASSERT_GT(Second, First);
    for (const qint64 Id : {First, Second}) {
        const TVersionData D = Row(Id);
        EXPECT_EQ(D.Version, "1.2");
        EXPECT_EQ(D.State, 0);
        EXPECT_EQ(D.Description, "");
        EXPECT_GE(D.PublishTime, Start);   // with the time of day
        EXPECT_LE(D.PublishTime, End);
    }
    // The same version text may be in the list twice; the second click neither replaces nor
    // refuses it.
    EXPECT_EQ(Column(0).count("1.2"), 2);
    EXPECT_EQ(Shown, 2);
    EXPECT_EQ(Before, 2);
    EXPECT_EQ(After, 2);
    EXPECT_EQ(Refreshed, 2);   // only the after-hook reported a change

    // A save that fails stops before anything happens.
    Hooks.SaveModified = [] { return false; };
    EXPECT_EQ(Page->btnVerToVerListClick(Hooks), -1);
    // Still 2: the save comes before the before-hook, so a refused save does not reach it.
    EXPECT_EQ(Before, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE version = '1.2';"), 2);
}

TEST_F(VersionsPageTest, AddThroughTheDialog)
{
    // Each entry is column=width, and the entries stand in displayed order: column 1 comes first
    // with width 120, then column 0 with 200.
    Settings.Version.FilesColumnData = "1=120|0=200|2=300|3=1|";
    const qint64 Before = NowUnixTime();
    // Handed over before the click below, which does not return until the dialog is closed.
    WhenDialogShows([this](TfrmVersionEdit& D) {
        EXPECT_EQ(D.windowTitle(), "Versions-Eintrag erstellen");
        EXPECT_FALSE(D.EditMode());
        EXPECT_EQ(D.dtpDateModified->date(), QDate::currentDate());
        EXPECT_EQ(D.cbState->currentIndex(), 0);
        // Files only once the version is stored.
        P.AnswerMessage(TMsgResult::Ok);
        D.grpFiles->NewAction()->trigger();
        EXPECT_EQ(P.Last().Text, "Der Versions-Eintrag muss gespeichert werden, bevor Dateien hinzugefügt werden können.");
        // The files list has the stored column order.
        QHeaderView* H = D.grpFiles->List()->header();
        // logicalIndex turns a displayed position into a column number, so position 0 must hold
        // column 1.
        EXPECT_EQ(H->logicalIndex(0), 1);
        EXPECT_EQ(H->logicalIndex(1), 0);
        EXPECT_EQ(D.grpFiles->List()->columnWidth(0), 200);
        // Longer than the field allows, to show where the text is cut.
        D.txtVersion->setText("3.0 beta 'x' and more than nineteen");
        D.dtpDateModified->setDate(QDate(2025, 2, 1));
        D.cbState->setCurrentIndex(3);
        D.txtComment->setPlainText("Line 1\nLine 2");
        D.btnOk->click();
    });
    Page->tbVerNew->click();
    const qint64 After = NowUnixTime();
    // The layout goes back into the settings when the dialog closes.
    EXPECT_TRUE(Settings.Version.FilesColumnData.startsWith("1=120|0=200|2="));
    // Only the start and the end are compared, which leaves the width stored for column 2 open.
    EXPECT_TRUE(Settings.Version.FilesColumnData.endsWith("|3=1|")) << Settings.Version.FilesColumnData.toStdString();

    // The row just added has the highest id.
    const qint64 Id = Count("SELECT MAX(id) FROM versions;");
    const TVersionData D = Row(Id);
    EXPECT_EQ(D.Version, "3.0 beta 'x' and mo");   // 19 characters
    EXPECT_EQ(D.State, 3);
    // The editor's "\n" is stored as "\r\n".
    EXPECT_EQ(D.Description, "Line 1\r\nLine 2");
    EXPECT_EQ(PublishDate(D.PublishTime), QDate(2025, 2, 1));
    // The time of day of the moment the dialog was filled.
    const qint64 TimeOfDay = D.PublishTime % 86400;
    // The date was changed in the dialog, but the time of day stays that of the moment it was
    // filled. The part below 86400 is the seconds since midnight, with one second allowed on
    // either side.
    EXPECT_TRUE(TimeOfDay >= Before % 86400 - 1 && TimeOfDay <= After % 86400 + 1) << TimeOfDay;
    // The new row is selected.
    ASSERT_EQ(Page->SelectedIds(), QList<qint64>{Id});
    // The list shows the description on one line, with a blank for the line break.
    EXPECT_EQ(Page->lvVer->currentItem()->text(3), "Line 1 Line 2");

    // Cancel adds nothing.
    WhenDialogShows([](TfrmVersionEdit& D) { D.btnCancel->click(); });
    Page->pmnuVerNew->trigger();
    // The fixture's five rows and the one added above; the cancelled dialog left no row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions;"), 6);
}

TEST_F(VersionsPageTest, EditKeepsTheTimeOfDayAndAnUntouchedState)
{
    MainDatabase->ExecSQL("UPDATE versions SET state = 9 WHERE id = 1;");   // beyond the state list
    // The row was changed past the page, so the list has to be read again before it is used.
    Page->LoadVersionList(-1);
    SelectIds({1});
    WhenDialogShows([](TfrmVersionEdit& D) {
        EXPECT_EQ(D.windowTitle(), "Versions-Eintrag bearbeiten");
        EXPECT_TRUE(D.EditMode());
        EXPECT_EQ(D.VersionId(), 1);
        EXPECT_EQ(D.txtVersion->text(), "1.0");
        EXPECT_EQ(D.dtpDateModified->date(), QDate(2024, 3, 1));
        // State 9 has no entry in the list of seven, so nothing is chosen.
        EXPECT_EQ(D.cbState->currentIndex(), -1);
        EXPECT_EQ(D.txtComment->toPlainText(), "First release");
        // The description in the text editor dialog.
        WhenModal<TfrmTextEdit>([](TfrmTextEdit& E) {
            EXPECT_EQ(E.windowTitle(), "Versionsbeschreibung bearbeiten");
            EXPECT_EQ(E.txtText->toPlainText(), "First release");
            E.txtText->setPlainText("First release\nwith notes");
            // OK here only hands the text back to the comment field; the database gets it with the
            // OK of the version dialog.
            E.btnOk->click();
        });
        D.btnDescrEdit->click();
        EXPECT_EQ(D.txtComment->toPlainText(), "First release\nwith notes");
        D.txtVersion->setText("1.0.1");
        D.dtpDateModified->setDate(QDate(2024, 3, 5));
        D.btnOk->click();
    });
    Page->pmnuVerEdit->trigger();
    TVersionData D = Row(1);
    EXPECT_EQ(D.Version, "1.0.1");
    // From March 1 to March 5 is four days of 86400 seconds, and the time of day stays 10:30.
    EXPECT_EQ(D.PublishTime, 1709289000 + 4 * 86400);   // 2024-03-05 10:30:00
    // The state box was left without a choice, so the stored 9 is kept and not overwritten with -1
    // or 0.
    EXPECT_EQ(D.State, 9);
    EXPECT_EQ(D.Description, "First release\r\nwith notes");
    // A state beyond the list is shown as an empty text.
    EXPECT_EQ(Page->lvVer->findItems("1.0.1", Qt::MatchExactly).value(0)->text(2), "");

    // An unchanged date keeps the time exactly; a chosen state is stored.
    SelectIds({2});
    WhenDialogShows([](TfrmVersionEdit& D) {
        D.cbState->setCurrentIndex(6);
        D.btnOk->click();
    });
    // A double click on the row opens the same dialog as the menu item.
    Page->lvVerDblClick();
    D = Row(2);
    // Exactly the stored time, although the date field holds only the day.
    EXPECT_EQ(D.PublishTime, 1735599900);
    EXPECT_EQ(D.State, 6);

    // Cancel changes nothing.
    SelectIds({2});
    WhenDialogShows([](TfrmVersionEdit& D) {
        D.txtVersion->setText("changed");
        D.btnCancel->click();
    });
    Page->pmnuVerEdit->trigger();
    EXPECT_EQ(Row(2).Version, "1.1");
}

TEST_F(VersionsPageTest, DeleteOneOrSeveralWithTheirFiles)
{
    const QString Dir = AttachmentsFolder();
    // The copy on disk and the row that names it are both made here, so the delete has both to
    // take away.
    hvmtest::WriteAll(Dir + "notes1.txt", "x");
    TAttachedFile F;
    F.TableId = foVersion;
    F.RowId = 3;
    F.FileName = "notes.txt";
    F.Attachment = "notes1.txt";
    ASSERT_GT(InsertAttachedFile(*MainDatabase, F), 0);

    SelectIds({3});
    // The answer is queued first, because the trigger shows the question at once and waits for it.
    P.AnswerMessage(TMsgResult::No);
    Page->pmnuVerDelete->trigger();
    EXPECT_EQ(P.Last().Text, "Soll der ausgewählte Eintrag gelöscht werden?");
    EXPECT_EQ(P.Last().Icon, TMsgIcon::Question);
    // No is the preselected answer, so a hasty Enter deletes nothing.
    EXPECT_EQ(P.Last().Default, TMsgResult::No);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id = 3;"), 1);

    P.AnswerMessage(TMsgResult::Yes);
    Page->tbVerDelete->click();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions WHERE id = 3;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM files;"), 0);
    EXPECT_FALSE(QFile::exists(Dir + "notes1.txt"));

    // Two selected rows bring the question and caption for several entries.
    SelectIds({1, 5});
    P.AnswerMessage(TMsgResult::Yes);
    Page->pmnuVerDelete->trigger();
    EXPECT_EQ(P.Last().Text, "Sollen alle ausgewählten Einträge gelöscht werden?");
    EXPECT_EQ(P.Last().Caption, "Einträge löschen");
    // Version 3 went above, 1 and 5 here, so 2 is the only one left of this project.
    EXPECT_EQ(Column(4), QStringList{"2"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM versions;"), 2);   // the other project's stays
}

TEST_F(VersionsPageTest, OpenFileSubmenuAndActions)
{
    hvmtest::TempDir Docs;
    hvmtest::WriteAll(Docs.File("b.txt"), "b");
    hvmtest::WriteAll(Docs.File("a&b.txt"), "a");
    // Inserted with b.txt first, so the order "a&b.txt, b.txt" below comes from sorting and not
    // from the ids. No attachment name is set, so these are links to the files.
    for (const QString& Name : {Docs.File("b.txt"), Docs.File("a&b.txt")}) {
        TAttachedFile F;
        F.TableId = foVersion;
        F.RowId = 2;
        F.FileName = Name;
        ASSERT_GT(InsertAttachedFile(*MainDatabase, F), 0);
    }
    Page->LoadVersionList(-1);
    // The rows stand in the order 5, 2, 3, 1, so the files of version 2 are in the second one.
    EXPECT_EQ(Column(5), (QStringList{"", "a&b.txt, b.txt", "", ""}));

    SelectIds({3});
    EXPECT_TRUE(Page->pmnuVerEdit->isEnabled());
    EXPECT_FALSE(Page->tbVerOpenFile->isEnabled());   // no files
    // With two rows selected only deleting is possible. Opening a file is off although version 2
    // has files.
    SelectIds({2, 3});
    EXPECT_FALSE(Page->pmnuVerEdit->isEnabled());
    EXPECT_TRUE(Page->pmnuVerDelete->isEnabled());
    EXPECT_FALSE(Page->tbVerOpenFile->isEnabled());

    SelectIds({2});
    EXPECT_TRUE(Page->tbVerOpenFile->isEnabled());
    const QList<QAction*> Items = Page->pmnuVerOpenFile->actions();
    ASSERT_EQ(Items.size(), 2);
    // The ampersand is doubled because a single one in a menu text marks the next character as a
    // shortcut key and is not shown.
    EXPECT_EQ(Items[0]->text(), "a&&b.txt");
    EXPECT_EQ(Items[1]->text(), "b.txt");

    // Records the calls instead of opening anything, so the test can compare the address of the
    // file.
    TRecordingShell Shell;
    TShellInstaller UseShell(Shell);
    // A click on the button itself opens the first file of the submenu.
    Page->tbVerOpenFile->click();
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Url, QUrl::fromLocalFile(Docs.File("a&b.txt")));
    Items[1]->trigger();
    EXPECT_EQ(Shell.Last().Url, QUrl::fromLocalFile(Docs.File("b.txt")));
}

TEST_F(VersionsPageTest, ColumnClickSortsAndMarks)
{
    Page->lvVerColumnClick(2, false);
    // The clicked column moves to the front and the others keep their displayed order behind it.
    EXPECT_EQ(Settings.Version.SortOrder, "state|version|publishtime|description|id");
    EXPECT_EQ(Page->lvVer->headerItem()->text(2), QString::fromUtf8("Status °"));
    EXPECT_EQ(Page->lvVer->headerItem()->text(0), "Version");
    // The states are 0, 0, 1 and 5. Rows 2 and 1 share state 0, and the version key behind it puts
    // 1.1 before 1.0.
    EXPECT_EQ(Column(4), (QStringList{"2", "1", "3", "5"}));
    Page->lvVerColumnClick(2, false);
    EXPECT_EQ(Page->lvVer->headerItem()->text(2), "Status ^");
    // Only the state order is reversed; rows 2 and 1 stay as they were, because the version key
    // kept its direction.
    EXPECT_EQ(Column(4), (QStringList{"5", "3", "2", "1"}));
    // The files column cannot be sorted.
    Page->lvVerColumnClick(5, false);
    // The star is still from the second click on the state column.
    EXPECT_EQ(Settings.Version.SortOrder, "*state|version|publishtime|description|id");
    // A header click with Shift sorts descending at once.
    Page->lvVerColumnClick(4, true);
    EXPECT_EQ(Column(4), (QStringList{"5", "3", "2", "1"}));
    EXPECT_EQ(Settings.Version.SortOrder.left(4), "*id|");
}

// The version dialog shares the keys of every edit dialog, driven on the
// focused control: Ctrl+F11 undoes, Ctrl+A selects all, Enter in the open
// state list only chooses, Enter in the comment makes a line, Enter in a
// field presses OK, Enter on a focused button presses that button, Esc
// cancels.
TEST(VersionDialogKeys, TheKeysOfEveryEditDialog)
{
    // This test runs without the fixture class, so it saves the global state list and puts it back
    // at the end.
    const QStringList SavedStates = Settings.Version.StateList;
    Settings.Version.StateList = {"Planned", "Released", "Withdrawn"};
    {
        TfrmVersionEdit D;
        D.show();
        // The dialog has to be the active window, or its fields would not get the focus that the
        // keys are sent to.
        QApplication::setActiveWindow(&D);
        D.txtVersion->setText("1.0");
        D.txtVersion->setFocus();
        // Moves the cursor to the end, so the typed x is appended and gives "1.0x".
        D.txtVersion->end(false);
        hvmtest::PressKey(Qt::Key_X);
        ASSERT_EQ(D.txtVersion->text(), "1.0x");
        hvmtest::PressKey(Qt::Key_F11, Qt::ControlModifier);
        EXPECT_EQ(D.txtVersion->text(), "1.0");
        hvmtest::PressKey(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(D.txtVersion->selectedText(), "1.0");

        D.cbState->setFocus();
        D.cbState->setCurrentIndex(0);
        // F4 opens the list of the state box, which the check after it confirms; otherwise Return
        // would go to the dialog.
        hvmtest::PressKey(Qt::Key_F4);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        hvmtest::PressKey(Qt::Key_Down);
        hvmtest::PressKey(Qt::Key_Return);
        EXPECT_TRUE(D.isVisible());
        // Down moved from entry 0 to 1, and Return took it while the dialog stayed open.
        EXPECT_EQ(D.cbState->currentIndex(), 1);

        D.txtComment->setFocus();
        hvmtest::PressKey(Qt::Key_Return);
        EXPECT_TRUE(D.isVisible());
        // The comment was empty, so the one line break is its whole text.
        EXPECT_EQ(D.txtComment->toPlainText(), "\n");

        D.txtVersion->setFocus();
        hvmtest::PressKey(Qt::Key_Return);
        EXPECT_FALSE(D.isVisible());
        EXPECT_EQ(D.result(), QDialog::Accepted);
    }
    // With the focus on Cancel both keys must reject: Return presses the focused button and not
    // OK, and Escape cancels from anywhere.
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Escape}) {
        TfrmVersionEdit D;
        D.show();
        QApplication::setActiveWindow(&D);
        D.btnCancel->setFocus();
        hvmtest::PressKey(Key);
        EXPECT_FALSE(D.isVisible()) << Key;
        EXPECT_EQ(D.result(), QDialog::Rejected) << Key;
    }
    Settings.Version.StateList = SavedStates;
}

// The version dialog's files list shows every command of its tool bar with
// an icon at the size the dialog opens with; nothing is in an overflow.
TEST_F(VersionsPageTest, VersionDialogFilesToolBarShowsEveryCommandWithAnIcon)
{
    // Called before the dialog is opened, so the icons can be found when its tool bar is built.
    SetUpIconThemes();
    // Shows that the function for the dialog really ran; without it the test would pass even if no
    // dialog came up.
    bool Seen = false;
    WhenDialogShows([&Seen](TfrmVersionEdit& D) {
        Seen = true;
        // The problems are joined into one text, so a failure names them all; an empty text means
        // there are none.
        EXPECT_EQ(hvmtest::ToolBarProblems(D.grpFiles->ToolBar()).join("; ").toStdString(), "");
        D.btnCancel->click();
    });
    Page->pmnuVerNew->trigger();
    EXPECT_TRUE(Seen);
}
