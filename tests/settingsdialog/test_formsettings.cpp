// The settings dialog driven like a user: pages, controls of every page,
// OK and Cancel, the language choice, fonts, colours, help and keys, and the
// start at login.
#include "settingsdialog_fixture.h"

#include <QFile>
#include <QToolButton>

using namespace hvmsettings;

namespace {

// Plays a user at the settings dialog. A test prepares the global Settings record, lets Open()
// build a dialog that loads from it, sends keys and clicks to controls found by object name, and
// closes with OK, Cancel or Escape. Most edits must reach the record at OK, after which SavedIni()
// writes the file and reads it back; fonts change at once, and a picked language shows at once but
// is given up on Escape. Answers to message, colour and font prompts are queued before the action
// that asks. Open() destroys the previous dialog, so widget pointers must be fetched again after
// it.
struct TPageCase {
    int Page;
    // Object name of the page's widget; the name of its title label is derived from it.
    const char* Panel;
    const char* Anchor;
};

// Drives both the title test and the F1 test, so a page without a row here is covered by neither.
const TPageCase PageCases[] = {
    {spGeneral, "pnlSettingsGeneral", "general"},     {spLists, "pnlSettingsLists", "lists"},
    {spProjects, "pnlSettingsProjects", "projects"},  {spToDo, "pnlSettingsToDo", "todo"},
    {spToDoView1, "pnlSettingsToDoView1", "todo"},    {spToDoView2, "pnlSettingsToDoView2", "todo"},
    {spChangelog, "pnlSettingsChangelog", "changelog"}, {spPersons, "pnlSettingsPersons", "persons"},
    {spCustLic, "pnlSettingsCustLic", "custlic"},     {spSourcecodes, "pnlSettingsSourcecodes", "snippets"},
};

} // namespace

TEST_F(SettingsDialog, OpensOnEachPageWithItsTitleBar)
{
    for (const TPageCase& C : PageCases) {
        Open(C.Page);
        EXPECT_EQ(Dialog->CurrentPage(), C.Page) << C.Panel;
        auto* Pages = Find<QStackedWidget>("pnlSettings");
        EXPECT_EQ(Pages->currentWidget()->objectName(), QString::fromLatin1(C.Panel));
        // Every page starts with a title bar: a blank, then the page's text.
        auto* Title = Pages->currentWidget()->findChild<QLabel*>(
            QString::fromLatin1(C.Panel).replace("pnlSettings", "lblSettings") + "Title");
        // The label's name comes from the panel's: "pnlSettingsLists" becomes
        // "lblSettingsListsTitle". It is searched below the current page only, so a title placed
        // on another page would not count.
        ASSERT_NE(Title, nullptr) << C.Panel;
        EXPECT_TRUE(Title->text().startsWith(u' ')) << Title->text().toStdString();
    }
}

TEST_F(SettingsDialog, ClickingTheRootSelectsGeneral)
{
    // Starts away from General, otherwise the click on the root would have nothing to change.
    Open(spPersons);
    auto* Tree = Find<QTreeWidget>("tvSettings");
    QTreeWidgetItem* Root = Tree->topLevelItem(0);
    EXPECT_EQ(Root->text(0), "Einstellungen");
    // visualItemRect() answers in coordinates of the viewport, so the click goes there and not to
    // the tree widget itself.
    ui::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(Root).center());
    ProcessEvents();
    EXPECT_EQ(Dialog->CurrentPage(), spGeneral);
    EXPECT_EQ(Find<QStackedWidget>("pnlSettings")->currentWidget()->objectName(), "pnlSettingsGeneral");
}

TEST_F(SettingsDialog, F1OpensTheHelpPageAtThePagesAnchor)
{
    QDir().mkpath(Tmp.Path() + "/help");
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.Path() + "/help/settings.html", "<html></html>"));
    Shell.SetHelpFolder(Tmp.Path() + "/help/");
    for (const TPageCase& C : PageCases) {
        Open(C.Page);
        // Drops whatever the shell recorded earlier, so that the count of one below belongs to
        // this F1 alone.
        Shell.Clear();
        auto* Tree = Find<QTreeWidget>("tvSettings");
        Tree->setFocus();
        ui::keyClick(Tree, Qt::Key_F1);
        ASSERT_EQ(Shell.Calls().size(), 1) << C.Panel;
        // Path and fragment are compared separately, as the anchor is not part of the path: for
        // the lists page the path ends in settings.html and the fragment is "lists".
        EXPECT_TRUE(Shell.Last().Url.path().endsWith("/help/settings.html"));
        EXPECT_EQ(Shell.Last().Url.fragment(), QString::fromLatin1(C.Anchor)) << C.Panel;
        EXPECT_TRUE(Dialog->isVisible());
    }
}

TEST_F(SettingsDialog, MissingHelpShowsTheNoHelpMessage)
{
    // This folder is never created, so there is no help page to find.
    Shell.SetHelpFolder(Tmp.Path() + "/nohelp/");
    Open(spLists);
    // Queued first, because the message box is answered while click() is still running.
    Prompts.AnswerMessage(TMsgResult::Ok);
    Find<QPushButton>("btnHelp")->click();
    EXPECT_EQ(Prompts.Last().Caption, "Hilfedatei nicht gefunden");
    EXPECT_TRUE(Shell.Calls().isEmpty());
}

// Every check box of the pages with the field it edits: clicked by the user,
// OK stores the opposite of what it loaded.
TEST_F(SettingsDialog, CheckBoxesOfEveryPageStoreTheirFieldsAtOk)
{
    struct TCase {
        int Page;
        const char* Box;
        // Points into the global record, so the same pointer gives the loaded value before OK and
        // the stored one after it.
        bool* Field;
        // Path in the saved file, or null where checking the record is enough.
        const char* Key;
    };
    TSettings& S = Settings;
    const TCase Cases[] = {
        {spGeneral, "chkMinToSysTray", &S.MinToSysTray, "Settings\\MinToSysTray"},
        {spGeneral, "chkMinOnClose", &S.MinOnClose, "Settings\\MinOnClose"},
        {spGeneral, "chkDontStartMinimized", &S.DontStartMinimized, nullptr},
        {spGeneral, "chkShowGridLines", &S.ShowGridLines, nullptr},
        {spGeneral, "chkListAutoSize", &S.ListAutoSize, nullptr},
        {spGeneral, "chkSortFoldersOnTop", &S.SortFoldersOnTop, nullptr},
        {spGeneral, "chkHideTopBar", &S.HideTopBar, nullptr},
        {spLists, "chkListSortByUse", &S.ListSortByUsage, nullptr},
        {spProjects, "chkPrjOvrProjectsUsePageView", &S.OvrProjects.UsePageView, nullptr},
        {spProjects, "chkPrjOvrToDoUsePageView", &S.OvrToDo.UsePageView, nullptr},
        {spProjects, "chkPrjWorktimeWarning", &S.WorktimeWarning, nullptr},
        {spToDo, "chkShowDescAfterTitle", &S.ToDo.ShowDescAfterTitle, nullptr},
        {spToDo, "chkMarkErrors", &S.ToDo.MarkErrors, nullptr},
        {spToDo, "chkAutoAssign", &S.ToDo.AutoAssign, nullptr},
        {spToDo, "chkAutoProgress", &S.ToDo.AutoProgress, nullptr},
        {spToDo, "chkIdPrefix", &S.ToDo.IdPrefix, nullptr},
        {spToDo, "chkToDoUsePageView", &S.ToDo.UsePageView, "Settings\\ToDo\\UsePageView"},
        {spToDoView1, "chkMarkDone", &S.ToDo.MarkDone, nullptr},
        {spToDoView1, "chkDoneStriked", &S.ToDo.DoneStriked, nullptr},
        {spToDoView1, "chkDoneItalic", &S.ToDo.DoneItalic, nullptr},
        {spToDoView1, "chkDoneHideIcons", &S.ToDo.DoneHideIcons, nullptr},
        {spToDoView1, "chkPriorityDoneToNorm", &S.ToDo.PriorityDoneToNorm, nullptr},
        {spToDoView1, "chkProgressDoneTo100", &S.ToDo.ProgressDoneTo100, nullptr},
        {spToDoView1, "chkVersionDoneToCurrent", &S.ToDo.VersionDoneToCurrent, nullptr},
        {spToDoView1, "chkFinishedDateDoneToNow", &S.ToDo.FinishedDateDoneToNow, nullptr},
        {spToDoView1, "chkIgnoreStriked", &S.ToDo.IgnoreStriked, nullptr},
        {spToDoView1, "chkIgnoreItalic", &S.ToDo.IgnoreItalic, nullptr},
        {spToDoView1, "chkIgnoreHideIcons", &S.ToDo.IgnoreHideIcons, nullptr},
        {spToDoView1, "chkMarkIgnore", &S.ToDo.MarkIgnore, nullptr},
        {spToDoView1, "chkPrivateStriked", &S.ToDo.PrivateStriked, nullptr},
        {spToDoView1, "chkPrivateItalic", &S.ToDo.PrivateItalic, nullptr},
        {spPersons, "chkPersonsUsePageView", &S.Persons.UsePageView, nullptr},
        {spCustLic, "chkCustNewAddLics", &S.Customers.NewAddLics, "Settings\\Customers\\NewAddLics"},
        {spCustLic, "chkCustEditShowLics", &S.Customers.EditShowLics, nullptr},
        {spCustLic, "chkCustUseNameForRegName", &S.Customers.UseNameForRegName, nullptr},
        {spCustLic, "chkCustomersUsePageView", &S.Customers.UsePageView, nullptr},
        {spCustLic, "chkLicUseAppPathForTemp", &S.Licenses.UseAppPathForTemp, nullptr},
    };
    // The old values have to be copied, since the pointers in the table show the new ones once OK
    // has stored them.
    std::vector<bool> Before;
    for (const TCase& C : Cases)
        Before.push_back(*C.Field);
    Open();
    for (const TCase& C : Cases) {
        // Focus() switches to the control's page first; a control on a hidden page would not get
        // the keyboard focus.
        auto* Box = Focus<QCheckBox>(C.Box, C.Page);
        EXPECT_EQ(Box->isChecked(), *C.Field) << C.Box;
        ui::keyClick(Box, Qt::Key_Space);
        // The box now differs from the record, which shows that a click alone does not write the
        // field.
        EXPECT_NE(Box->isChecked(), *C.Field) << C.Box;
    }
    // A single OK after visiting all pages, so edits must survive the change from one page to the
    // next.
    PressOk();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    const TXmlDoc Ini = SavedIni();
    for (size_t i = 0; i < std::size(Cases); ++i) {
        EXPECT_EQ(*Cases[i].Field, !Before[i]) << Cases[i].Box;
        if (Cases[i].Key) {
            // The file holds "1" or "0". A field that was true before must now read "0", because
            // the box was toggled once.
            EXPECT_EQ(Value(Ini, Cases[i].Key), Before[i] ? "0" : "1") << Cases[i].Key;
        }
    }
}

TEST_F(SettingsDialog, NumberFieldsKeepTheirRangesAndStoreAtOk)
{
    struct TCase {
        int Page;
        const char* Field;
        const char* Paging;   // the check box that enables it, or null
        // What the user types; Expected is what the field's range lets through, so the two can
        // differ.
        const char* Typed;
        int Expected;
        int* Target;
        const char* Key;
    };
    TSettings& S = Settings;
    const TCase Cases[] = {
        {spProjects, "txtPrjOvrProjectsItemsPerPage", "chkPrjOvrProjectsUsePageView", "25", 25,
         &S.OvrProjects.ItemsPerPage, "Settings\\OvrProjects\\ItemsPerPage"},
        {spProjects, "txtPrjOvrToDoItemsPerPage", "chkPrjOvrToDoUsePageView", "999", 999, &S.OvrToDo.ItemsPerPage,
         nullptr},
        // A fourth digit is refused: three digits at most.
        {spToDo, "txtToDoItemsPerPage", "chkToDoUsePageView", "1234", 123, &S.ToDo.ItemsPerPage,
         "Settings\\ToDo\\ItemsPerPage"},
        {spPersons, "txtPersonsItemsPerPage", "chkPersonsUsePageView", "7", 7, &S.Persons.ItemsPerPage, nullptr},
        {spCustLic, "txtCustomersItemsPerPage", "chkCustomersUsePageView", "60", 60, &S.Customers.ItemsPerPage,
         nullptr},
        {spToDo, "txtDefFinishDays", nullptr, "9999", 9999, &S.ToDo.DefFinishDays, "Settings\\ToDo\\DefFinishDays"},
        // A fifth digit is refused: four digits at most.
        {spToDo, "txtWarnFinishDays", nullptr, "12345", 1234, &S.ToDo.WarnFinishDays, nullptr},
    };
    Open();
    for (const TCase& C : Cases) {
        if (C.Paging) {
            auto* Box = Focus<QCheckBox>(C.Paging, C.Page);
            // Space toggles, so it is sent only to an unchecked box. Sent to a checked one it
            // would disable the number field needed next.
            if (!Box->isChecked())
                ui::keyClick(Box, Qt::Key_Space);
        }
        auto* Spin = Focus<QSpinBox>(C.Field, C.Page);
        ASSERT_TRUE(Spin->isEnabled()) << C.Field;
        // Replaces the old number, then types digit by digit. With a maximum of 999, "1234" grows
        // to 1, 12, 123, and the 4 is refused because 1234 is out of range.
        TypeNumber(Spin, C.Typed);
    }
    PressOk();
    const TXmlDoc Ini = SavedIni();
    for (const TCase& C : Cases) {
        EXPECT_EQ(*C.Target, C.Expected) << C.Field;
        if (C.Key) {
            EXPECT_EQ(Value(Ini, C.Key), QString::number(C.Expected)) << C.Key;
        }
    }
}

TEST_F(SettingsDialog, ItemsPerPageStepsByFiveBetweenOneAndNineHundredNinetyNine)
{
    // Paging must be on before Open(), or the number field would be disabled and could not take
    // the key.
    Settings.ToDo.UsePageView = true;
    Settings.ToDo.ItemsPerPage = 40;
    Open();
    auto* Spin = Focus<QSpinBox>("txtToDoItemsPerPage", spToDo);
    ui::keyClick(Spin, Qt::Key_Up);
    // One press of Up adds five: 40 becomes 45.
    EXPECT_EQ(Spin->value(), 45);
    EXPECT_EQ(Spin->minimum(), 1);
    EXPECT_EQ(Spin->maximum(), 999);
    // Only the range is read here, so the field needs no focus. Unlike the page size, zero days is
    // a valid entry.
    auto* Days = Find<QSpinBox>("txtDefFinishDays");
    EXPECT_EQ(Days->minimum(), 0);
    EXPECT_EQ(Days->maximum(), 9999);
}

TEST_F(SettingsDialog, PagingBoxesAndMarkBoxesEnableTheirControls)
{
    struct TCase {
        int Page;
        const char* Box;
        // The label belongs to the group as well: it is enabled and disabled together with its
        // field.
        std::vector<const char*> Controls;
    };
    const TCase Cases[] = {
        {spProjects, "chkPrjOvrProjectsUsePageView", {"txtPrjOvrProjectsItemsPerPage", "lblPrjOvrProjectsItemsPerPage"}},
        {spProjects, "chkPrjOvrToDoUsePageView", {"txtPrjOvrToDoItemsPerPage", "lblPrjOvrToDoItemsPerPage"}},
        {spToDo, "chkToDoUsePageView", {"txtToDoItemsPerPage", "lblToDoItemsPerPage"}},
        {spPersons, "chkPersonsUsePageView", {"txtPersonsItemsPerPage", "lblPersonsItemsPerPage"}},
        {spCustLic, "chkCustomersUsePageView", {"txtCustomersItemsPerPage", "lblCustomersItemsPerPage"}},
        {spToDo, "chkMarkErrors", {"rbMarkErrorsRed", "rbMarkErrorsColor", "shpMarkErrorsColor"}},
        {spToDoView1, "chkMarkDone", {"rbMarkDoneGray", "rbMarkDoneColor", "shpMarkDoneColor"}},
        {spToDoView1, "chkMarkIgnore", {"rbMarkIgnoreGray", "rbMarkIgnoreColor", "shpMarkIgnoreColor"}},
    };
    Open();
    for (const TCase& C : Cases) {
        auto* Box = Focus<QCheckBox>(C.Box, C.Page);
        // Two rounds see both states whatever the box was loaded with, and the second Space puts
        // it back as it was.
        for (int Round = 0; Round < 2; ++Round) {
            for (const char* Name : C.Controls)
                EXPECT_EQ(Find<QWidget>(Name)->isEnabled(), Box->isChecked()) << C.Box << " " << Name;
            ui::keyClick(Box, Qt::Key_Space);
        }
    }
}

TEST_F(SettingsDialog, ColourFieldsAskForAColourAndOkStoresTheOption)
{
    // Marking is switched on so that its controls are enabled. The fixed red is chosen and the
    // stored colour is 128, a value that can be recognised in the prompt.
    Settings.ToDo.MarkErrors = true;
    Settings.ToDo.MarkErrorsUseColor = false;
    Settings.ToDo.MarkErrorsColor = 128;
    Open(spToDo);
    EXPECT_TRUE(Find<QRadioButton>("rbMarkErrorsRed")->isChecked());
    Prompts.AnswerColor(0x00FF00);
    QWidget* Field = Find<QWidget>("shpMarkErrorsColor");
    // The colour field asks even though the option beside it is not selected yet.
    ui::mouseClick(Field, Qt::LeftButton);
    ASSERT_EQ(Prompts.Count(TPromptKind::ChooseColor), 1);
    EXPECT_EQ(Prompts.Last().Color, 128);   // preset with the field's colour
    // Picking a colour does not have to select the option, so the test selects it by itself before
    // expecting it in the record.
    ui::mouseClick(Find<QRadioButton>("rbMarkErrorsColor"), Qt::LeftButton);
    // A cancelled colour dialog keeps the colour.
    Prompts.CancelColor();
    ui::mouseClick(Field, Qt::LeftButton);
    PressOk();
    EXPECT_TRUE(Settings.ToDo.MarkErrorsUseColor);
    // The first answer counts. The cancelled second prompt must neither clear the colour nor bring
    // back 128.
    EXPECT_EQ(Settings.ToDo.MarkErrorsColor, 0x00FF00);
}

TEST_F(SettingsDialog, ChoiceListsStoreTheirIndex)
{
    struct TCase {
        int Page;
        const char* Combo;
        // Index the list must show after loading. It has to match the record's value, either set
        // just below or left at its default.
        int Loaded;
        int Chosen;
        int* Field;
        int Count;
    };
    TSettings& S = Settings;
    // Set before Open(), as the lists take their index from the record when the dialog is built.
    S.ProjectLevelExpand = 2;
    S.ListHeight = 3;
    S.NameFormat = 0;
    const TCase Cases[] = {
        {spProjects, "cbPrjExpand", 2, 10, &S.ProjectLevelExpand, 11},
        {spProjects, "cmbPrjListHeight", 3, 5, &S.ListHeight, 6},
        {spToDo, "cmbShowNames", 2, 0, &S.ToDo.ShowNames, 3},
        {spLists, "cmbNameFormat", 0, 2, &S.NameFormat, 3},
        {spCustLic, "cmbLicSendConfirmMailType", 0, 2, &S.Licenses.SendConfirmMailType, 3},
        {spSourcecodes, "cbSrcExpand", 1, 0, &S.SourceLevelExpand, 11},
        {spSourcecodes, "cmbSrcShowNames", 2, 1, &S.SrcShowNames, 3},
        {spSourcecodes, "cmbSrcFindWindow", 0, 2, &S.SrcFindWindow, 3},
    };
    Open();
    for (const TCase& C : Cases) {
        auto* Combo = Focus<QComboBox>(C.Combo, C.Page);
        EXPECT_EQ(Combo->count(), C.Count) << C.Combo;
        EXPECT_EQ(Combo->currentIndex(), C.Loaded) << C.Combo;
        // Home, then Down to the chosen entry, as the keyboard does.
        ui::keyClick(Combo, Qt::Key_Home);
        // Home has selected index 0, so the number of Down presses equals the index reached: ten
        // presses end on entry 10, the last of 11.
        for (int i = 0; i < C.Chosen; ++i)
            ui::keyClick(Combo, Qt::Key_Down);
        EXPECT_EQ(Combo->currentIndex(), C.Chosen) << C.Combo;
    }
    // Checks that position and meaning agree: index 3 is the third level and the last index stands
    // for all folders.
    EXPECT_EQ(Find<QComboBox>("cbPrjExpand")->itemText(3), "3. Ebene");
    EXPECT_EQ(Find<QComboBox>("cbPrjExpand")->itemText(10), "Alle Ordner");
    PressOk();
    const TXmlDoc Ini = SavedIni();
    for (const TCase& C : Cases)
        EXPECT_EQ(*C.Field, C.Chosen) << C.Combo;
    // The file keeps the index as a number, not the visible text, so the order of the entries is
    // part of the stored format.
    EXPECT_EQ(Value(Ini, "Settings\\NameFormat"), "2");
    EXPECT_EQ(Value(Ini, "Settings\\Projects\\ProjectLevelExpand"), "10");
}

TEST_F(SettingsDialog, LetterBoxesBuildTheDisplayTexts)
{
    struct TCase {
        QString Loaded;
        std::vector<const char*> Toggle;
        QString Stored;
        QString* Field;
    };
    TSettings& S = Settings;
    // Each box stands for one letter. "ti" loads as text and icon; switching the icon off leaves
    // "T" in upper case. "N" with icon and text added becomes "ITN", so the letters are written in
    // a fixed order and not in the order they were clicked.
    const TCase Cases[] = {
        {"ti", {"chkStateIcon"}, "T", &S.ToDo.StateUse},
        {"N", {"chkPriorityIcon", "chkPriorityText"}, "ITN", &S.ToDo.PriorityUse},
        {"T", {"chkChangeTypShort"}, "TS", &S.ToDo.ChangeTypeUse},
    };
    // Fills the record first; changing it after Open() would not reach the boxes.
    for (const TCase& C : Cases)
        *C.Field = C.Loaded;
    Open();
    EXPECT_TRUE(Find<QCheckBox>("chkStateIcon")->isChecked());   // letters without regard to case
    EXPECT_TRUE(Find<QCheckBox>("chkStateText")->isChecked());
    // The toggles of all rows go into one dialog, so building one text must not disturb the
    // others.
    for (const TCase& C : Cases)
        for (const char* Name : C.Toggle)
            ui::keyClick(Focus<QCheckBox>(Name, spToDoView2), Qt::Key_Space);
    PressOk();
    for (const TCase& C : Cases)
        EXPECT_EQ(*C.Field, C.Stored);
    EXPECT_EQ(Value(SavedIni(), "Settings\\ToDo\\Priority\\Use"), "ITN");
}

TEST_F(SettingsDialog, TextFieldsStoreWhatWasTyped)
{
    Open();
    auto* Assigned = Focus<QLineEdit>("txtDefAssignedTo", spToDo);
    // Typed without selecting anything first, so the result "Kim" relies on the field being empty
    // by default.
    ui::keyClicks(Assigned, "Kim");
    auto* Id = Focus<QLineEdit>("txtIdTemplate", spToDo);
    // Selects the stored template so that typing replaces it instead of adding to it.
    ui::keyClick(Id, Qt::Key_A, Qt::ControlModifier);
    ui::keyClicks(Id, "T-0000");
    PressOk();
    EXPECT_EQ(Settings.ToDo.DefAssignedTo, "Kim");
    EXPECT_EQ(Settings.ToDo.IdTemplate, "T-0000");
    EXPECT_EQ(Value(SavedIni(), "Settings\\ToDo\\IdTemplate"), "T-0000");
}

TEST_F(SettingsDialog, IdTemplateLimitsTypingOnlyAndKeepsALongerStoredValue)
{
    // Longer than the twelve characters that can be typed, as a value from an existing settings
    // file may be.
    const QString Long = "#0000000000000000";   // 17 characters
    Settings.ToDo.IdTemplate = Long;
    Open(spToDo);
    auto* Id = Focus<QLineEdit>("txtIdTemplate", spToDo);
    EXPECT_EQ(Id->text(), Long);
    // Puts the cursor at the end, where the two digits would be appended if there were room.
    ui::keyClick(Id, Qt::Key_End);
    ui::keyClicks(Id, "99");   // typing cannot make it longer
    EXPECT_EQ(Id->text(), Long);
    PressOk();
    // Opening the dialog and pressing OK must not cut the value to the typing limit.
    EXPECT_EQ(Settings.ToDo.IdTemplate, Long);
    EXPECT_EQ(Value(SavedIni(), "Settings\\ToDo\\IdTemplate"), Long);

    // An empty field takes twelve typed characters, no more.
    Settings.ToDo.IdTemplate.clear();
    // A new dialog loads the cleared template. The old one is destroyed here, and its edit field
    // with it, so Id is looked up again.
    Open(spToDo);
    Id = Focus<QLineEdit>("txtIdTemplate", spToDo);
    // Sixteen letters are typed; A to L fit and the last four are dropped.
    ui::keyClicks(Id, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Id->text(), "ABCDEFGHIJKL");
}

TEST_F(SettingsDialog, CancelAndEscLeaveTheRecordAsItWas)
{
    for (const bool ByKey : {true, false}) {
        // Takes the text of every stored key, so a change to a field that the test never touched
        // is noticed too.
        const QStringList Before = KeyTexts();
        Open();
        ui::keyClick(Focus<QCheckBox>("chkMinToSysTray", spGeneral), Qt::Key_Space);
        ui::keyClick(Focus<QCheckBox>("chkDoneItalic", spToDoView1), Qt::Key_Space);
        ui::keyClick(Focus<QCheckBox>("chkStateIcon", spToDoView2), Qt::Key_Space);
        TypeNumber(Focus<QSpinBox>("txtDefFinishDays", spToDo), "12");
        ui::keyClicks(Focus<QLineEdit>("txtDefAssignedTo", spToDo), "Kim");
        auto* Memo = Focus<QPlainTextEdit>("txtProdType", spLists);
        // The line break is sent as the Enter key, which starts a new line in this field and
        // leaves the dialog open for the remaining edits.
        ui::keyClicks(Memo, "\nNeu");
        // This box stands for a file and not for a field of the record, so it needs its own check
        // at the end.
        ui::keyClick(Focus<QCheckBox>("chkStartWithWindows", spGeneral), Qt::Key_Space);
        if (ByKey)
            PressEsc();
        else
            Find<QPushButton>("btnCancel")->click();
        EXPECT_EQ(Dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(KeyTexts(), Before);
        // The autostart file must not appear when the dialog is given up, with the box checked or
        // not.
        EXPECT_FALSE(QFile::exists(AutostartFileName()));
    }
}

TEST_F(SettingsDialog, EnterInAMemoIsANewLineNotOk)
{
    Open(spLists);
    auto* Memo = Focus<QPlainTextEdit>("txtProdType", spLists);
    ui::keyClick(Memo, Qt::Key_Return);
    EXPECT_TRUE(Dialog->isVisible());
    // Zero is also the value of QDialog::Rejected, so it is the visibility above that tells an
    // open dialog from a cancelled one.
    EXPECT_EQ(Dialog->result(), 0);
}

TEST_F(SettingsDialog, FontButtonsChangeTheFontAtOnceAlsoAfterCancel)
{
    struct TCase {
        int Page;
        const char* Button;
        const char* Label;
        TFontSettings* Font;
    };
    const TCase Cases[] = {
        {spProjects, "btnNotesFontSel", "lblNotesFontName", &Settings.NotesFont},
        {spSourcecodes, "btnSrcFontSel", "lblSrcFontName", &Settings.SrcFont},
    };
    for (const TCase& C : Cases) {
        // Gives the font known values before Open(), so that the label and the preset of the font
        // prompt can be compared exactly.
        C.Font->Name = "DejaVu Sans";
        C.Font->Size = 9;
        C.Font->Color = 0x112233;
        // The host's callback counts over the whole test, so each round starts again from zero.
        FontsChanged = 0;
        Open(C.Page);
        EXPECT_EQ(Find<QLabel>(C.Label)->text(), "DejaVu Sans, 9");
        QFont Chosen("DejaVu Serif");
        Chosen.setPointSize(14);
        Chosen.setBold(true);
        // The chosen font differs in family, size and style, so each of the three has to be
        // carried over.
        Prompts.AnswerFont(Chosen);
        ui::mouseClick(Find<QToolButton>(C.Button), Qt::LeftButton);
        EXPECT_EQ(Prompts.Last().Font.family(), "DejaVu Sans");   // preset with the font
        EXPECT_EQ(C.Font->Name, "DejaVu Serif");
        EXPECT_EQ(C.Font->Size, 14);
        EXPECT_EQ(C.Font->Style, int(fsBold));
        EXPECT_EQ(C.Font->Color, 0x112233);   // the colour stays
        // The program is told once per chosen font, while the dialog is still open.
        EXPECT_EQ(FontsChanged, 1);
        EXPECT_EQ(Find<QLabel>(C.Label)->text(), "DejaVu Serif, 14");
        PressEsc();
        // Escape does not take the font back: it was already in the record and is not among the
        // values held until OK.
        EXPECT_EQ(C.Font->Name, "DejaVu Serif");
    }
}

TEST_F(SettingsDialog, DefaultSyntaxOffersNoneBuiltInsAndRuleFiles)
{
    // Must exist before the dialog is opened, since the list is filled from the folder. The entry
    // is the file name without its ending.
    ASSERT_TRUE(hvmtest::WriteAll(Settings.ProgramDir + "Highlighters/MyRules.hgl", "x"));
    // The default "(None)" matches no entry: nothing is selected and OK
    // stores the empty text.
    Open(spSourcecodes);
    auto* Combo = Find<QComboBox>("cbSrcDefSyntax");
    EXPECT_EQ(Combo->currentIndex(), -1);
    EXPECT_NE(Combo->findText("(Keine)"), -1);
    EXPECT_NE(Combo->findText("Visual Basic"), -1);
    EXPECT_NE(Combo->findText("MyRules"), -1);
    PressOk();
    // OK writes the current text of the list, which is empty while nothing is selected.
    EXPECT_EQ(Settings.DefSyntax, "");

    Settings.DefSyntax = "myrules";   // compared without regard to case
    Open(spSourcecodes);
    Combo = Find<QComboBox>("cbSrcDefSyntax");
    EXPECT_EQ(Combo->currentText(), "MyRules");
    PressOk();
    // OK stores the spelling of the entry, so "myrules" from the record becomes "MyRules".
    EXPECT_EQ(Settings.DefSyntax, "MyRules");
}

TEST_F(SettingsDialog, LanguageChoiceRetextsTheDialogAtOnceAndOkStoresIt)
{
    // A line holds section, name and text, as in "Settings|frmTitle=Settings". The file's base
    // name becomes the entry in the language list.
    ASSERT_TRUE(hvmtest::WriteAll(Settings.ProgramDir + "Language/English.lng",
                                  "General|lblLanguage=Language\nSettings|frmTitle=Settings\n"
                                  "Settings|tvSettings.General=General\nSettings|chkMinOnClose=Minimize on close\n"));
    // Escape comes first and OK last, because the check after the loop expects the confirmed
    // language in the file.
    for (const bool Confirm : {false, true}) {
        Settings.Language = "Deutsch (intern)";
        // Returns to the built-in texts, so each round starts in German no matter how the one
        // before ended.
        LoadLanguageFile(QString());
        Open();
        EXPECT_EQ(Find<QLabel>("lblLanguage")->text(), "Sprache / Language:");
        EXPECT_EQ(Dialog->windowTitle(), "Einstellungen");
        auto* Combo = Focus<QComboBox>("cbLanguage", spGeneral);
        EXPECT_EQ(Combo->currentText(), "Deutsch (intern)");
        // The built-in language and the one file written above; one press of Down therefore
        // reaches English.
        ASSERT_EQ(Combo->count(), 2);
        ui::keyClick(Combo, Qt::Key_Down);   // activates the next entry
        ProcessEvents();
        EXPECT_EQ(Combo->currentText(), "English");
        EXPECT_EQ(Dialog->windowTitle(), "Settings");
        // The file says "Language" without a colon; the dialog adds it.
        EXPECT_EQ(Find<QLabel>("lblLanguage")->text(), "Language:");
        EXPECT_EQ(Find<QCheckBox>("chkMinOnClose")->text(), "Minimize on close");
        EXPECT_EQ(Find<QTreeWidget>("tvSettings")->topLevelItem(0)->child(0)->text(0), "General");
        if (Confirm)
            PressOk();
        else
            PressEsc();
        // OK keeps the chosen language's texts and stores the setting;
        // Escape gives both up.
        EXPECT_EQ(Lang("Settings|frmTitle", "Einstellungen"), Confirm ? "Settings" : "Einstellungen");
        EXPECT_EQ(Settings.Language, Confirm ? "English" : "Deutsch (intern)");
    }
    EXPECT_EQ(Value(SavedIni(), "Settings\\Language"), "English");
}

// A language picked in the dialog and then given up by Cancel or Escape
// leaves the texts of the language the program had: a dialog opened later
// shows them, and the setting is unchanged.
TEST_F(SettingsDialog, CancelAfterPickingALanguageKeepsTheOldLanguagesTexts)
{
    ASSERT_TRUE(hvmtest::WriteAll(Settings.ProgramDir + "Language/English.lng",
                                  "General|lblLanguage=Language\nSettings|frmTitle=Settings\n"
                                  "General|btnCancel=Cancel\n"));
    const struct {
        const char* From;   // the language the program had
        // German stands first in the list and English second, so Down leaves the one and Up leaves
        // the other.
        int Step;           // the key that picks the other one
        bool ByButton;      // Cancel clicked, else Escape
        const char* Title;  // the later dialog's title
        const char* Cancel; // and its Cancel button
    } Cases[] = {
        {"Deutsch (intern)", Qt::Key_Down, true, "Einstellungen", "Abbrechen"},
        {"Deutsch (intern)", Qt::Key_Down, false, "Einstellungen", "Abbrechen"},
        {"English", Qt::Key_Up, true, "Settings", "Cancel"},
        {"English", Qt::Key_Up, false, "Settings", "Cancel"},
    };
    for (const auto& C : Cases) {
        Settings.Language = C.From;
        // The record's language name and the loaded texts are set together, to match a program
        // that already runs in that language.
        LoadLanguageFile(LanguageFileOf(Settings.ProgramDir, C.From));
        Open();
        auto* Combo = Focus<QComboBox>("cbLanguage", spGeneral);
        ASSERT_EQ(Combo->currentText(), C.From);
        ui::keyClick(Combo, Qt::Key(C.Step));
        ProcessEvents();
        ASSERT_NE(Combo->currentText(), C.From);
        // Without this check the test could pass on a dialog that never took the picked texts and
        // so had nothing to give back.
        ASSERT_NE(Dialog->windowTitle(), C.Title);   // the dialog took the picked texts
        if (C.ByButton)
            Find<QPushButton>("btnCancel")->click();
        else
            PressEsc();
        ProcessEvents();
        ASSERT_EQ(Dialog->result(), QDialog::Rejected);
        EXPECT_EQ(Settings.Language, C.From);

        // Shows the loaded texts from a fresh start. Looking at the old dialog would not prove
        // that the program's own texts were restored.
        Open();   // a later dialog
        EXPECT_EQ(Dialog->windowTitle(), C.Title) << C.From;
        EXPECT_EQ(Find<QPushButton>("btnCancel")->text(), C.Cancel) << C.From;
        Find<QPushButton>("btnCancel")->click();
        ProcessEvents();
    }
}

TEST_F(SettingsDialog, ChangelogPageOptionsStoreAtOk)
{
    // Starts from a known value, so that one press of Space must lead to true.
    Settings.Changelog.AutoCopy = false;
    Open(spChangelog);
    ui::keyClick(Focus<QCheckBox>("chkChangelogAutoCopy", spChangelog), Qt::Key_Space);
    PressOk();
    EXPECT_TRUE(Settings.Changelog.AutoCopy);
    EXPECT_EQ(Value(SavedIni(), "Settings\\Changelog\\AutoCopy"), "1");
}

// ---- start at login --------------------------------------------------------

TEST_F(SettingsDialog, StartAtLoginFileAppearsAndDisappearsWithTheCheckBox)
{
    // Makes sure that the entry lies in the temporary folder before anything is written, so the
    // tests leave the real user's autostart folder alone.
    EXPECT_TRUE(AutostartFileName().startsWith(Tmp.Path() + "/xdg/autostart/"));
    Open();
    auto* Box = Focus<QCheckBox>("chkStartWithWindows", spGeneral);
    EXPECT_FALSE(Box->isChecked());
    EXPECT_TRUE(Box->text().contains("Anmelden"));
    ui::keyClick(Box, Qt::Key_Space);
    EXPECT_FALSE(QFile::exists(AutostartFileName()));   // written at OK only
    PressOk();
    ASSERT_TRUE(QFile::exists(AutostartFileName()));
    // Existence is not enough: the entry must also start this program's path.
    EXPECT_TRUE(IsAutostartFor(Program()));
    EXPECT_TRUE(hvmtest::ReadAll(AutostartFileName()).contains("--MIN"));

    Open();
    Box = Focus<QCheckBox>("chkStartWithWindows", spGeneral);
    // The state is taken from the autostart file, so a new dialog finds the box checked after the
    // OK above.
    EXPECT_TRUE(Box->isChecked());
    ui::keyClick(Box, Qt::Key_Space);
    PressOk();
    // OK with the box unchecked removes the entry when it belongs to this program.
    EXPECT_FALSE(QFile::exists(AutostartFileName()));
}

TEST_F(SettingsDialog, StartAtLoginOfAnotherPathShowsUncheckedAndIsRewrittenWhenChecked)
{
    // An entry left by a copy in another folder: the file exists but names a different path.
    ASSERT_TRUE(WriteAutostart(Tmp.Path() + "/old/halvorn-manager"));
    Open();
    auto* Box = Focus<QCheckBox>("chkStartWithWindows", spGeneral);
    EXPECT_FALSE(Box->isChecked());
    // Unchecked, OK leaves an entry that is not this program's alone.
    PressOk();
    EXPECT_TRUE(IsAutostartFor(Tmp.Path() + "/old/halvorn-manager"));
    Open();
    ui::keyClick(Focus<QCheckBox>("chkStartWithWindows", spGeneral), Qt::Key_Space);
    PressOk();
    // Checking the box replaces the entry, which now names this program instead of the old path.
    EXPECT_TRUE(IsAutostartFor(Program()));
}

TEST_F(SettingsDialog, StartAtLoginWriteFailureShowsTheWriteError)
{
    // The autostart folder cannot be made: a file stands in its place.
    QDir().mkpath(Tmp.Path() + "/xdg");
    // A plain file takes the name the folder needs, so creating the folder fails and the entry
    // cannot be written.
    ASSERT_TRUE(hvmtest::WriteAll(Tmp.Path() + "/xdg/autostart", "x"));
    Open();
    ui::keyClick(Focus<QCheckBox>("chkStartWithWindows", spGeneral), Qt::Key_Space);
    // Must be queued before OK, as the error message appears while OK is being handled.
    Prompts.AnswerMessage(TMsgResult::Ok);
    PressOk();
    ASSERT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
    EXPECT_EQ(Prompts.Last().Caption, "Fehler beim Schreiben der Daten");
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    // The failed write does not hold the dialog open: after the message it closes as accepted.
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
}
