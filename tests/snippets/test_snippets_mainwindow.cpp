// The snippet library in the real main window: the tree branch, the pages,
// the syntax list with rule files, and the search window, driven like a
// user and checked in "Snippets.db".
#include "mainwindow/formmain_fixture.h"
#include "mainwindow/pages_testinput.h"

#include "mainwindow/mainimages.h"
#include "mainwindow/notespage.h"
#include "snippets/codeedit.h"
#include "snippets/formSrcSearch.h"
#include "snippets/highlighters.h"
#include "snippets/snippetsmodule.h"
#include "snippets/snippetspage.h"
#include "snippets/snippetstore.h"

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

using namespace hvmmain;
using pagestest::KeyClick;
using pagestest::KeyClicks;

namespace {

// Fixture for a main window with only the snippets module added by the test. A test first calls
// OpenSnippets, then works through Window, Page and the tree, and reads the result from the
// database with SCount, SText or SRaw.
class SnippetsWindow : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        // What was read from rule files is kept beyond a single window. Without the reset a test
        // could get the rules of an earlier one, or miss the message about a broken file because
        // it was already shown.
        ResetRuleFileCache();
    }

    TfrmMain& OpenSnippets()
    {
        auto M = std::make_unique<TSnippetsModule>();
        // The pointer is taken before the move, since M is null afterwards. A test that needs rule
        // files writes them before it calls OpenSnippets.
        Module = M.get();
        TfrmMain& W = Open(std::move(M));
        Page = Module->Page();
        return W;
    }

    TSQLiteDatabase& Db() { return *SnippetsDatabase; }
    // Reads the first column of the first row, so it serves for a single id as well as for a
    // COUNT(*).
    qint64 SCount(const QString& Sql, const TSqlParams& Params = {}) { return Db().GetTable(Sql, Params)->FieldAsInteger(0); }
    QString SText(const QString& Sql, const TSqlParams& Params = {}) { return Db().GetTable(Sql, Params)->FieldAsString(0); }
    // The stored bytes, without decoding.
    QString SRaw(const QString& Sql, const TSqlParams& Params = {}) { return Db().GetTable(Sql, Params)->FieldText(0); }

    // The tree's New command on the snippets root.
    void NewSnippetUnderRoot()
    {
        Select(Window->RootSnippets);
        Window->pmnuNavNewClick();
        ProcessEvents();
    }

    void Select(QTreeWidgetItem* Node)
    {
        // Changing the current node is also how the tests save: leaving a snippet writes its edits
        // to the database, so many of them select the snippets root before they query.
        // ProcessEvents lets queued work finish first.
        Window->tvNav->setCurrentItem(Node);
        ProcessEvents();
    }

    // Picks Entry in the syntax list with the arrow keys, as a user would.
    void PickSyntax(const QString& Entry)
    {
        QComboBox* Combo = Page->cbSrcCodeSyn;
        const int Target = Combo->findText(Entry);
        // A failed ASSERT in a helper leaves only the helper; the test that called it goes on,
        // with the failure recorded.
        ASSERT_GE(Target, 0) << Entry.toStdString();
        Combo->setFocus();
        // Each key press moves by one entry, so the entries between the old and the new one are
        // chosen on the way too. The guard ends the loop after 100 presses if the keys have no
        // effect, and the check below then reports it.
        for (int Guard = 0; Combo->currentIndex() != Target && Guard < 100; ++Guard)
            KeyClick(Combo, Combo->currentIndex() < Target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(Combo->currentText(), Entry);
        ProcessEvents();
    }

    void WriteRuleFile(const QString& Name, const QByteArray& Content)
    {
        QDir().mkpath(ProgramDir + "Highlighters");
        ASSERT_TRUE(hvmtest::WriteAll(ProgramDir + "Highlighters/" + Name, Content));
    }

    // Whether a character of the editor's first line is shown in Color.
    static bool FirstLineHasColor(TCodeEdit* Editor, const QColor& Color)
    {
        const QTextBlock Block = Editor->document()->firstBlock();
        // The colours are read from the formats of the block's layout, where a syntax highlighter
        // puts them. The character formats of the document itself do not show them.
        for (const QTextLayout::FormatRange& R : Block.layout()->formats())
            if (R.format.foreground().color() == Color)
                return true;
        return false;
    }

    // Both are null until OpenSnippets has run and are not owned here.
    TSnippetsModule* Module = nullptr;
    TSnippetsPage* Page = nullptr;
};

} // namespace

TEST_F(SnippetsWindow, NewSnippetFromTheMenuIsTypedIntoAndSavedOnLeaving)
{
    OpenSnippets();
    ASSERT_TRUE(Window->mnuFileNewSnippet->isEnabled());
    ASSERT_TRUE(Window->tbSrcSearch->isEnabled());
    // The projects root is selected on purpose: with no snippet or snippet folder to go by, the
    // new snippet must land under the snippets root.
    Select(Window->RootProjects);
    Window->mnuFileNewSnippet->trigger();
    ProcessEvents();

    ASSERT_EQ(SCount("SELECT COUNT(*) FROM snippets;"), 1);
    EXPECT_EQ(SText("SELECT name FROM snippets;"), "Neuer Code-Snippet 1");
    // "No highlighter" is stored as the text of the list's first entry, not as an empty string.
    EXPECT_EQ(SText("SELECT syntax FROM snippets;"), "(Keine)");
    QTreeWidgetItem* Node = Window->tvNav->currentItem();
    ASSERT_TRUE(Node);
    EXPECT_EQ(Node->parent(), Window->RootSnippets);
    EXPECT_EQ(Window->pnlPages->currentWidget(), Window->pnlSources);
    EXPECT_TRUE(Page->pcSources->isEnabled());

    // Tab gives two blanks; a new line keeps the indentation.
    Page->pcSources->setCurrentWidget(Page->tabCode);
    Page->seSrcCode->setFocus();
    // The key event carries its text as well, as a real key press does.
    KeyClick(Page->seSrcCode, Qt::Key_Tab, Qt::NoModifier, "\t");
    KeyClicks(Page->seSrcCode, "x;");
    KeyClick(Page->seSrcCode, Qt::Key_Return, Qt::NoModifier, "\r");
    KeyClicks(Page->seSrcCode, "y");
    EXPECT_EQ(Page->seSrcCode->toPlainText(), "  x;\n  y");
    // Tab in a rich-text field gives two blanks as well.
    Page->pcSources->setCurrentWidget(Page->tabDesc);
    Page->txtSrcDesc->setFocus();
    KeyClick(Page->txtSrcDesc, Qt::Key_Tab, Qt::NoModifier, "\t");
    KeyClicks(Page->txtSrcDesc, "Sorts & more");
    Page->pcSources->setCurrentWidget(Page->tabMisc);
    Page->cmbSrcAuthor->setFocus();
    KeyClicks(Page->cmbSrcAuthor->lineEdit(), "Ann");
    // So far the edits are only in the page; Modified is what makes leaving the snippet write
    // them.
    EXPECT_TRUE(Page->CurrentSnippet.Modified);
    // The info panel shows the name, the folder and the description; "&"
    // as typed.
    EXPECT_EQ(Window->lblPrjInfoDescr->text(), "  Sorts & more");
    EXPECT_TRUE(Window->lblPrjInfoName->text().startsWith("Neuer Code-Snippet 1 ("));

    // File > New snippet with a snippet selected makes the new one in the
    // same folder, after saving the edits.
    Window->mnuFileNewSnippet->trigger();
    ProcessEvents();
    // A parentid of 0 stands for the snippets root, which has no row in folders.
    EXPECT_EQ(SText("SELECT parentid FROM snippets WHERE name = ?;", {QString("Neuer Code-Snippet 2")}), "0");
    EXPECT_EQ(Window->tvNav->currentItem()->parent(), Window->RootSnippets);

    Select(Window->RootSnippets);
    // The editor has "\n" between the lines, the database gets "\r\n". The check above saw "  x;\n
    // y" for the same text.
    EXPECT_EQ(SText("SELECT sourcecode FROM snippets WHERE id = 1;"), "  x;\r\n  y");
    EXPECT_EQ(SText("SELECT author FROM snippets WHERE id = 1;"), "Ann");
    EXPECT_TRUE(SText("SELECT description FROM snippets WHERE id = 1;").startsWith("{\\rtf1\\"));
    EXPECT_TRUE(Settings.AuthorList.contains("Ann"));
    // An Id of -1 means that no snippet is loaded.
    EXPECT_EQ(Page->CurrentSnippet.Id, -1);
    EXPECT_NE(Window->pnlPages->currentWidget(), Window->pnlSources);
}

TEST_F(SnippetsWindow, FoldersAndSnippetsAreCreatedRenamedMovedAndDeletedInTheDatabase)
{
    OpenSnippets();
    Select(Window->RootSnippets);
    Window->pmnuNavNewFolderClick();
    ProcessEvents();
    // The row is there under its default name before the name editor is closed; committing "Tools"
    // is an update of that row.
    ASSERT_EQ(SText("SELECT name FROM folders;"), "Neuer Ordner 1");
    CommitEditor("Tools");
    EXPECT_EQ(SText("SELECT name FROM folders;"), "Tools");
    const qint64 ToolsId = SCount("SELECT id FROM folders;");
    QTreeWidgetItem* Tools = Child(Window->RootSnippets, "Tools");
    ASSERT_TRUE(Tools);

    Select(Window->RootSnippets);
    Window->pmnuNavNewClick();
    ProcessEvents();
    QTreeWidgetItem* Snippet = Child(Window->RootSnippets, "Neuer Code-Snippet 1");
    ASSERT_TRUE(Snippet);
    RenameNode(Snippet, "Sorter");
    EXPECT_EQ(SText("SELECT name FROM snippets;"), "Sorter");

    // The drop handler is called directly with the dragged node and its target, in place of mouse
    // events.
    Window->tvNavDragDrop(Snippet, Tools);
    ProcessEvents();
    EXPECT_EQ(SCount("SELECT parentid FROM snippets;"), ToolsId);
    // The move keeps the same tree item, so Snippet is still valid and can be selected below.
    EXPECT_EQ(Snippet->parent(), Tools);

    // A second snippet in the folder takes the recent syntax of the folder.
    Select(Snippet);
    PickSyntax("Python");
    // Leaving the snippet stores its syntax and also notes it in the folder as the recent one,
    // which the next new snippet there starts with.
    Select(Tools);
    EXPECT_EQ(SText("SELECT recentsyntax FROM folders;"), "Python");
    Window->pmnuNavNewClick();
    ProcessEvents();
    // The number 1 is free again since the first snippet is now called "Sorter".
    EXPECT_EQ(SText("SELECT syntax FROM snippets WHERE name = ?;", {QString("Neuer Code-Snippet 1")}), "Python");

    // The rebuilt tree shows the same.
    Window->RefreshAllViews();
    ProcessEvents();
    // The rebuild makes new tree items, so the node must be looked up again and the old pointers
    // must not be used.
    Tools = Child(Window->RootSnippets, "Tools");
    ASSERT_TRUE(Tools);
    // The children are in the order of their names: "Sorter" is the older of the two and still
    // comes second.
    EXPECT_EQ(Children(Tools), (QStringList{"Neuer Code-Snippet 1", "Sorter"}));

    // Delete asks with No as the default; Yes removes the folder's tree.
    Select(Tools);
    // The answer has to be queued before the command, because the question is asked and answered
    // inside the call.
    Prompts.AnswerMessage(TMsgResult::No);
    Window->pmnuNavDeleteClick();
    EXPECT_EQ(SCount("SELECT COUNT(*) FROM snippets;"), 2);
    EXPECT_EQ(Prompts.Last().Default, TMsgResult::No);
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Question);
    Prompts.AnswerMessage(TMsgResult::Yes);
    Window->pmnuNavDeleteClick();
    ProcessEvents();
    EXPECT_EQ(SCount("SELECT COUNT(*) FROM snippets;"), 0);
    EXPECT_EQ(SCount("SELECT COUNT(*) FROM folders;"), 0);
    EXPECT_EQ(Window->RootSnippets->childCount(), 0);
}

TEST_F(SnippetsWindow, LoadAndSaveWithoutEditsKeepTheStoredTextsAndAnUnknownSyntax)
{
    OpenSnippets();
    const qint64 Id = InsertSnippet(Db(), 0, "Kept", "Removed Lang");
    // The two fields have different line ends, "\r\n" in one and "\n" in the other. An editor
    // shows both as "\n", so writing its text back would change at least one of them.
    Db().ExecSQL("UPDATE snippets SET sourcecode = ?, sample = ? WHERE id = ?;",
                 {QString("a\r\nb\r\n"), QString("x\ny"), Id});
    // The row was added behind the window's back, so the tree has to be rebuilt to show it.
    Window->RefreshAllViews();
    ProcessEvents();
    QTreeWidgetItem* Node = Child(Window->RootSnippets, "Kept");
    ASSERT_TRUE(Node);
    // The second round loads what the first one saved, so a change that builds up from save to
    // save would show as well.
    for (int Round = 0; Round < 2; ++Round) {
        Select(Node);
        EXPECT_FALSE(Page->CurrentRules()) << "an unknown syntax shows no highlighter";
        EXPECT_EQ(Page->seSrcCode->ExtraLineSpacing(), 1);
        // The list can only show "(Keine)" for a name it does not have. That must not be taken for
        // a choice of the user: the stored "Removed Lang" has to survive the save.
        EXPECT_EQ(Page->cbSrcCodeSyn->currentText(), "(Keine)");
        EXPECT_FALSE(Page->CurrentSnippet.Modified);
        // Saving with nothing modified counts as success.
        ASSERT_TRUE(Page->SaveSnippet());
        Select(Window->RootSnippets);
    }
    // The raw text is compared, so that decoding cannot hide a changed line end.
    EXPECT_EQ(SRaw("SELECT sourcecode FROM snippets;"), "a\r\nb\r\n");
    EXPECT_EQ(SRaw("SELECT sample FROM snippets;"), "x\ny");
    EXPECT_EQ(SText("SELECT syntax FROM snippets;"), "Removed Lang");
}

TEST_F(SnippetsWindow, ARuleFileIsListedAmongTheBuiltInNamesAndColoursTheCode)
{
    WriteRuleFile("My Lang.hgl", "<highlighter name=\"My Lang\"><style name=\"kw\" color=\"#ff00ff\"/>"
                                 "<keywords style=\"kw\">frob</keywords></highlighter>");
    OpenSnippets();
    QStringList Entries;
    for (int i = 0; i < Page->cbSrcCodeSyn->count(); ++i)
        Entries << Page->cbSrcCodeSyn->itemText(i);
    // "(Keine)" stays on top, and the rule file is sorted in among the built-in names without
    // regard to case: "Java" comes before "JScript" and "Perl" before "PHP".
    EXPECT_EQ(Entries, (QStringList{"(Keine)", "Assembler", "C#", "C++", "HTML", "Java", "JScript", "My Lang", "Pascal",
                                    "Perl", "PHP", "Python", "SQL", "VBScript", "Visual Basic"}));

    Select(Window->RootSnippets);
    Window->pmnuNavNewClick();
    ProcessEvents();
    PickSyntax("My Lang");
    Page->seSrcCode->setFocus();
    KeyClicks(Page->seSrcCode, "frob it");
    // The sample field has no syntax list of its own; it is coloured by the syntax picked for the
    // code.
    Page->seSrcSample->setPlainText("frob");
    ProcessEvents();
    EXPECT_TRUE(FirstLineHasColor(Page->seSrcCode, QColor("#ff00ff")));
    EXPECT_TRUE(FirstLineHasColor(Page->seSrcSample, QColor("#ff00ff")));
    // With a highlighter the extra line spacing is 0, without one it is 1, as the test of the
    // unknown syntax shows.
    EXPECT_EQ(Page->seSrcCode->ExtraLineSpacing(), 0);
    Select(Window->RootSnippets);
    EXPECT_EQ(SText("SELECT syntax FROM snippets;"), "My Lang");
}

TEST_F(SnippetsWindow, ABrokenRuleFileGivesNoHighlighterAndOneMessage)
{
    // The keywords refer to a style that is not declared, and the root element is not closed, so
    // the file gives no rules.
    WriteRuleFile("Broken.hgl", "<highlighter><style name=\"a\"/><keywords style=\"zzz\">x</keywords>");
    // The entry in the list comes from the file name: this file calls itself "s" inside but is
    // picked as "Slow" below.
    WriteRuleFile("Slow.hgl", "<highlighter name=\"s\"><style name=\"a\" color=\"#ff0000\"/>"
                              "<regex style=\"a\" pattern=\"(a+)+$\"/><regex style=\"a\" pattern=\"x*\"/></highlighter>");
    OpenSnippets();
    NewSnippetUnderRoot();
    Prompts.AnswerMessage(TMsgResult::Ok);
    PickSyntax("Broken");
    EXPECT_FALSE(Page->CurrentRules());
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 1);
    EXPECT_TRUE(Prompts.Last().Text.contains("Broken.hgl"));
    // The way to "C++" and back chooses the broken file a second time, which must stay silent.
    PickSyntax("C++");
    PickSyntax("Broken");
    EXPECT_EQ(Prompts.Count(TPromptKind::MessageBox), 1) << "one message per file and run";

    // A hostile pattern on a long line: highlighting ends.
    PickSyntax("Slow");
    ASSERT_TRUE(Page->CurrentRules());
    // The "!" keeps "(a+)+$" from ever matching after the 3000 letters, which makes it try split
    // after split. The second line is for "x*", which also matches empty text.
    Page->seSrcCode->setPlainText(QString(3000, 'a') + "!\n" + QString(200, 'x'));
    ProcessEvents();
    // Two blocks show that the text is complete, one for each line.
    EXPECT_EQ(Page->seSrcCode->document()->blockCount(), 2);
}

TEST_F(SnippetsWindow, ExportsOfTheSamplePageUseTheCodePagesSyntax)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    // The syntax is picked while the code page is the current one; the exports of the sample page
    // have to use it all the same.
    PickSyntax("C++");
    Page->pcSources->setCurrentWidget(Page->tabSample);
    ProcessEvents();
    EXPECT_TRUE(Page->tbSourcesCopyToHtmlDoc->isEnabled());
    EXPECT_FALSE(Page->tbSourcesBold->isEnabled());
    Page->seSrcSample->setPlainText("return a<b;");
    Page->tbSourcesCopyToHtmlFrag->trigger();
    const QString Frag = QApplication::clipboard()->text();
    EXPECT_TRUE(Frag.contains(">return</span>")) << Frag.toStdString();
    EXPECT_TRUE(Frag.contains("&lt;"));

    Page->tbSourcesCopyToRTF->trigger();
    // The RTF goes to the clipboard under its own MIME type, apart from any plain text.
    const QMimeData* Clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(Clip);
    EXPECT_TRUE(QString::fromLatin1(Clip->data(TNotesEdit::RtfMimeType())).startsWith("{\\rtf1\\"));

    const QString File = Tmp.Path() + "/out";
    Prompts.AnswerSaveFile(File);
    Page->tbSourcesSaveToHtmlFile->trigger();
    // The name was given without an extension, and ".html" was added to it.
    const QString Html = QString::fromUtf8(hvmtest::ReadAll(File + ".html"));
    EXPECT_TRUE(Html.contains("<!--\r\n"));
    EXPECT_TRUE(Html.contains(">return</span>"));

    // On a rich-text page the exports are off and the formatting is on.
    Page->pcSources->setCurrentWidget(Page->tabDesc);
    EXPECT_FALSE(Page->tbSourcesCopyToRTF->isEnabled());
    EXPECT_TRUE(Page->tbSourcesBold->isEnabled());
}

TEST_F(SnippetsWindow, FindNextByShortcutFindsTheTextAfterTheSelectionWithoutWrapping)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    Page->pcSources->setCurrentWidget(Page->tabCode);
    Page->seSrcCode->setPlainText("abc ABC abc");
    Page->seSrcCode->setFocus();
    // The search text is asked for by an input prompt, so its answer is queued before Ctrl+F.
    Prompts.AnswerInput("abc");
    KeyClick(Page->seSrcCode, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Page->seSrcCode->textCursor().selectionStart(), 0);
    KeyClick(Page->seSrcCode, Qt::Key_F3);
    // The search goes on behind the selected hit, at position 3, and ignores case, so it finds
    // "ABC" at 4.
    EXPECT_EQ(Page->seSrcCode->textCursor().selectionStart(), 4);
    EXPECT_EQ(Page->seSrcCode->textCursor().selectedText(), "ABC");
    // The first of these two presses reaches the hit at 8. The second finds nothing more and must
    // leave the selection where it is, without going back to 0.
    KeyClick(Page->seSrcCode, Qt::Key_F3);
    KeyClick(Page->seSrcCode, Qt::Key_F3);
    EXPECT_EQ(Page->seSrcCode->textCursor().selectionStart(), 8) << "stays at the last hit";
}

TEST_F(SnippetsWindow, ExecuteSelectionOpensAddressesAndDocumentsOnly)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    const QString Doc = Tmp.File("readme.txt");
    hvmtest::WriteAll(Doc, "x");
    qputenv("HVM_SNIPPET_TEST_DIR", Tmp.Path().toUtf8());
    const QString Prog = Tmp.File("tool.sh");
    hvmtest::WriteAll(Prog, "#!/bin/sh\n");
    // The file gets the execute bit so that it could be run; the check in the loop makes sure that
    // it is handed over as a document.
    QFile::setPermissions(Prog, QFile::permissions(Prog) | QFileDevice::ExeOwner);
    const struct {
        QString Text;
        bool Opens;
    } Cases[] = {
        {"<ann@example.org>", true},
        {"https://example.org/a", true},
        {Doc, true},
        {Prog, true},   // opened as a document, never started
        {"$HVM_SNIPPET_TEST_DIR/readme.txt", true},   // environment variables expanded
        {Tmp.File("missing.txt"), false},
    };
    Page->pcSources->setCurrentWidget(Page->tabCode);
    for (const auto& C : Cases) {
        // The recorder is emptied for each case, so that the count below is that of this text
        // alone.
        ShellRec.Clear();
        Page->seSrcCode->setPlainText(C.Text);
        Page->seSrcCode->setFocus();
        Page->seSrcCode->selectAll();
        // A message is expected only where nothing opens; an answer queued for the other cases
        // would be left over.
        if (!C.Opens)
            Prompts.AnswerMessage(TMsgResult::Ok);
        KeyClick(Page->seSrcCode, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(ShellRec.Calls().size(), C.Opens ? 1 : 0) << C.Text.toStdString();
        for (const TShellCall& Call : ShellRec.Calls())
            EXPECT_NE(Call.Kind, TShellCallKind::Program) << C.Text.toStdString();
    }
    // This looks at the last case only, so the text that does not open has to stay at the end of
    // the table.
    EXPECT_EQ(ShellRec.Calls().size(), 0);
    EXPECT_TRUE(Prompts.Last().Text.contains("nicht ausgeführt"));
}

TEST_F(SnippetsWindow, SearchWindowFindsAnUmlautInADescriptionAndJumpsToTheHit)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    Page->pcSources->setCurrentWidget(Page->tabDesc);
    Page->txtSrcDesc->setFocus();
    KeyClicks(Page->txtSrcDesc, QStringLiteral("Fenstergröße ändern"));
    // Leaving the snippet stores the description before the search window is opened.
    Select(Window->RootSnippets);
    const qint64 Id = SCount("SELECT id FROM snippets;");

    Window->mnuFileSrcSearch->trigger();
    ProcessEvents();
    TfrmSrcSearch* Search = Module->SearchWindow();
    ASSERT_TRUE(Search);
    EXPECT_TRUE(Search->isVisible());
    // Without this attribute being off, Qt could end the program when the search window is the
    // last one to be closed.
    EXPECT_FALSE(Search->testAttribute(Qt::WA_QuitOnClose));
    Search->cbDescription->setFocus();
    // The word is only the end of "Fenstergröße", so a hit does not need a whole word.
    KeyClicks(Search->cbDescription->lineEdit(), QStringLiteral("größe"));
    KeyClick(Search->cbDescription, Qt::Key_Return);
    ASSERT_EQ(Search->lvResults->topLevelItemCount(), 1);
    EXPECT_EQ(Search->lblFound->text(), "1 Code-Snippets gefunden");
    // The text searched for is put at the front of the remembered list for this field.
    EXPECT_EQ(Settings.Snippets.FindLastDescriptionList.value(0), QStringLiteral("größe"));
    // A hit in the list is not enough: the button needs one that is selected.
    EXPECT_FALSE(Search->btnOk->isEnabled());
    Search->lvResults->setCurrentItem(Search->lvResults->topLevelItem(0));
    EXPECT_TRUE(Search->btnOk->isEnabled());
    Search->lvResults->setFocus();
    KeyClick(Search->lvResults, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Page->CurrentSnippet.Id, Id);
    EXPECT_FALSE(Search->isVisible()) << "closed after a jump by default";

    // Shown again: the same window with its results.
    Window->tbSrcSearch->trigger();
    // The window is hidden by closing, not destroyed, so the pointer and the results are still
    // good.
    EXPECT_EQ(Module->SearchWindow(), Search);
    EXPECT_EQ(Search->lvResults->topLevelItemCount(), 1);
    // No text at all: no hits.
    Search->cbDescription->setEditText(QString());
    Search->btnSearch->click();
    EXPECT_EQ(Search->lvResults->topLevelItemCount(), 0);
    EXPECT_EQ(Search->lblFound->text(), "0 Code-Snippets gefunden");
    KeyClick(Search->lvResults, Qt::Key_Escape);
    EXPECT_FALSE(Search->isVisible());
}

TEST_F(SnippetsWindow, SavingASnippetDeletedMeanwhileKeepsTheEditsAndSaysSo)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    Page->seSrcCode->setFocus();
    KeyClicks(Page->seSrcCode, "kept");
    // The row goes away while the page still has the snippet open with unsaved edits.
    Db().ExecSQL("DELETE FROM snippets;");
    Prompts.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(Page->SaveSnippet());
    EXPECT_EQ(Prompts.Last().Icon, TMsgIcon::Error);
    // Modified has to stay set. If the failed save cleared it, the page would treat the typed text
    // as stored and it would be lost on leaving.
    EXPECT_TRUE(Page->CurrentSnippet.Modified);
    // Loading a snippet whose row is gone empties and disables the pages.
    Page->LoadSnippet(Page->CurrentSnippet.Id);
    EXPECT_FALSE(Page->pcSources->isEnabled());
    EXPECT_TRUE(Page->seSrcCode->toPlainText().isEmpty());
}

TEST_F(SnippetsWindow, RichTextFieldsTakeFilesFormattingAndWordWrap)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    Page->pcSources->setCurrentWidget(Page->tabDesc);
    Page->txtSrcDesc->setFocus();
    KeyClicks(Page->txtSrcDesc, "abcd");

    // Bold on a selection whose first character is bold removes bold from
    // the whole selection.
    QTextCursor C = Page->txtSrcDesc->textCursor();
    // The cursor is a copy, so the selection takes effect only through setTextCursor. Positions 0
    // to 1 select the "a" alone.
    C.setPosition(0);
    C.setPosition(1, QTextCursor::KeepAnchor);
    Page->txtSrcDesc->setTextCursor(C);
    Page->tbSourcesBold->trigger();
    C.setPosition(0);
    // Now "abc" is selected, with "a" bold and the other two not; the first character decides, so
    // the command switches bold off.
    C.setPosition(3, QTextCursor::KeepAnchor);
    Page->txtSrcDesc->setTextCursor(C);
    Page->tbSourcesBold->trigger();
    // charFormat gives the format of the character before the cursor, so the positions 1 to 3
    // stand for "a", "b" and "c".
    for (int Pos = 1; Pos <= 3; ++Pos) {
        QTextCursor At(Page->txtSrcDesc->document());
        At.setPosition(Pos);
        EXPECT_NE(At.charFormat().fontWeight(), QFont::Bold) << Pos;
    }

    // Loading a file replaces the rich text by the file's plain text; the
    // save stores it as RTF.
    const QString File = Tmp.File("plain.txt");
    // The braces mean something in RTF, so they show whether the text is escaped on saving and
    // comes back unchanged.
    hvmtest::WriteAll(File, "Zeile 1\r\nZeile 2 {x}");
    Prompts.AnswerOpenFile(File);
    Page->tbSourcesLoadFromFile->trigger();
    EXPECT_EQ(Page->txtSrcDesc->toPlainText(), "Zeile 1\nZeile 2 {x}");
    Select(Window->RootSnippets);
    const QString Stored = SText("SELECT description FROM snippets;");
    EXPECT_TRUE(Stored.startsWith("{\\rtf1\\"));
    EXPECT_EQ(StoredTextPlain(Stored), "Zeile 1\nZeile 2 {x}");

    // Save to file writes a rich-text field as RTF, a code editor as text.
    Select(Child(Window->RootSnippets, "Neuer Code-Snippet 1"));
    Page->pcSources->setCurrentWidget(Page->tabDesc);
    Prompts.AnswerSaveFile(Tmp.File("desc"));
    Page->tbSourcesSaveToFile->trigger();
    // "desc" was given without an extension and became "desc.txt", though its content is RTF.
    // "code.cpp" below keeps the extension it came with.
    EXPECT_TRUE(hvmtest::ReadAll(Tmp.File("desc.txt")).startsWith("{\\rtf1\\"));
    Page->pcSources->setCurrentWidget(Page->tabCode);
    Page->seSrcCode->setPlainText("int x;");
    Prompts.AnswerSaveFile(Tmp.File("code.cpp"));
    Page->tbSourcesSaveToFile->trigger();
    EXPECT_EQ(hvmtest::ReadAll(Tmp.File("code.cpp")), "int x;");

    // Word wrap follows the check button in all five fields.
    const bool Was = Page->tbSourcesWordWrap->isChecked();
    Page->tbSourcesWordWrap->trigger();
    EXPECT_EQ(Settings.SrcWordWrap, !Was);
    EXPECT_EQ(Page->seSrcSample->lineWrapMode(), Was ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(Page->txtSrcMisc->lineWrapMode(), Was ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

TEST_F(SnippetsWindow, AuthorListShowsEachPersonOnceByTheNameFormat)
{
    OpenSnippets();
    MainDatabase->ExecSQL("INSERT INTO persons(name,firstname,midname,alias) VALUES('Berg','Anna','','');");
    // With this format the surname comes first, so the person inserted above is shown as "Berg
    // Anna".
    Settings.NameFormat = 1;
    Settings.AuthorList = QStringList{"Zed", "Kim"};
    const struct {
        int ShowNames;
        QStringList Expected;
    } Cases[] = {
        {0, {"Kim", "Zed"}},
        {1, {"Berg Anna"}},
        {2, {"", "Berg Anna", "Kim", "Zed"}},
    };
    // Without sorting by usage the names come in alphabetical order: "Zed", "Kim" in the settings
    // becomes "Kim", "Zed" in the list.
    Settings.ListSortByUsage = false;
    Select(Window->RootSnippets);
    Window->pmnuNavNewClick();
    Select(Window->RootSnippets);
    Window->pmnuNavNewClick();
    ProcessEvents();
    for (const auto& C : Cases) {
        Settings.SrcShowNames = C.ShowNames;
        // Two snippets selected in a row.
        Select(Child(Window->RootSnippets, "Neuer Code-Snippet 1"));
        Select(Child(Window->RootSnippets, "Neuer Code-Snippet 2"));
        QStringList Items;
        for (int i = 0; i < Page->cmbSrcAuthor->count(); ++i)
            Items << Page->cmbSrcAuthor->itemText(i);
        EXPECT_EQ(Items, C.Expected) << C.ShowNames;
    }
}

TEST_F(SnippetsWindow, TheSearchWindowCloseSettingDecidesWhatAJumpDoes)
{
    OpenSnippets();
    NewSnippetUnderRoot();
    Window->mnuFileSrcSearch->trigger();
    TfrmSrcSearch* Search = Module->SearchWindow();
    // After a jump, 0 closes the window, 1 minimises it and 2 leaves it open.
    for (int Setting : {0, 1, 2}) {
        Settings.SrcFindWindow = Setting;
        // The window has to be brought back in each round, because the round before may have
        // closed or minimised it.
        Window->mnuFileSrcSearch->trigger();
        ProcessEvents();
        Search->cbName->setEditText("Neuer");
        Search->btnSearch->click();
        ASSERT_EQ(Search->lvResults->topLevelItemCount(), 1);
        Search->lvResults->setCurrentItem(Search->lvResults->topLevelItem(0));
        // The tree is moved away from the snippet first, so that only the jump can bring it back
        // there.
        Select(Window->RootSnippets);
        Search->btnOk->click();
        ProcessEvents();
        EXPECT_EQ(Window->tvNav->currentItem()->text(0), "Neuer Code-Snippet 1") << Setting;
        EXPECT_EQ(Search->isVisible() && !Search->isMinimized(), Setting == 2) << Setting;
        EXPECT_EQ(Search->isMinimized(), Setting == 1) << Setting;
    }
    // A hit deleted meanwhile selects nothing; the window still acts.
    Settings.SrcFindWindow = 0;
    Window->mnuFileSrcSearch->trigger();
    // The list still holds the hit from the last round. It is made current before the row is
    // deleted, so the button works on a result that has become stale.
    Search->lvResults->setCurrentItem(Search->lvResults->topLevelItem(0));
    Prompts.AnswerMessage(TMsgResult::Yes);
    // The command deletes the current node of the tree, which is the snippet the last jump went
    // to.
    Window->pmnuNavDeleteClick();
    Select(Window->RootSnippets);
    Search->btnOk->click();
    // The jump finds no node for the hit, so the selection stays on the root, while the close
    // setting is followed as usual.
    EXPECT_EQ(Window->tvNav->currentItem(), Window->RootSnippets);
    EXPECT_FALSE(Search->isVisible());
}

TEST_F(SnippetsWindow, PluginHostSeesTheLoadAndTheShownValues)
{
    OpenSnippets();
    int Loaded = 0;
    Module->PluginEvents.SourcecodeLoaded = [&] { ++Loaded; };
    // With no snippet loaded there are no values to read and none can be set.
    EXPECT_FALSE(Module->CurrentSnippetValues());
    EXPECT_FALSE(Module->SetCurrentSnippetValue("sourcecode", "x"));
    NewSnippetUnderRoot();
    // Creating a snippet selects it, which loads it exactly once.
    EXPECT_EQ(Loaded, 1);
    // A plug-in may hand over plain text for a rich-text field; reading it back below goes through
    // StoredTextPlain, as the value may then carry markup.
    ASSERT_TRUE(Module->SetCurrentSnippetValue("description", "plain from a plug-in"));
    EXPECT_TRUE(Module->SetCurrentSnippetValue("sourcecode", "a\r\nb"));
    // The name belongs to the tree and is changed there by renaming, so the page refuses it.
    EXPECT_FALSE(Module->SetCurrentSnippetValue("name", "x")) << "not a page field";
    EXPECT_TRUE(Page->CurrentSnippet.Modified);
    const auto Values = Module->CurrentSnippetValues();
    ASSERT_TRUE(Values);
    EXPECT_EQ(Values->SourceCode, "a\r\nb");
    EXPECT_EQ(StoredTextPlain(Values->Description), "plain from a plug-in");
    // Values set by a plug-in are saved like typed ones, by leaving the snippet, and the "\r\n" is
    // not doubled on the way.
    Select(Window->RootSnippets);
    EXPECT_EQ(SText("SELECT sourcecode FROM snippets;"), "a\r\nb");
}

// At 1,024 pixels of window width every command of the snippet tool bar
// is shown, each with an icon (a theme's where one has it), and nothing
// is left in an overflow.
TEST_F(SnippetsWindow, ToolBarShowsEveryCommandWithAnIconAt1024Pixels)
{
    // The themes have to be in place before the window is opened, as the icons are chosen when the
    // tool bar is built.
    SetUpIconThemes();
    TfrmMain& W = OpenSnippets();
    NewSnippetUnderRoot();
    ASSERT_EQ(W.pnlPages->currentWidget(), W.pnlSources);
    W.resize(1024, 700);
    ProcessEvents();
    // A minimum width above 1024 would keep the window wider than asked for, and the check of the
    // tool bar would then prove nothing.
    ASSERT_EQ(W.width(), 1024);
    EXPECT_EQ(hvmtest::ToolBarProblems(Page->tbSources).join("; ").toStdString(), "");
    int Buttons = 0;
    // Qt gives a tool bar a button of its own for the overflow, and findChildren returns that too.
    // The prefix of the object name leaves only the commands in the count, so a new command means
    // a new number below.
    for (QToolButton* Button : Page->tbSources->findChildren<QToolButton*>())
        Buttons += Button->objectName().startsWith("tbSources") ? 1 : 0;
    EXPECT_EQ(Buttons, 17);
    // In Qt an icon has a name only if it came from a theme, so a name that is not empty tells it
    // from a built-in picture.
    for (const char* Name : {"tbSourcesCopy", "tbSourcesPaste", "tbSourcesSearch", "tbSourcesBold"})
        EXPECT_FALSE(Page->tbSources->findChild<QToolButton*>(QLatin1String(Name))->icon().name().isEmpty()) << Name;
}

// The page title follows a rename by F2 on the tree, for the folder and the
// snippet alike.
TEST_F(SnippetsWindow, RenameByF2ShowsTheNewNameInThePageTitle)
{
    OpenSnippets();
    Select(Window->RootSnippets);
    Window->pmnuNavNewFolderClick();
    ProcessEvents();
    CommitEditor("Tools");
    QTreeWidgetItem* Tools = Child(Window->RootSnippets, "Tools");
    ASSERT_TRUE(Tools);
    Select(Tools);
    Window->pmnuNavNewClick();
    ProcessEvents();
    QTreeWidgetItem* Snippet = Child(Tools, "Neuer Code-Snippet 1");
    ASSERT_TRUE(Snippet);

    struct {
        QTreeWidgetItem* Node;
        QString NewName;
        // The order of the cases matters: the folder is renamed first, so the title of the snippet
        // must already show "Library" and not "Tools".
        QString Title;
    } const Cases[] = {
        {Tools, "Library", "Code-Snippets / Library"},
        {Snippet, "Sorter", "Sorter (Code-Snippets / Library)"},
    };
    for (const auto& C : Cases) {
        Select(C.Node);
        // F2 goes to the widget with the focus, and only the tree opens its name editor on it.
        Window->tvNav->setFocus();
        KeyClick(Window->tvNav, Qt::Key_F2);
        ProcessEvents();
        CommitEditor(C.NewName);
        ProcessEvents();
        EXPECT_EQ(C.Node->text(0), C.NewName);
        EXPECT_EQ(Window->lblPrjInfoName->text(), C.Title) << C.NewName.toStdString();
    }
}
