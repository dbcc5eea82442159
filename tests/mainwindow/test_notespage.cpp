#include "mainwindow/notespage.h"

#include "common/recordingshell.h"
#include "common/scriptedprompts.h"
#include "common/testutil.h"
#include "core/fileutils.h"
#include "core/language.h"
#include "core/rtf.h"
#include "core/settings.h"
#include "core/widgetutils.h"
#include "mainwindow/notes.h"
#include "pages_testinput.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Turns readable notation into stored notes: "!" becomes an asterisk and character 4 and marks the
// shown page, "#" becomes character 3 and ends the name, "|" becomes character 2 and ends the
// page. "!A#a|B#b|" is thus two pages, A with text "a" and B with text "b", A being shown. Text
// that may itself contain one of these signs must be joined on outside the call, as the tests do
// with the RTF fixture, or it would be altered too.
QString Framed(const QString& Text)
{
    QString S = Text;
    S.replace(u'!', QStringLiteral("*") + QChar(4));
    S.replace(u'|', QChar(2));
    S.replace(u'#', QChar(3));
    return S;
}

QString Fixture(const QString& Name)
{
    return QString::fromUtf8(hvmtest::ReadAll(QStringLiteral(HVM_TEST_DATA_DIR "/notes/") + Name));
}

QStringList ComboItems(const QComboBox* Combo)
{
    QStringList L;
    for (int I = 0; I < Combo->count(); ++I)
        L << Combo->itemText(I);
    return L;
}

// The character format at a document position (of the character after it).
QTextCharFormat FormatAt(QTextDocument& Doc, int Position)
{
    // A cursor reports the format of the character before it, so it has to stand one position
    // further on. Position must therefore be that of an existing character.
    QTextCursor C(&Doc);
    C.setPosition(Position + 1);
    return C.charFormat();
}

// Searches the raw text so that the index can be used as a document position. Text that is not
// found gives -1, which FormatAt turns into position 0, so a missing word shows up as a wrong
// format and not as a message of its own.
int PositionOf(const QTextDocument& Doc, const QString& Text)
{
    return int(Doc.toRawText().indexOf(Text));
}

class NotesPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare with the German texts, so no translation may be left over from another
        // test.
        LangStrings.clear();
        ListSearchText.clear();
        Settings.NotesFont = TFontSettings();
        Settings.NotesWordWrap = false;
        // Some tests install a path context that points to their own temporary folder; the one in
        // force before is kept here and put back in TearDown.
        SavedContext = PathMacroContext();
        // The page works on the fixture's Project itself, which is how the tests see Modified
        // change after an edit.
        Page = std::make_unique<TNotesPage>(Project);
        Page->resize(700, 400);
        Page->show();
    }
    void TearDown() override
    {
        // The page goes first, while the context, the prompts and the shell it may use are still
        // in place.
        Page.reset();
        SetPathMacroContext(SavedContext);
        ListSearchText.clear();
    }

    // Starts from an unmodified project each time, so a Modified flag seen later comes from the
    // loading or from what the test did after it. Project is assigned in place because the page
    // keeps working on that same object; it can be called repeatedly within one test.
    void LoadNotes(const QString& Stored)
    {
        TProjectRow Row;
        Row.Notes = Stored;
        Project = TProject();
        Project.Id = 1;
        Page->Load(Row);
    }
    // Asks the page for the row it would save, including edits still in the editor. It can be
    // called whether or not the project is modified.
    QString StoredNotes()
    {
        TProjectRow Row;
        Page->Store(Row);
        return Row.Notes;
    }
    // Selects the characters from Start up to but not including End; equal values only place the
    // caret. The editor hands out a copy of its cursor, so the changed copy has to be set back to
    // take effect.
    void Select(int Start, int End)
    {
        QTextCursor C = Page->txtNotes->textCursor();
        C.setPosition(Start);
        C.setPosition(End, QTextCursor::KeepAnchor);
        Page->txtNotes->setTextCursor(C);
    }
    QTextDocument& Doc() { return *Page->txtNotes->document(); }
    QString EditorText() { return Page->txtNotes->toPlainText(); }

    // Declared before Page because the page refers to it and must not outlive it.
    TProject Project;
    std::unique_ptr<TNotesPage> Page;
    TPathMacroContext SavedContext;
    TScriptedPrompts Prompts;
    // The installer refers to Prompts and so is declared after it: members are destroyed in
    // reverse order, which removes the installer first. The same holds for Shell and UseShell.
    TPromptsInstaller UsePrompts{Prompts};
    TRecordingShell Shell;
    TShellInstaller UseShell{Shell};
};

TEST_F(NotesPage, EmptyNotesGiveOneEmptyDefaultPage)
{
    LoadNotes(QString());
    EXPECT_EQ(ComboItems(Page->cbNotes), QStringList{QStringLiteral("Allgemein")});
    EXPECT_EQ(Page->cbNotes->currentIndex(), 0);
    EXPECT_EQ(EditorText(), QString());
    EXPECT_FALSE(Project.Modified);
    // The default page is written out with its name and marker although nothing was edited, so an
    // empty input does not come back as an empty string.
    EXPECT_EQ(StoredNotes(), Framed(QStringLiteral("!Allgemein#|")));
}

TEST_F(NotesPage, ShowsTheStoredPageAndViewingNeverRewrites)
{
    const QString Rich = Fixture(QStringLiteral("editor_note.rtf"));
    // Stops here if the fixture could not be read or is not RTF; the comparisons below would
    // otherwise prove nothing.
    ASSERT_TRUE(Rich.startsWith(QLatin1String("{\\rtf1\\")));
    // The Windows line end is deliberate: the editor shows a bare line feed, but the stored text
    // must keep both characters as long as the page is not edited.
    const QString Plain = QStringLiteral("first line\r\nsecond line");
    // B first, the shown page A second: sorted A, B with A shown.
    const QString Stored = Framed(QStringLiteral("B#")) + Rich + Framed(QStringLiteral("|!A#")) + Plain
        + Framed(QStringLiteral("|"));
    LoadNotes(Stored);
    EXPECT_EQ(ComboItems(Page->cbNotes), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(Page->cbNotes->currentIndex(), 0);
    EXPECT_EQ(EditorText(), QStringLiteral("first line\nsecond line"));

    // Looking at both pages changes nothing that is stored.
    Page->cbNotes->setCurrentIndex(1);
    EXPECT_TRUE(EditorText().startsWith(QLatin1String("To do: release 2.0")));
    Page->cbNotes->setCurrentIndex(0);
    EXPECT_FALSE(Project.Modified);
    // The order is now the sorted one, but both texts are the loaded ones, byte for byte. A page
    // that had been read back from the editor would have lost its carriage return or the other
    // editor's RTF.
    const QString Expected = Framed(QStringLiteral("!A#")) + Plain + Framed(QStringLiteral("|B#")) + Rich
        + Framed(QStringLiteral("|"));
    EXPECT_EQ(StoredNotes(), Expected);

    // The page shown last is the one marked.
    Page->cbNotes->setCurrentIndex(1);
    EXPECT_TRUE(StoredNotes().startsWith(Framed(QStringLiteral("A#"))));
    EXPECT_TRUE(StoredNotes().contains(Framed(QStringLiteral("|!B#")) + Rich));
}

TEST_F(NotesPage, RichTextOfAnotherEditorLoadsWithItsFormatting)
{
    LoadNotes(Framed(QStringLiteral("Page#")) + Fixture(QStringLiteral("editor_note.rtf")) + Framed(QStringLiteral("|")));
    EXPECT_EQ(EditorText(), QStringLiteral("To do: release 2.0, check the installer.\nRed heading\nGr\u00fc\u00dfe \u20ac"));

    // Run twice, on the editor's document and on the one read back from the stored text, so that
    // loading and saving are held to the same formatting. Words are looked up by their text, so
    // the character typed in between does not matter.
    auto Check = [this](QTextDocument& D) {
        EXPECT_TRUE(FormatAt(D, PositionOf(D, QStringLiteral("release"))).fontWeight() > QFont::Medium);
        EXPECT_FALSE(FormatAt(D, PositionOf(D, QStringLiteral("To do"))).fontWeight() > QFont::Medium);
        EXPECT_TRUE(FormatAt(D, PositionOf(D, QStringLiteral("check"))).fontItalic());
        EXPECT_TRUE(FormatAt(D, PositionOf(D, QStringLiteral("installer"))).fontUnderline());
        const QTextCharFormat Heading = FormatAt(D, PositionOf(D, QStringLiteral("Red heading")));
        EXPECT_EQ(Heading.foreground().color(), QColor(192, 0, 0));
        EXPECT_DOUBLE_EQ(Heading.fontPointSize(), 14.0);
        EXPECT_EQ(Heading.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    };
    Check(Doc());

    // An edit stores the page as rich text of our own, formatting included.
    QTextCursor C = Page->txtNotes->textCursor();
    // Typing at the end leaves the checked words and their formats untouched.
    C.movePosition(QTextCursor::End);
    Page->txtNotes->setTextCursor(C);
    pagestest::KeyClicks(Page->txtNotes, QStringLiteral("!"));
    EXPECT_TRUE(Project.Modified);
    const QString Stored = StoredNotes();
    std::vector<TProjectNote> Back;
    int Active = -1;
    ParseNotes(Stored, Back, Active);
    ASSERT_EQ(Back.size(), 1u);
    EXPECT_TRUE(IsRichText(Back[0].Text));
    // Differing from the fixture shows that the edited page was really written anew and not handed
    // back as loaded.
    EXPECT_NE(Back[0].Text, Fixture(QStringLiteral("editor_note.rtf")));
    QTextDocument Reloaded;
    ASSERT_TRUE(RtfToDocument(Back[0].Text, Reloaded));
    EXPECT_EQ(Reloaded.toPlainText(), EditorText());
    Check(Reloaded);
}

TEST_F(NotesPage, EditingAPlainPageStoresRichTextWithoutFramingCharacters)
{
    LoadNotes(Framed(QStringLiteral("A#plain|")));
    pagestest::KeyClicks(Page->txtNotes, QStringLiteral("x"));
    // Characters that would break the framing, typed or pasted.
    Page->txtNotes->textCursor().insertText(QString(QChar(2)) + QChar(3) + QChar(4) + QStringLiteral("end"));
    EXPECT_TRUE(Project.Modified);
    const QString Stored = StoredNotes();
    // One page needs exactly one page end, one name end and one marker. A second one of these
    // would come from the inserted text and make ParseNotes split the notes in the wrong place.
    EXPECT_EQ(Stored.count(QChar(2)), 1);
    EXPECT_EQ(Stored.count(QChar(3)), 1);
    EXPECT_EQ(Stored.count(QChar(4)), 1);   // the marker only
    std::vector<TProjectNote> Back;
    int Active = -1;
    ParseNotes(Stored, Back, Active);
    ASSERT_EQ(Back.size(), 1u);
    EXPECT_TRUE(IsRichText(Back[0].Text));
    QTextDocument D;
    RtfToDocument(Back[0].Text, D);
    EXPECT_TRUE(D.toPlainText().startsWith(QStringLiteral("x"))) << D.toPlainText().toStdString();
    // Only the two ends are checked, which leaves open what becomes of the three control
    // characters in the middle.
    EXPECT_TRUE(D.toPlainText().endsWith(QStringLiteral("endplain"))) << D.toPlainText().toStdString();
}

TEST_F(NotesPage, NewPageIsSortedInAndShown)
{
    LoadNotes(Framed(QStringLiteral("!Middle#m|Zeta#z|")));
    int Changes = 0;
    QObject::connect(Page.get(), &TNotesPage::NotesChanged, [&Changes] { ++Changes; });
    // The name carries the character that ends a name in the stored form; the page must appear as
    // plain "Alpha", or its text would begin in the middle of the name.
    Prompts.AnswerInput(QStringLiteral("Alpha") + QChar(3));
    Page->tbNotesNew->click();
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Neue Notiz erstellen"));
    EXPECT_EQ(ComboItems(Page->cbNotes), (QStringList{"Alpha", "Middle", "Zeta"}));
    EXPECT_EQ(Page->cbNotes->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(EditorText(), QString());
    EXPECT_TRUE(Project.Modified);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Page->NoteCount(), 3);

    // Cancel and an empty name add nothing.
    Prompts.CancelInput();
    Page->tbNotesNew->click();
    Prompts.AnswerInput(QString());
    Page->tbNotesNew->click();
    EXPECT_EQ(Page->NoteCount(), 3);
    // The new page is the marked one, the marker has left "Middle", and the other two pages come
    // back unedited as plain text.
    EXPECT_EQ(StoredNotes(), Framed(QStringLiteral("!Alpha#|Middle#m|Zeta#z|")));
}

TEST_F(NotesPage, RenameMovesThePageAndKeepsItSelected)
{
    LoadNotes(Framed(QStringLiteral("Alpha#a|beta#b|!Zeta#z|")));
    Prompts.AnswerInput(QStringLiteral("Aardvark"));
    Page->tbNotesRename->click();
    // The name query is filled with the current name.
    EXPECT_EQ(Prompts.Last().Value, QStringLiteral("Zeta"));
    // The renamed page moves from the last place to the first and is still the one shown, its text
    // "z" with it.
    EXPECT_EQ(ComboItems(Page->cbNotes), (QStringList{"Aardvark", "Alpha", "beta"}));
    EXPECT_EQ(Page->cbNotes->currentIndex(), 0);
    EXPECT_EQ(EditorText(), QStringLiteral("z"));

    // A name already in use gives two pages of that name; the first of
    // them is selected.
    Page->cbNotes->setCurrentIndex(0);
    Prompts.AnswerInput(QStringLiteral("BETA"));
    Page->tbNotesRename->click();
    EXPECT_EQ(ComboItems(Page->cbNotes), (QStringList{"Alpha", "BETA", "beta"}));
    EXPECT_EQ(Page->cbNotes->currentIndex(), 1);
    EXPECT_EQ(EditorText(), QStringLiteral("z"));

    // The same name changes nothing.
    Project.Modified = false;
    Prompts.AnswerInput(QStringLiteral("BETA"));
    Page->tbNotesRename->click();
    EXPECT_FALSE(Project.Modified);
    // The texts tell the two equal names apart: "BETA" carries "z", the page renamed twice, and
    // stands before the "beta" that was there all along.
    EXPECT_EQ(StoredNotes(), Framed(QStringLiteral("Alpha#a|!BETA#z|beta#b|")));
}

TEST_F(NotesPage, DeleteAsksAndKeepsTheLastPage)
{
    LoadNotes(Framed(QStringLiteral("A#a|B#b|!C#c|")));
    Prompts.AnswerMessage(TMsgResult::No);
    Page->tbNotesDelete->click();
    EXPECT_EQ(Prompts.Last().Text, QStringLiteral("Möchten Sie die Notiz \"C\" wirklich löschen?"));
    // No is the preselected answer, so pressing Enter by habit does not delete a note.
    EXPECT_EQ(Prompts.Last().Default, TMsgResult::No);
    EXPECT_EQ(Page->NoteCount(), 3);

    // Deleting the last page of the list selects the new last page.
    Prompts.AnswerMessage(TMsgResult::Yes);
    Page->tbNotesDelete->click();
    // C stood at index 2; after its removal the selection moves to index 1, the last one left, and
    // the editor must follow with "b".
    EXPECT_EQ(ComboItems(Page->cbNotes), (QStringList{"A", "B"}));
    EXPECT_EQ(Page->cbNotes->currentIndex(), 1);
    EXPECT_EQ(EditorText(), QStringLiteral("b"));

    // A middle page: the page after it takes its place.
    Page->cbNotes->setCurrentIndex(0);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Page->tbNotesDelete->click();
    EXPECT_EQ(ComboItems(Page->cbNotes), QStringList{"B"});

    // The only page cannot be deleted.
    Prompts.AnswerMessage(TMsgResult::Ok);
    // With one page left the click brings an error box and no question, so there is always a page
    // to show and to mark.
    Page->tbNotesDelete->click();
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Notiz löschen"));
    EXPECT_EQ(Page->NoteCount(), 1);
    EXPECT_EQ(StoredNotes(), Framed(QStringLiteral("!B#b|")));
}

TEST_F(NotesPage, EditsOfAPageStayWithItWhenPagesChange)
{
    LoadNotes(Framed(QStringLiteral("!A#a|B#b|")));
    pagestest::KeyClicks(Page->txtNotes, QStringLiteral("typed "));
    // This name sorts before "A", so the edited page moves from index 0 to index 1 while its edit
    // is still only in the editor. The typed text must follow the page and not the index, or it
    // would end up in the new page.
    Prompts.AnswerInput(QStringLiteral("0 first"));
    Page->tbNotesNew->click();
    std::vector<TProjectNote> Back;
    int Active = -1;
    ParseNotes(StoredNotes(), Back, Active);
    ASSERT_EQ(Back.size(), 3u);
    EXPECT_EQ(Back[0].Name, QStringLiteral("0 first"));
    EXPECT_EQ(Active, 0);
    QTextDocument D;
    RtfToDocument(Back[1].Text, D);
    EXPECT_EQ(D.toPlainText(), QStringLiteral("typed a"));
    // Still plain text: a page that was never edited is not converted to rich text when its
    // neighbours change.
    EXPECT_EQ(Back[2].Text, QStringLiteral("b"));
}

TEST_F(NotesPage, StyleTogglesFollowTheFirstSelectedCharacter)
{
    LoadNotes(Framed(QStringLiteral("A#abcdef|")));
    Select(0, 2);
    Page->tbNotesBoldClick();
    EXPECT_TRUE(FormatAt(Doc(), 0).fontWeight() > QFont::Medium);
    EXPECT_FALSE(FormatAt(Doc(), 3).fontWeight() > QFont::Medium);
    EXPECT_TRUE(Project.Modified);

    // Starting on a bold character removes bold from the whole selection.
    Select(1, 5);
    // The selection covers characters 1 to 4 and begins on character 1, which is bold from the
    // step before. Bold is therefore taken off all of them, and only character 0, outside the
    // selection, keeps it.
    Page->tbNotesBold->click();
    for (int I = 0; I < 6; ++I)
        EXPECT_EQ(FormatAt(Doc(), I).fontWeight() > QFont::Medium, I == 0) << I;
    EXPECT_EQ(Page->txtNotes->textCursor().selectionStart(), 1);
    EXPECT_EQ(Page->txtNotes->textCursor().selectionEnd(), 5);

    Select(2, 4);
    Page->tbNotesItalic->click();
    Page->tbNotesUnderline->click();
    EXPECT_TRUE(FormatAt(Doc(), 2).fontItalic());
    EXPECT_TRUE(FormatAt(Doc(), 3).fontUnderline());
    EXPECT_FALSE(FormatAt(Doc(), 4).fontItalic());

    // The font dialog sets font and style and keeps the colour.
    QTextCharFormat Red;
    Red.setForeground(QColor(Qt::red));
    QTextCursor(&Doc()).mergeCharFormat(Red);
    Select(0, 3);
    Red.setForeground(QColor(Qt::red));
    Page->txtNotes->textCursor().mergeCharFormat(Red);
    // The font is bold but not italic, so character 2, made italic above, must lose that style,
    // while character 3 outside the selection keeps it.
    QFont F(QStringLiteral("DejaVu Serif"), 15);
    F.setBold(true);
    Prompts.AnswerFont(F);
    Page->tbNotesFont->click();
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(FormatAt(Doc(), I).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif")) << I;
        EXPECT_DOUBLE_EQ(FormatAt(Doc(), I).fontPointSize(), 15.0) << I;
        EXPECT_TRUE(FormatAt(Doc(), I).fontWeight() > QFont::Medium) << I;
        EXPECT_FALSE(FormatAt(Doc(), I).fontItalic()) << I;
        EXPECT_EQ(FormatAt(Doc(), I).foreground().color(), QColor(Qt::red)) << I;
    }
    EXPECT_TRUE(FormatAt(Doc(), 3).fontItalic());

    // Remove formatting only after a Yes.
    Prompts.AnswerMessage(TMsgResult::No);
    Page->tbNotesPlain->click();
    EXPECT_TRUE(FormatAt(Doc(), 3).fontItalic());
    // The selection covers only two characters, yet the formatting goes from the whole page; the
    // selection itself is still there afterwards.
    Select(1, 3);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Page->tbNotesPlain->click();
    EXPECT_EQ(EditorText(), QStringLiteral("abcdef"));
    for (int I = 0; I < 6; ++I) {
        EXPECT_FALSE(FormatAt(Doc(), I).fontItalic()) << I;
        EXPECT_FALSE(FormatAt(Doc(), I).fontUnderline()) << I;
        EXPECT_EQ(FormatAt(Doc(), I).fontFamilies().toStringList().value(0), Settings.NotesFont.Name) << I;
    }
    EXPECT_EQ(Page->txtNotes->textCursor().selectionStart(), 1);
    EXPECT_EQ(Page->txtNotes->textCursor().selectionEnd(), 3);
}

TEST_F(NotesPage, TabLinesAndMarkers)
{
    LoadNotes(Framed(QStringLiteral("A#xy|")));
    Select(1, 1);
    // The Tab key inserts two blanks and does not move the focus to the next control.
    pagestest::KeyClick(Page->txtNotes, Qt::Key_Tab);
    EXPECT_EQ(EditorText(), QStringLiteral("x  y"));

    Select(1, 3);   // the two blanks are replaced
    Page->pmnuNotesLine->actions().at(3)->trigger();
    EXPECT_EQ(EditorText(), QStringLiteral("x") + QString(80, u'=') + QStringLiteral("\ny"));
    // One character "x", 80 signs and the line break put the caret at 1 + 80 + 1 = 82, in front of
    // the "y".
    EXPECT_EQ(Page->txtNotes->textCursor().position(), 82);

    const QString Expected[] = {"[1] ", "[2] ", "[3] ", "[4] ", "[5] ", "[!] ", "[?] ",
                                "[X] ", "[x] ", "[O] ", "[o] ", "[+] ", "[*] ", "[-] "};
    const QList<QAction*> Marks = Page->pmnuNotesMark->actions();
    // The loop below indexes both lists, so a different number of menu items has to stop the test
    // here.
    ASSERT_EQ(Marks.size(), 14);
    for (int I = 0; I < 14; ++I) {
        // Loaded afresh for each marker so that every round starts from "ab". The marker replaces
        // the selected "b" and is four characters long, which puts the caret at 1 + 4 = 5.
        LoadNotes(Framed(QStringLiteral("A#ab|")));
        Select(1, 2);
        Marks[I]->trigger();
        EXPECT_EQ(EditorText(), QStringLiteral("a") + Expected[I]) << I;
        EXPECT_EQ(Page->txtNotes->textCursor().position(), 5) << I;
    }
    EXPECT_EQ(Marks[13]->objectName(), QStringLiteral("pmnuNotesMarkErr"));
    for (int N = 1; N <= 6; ++N)
        EXPECT_EQ(TNotesPage::SeparatorLine(N).size(), 80);
}

TEST_F(NotesPage, SearchStopsAtTheEnd)
{
    LoadNotes(Framed(QStringLiteral("A#Find me, find ME, done|")));
    // Upper case on purpose: the first hit is the "me" at position 5 and the second the "ME" at
    // 14, so the search ignores case.
    Prompts.AnswerInput(QStringLiteral("ME"));
    Page->pmnuNotesSearch->trigger();
    // The search text lives in a global variable, which is why the fixture clears it before and
    // after each test.
    EXPECT_EQ(ListSearchText, QStringLiteral("ME"));
    EXPECT_EQ(Page->txtNotes->textCursor().selectionStart(), 5);
    Page->pmnuNotesSearchNext->trigger();
    EXPECT_EQ(Page->txtNotes->textCursor().selectionStart(), 14);
    // No wrap to the start.
    Page->pmnuNotesSearchNext->trigger();
    EXPECT_EQ(Page->txtNotes->textCursor().selectionStart(), 14);

    // Search next without a text asks for one; an empty editor asks nothing.
    ListSearchText.clear();
    Prompts.CancelInput();
    Page->tbNotesSearchNext->click();
    // The second query is the one just cancelled. The count must then stay at two, because
    // searching an empty page returns before it asks.
    EXPECT_EQ(Prompts.Count(TPromptKind::InputQuery), 2);
    LoadNotes(Framed(QStringLiteral("A#|")));
    Page->tbNotesSearch->click();
    EXPECT_EQ(Prompts.Count(TPromptKind::InputQuery), 2);
}

TEST_F(NotesPage, ExecuteSelectionOpensAddressesAndFolders)
{
    hvmtest::TempDir Dir;
    TPathMacroContext Context = SavedContext;
    // The lambda holds its own copy of the path, since the context keeps calling it after this
    // statement.
    const QString Folder = Dir.Path();
    Context.PrjPath = [Folder] { return Folder; };
    SetPathMacroContext(Context);

    const QString Text = QStringLiteral("mail <ann@example.org> and %PRJPATH% and https://example.org/x and nothing");
    LoadNotes(Framed(QStringLiteral("A#")) + Text + Framed(QStringLiteral("|")));
    EXPECT_FALSE(Page->tbNotesExecuteSelection->isEnabled());

    // The end is exclusive, so one is added to take in the closing bracket. The brackets are
    // selected along with the address and must be gone from the mail link.
    Select(int(Text.indexOf(u'<')), int(Text.indexOf(u'>')) + 1);
    EXPECT_TRUE(Page->tbNotesExecuteSelection->isEnabled());
    Page->tbNotesExecuteSelection->click();
    ASSERT_EQ(Shell.Calls().size(), 1);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Url);
    EXPECT_EQ(Shell.Last().Url.toString(), QStringLiteral("mailto:ann@example.org"));

    // The selected macro is expanded through the context installed above, and the resulting folder
    // is opened as a local path.
    Select(int(Text.indexOf(u'%')), int(Text.lastIndexOf(u'%')) + 1);
    Page->pmnuNotesExecuteSelection->trigger();
    ASSERT_EQ(Shell.Calls().size(), 2);
    EXPECT_EQ(Shell.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(Shell.Last().Url.toLocalFile(), Folder);

    const int Web = int(Text.indexOf(QLatin1String("https")));
    Select(Web, Web + 21);
    Page->pmnuNotesExecuteSelection->trigger();
    ASSERT_EQ(Shell.Calls().size(), 3);
    EXPECT_EQ(Shell.Last().Url.toString(), QStringLiteral("https://example.org/x"));

    // A word that is neither an address nor an existing path is refused.
    const int Nothing = int(Text.indexOf(QLatin1String("nothing")));
    Select(Nothing, Nothing + 7);
    Prompts.AnswerMessage(TMsgResult::Ok);
    Page->pmnuNotesExecuteSelection->trigger();
    // The shell is not called for such a word; the message takes the place of the call.
    EXPECT_EQ(Shell.Calls().size(), 3);
    EXPECT_EQ(Prompts.Last().Text, QStringLiteral("Die Auswahl konnte nicht ausgeführt werden."));
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Auswahl ausführen"));

    // The browser failing shows the same message.
    Shell.SetUrlResult(false);
    Select(Web, Web + 21);
    Prompts.AnswerMessage(TMsgResult::Ok);
    Page->pmnuNotesExecuteSelection->trigger();
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 2);
}

TEST_F(NotesPage, CopyWithoutSelectionCopiesEverythingAsTextAndRtf)
{
    LoadNotes(Framed(QStringLiteral("A#one two|")));
    // A bare caret between "one" and " two": copying takes the whole page, but must leave the
    // caret where it was and select nothing.
    Select(3, 3);
    Page->tbNotesCopy->click();
    const QMimeData* Clip = QApplication::clipboard()->mimeData();
    ASSERT_NE(Clip, nullptr);
    EXPECT_EQ(Clip->text(), QStringLiteral("one two"));
    ASSERT_TRUE(Clip->hasFormat(TNotesEdit::RtfMimeType()));
    EXPECT_TRUE(IsRichText(QString::fromLatin1(Clip->data(TNotesEdit::RtfMimeType()))));
    EXPECT_FALSE(Page->txtNotes->textCursor().hasSelection());
    EXPECT_EQ(Page->txtNotes->textCursor().position(), 3);

    // Rich text on the clipboard is pasted with its formatting.
    auto* Data = new QMimeData;
    Data->setText(QStringLiteral("plain"));
    Data->setData(TNotesEdit::RtfMimeType(), QByteArrayLiteral("{\\rtf1\\ansi {\\b BOLD}}"));
    QApplication::clipboard()->setMimeData(Data);
    // Called directly in place of opening the context menu; it brings the menu items up to date.
    // Cut is off because nothing is selected.
    Page->pmnuNotesPopup();
    EXPECT_TRUE(Page->pmnuNotesPaste->isEnabled());
    EXPECT_FALSE(Page->pmnuNotesCut->isEnabled());
    EXPECT_TRUE(Page->pmnuNotesSelAll->isEnabled());
    Select(0, 0);
    Page->tbNotesPaste->click();
    EXPECT_EQ(EditorText(), QStringLiteral("BOLDone two"));
    EXPECT_TRUE(FormatAt(Doc(), 1).fontWeight() > QFont::Medium);
    EXPECT_TRUE(Project.Modified);
}

TEST_F(NotesPage, ImportAndExport)
{
    hvmtest::TempDir Dir;
    const QString In = Dir.File(QStringLiteral("in.txt"));
    // The RTF mark stands in the middle of the file, not at its start, so the content must be
    // inserted as plain text with the mark visible. The Windows line end becomes a line feed in
    // the editor.
    ASSERT_TRUE(hvmtest::WriteAll(In, QByteArray("from\r\nfile {\\rtf1\\ }")));
    TPathMacroContext Context = SavedContext;
    const QString Folder = Dir.Path();
    Context.PrjPath = [Folder] { return Folder; };
    SetPathMacroContext(Context);

    LoadNotes(Framed(QStringLiteral("A#ab|")));
    Select(1, 1);
    Prompts.AnswerOpenFile(In);
    Page->tbNotesPasteFromFile->click();
    // The file dialog starts in the project folder.
    EXPECT_EQ(Prompts.Last().Value, Folder);
    EXPECT_EQ(Prompts.Last().Caption, QStringLiteral("Einfügen aus Datei"));
    EXPECT_EQ(EditorText(), QStringLiteral("afrom\nfile {\\rtf1\\ }b"));
    // A file that does not exist leaves the text as it was.
    Prompts.AnswerOpenFile(Dir.File(QStringLiteral("missing.txt")));
    Page->tbNotesPasteFromFile->click();
    EXPECT_EQ(EditorText(), QStringLiteral("afrom\nfile {\\rtf1\\ }b"));

    // Without an extension or a chosen filter the name gets ".txt" and the file the plain text.
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("out")));
    Page->tbNotesSaveToFile->click();
    EXPECT_EQ(hvmtest::ReadAll(Dir.File(QStringLiteral("out.txt"))), QByteArray("afrom\nfile {\\rtf1\\ }b"));

    Select(0, 1);
    Page->tbNotesBold->click();
    // The extension alone selects RTF here, also in upper case, and nothing is appended to the
    // name.
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("out.RTF")));
    Page->tbNotesSaveToFile->click();
    const QString Rtf = QString::fromLatin1(hvmtest::ReadAll(Dir.File(QStringLiteral("out.RTF"))));
    ASSERT_TRUE(IsRichText(Rtf));
    QTextDocument D;
    ASSERT_TRUE(RtfToDocument(Rtf, D));
    EXPECT_EQ(D.toPlainText(), EditorText());
    EXPECT_TRUE(FormatAt(D, 0).fontWeight() > QFont::Medium);

    // The chosen filter decides: "Rich Text" adds ".rtf" and writes RTF,
    // "All files" adds nothing and writes the plain text.
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("rich")), 1);
    Page->tbNotesSaveToFile->click();
    EXPECT_TRUE(Prompts.Last().SelectedFilter.contains(QStringLiteral("*.rtf")));
    EXPECT_FALSE(QFile::exists(Dir.File(QStringLiteral("rich.txt"))));
    EXPECT_TRUE(IsRichText(QString::fromLatin1(hvmtest::ReadAll(Dir.File(QStringLiteral("rich.rtf"))))));
    Prompts.AnswerSaveFile(Dir.File(QStringLiteral("plain")), 2);
    Page->tbNotesSaveToFile->click();
    EXPECT_EQ(hvmtest::ReadAll(Dir.File(QStringLiteral("plain"))), QByteArray("afrom\nfile {\\rtf1\\ }b"));
    EXPECT_FALSE(QFile::exists(Dir.File(QStringLiteral("plain.txt"))));
}

TEST_F(NotesPage, WordWrapAndSettings)
{
    Settings.NotesWordWrap = true;
    Settings.NotesFont.Name = QStringLiteral("DejaVu Sans Mono");
    Settings.NotesFont.Size = 11;
    // The settings are changed after the page was built, so they have to be handed to it by this
    // call.
    Page->ApplySettings();
    EXPECT_TRUE(Page->tbNotesWordWrap->isChecked());
    EXPECT_EQ(Page->txtNotes->lineWrapMode(), QTextEdit::WidgetWidth);
    Page->tbNotesWordWrap->click();
    EXPECT_EQ(Page->txtNotes->lineWrapMode(), QTextEdit::NoWrap);
    // Brings the wrap state switched on the page back into the settings.
    Page->StoreSettings();
    EXPECT_FALSE(Settings.NotesWordWrap);

    LoadNotes(Framed(QStringLiteral("A#plain|")));
    EXPECT_EQ(FormatAt(Doc(), 1).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_DOUBLE_EQ(FormatAt(Doc(), 1).fontPointSize(), 11.0);
    // Showing a plain page in the chosen font is not an edit.
    EXPECT_FALSE(Project.Modified);
}

TEST_F(NotesPage, ControlsCarryTheirNames)
{
    // Looks the controls up by object name, as other code would; renaming one makes the lookup
    // return null.
    for (const char* Name :
         {"cbNotes", "txtNotes", "tbNotesCopy", "tbNotesPaste", "tbNotesPasteFromFile", "tbNotesSaveToFile",
          "tbNotesSearch", "tbNotesSearchNext", "tbNotesExecuteSelection", "tbNotesWordWrap", "tbNotesLine",
          "tbNotesMark", "tbNotesPlain", "tbNotesFont", "tbNotesBold", "tbNotesItalic", "tbNotesUnderline",
          "tbNotesNew", "tbNotesRename", "tbNotesDelete"})
        EXPECT_NE(Page->findChild<QWidget*>(QLatin1String(Name)), nullptr) << Name;
    for (const char* Name : {"pmnuNotesUndo", "pmnuNotesCut", "pmnuNotesCopy", "pmnuNotesPaste", "pmnuNotesDelete",
                             "pmnuNotesSearch", "pmnuNotesSearchNext", "pmnuNotesExecuteSelection", "pmnuNotesSelAll",
                             "pmnuNotesLine1", "pmnuNotesLine6", "pmnuNotesMark1", "pmnuNotesMarkWarn"})
        EXPECT_NE(Page->findChild<QAction*>(QLatin1String(Name)), nullptr) << Name;
    EXPECT_EQ(Page->tbNotesCopy->toolTip(), QStringLiteral("Kopieren"));
    EXPECT_EQ(Page->cbNotes->toolTip(), QStringLiteral("Wählen Sie die anzuzeigende Notiz aus"));
    EXPECT_EQ(Page->pmnuNotesSearchNext->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Page->pmnuNotesExecuteSelection->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
}

TEST_F(NotesPage, ClearEmptiesTheControls)
{
    LoadNotes(Framed(QStringLiteral("A#a|B#b|")));
    Page->Clear();
    EXPECT_EQ(Page->cbNotes->count(), 0);
    EXPECT_EQ(EditorText(), QString());
    EXPECT_FALSE(Project.Modified);
    // With no page loaded, typing has no note to go to and must not mark the project as modified.
    pagestest::KeyClicks(Page->txtNotes, QStringLiteral("x"));
    EXPECT_FALSE(Project.Modified);   // nothing shown, nothing to edit into
}

} // namespace
