// The lists page: the editors of the lists, the change-type display, the
// state and priority names edited in place, and Reset.
#include "settingsdialog_fixture.h"
#include "settingsdialog/settingslists.h"

using namespace hvmsettings;

// Splits at line breaks, trims each line and drops what is then empty, so the tab-only and blank
// lines of the first case leave no entries and an empty text gives an empty list. For change types
// the first "|" is replaced before the trim, since a leading one could not vanish otherwise.
TEST(SettingsLists, EditorTextBecomesTrimmedNonEmptyLines)
{
    struct TCase {
        QString Text;
        // Switches the bar conversion on. With false a "|" is ordinary text, so "a|b" is stored as
        // it is.
        bool ChangeTypes;
        QStringList Stored;
    };
    const TCase Cases[] = {
        {"  Freeware \n\n\t\nShareware\r\n  \nWebseite  ", false, {"Freeware", "Shareware", "Webseite"}},
        {"", false, {}},
        {"a|b", false, {"a|b"}},
        // Code, "|", text: the first "|" becomes the TAB; one inside the text stays.
        {"F|Fehler\nN|Neu|mit Strich", true, {"F\tFehler", "N\tNeu|mit Strich"}},
        // A leading "|" becomes a TAB that is trimmed away.
        {"|ohne Code\n  X | Text ", true, {"ohne Code", "X \t Text"}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(EditorTextToList(C.Text, C.ChangeTypes), C.Stored) << C.Text.toStdString();
}

TEST(SettingsLists, ListBecomesOneLinePerEntryWithTabsShownAsBars)
{
    // The line break stands only between entries; there is none after the last.
    EXPECT_EQ(ListToEditorText({"A", "B"}, false), "A\nB");
    EXPECT_EQ(ListToEditorText({"F\tFehler", "N\tNeu|mit Strich"}, true), "F|Fehler\nN|Neu|mit Strich");
    // A round trip keeps a text containing "|".
    EXPECT_EQ(EditorTextToList(ListToEditorText({"N\tNeu|mit Strich"}, true), true), QStringList{"N\tNeu|mit Strich"});
}

// Walks through all 22 choices by keyboard and compares the visible editor after each step. The
// warning must come up once, on reaching the change types, and not again for later choices.
TEST_F(SettingsDialog, ListChoiceShowsTheChosenEditorAndWarnsForChangeTypes)
{
    Open(spLists);
    auto* Choice = Focus<QComboBox>("cbDescription", spLists);
    ASSERT_EQ(Choice->count(), 22);
    EXPECT_EQ(Choice->currentIndex(), 0);
    // The names run crosswise here: the entry for the federal states, index 16, shows txtCountry,
    // and the reset test below expects country names in Persons.StateList.
    EXPECT_EQ(Choice->itemText(16), "Personen / Bundesl\u00e4nder");
    auto* Editors = Find<QStackedWidget>("pnlListEditors");
    // The position in this array is the index in the combo box, so a new or moved choice has to be
    // entered here at the same place.
    const char* Expected[] = {"txtProdType", "txtProdLang", "txtPrjFilesCategory", "txtPrjLang", "txtPrjPersRole",
                              "txtToDoType", "txtToDoAssignedTo", "txtToDoAssignedBy", "txtToDoCategory",
                              "lvToDoPriority", "lvToDoState", "txtVerState", "txtPreDefInfo", "txtPrefix",
                              "txtSuffix", "txtState", "txtCountry", "txtLicType", "txtLicModel", "txtLicProd",
                              "txtLicAddInfo", "txtSrcAuthor"};
    // Set before the loop, because the message box comes up within the key click that selects the
    // change types.
    Prompts.AnswerMessage(TMsgResult::Ok);
    for (int i = 0; i < 22; ++i) {
        if (i > 0)
            ui::keyClick(Choice, Qt::Key_Down);
        EXPECT_EQ(Editors->currentWidget()->objectName(), QString::fromLatin1(Expected[i])) << i;
        // The count is cumulative: 0 for the indexes 0 to 4, then 1 from index 5 (txtToDoType) up
        // to 21.
        EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), i < 5 ? 0 : 1) << i;
    }
    const TPromptCall Warning = Prompts.CallsOf(TPromptKind::MessageBox).first();
    EXPECT_EQ(Warning.Caption, "Wichtiger Hinweis");
    EXPECT_EQ(Warning.Icon, TMsgIcon::Warning);
    EXPECT_EQ(Warning.Buttons, TMsgButtons::Ok);
}

TEST_F(SettingsDialog, TextFieldsLoadTheListsAndOkStoresTrimmedLines)
{
    // Stored with a TAB between code and text; the editor shows a "|" in its place.
    Settings.ToDo.ChangeTypeList = {"F\tFehler", "N\tNeu"};
    Open(spLists);
    EXPECT_EQ(Find<QPlainTextEdit>("txtToDoType")->toPlainText(), "F|Fehler\nN|Neu");
    // This test sets no product types, so these are the ones the settings start with.
    EXPECT_EQ(Find<QPlainTextEdit>("txtProdType")->toPlainText(),
              "Freeware\nOpen-Source\nShareware\nVollversion\nWebseite");

    auto* Memo = Focus<QPlainTextEdit>("txtProdType", spLists);
    // Selecting all first makes the typed text replace the five loaded entries instead of adding
    // to them.
    ui::keyClick(Memo, Qt::Key_A, Qt::ControlModifier);
    ui::keyClicks(Memo, "  Eins  \n\n   \nZwei");
    auto* Types = Find<QPlainTextEdit>("txtToDoType");
    Types->setFocus();
    ui::keyClick(Types, Qt::Key_End, Qt::ControlModifier);
    // Appended after the two loaded entries. In "X|Mit|Strich" only the first bar becomes a TAB;
    // "|Ohne" loses its bar and is stored without a code.
    ui::keyClicks(Types, "\nX|Mit|Strich\n|Ohne");
    auto* Authors = Find<QPlainTextEdit>("txtSrcAuthor");
    Authors->setFocus();
    ui::keyClick(Authors, Qt::Key_A, Qt::ControlModifier);
    // An emptied editor has to store an empty list, not a list with one empty entry.
    ui::keyClick(Authors, Qt::Key_Delete);
    PressOk();
    EXPECT_EQ(Settings.ProductTypeList, QStringList({"Eins", "Zwei"}));
    EXPECT_EQ(Settings.ToDo.ChangeTypeList, QStringList({"F\tFehler", "N\tNeu", "X\tMit|Strich", "Ohne"}));
    EXPECT_TRUE(Settings.AuthorList.isEmpty());
    // In the saved file each entry ends with CR LF, the last one included, unlike the editor text.
    EXPECT_EQ(Value(SavedIni(), "Settings\\ProductTypeList"), "Eins\r\nZwei\r\n");
}

TEST_F(SettingsDialog, StateNamesAreEditedInPlaceAndEnterOrEscEndOnlyTheEdit)
{
    Open(spLists);
    auto* States = Find<QTreeWidget>("lvToDoState");
    ASSERT_EQ(States->topLevelItemCount(), 9);
    // Row and array index differ by one: row 7 shows StateStrings[8].
    EXPECT_EQ(States->topLevelItem(7)->text(0), Settings.ToDo.StateStrings[8]);
    EXPECT_EQ(Find<QTreeWidget>("lvToDoPriority")->topLevelItemCount(), 5);
    // The list must be the visible page of the stack before it can take the focus. Jumping
    // straight to it does not select the change types, so no warning has to be answered.
    Find<QComboBox>("cbDescription")->setCurrentIndex(ListChoiceStates);
    States->setFocus();
    States->setCurrentItem(States->topLevelItem(7));
    ProcessEvents();

    // Esc ends the edit and keeps the name; the dialog stays open.
    ui::keyClick(States, Qt::Key_F2);
    ProcessEvents();
    // The line edit exists only while a name is being edited, so it is looked up after F2 and
    // again for the second edit.
    QWidget* Editor = States->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr);
    ui::keyClicks(Editor, "Verworfen");
    ui::keyClick(Editor, Qt::Key_Escape);
    ProcessEvents();
    // A QDialog normally closes on Esc, so the key must be used up by the edit before it gets
    // there. The same goes for Enter below, which would press the default button.
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(States->topLevelItem(7)->text(0), Settings.ToDo.StateStrings[8]);

    // Enter ends the edit with the new name; the dialog stays open.
    ui::keyClick(States, Qt::Key_F2);
    ProcessEvents();
    Editor = States->findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr);
    // The old name is selected so that typing replaces it whatever the editor has selected on
    // opening.
    ui::keyClick(Editor, Qt::Key_A, Qt::ControlModifier);
    ui::keyClicks(Editor, "Fertig");
    ui::keyClick(Editor, Qt::Key_Return);
    ProcessEvents();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(States->topLevelItem(7)->text(0), "Fertig");

    PressOk();
    EXPECT_EQ(Settings.ToDo.StateStrings[8], "Fertig");
    // The key in the file carries the array index 8, not the row 7.
    EXPECT_EQ(Value(SavedIni(), "Settings\\ToDo\\State\\String8"), "Fertig");
}

TEST_F(SettingsDialog, ResetAsksWithCancelAsDefaultAndCancelChangesNothing)
{
    // A value that is not among the defaults, so that a reset carried out despite Cancel would
    // show in both the settings and the editor.
    Settings.ProgrammingLanguageList = {"Rust"};
    Open(spLists);
    Prompts.AnswerMessage(TMsgResult::Cancel);
    ui::mouseClick(Find<QPushButton>("btnResetDescr"), Qt::LeftButton);
    const TPromptCall Q = Prompts.Last();
    EXPECT_EQ(Q.Caption, "Bezeichnungen zur\u00fccksetzen");
    EXPECT_EQ(Q.Icon, TMsgIcon::Question);
    EXPECT_EQ(Q.Buttons, TMsgButtons::OkCancel);
    EXPECT_EQ(Q.Default, TMsgResult::Cancel);
    EXPECT_EQ(Settings.ProgrammingLanguageList, QStringList{"Rust"});
    EXPECT_EQ(Find<QPlainTextEdit>("txtPrjLang")->toPlainText(), "Rust");
}

// The reset writes to the settings at once, without OK, and refreshes the editors of the lists it
// touches. Lists it should restore get odd values beforehand; those it should leave alone get
// "Bleibt".
TEST_F(SettingsDialog, ResetRestoresTheListsOwnDefaultsAtOnceAndCancelKeepsThem)
{
    TSettings& S = Settings;
    S.ProgrammingLanguageList = {"Rust"};
    S.Persons.StateList = {"Nirgendwo"};
    S.Licenses.TypeList = {"X"};
    S.Licenses.ModelList = {"Y"};
    S.Persons.CountryList = {"Z"};
    S.ToDo.StateStrings[8] = "Fertig";
    S.ToDo.CategoryList = {"Bleibt"};
    S.ToDo.AssignedByList = {"Bleibt"};
    S.ToDo.AssignedToList = {"Bleibt"};
    S.Licenses.ProdList = {"Bleibt"};
    S.Licenses.AddInfoList = {"Bleibt"};
    S.AuthorList = {"Bleibt"};
    Open(spLists);
    // An edit of a list the reset leaves alone stays in its editor.
    auto* Category = Focus<QPlainTextEdit>("txtToDoCategory", spLists);
    ui::keyClick(Category, Qt::Key_End, Qt::ControlModifier);
    ui::keyClicks(Category, "\nNeu");
    Prompts.AnswerMessage(TMsgResult::Ok);
    ui::mouseClick(Find<QPushButton>("btnResetDescr"), Qt::LeftButton);

    // The reset's own entries, which differ from the loading defaults.
    EXPECT_EQ(S.ProgrammingLanguageList, QStringList({"C#", "Delphi", "Java", "Perl", "PHP", "Visual Basic"}));
    EXPECT_EQ(S.Persons.StateList, QStringList({"\u00d6sterreich", "Deutschland"}));
    EXPECT_EQ(S.Licenses.TypeList, QStringList({"Registrierung", "Standard", "Professional"}));
    EXPECT_EQ(S.Licenses.ModelList, QStringList({"Benutzer", "CPU", "Rechner", "Domain", "Webseite"}));
    // This list has no entries of its own to restore, so the reset leaves it empty.
    EXPECT_TRUE(S.Persons.CountryList.isEmpty());
    EXPECT_EQ(S.ProductTypeList,
              QStringList({"Freeware", "Open-Source", "Shareware", "Vollversion", "Webseite"}));
    EXPECT_EQ(S.ToDo.StateStrings[8], "Erledigt");
    EXPECT_EQ(Find<QTreeWidget>("lvToDoState")->topLevelItem(7)->text(0), "Erledigt");
    EXPECT_EQ(Find<QPlainTextEdit>("txtPrjLang")->toPlainText(), "C#\nDelphi\nJava\nPerl\nPHP\nVisual Basic");
    // The lists the reset leaves alone.
    for (const QStringList* L : {&S.ToDo.CategoryList, &S.ToDo.AssignedByList, &S.ToDo.AssignedToList,
                                 &S.Licenses.ProdList, &S.Licenses.AddInfoList, &S.AuthorList})
        EXPECT_EQ(*L, QStringList{"Bleibt"});
    // Reloading all editors after the reset would lose the typed "Neu", which is not in the
    // settings yet.
    EXPECT_EQ(Category->toPlainText(), "Bleibt\nNeu");

    // Esc drops only what was typed: the category list stays without "Neu", while the reset values
    // remain.
    PressEsc();
    EXPECT_EQ(S.ProgrammingLanguageList, QStringList({"C#", "Delphi", "Java", "Perl", "PHP", "Visual Basic"}));
    EXPECT_EQ(S.ToDo.StateStrings[8], "Erledigt");
    EXPECT_EQ(S.ToDo.CategoryList, QStringList{"Bleibt"});
}

TEST_F(SettingsDialog, ResetAddsTheNumberedTextsOfALanguageFile)
{
    // The number 3 is left out on purpose: reading stops at the first gap, so text 4, "Nie", must
    // not turn up in the list.
    ASSERT_TRUE(hvmtest::WriteAll(Settings.ProgramDir + "Language/Extra.lng",
                                  "PreDef|AddProgLang1=Go\nPreDef|AddProgLang2=Zig\nPreDef|AddProgLang4=Nie\n"));
    ASSERT_GE(LoadLanguageFile(Settings.ProgramDir + "Language/Extra.lng"), 3);
    Open(spLists);
    Prompts.AnswerMessage(TMsgResult::Ok);
    ui::mouseClick(Find<QPushButton>("btnResetDescr"), Qt::LeftButton);
    // The texts from the language file follow the six built-in entries in the order of their
    // numbers.
    EXPECT_EQ(Settings.ProgrammingLanguageList,
              QStringList({"C#", "Delphi", "Java", "Perl", "PHP", "Visual Basic", "Go", "Zig"}));
}

TEST_F(SettingsDialog, ListLongerThanTheTypingLimitIsShownAndKeptWhole)
{
    QStringList Long;
    for (int i = 0; i < 600; ++i)
        Long << QStringLiteral("Eintrag%1").arg(i, 3, 10, QLatin1Char('0'));   // 6599 characters with line breaks
    Settings.ProductTypeList = Long;
    Open(spLists);
    auto* Memo = Focus<QPlainTextEdit>("txtProdType", spLists);
    // Guards the sample itself: only a text beyond 4096 characters shows that loading does not cut
    // it and that typing is refused.
    ASSERT_GT(Memo->toPlainText().size(), 4096);
    EXPECT_EQ(Memo->toPlainText(), Long.join('\n'));
    // Typing cannot make it longer; deleting still works.
    ui::keyClick(Memo, Qt::Key_End, Qt::ControlModifier);
    ui::keyClicks(Memo, "xy");
    EXPECT_EQ(Memo->toPlainText(), Long.join('\n'));
    ui::keyClick(Memo, Qt::Key_Backspace);
    PressOk();
    QStringList Expected = Long;
    // The refused "xy" left nothing behind, so Backspace takes the last character of the list
    // itself: "Eintrag599" becomes "Eintrag59".
    Expected.last().chop(1);
    EXPECT_EQ(Settings.ProductTypeList, Expected);
}

TEST_F(SettingsDialog, CtrlASelectsAllAndCtrlF11UndoesInTheFocusedField)
{
    Settings.ToDo.DefAssignedTo = "Kim";
    Open(spToDo);
    auto* Edit = Focus<QLineEdit>("txtDefAssignedTo", spToDo);
    ui::keyClick(Edit, Qt::Key_End);
    ui::keyClicks(Edit, "ba");
    ui::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Edit->selectedText(), "Kimba");
    // One undo takes back both typed letters, and the selection made in between does not get in
    // its way: "Kimba" becomes "Kim".
    ui::keyClick(Edit, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(Edit->text(), "Kim");
    EXPECT_TRUE(Dialog->isVisible());
}
