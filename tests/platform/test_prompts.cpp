// The scripted prompts used by every GUI test, and the real Qt dialogs
// driven on the offscreen platform.
#include "platform/prompts.h"

#include "common/scriptedprompts.h"
#include "common/testutil.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Covers the prompts at three levels: TScriptedPrompts, which hands out prepared answers and
// records the questions; the helpers that convert dialog filters and complete file names; and
// TQtPrompts with real dialogs. Scripted tests queue their answers first, then ask through
// Prompts(), which TPromptsInstaller redirects for a scope. A real dialog blocks its caller until
// it closes, so these tests call WhenModal beforehand; its timer finds the open dialog, checks it
// and closes it.
TEST(ScriptedPrompts, AnswersInOrderAndRecordsEveryQuestion)
{
    TScriptedPrompts P;
    TPromptsInstaller Use(P);
    // Fatal on purpose: without the installed object the calls below would go to other prompts,
    // possibly real dialogs that wait for a user.
    ASSERT_EQ(&Prompts(), &P);

    // Answers of one kind come back in the order prepared, so the first box gets No and the second
    // Yes.
    P.AnswerMessage(TMsgResult::No);
    P.AnswerMessage(TMsgResult::Yes);
    P.AnswerInput("typed");
    P.CancelInput();
    P.AnswerOpenFile("/tmp/a.txt");
    P.AnswerOpenFiles({"/tmp/a", "/tmp/b"});
    P.AnswerSaveFile("");
    P.AnswerFolder("/home");
    P.AnswerColor(0x00112233);
    P.AnswerFont(QFont("DejaVu Sans", 11));

    EXPECT_EQ(Prompts().MessageBox(nullptr, "Delete?", "Title", TMsgIcon::Question, TMsgButtons::YesNo,
                                   TMsgResult::No),
              TMsgResult::No);
    EXPECT_EQ(Prompts().MessageBox(nullptr, "Again?", "T2", TMsgIcon::Warning, TMsgButtons::YesNoCancel),
              TMsgResult::Yes);
    QString Value = "preset";
    EXPECT_TRUE(Prompts().InputQuery(nullptr, "Search", "Text:", Value));
    EXPECT_EQ(Value, "typed");
    EXPECT_FALSE(Prompts().InputQuery(nullptr, "Search", "Text:", Value));
    EXPECT_EQ(Value, "typed");    // unchanged when cancelled
    EXPECT_EQ(Prompts().OpenFileName(nullptr, "Open", "/tmp", "All (*)"), "/tmp/a.txt");
    EXPECT_EQ(Prompts().OpenFileNames(nullptr, "Open", "/tmp", "All (*)"), QStringList({"/tmp/a", "/tmp/b"}));
    EXPECT_EQ(Prompts().SaveFileName(nullptr, "Save", "/tmp", "All (*)"), QString());
    EXPECT_EQ(Prompts().BrowseForFolder(nullptr, "Folder", "/start"), "/home");
    TColor Color = 0x00FFFFFF;
    EXPECT_TRUE(Prompts().ChooseColor(nullptr, Color));
    EXPECT_EQ(Color, 0x00112233);
    QFont Font("Serif", 8);
    EXPECT_TRUE(Prompts().ChooseFont(nullptr, Font));
    EXPECT_EQ(Font.family(), "DejaVu Sans");
    EXPECT_EQ(Font.pointSize(), 11);

    // Ten questions were asked above; the cancelled input box counts too.
    ASSERT_EQ(P.Calls().size(), 10);
    const TPromptCall First = P.Calls().first();
    EXPECT_EQ(First.Kind, TPromptKind::MessageBox);
    EXPECT_EQ(First.Text, "Delete?");
    EXPECT_EQ(First.Caption, "Title");
    EXPECT_EQ(First.Icon, TMsgIcon::Question);
    EXPECT_EQ(First.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(First.Default, TMsgResult::No);
    EXPECT_EQ(P.Count(TPromptKind::MessageBox), 2);
    // The record holds what the question offered, not the answer: "preset" here, and further down
    // the white colour and the Serif font.
    EXPECT_EQ(P.CallsOf(TPromptKind::InputQuery).first().Value, "preset");
    EXPECT_EQ(P.CallsOf(TPromptKind::InputQuery).first().Text, "Text:");
    EXPECT_EQ(P.CallsOf(TPromptKind::BrowseForFolder).first().Value, "/start");
    EXPECT_EQ(P.CallsOf(TPromptKind::OpenFileName).first().Filter, "All (*)");
    EXPECT_EQ(P.CallsOf(TPromptKind::ChooseColor).first().Color, 0x00FFFFFF);
    EXPECT_EQ(P.Last().Kind, TPromptKind::ChooseFont);
    EXPECT_EQ(P.Last().Font.family(), "Serif");
    EXPECT_EQ(P.PendingAnswers(), 0);
    EXPECT_TRUE(P.Errors().isEmpty());
}

TEST(ScriptedPrompts, MistakesFailTheTestLoudly)
{
    // A question nobody prepared an answer for gets the cancelled answer.
    TScriptedPrompts P;
    // Starts with a value that neither call below may return, so the checks show that R was really
    // set.
    TMsgResult R = TMsgResult::None;
    // The macro passes only if the statement causes exactly one nonfatal failure containing this
    // text, and it keeps that failure from counting against this test.
    EXPECT_NONFATAL_FAILURE(R = P.MessageBox(nullptr, "Save changes?", "Close", TMsgIcon::Question,
                                             TMsgButtons::YesNoCancel, TMsgResult::None),
                            "unanswered message box: caption \"Close\", text \"Save changes?\"");
    EXPECT_EQ(R, TMsgResult::Cancel);
    EXPECT_NONFATAL_FAILURE(R = P.MessageBox(nullptr, "Delete?", "D", TMsgIcon::Question,
                                             TMsgButtons::YesNo, TMsgResult::No),
                            "unanswered message box");
    // This box has no Cancel button, so the unanswered question gives No.
    EXPECT_EQ(R, TMsgResult::No);
    QString V = "keep";
    // Ok and F below start with values that differ from the cancelled result, so an assignment
    // that never happened would show.
    bool Ok = true;
    EXPECT_NONFATAL_FAILURE(Ok = P.InputQuery(nullptr, "Search", "Text:", V), "unanswered input box");
    EXPECT_FALSE(Ok);
    EXPECT_EQ(V, "keep");
    QString F = "x";
    EXPECT_NONFATAL_FAILURE(F = P.BrowseForFolder(nullptr, "Pick", "/"), "unanswered folder dialog");
    EXPECT_EQ(F, QString());
    // Two message boxes, one input box and one folder dialog.
    EXPECT_EQ(P.Errors().size(), 4);
    EXPECT_FALSE(P.Calls().last().Answered);

    // An answer the box cannot give.
    P.AnswerMessage(TMsgResult::Yes);
    // The prepared answer is Yes, but the box offers only Ok.
    EXPECT_NONFATAL_FAILURE(P.MessageBox(nullptr, "Done.", "Info", TMsgIcon::Information, TMsgButtons::Ok,
                                         TMsgResult::None),
                            "has no button for the prepared answer");

    // Answers that were never asked for.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedPrompts Unused;
            Unused.AnswerMessage(TMsgResult::Ok);
            Unused.AnswerFolder("/x");
        },
        "2 prepared answer(s) were never asked for");
    {
        // This object is destroyed with an answer left over and outside the failure macro, so a
        // complaint from it would fail the test.
        TScriptedPrompts Allowed;
        Allowed.AnswerMessage(TMsgResult::Ok);
        Allowed.AllowUnusedAnswers();
    }
}

TEST(ScriptedPrompts, InstallerRestoresThePreviousPrompts)
{
    TPrompts* const Qt = &Prompts();
    // The cast gives null for any other type, so this also notices prompts left installed by an
    // earlier test.
    EXPECT_NE(dynamic_cast<TQtPrompts*>(Qt), nullptr);
    {
        // The prompts are declared before their installer: locals are destroyed in reverse order,
        // so the previous prompts are back before this object is gone.
        TScriptedPrompts A;
        TPromptsInstaller UseA(A);
        {
            TScriptedPrompts B;
            TPromptsInstaller UseB(B);
            EXPECT_EQ(&Prompts(), &B);
        }
        EXPECT_EQ(&Prompts(), &A);
    }
    EXPECT_EQ(&Prompts(), Qt);
}

TEST(DialogFilters, PipePairsBecomeQtFilters)
{
    // "*.*" becomes "*", in the label as well. A label without its patterns gets them appended, so
    // "Bilder" ends up as "Bilder (*.bmp *.png *.ico)". An empty label leaves the bare pattern,
    // and a trailing pipe adds no empty filter.
    const struct {
        const char* Pipe;
        const char* Qt;
    } Cases[] = {
        {"Alle Dateien (*.*)|*.*", "Alle Dateien (*)"},
        {"Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*", "Textdateien (*.txt);;Alle Dateien (*)"},
        {"Bilder|*.bmp;*.png; *.ico", "Bilder (*.bmp *.png *.ico)"},
        {"Icons (*.ico)|*.ico|", "Icons (*.ico)"},
        {"|*.lng", "*.lng"},
        {"", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(DialogFilter(QString::fromUtf8(C.Pipe)), QString::fromUtf8(C.Qt)) << C.Pipe;
}

// Runs Action on the next modal dialog once it is shown.
void WhenModal(std::function<void(QWidget*)> Action)
{
    // Must be set up before the prompt is called, since that call returns only after the dialog
    // has closed; the dialog's own event loop delivers the ticks. The timer has no parent and
    // therefore deletes itself.
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    // Action is copied, because WhenModal returns long before it runs. Whatever the caller
    // captured by reference must live until the dialog is closed.
    QObject::connect(Timer, &QTimer::timeout, [Timer, Action]() {
        QWidget* W = QApplication::activeModalWidget();
        // Ticks that come before the dialog is visible do nothing, and the timer tries again 5 ms
        // later.
        if (!W || !W->isVisible())
            return;
        // Stopped before Action runs, because Action may process events and another tick would
        // start it a second time.
        Timer->stop();
        Timer->deleteLater();
        Action(W);
    });
    Timer->start();
}

TEST(QtPrompts, MessageBoxShowsPlainTextWithIconButtonsAndDefault)
{
    TQtPrompts P;
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag proves that its
    // checks were reached and passed through.
    bool Checked = false;
    WhenModal([&](QWidget* W) {
        auto* Box = qobject_cast<QMessageBox*>(W);
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->textFormat(), Qt::PlainText);
        // The tags and the ampersand must show as written, so a name containing them is not taken
        // for markup.
        EXPECT_EQ(Box->text(), "<b>Ann & Bob</b>");
        EXPECT_EQ(Box->windowTitle(), "Delete person");
        EXPECT_EQ(Box->icon(), QMessageBox::Question);
        EXPECT_EQ(Box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(Box->defaultButton(), Box->button(QMessageBox::No));
        Checked = true;
        // Yes is clicked although No is the default, so the result must come from the button and
        // not from the default.
        Box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(P.MessageBox(nullptr, "<b>Ann & Bob</b>", "Delete person", TMsgIcon::Question,
                           TMsgButtons::YesNo, TMsgResult::No),
              TMsgResult::Yes);
    EXPECT_TRUE(Checked);

    // Without a default the first button is the default; closing gives Cancel.
    WhenModal([&](QWidget* W) {
        auto* Box = qobject_cast<QMessageBox*>(W);
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->icon(), QMessageBox::Critical);
        // No default was passed, so the first button of the pair, Retry, takes that role.
        EXPECT_EQ(Box->defaultButton(), Box->button(QMessageBox::Retry));
        Box->close();
    });
    EXPECT_EQ(P.MessageBox(nullptr, "Write failed", "Error", TMsgIcon::Error, TMsgButtons::RetryCancel,
                           TMsgResult::None),
              TMsgResult::Cancel);
}

TEST(DialogFilters, TheChosenFilterGivesTheMissingExtension)
{
    struct TCase {
        const char* Name;
        const char* Filter;
        const char* Expected;
    };
    // The extension comes from the first pattern: "/d/out" with "*.txt *.text" gives "/d/out.txt".
    // Only the part after the last slash is searched for a dot, and even a trailing dot as in
    // "/d/out." leaves the name as typed.
    const TCase Cases[] = {
        {"/d/out", "Textdateien (*.txt)", "/d/out.txt"},
        {"/d/out", "Rich Text (*.rtf)", "/d/out.rtf"},
        {"/d/out", "Text (*.txt *.text)", "/d/out.txt"},   // the first pattern
        {"/d/out", "Alle Dateien (*)", "/d/out"},           // all files: as typed
        {"/d/out", "", "/d/out"},
        {"/d/out.log", "Textdateien (*.txt)", "/d/out.log"},   // has an extension
        {"/d/out.", "Textdateien (*.txt)", "/d/out."},
        {"/d.v1/out", "Textdateien (*.txt)", "/d.v1/out.txt"},   // a dot in the folder only
        {"", "Textdateien (*.txt)", ""},                       // cancelled
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(WithFilterExtension(C.Name, C.Filter), C.Expected) << C.Name << " / " << C.Filter;
}

// The save dialog reports the filter the user picked in it.
TEST(QtPrompts, SaveDialogReportsTheChosenFilter)
{
    hvmtest::TempDir Dir;
    TQtPrompts P;
    // The order matters: the End key below selects the last entry, which has to be the one for all
    // files.
    const QString Filter = DialogFilter("Textdateien (*.txt)|*.txt|Rich Text (*.rtf)|*.rtf|Alle Dateien (*.*)|*.*");
    WhenModal([&](QWidget* W) {
        auto* Dlg = qobject_cast<QFileDialog*>(W);
        ASSERT_NE(Dlg, nullptr);
        // These object names belong to the file dialog that Qt draws itself; a native dialog would
        // not offer these children.
        auto* Types = Dlg->findChild<QComboBox*>("fileTypeCombo");
        auto* Name = Dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(Types && Name);
        // A widget gets the keyboard focus only in the active window, so the dialog is activated
        // before setFocus() and the key presses.
        QApplication::setActiveWindow(Dlg);
        Types->setFocus();
        hvmtest::PressKey(Qt::Key_End);   // the last entry, all files
        Name->setFocus();
        Name->setText(Dir.File("picked"));
        hvmtest::PressKey(Qt::Key_Return);
        // If Return did not accept the dialog, rejecting it lets the blocked call return, and the
        // test fails on the name instead of hanging.
        if (Dlg->isVisible())
            Dlg->reject();
    });
    QString Chosen;
    // The name comes back as typed, and the filter is reported separately through Chosen.
    EXPECT_EQ(P.SaveFileNameAndFilter(nullptr, "Save", Dir.Path(), Filter, Chosen), Dir.File("picked"));
    EXPECT_EQ(Chosen.toStdString(), "Alle Dateien (*)");
}

TEST(QtPrompts, InputBoxReturnsTheTypedText)
{
    TQtPrompts P;
    WhenModal([](QWidget* W) {
        auto* Dlg = qobject_cast<QInputDialog*>(W);
        ASSERT_NE(Dlg, nullptr);
        EXPECT_EQ(Dlg->windowTitle(), "Search");
        EXPECT_EQ(Dlg->textValue(), "old");
        // The prompt text contains tags, so a label that was not plain text would show "Find:" in
        // bold.
        for (QLabel* L : Dlg->findChildren<QLabel*>())
            EXPECT_EQ(L->textFormat(), Qt::PlainText);
        Dlg->setTextValue("new <i>text</i>");
        Dlg->accept();
    });
    QString Value = "old";
    EXPECT_TRUE(P.InputQuery(nullptr, "Search", "<b>Find:</b>", Value));
    EXPECT_EQ(Value, "new <i>text</i>");

    WhenModal([](QWidget* W) {
        auto* Dlg = qobject_cast<QInputDialog*>(W);
        ASSERT_NE(Dlg, nullptr);
        // The text is changed before rejecting, so the last check shows that a cancelled edit does
        // not reach Value.
        Dlg->setTextValue("discarded");
        Dlg->reject();
    });
    EXPECT_FALSE(P.InputQuery(nullptr, "Search", "Find:", Value));
    EXPECT_EQ(Value, "new <i>text</i>");
}

TEST(QtPrompts, ColorDialogSpeaksColorref)
{
    TQtPrompts P;
    WhenModal([](QWidget* W) {
        auto* Dlg = qobject_cast<QColorDialog*>(W);
        ASSERT_NE(Dlg, nullptr);
        // The low byte is red: 0x00332211 splits into red 11, green 22 and blue 33, and QColor
        // takes them in that order.
        EXPECT_EQ(Dlg->currentColor(), QColor(0x11, 0x22, 0x33));    // 0x00BBGGRR
        Dlg->setCurrentColor(QColor(0x01, 0x02, 0x03));
        Dlg->accept();
    });
    TColor Color = 0x00332211;
    EXPECT_TRUE(P.ChooseColor(nullptr, Color));
    // Red 01, green 02 and blue 03 give 0x00030201. Three different bytes make a swapped pair of
    // channels visible.
    EXPECT_EQ(Color, 0x00030201);

    WhenModal([](QWidget* W) {
        auto* Dlg = qobject_cast<QColorDialog*>(W);
        ASSERT_NE(Dlg, nullptr);
        Dlg->reject();
    });
    EXPECT_FALSE(P.ChooseColor(nullptr, Color));
    // Cancelling leaves the colour from the accepted dialog above in place.
    EXPECT_EQ(Color, 0x00030201);
}

} // namespace
