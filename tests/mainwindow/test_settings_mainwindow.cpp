// The settings dialog inside the real main window: the settings menu item
// and its tool button open it on the page that matches what the window
// shows, OK makes the changed options take effect, Cancel leaves the window
// as it was.
#include "formmain_fixture.h"

#include "settingsdialog/formSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace hvmmain;

namespace {

// Presses the OK or Cancel button of the dialog.
void Press(TfrmSettings& D, const char* Button)
{
    // The button is found by its object name, so the name passed in has to match the one in the
    // dialog's form.
    D.findChild<QPushButton*>(QLatin1String(Button))->click();
}

// Flips the check box with a real space key instead of setChecked, so the box needs the focus
// first. It inverts whatever the dialog loaded, so a caller must know the value before the call to
// know the one after it.
void Toggle(TfrmSettings& D, const char* Box)
{
    auto* B = D.findChild<QCheckBox*>(QLatin1String(Box));
    // A failed check leaves only this helper; the calling test goes on and still presses its
    // button, so the dialog gets closed.
    ASSERT_NE(B, nullptr) << Box;
    B->setFocus();
    SendKey(B, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
}

} // namespace

TEST_F(MainWindow, SettingsShortcutOpensTheDialogAndOkAppliesTheOptions)
{
    TfrmMain& W = Open();
    ASSERT_TRUE(W.mnuExtrasSettings->isEnabled());
    EXPECT_EQ(W.mnuExtrasSettings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The start value matters because Toggle only inverts: from false, one toggle has to give
    // true.
    ASSERT_FALSE(Settings.HideTopBar);
    ASSERT_TRUE(W.pnlTop->isVisible());
    // Stays -1 if the dialog function never runs, so the page check below fails as well.
    int Page = -1;
    // The first function works on the dialog, the second one opens it.
    EXPECT_TRUE(hvmtest::WhenShown<TfrmSettings>(
        [&](TfrmSettings& D) {
            Page = D.CurrentPage();
            Toggle(D, "chkHideTopBar");
            Press(D, "btnOk");
        },
        [&] {
            W.tvNav->setFocus();
            // Ctrl+P carries the control character 0x10 as its text, as P is the 16th letter.
            SendKey(W.tvNav, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
        }));
    EXPECT_EQ(Page, spProjects);   // the projects root shows the overview
    EXPECT_TRUE(Settings.HideTopBar);
    EXPECT_FALSE(W.pnlTop->isVisible());
}

TEST_F(MainWindow, SettingsToolButtonOpensTheDialogAndCancelChangesNothing)
{
    TfrmMain& W = Open();
    // The tool bar makes the button for the action itself, so it is fetched through the action.
    auto* Button = qobject_cast<QToolButton*>(W.tbMain->widgetForAction(W.tbMainSettings));
    ASSERT_NE(Button, nullptr);
    ASSERT_TRUE(Button->isEnabled());
    EXPECT_TRUE(hvmtest::WhenShown<TfrmSettings>(
        [&](TfrmSettings& D) {
            Toggle(D, "chkHideTopBar");
            Press(D, "btnCancel");
        },
        [&] { Button->click(); }));
    // The box was flipped before Cancel, so a value written straight into Settings would show
    // here.
    EXPECT_FALSE(Settings.HideTopBar);
    EXPECT_TRUE(W.pnlTop->isVisible());
}

TEST_F(MainWindow, SettingsStartPageFollowsTheSelectedBranch)
{
    TfrmMain& W = Open();
    struct TCase {
        QTreeWidgetItem* Root;
        int Page;
    };
    const TCase Cases[] = {
        {W.RootProjects, spProjects},
        {W.RootPersons, spPersons},
        {W.RootCustomers, spCustLic},
        {W.RootSnippets, spSourcecodes},
    };
    for (const TCase& C : Cases) {
        ASSERT_NE(C.Root, nullptr);
        W.tvNav->setCurrentItem(C.Root);
        // Lets pending events run, so the page is asked for only after the window has handled the
        // new selection.
        ProcessEvents();
        EXPECT_EQ(W.SettingsStartPage(), C.Page) << C.Root->text(0).toStdString();
    }
}

TEST_F(MainWindow, SettingsOkRebuildsTheStateAndPriorityIcons)
{
    TfrmMain& W = Open();
    ASSERT_EQ(W.pmnuToDoState->actions().size(), 9);
    ASSERT_FALSE(W.pmnuToDoState->actions().value(0)->icon().isNull());
    ASSERT_FALSE(W.pmnuPrjOvrToDoPriority->actions().value(0)->icon().isNull());
    // Icons are on at the start, so the first round's toggles switch them off and the second
    // round's switch them on again. Icons holds the state expected after each OK.
    for (const bool Icons : {false, true}) {
        EXPECT_TRUE(hvmtest::WhenShown<TfrmSettings>(
            [&](TfrmSettings& D) {
                D.ShowPage(spToDoView2);
                Toggle(D, "chkStateIcon");
                Toggle(D, "chkPriorityIcon");
                Press(D, "btnOk");
            },
            [&] { W.mnuExtrasSettings->trigger(); }));
        EXPECT_EQ(Settings.ToDo.StateUse.contains('I'), Icons);
        // Covers both state menus and both priority menus: with Icons false every action must have
        // a null icon, with true none may.
        for (QMenu* M : {W.pmnuToDoState, W.pmnuPrjOvrToDoState, W.pmnuToDoPriority, W.pmnuPrjOvrToDoPriority})
            for (QAction* A : M->actions())
                EXPECT_EQ(A->icon().isNull(), !Icons) << M->objectName().toStdString();
    }
}

TEST_F(MainWindow, SettingsFontButtonAppliesTheNotesFontToTheWindowAtOnce)
{
    TfrmMain& W = Open();
    auto* Notes = new QWidget(W.tabNotes);
    Notes->setObjectName("txtNotes");
    TScriptedPrompts P;
    TPromptsInstaller Use(P);
    QFont Chosen("DejaVu Serif");
    Chosen.setPointSize(15);
    // The answer is queued before the dialog opens, because the click on the font button asks for
    // it at once.
    P.AnswerFont(Chosen);
    EXPECT_TRUE(hvmtest::WhenShown<TfrmSettings>(
        [&](TfrmSettings& D) {
            D.ShowPage(spProjects);
            D.findChild<QToolButton*>("btnNotesFontSel")->click();
            Press(D, "btnCancel");
        },
        [&] { W.mnuExtrasSettings->trigger(); }));
    // The dialog was closed with Cancel, yet the font stays: it takes effect when chosen, unlike
    // the check boxes, which wait for OK.
    EXPECT_EQ(Settings.NotesFont.Name, "DejaVu Serif");
    EXPECT_EQ(Notes->font().pointSize(), 15);
}
