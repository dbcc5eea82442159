// The snippet pages.
#include "snippets/snippetspage.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/persondisplay.h"
#include "core/rtf.h"
#include "core/settings.h"
#include "core/strutils.h"
#include "core/sqlitedb.h"
#include "core/syntaxnames.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/editcommands.h"
#include "mainwindow/filespane.h"
#include "mainwindow/mainimages.h"
#include "mainwindow/notespage.h"
#include "mainwindow/toolbars.h"
#include "platform/color.h"
#include "platform/prompts.h"
#include "platform/savefile.h"
#include "platform/shell.h"
#include "platform/waitcursor.h"
#include "snippets/codeedit.h"
#include "snippets/highlighters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows one snippet on five tabs and carries its text between the store and the editors.
// LoadSnippet fills the widgets from a row, edits raise CurrentSnippet.Modified through
// SetModified, and SaveSnippet builds a row with PageValues and writes it. m_Loading is raised
// while code fills the widgets, so their change signals do not count as edits. The highlighting
// rules chosen in the syntax box are kept in m_Rules and serve both code editors and the exports.
// Tool bar, popup menu and keys act on a field found by ActiveField, FocusedEditor or
// m_PopupTarget.
constexpr int ImgPageFilled = 43;
constexpr int ImgPageEmpty = 44;

// The visible text changes with the language, so the list entry is also tagged with the fixed data
// "none", by which the code finds it again.
QString NoneText()
{
    return Lang("Settings|cbSrcDefSyntaxNone", "(Keine)");
}

// A command of the tool bar, shown by a button of the same name.
QAction* AddTool(QToolBar* Bar, const char* Name, const char* IconNames, const char* Glyph)
{
    auto* A = new QAction(Bar);
    A->setObjectName(QLatin1String(Name));
    // The action has no text yet; ApplyLanguage sets it, so a new tool needs a row in the table
    // there too.
    AddToolBarButton(Bar, Name, IconNames, Glyph, A);
    return A;
}

QAction* AddItem(QMenu* Menu, const char* Name, const QKeySequence& Keys = {})
{
    QAction* A = Menu->addAction(QString());
    A->setObjectName(QLatin1String(Name));
    if (!Keys.isEmpty())
        A->setShortcut(Keys);
    return A;
}

// Runs Op on W as the editor type it is (a code editor or a rich-text
// field); nothing for any other widget.
template <class TOp>
void OnEditor(QWidget* W, TOp Op)
{
    // The two editor classes share these method names but no base class that declares them. Op is
    // therefore a generic lambda, compiled once for each type. A null W fails both casts and
    // nothing runs.
    if (auto* P = qobject_cast<QPlainTextEdit*>(W))
        Op(P);
    else if (auto* T = qobject_cast<QTextEdit*>(W))
        Op(T);
}

QString EditorText(QWidget* W)
{
    QString Text;
    OnEditor(W, [&](auto* E) { Text = E->toPlainText(); });
    return Text;
}

// Gives a null cursor when W is no editor. Such a cursor has no selection, and removing its
// selection does nothing, so callers need no test of their own.
QTextCursor EditorCursor(QWidget* W)
{
    QTextCursor C;
    OnEditor(W, [&](auto* E) { C = E->textCursor(); });
    return C;
}

// textCursor() returns a copy: text changes made through it reach the document at once, but a
// moved position or selection shows only after the cursor is set back.
void SetEditorCursor(QWidget* W, const QTextCursor& C)
{
    OnEditor(W, [&](auto* E) { E->setTextCursor(C); });
}

} // namespace

// The order matters: ConnectControls and ApplyLanguage use the widgets made by BuildControls, and
// ClearPages brings the page into its "no snippet" state, with the tabs disabled, before the tools
// are switched to match the front tab.
TSnippetsPage::TSnippetsPage(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("SnippetsPage"));
    BuildControls();
    ConnectControls();
    ApplyLanguage();
    ClearPages();
    UpdateSnippetActions();
}

void TSnippetsPage::BuildControls()
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    tbSources = new QToolBar(this);
    tbSources->setObjectName(QStringLiteral("tbSources"));
    MakeCompactToolBar(tbSources);
    Layout->addWidget(tbSources);
    tbSourcesCopy = AddTool(tbSources, "tbSourcesCopy", "edit-copy", "C");
    tbSourcesPaste = AddTool(tbSources, "tbSourcesPaste", "edit-paste", "V");
    tbSources->addSeparator();
    tbSourcesCopyToRTF = AddTool(tbSources, "tbSourcesCopyToRTF", "text-rtf|application-rtf|x-office-document", "R");
    tbSourcesCopyToHtmlDoc = AddTool(tbSources, "tbSourcesCopyToHtmlDoc", "text-html", "H");
    tbSourcesCopyToHtmlFrag = AddTool(tbSources, "tbSourcesCopyToHtmlFrag", "text-xml|application-xml", "<>");
    tbSourcesSaveToHtmlFile = AddTool(tbSources, "tbSourcesSaveToHtmlFile", "document-export|document-save", "HS");
    tbSources->addSeparator();
    tbSourcesLoadFromFile = AddTool(tbSources, "tbSourcesLoadFromFile", "document-open", "O");
    tbSourcesPasteFromFile = AddTool(tbSources, "tbSourcesPasteFromFile", "document-import|insert-text", "<");
    tbSourcesSaveToFile = AddTool(tbSources, "tbSourcesSaveToFile", "document-save-as", "S");
    tbSources->addSeparator();
    tbSourcesSearch = AddTool(tbSources, "tbSourcesSearch", "edit-find", "?");
    tbSourcesSearchNext = AddTool(tbSources, "tbSourcesSearchNext", "go-down-search|go-down", ">");
    tbSourcesWordWrap = AddTool(tbSources, "tbSourcesWordWrap", "text-wrap|format-justify-fill", "W");
    tbSourcesWordWrap->setCheckable(true);
    tbSources->addSeparator();
    tbSourcesPlain = AddTool(tbSources, "tbSourcesPlain", "format-text-clear|edit-clear-all|draw-eraser", "T");
    tbSourcesFont = AddTool(tbSources, "tbSourcesFont", "preferences-desktop-font", "F");
    tbSourcesBold = AddTool(tbSources, "tbSourcesBold", "format-text-bold", "B");
    tbSourcesItalic = AddTool(tbSources, "tbSourcesItalic", "format-text-italic", "I");
    tbSourcesUnderline = AddTool(tbSources, "tbSourcesUnderline", "format-text-underline", "U");

    pcSources = new QTabWidget(this);
    pcSources->setObjectName(QStringLiteral("pcSources"));
    Layout->addWidget(pcSources, 1);
    // Adds an untitled tab with a vertical layout; ApplyLanguage sets the title. The order of the
    // calls is the order of the tabs, and the index of the last one used is stored in the
    // settings, so reordering them changes which tab is reopened.
    auto NewTab = [this](const char* Name) {
        auto* W = new QWidget(pcSources);
        W->setObjectName(QLatin1String(Name));
        pcSources->addTab(W, QString());
        auto* L = new QVBoxLayout(W);
        L->setContentsMargins(4, 4, 4, 4);
        return W;
    };
    tabCode = NewTab("tabCode");
    tabDesc = NewTab("tabDesc");
    tabNeeded = NewTab("tabNeeded");
    tabSample = NewTab("tabSample");
    tabMisc = NewTab("tabMisc");

    cbSrcCodeSyn = new QComboBox(tabCode);
    cbSrcCodeSyn->setObjectName(QStringLiteral("cbSrcCodeSyn"));
    // Only listed names can be chosen, which is why a stored syntax missing from the list has to
    // be kept apart in m_KeptSyntax.
    cbSrcCodeSyn->setEditable(false);
    cbSrcCodeSyn->setMinimumWidth(180);
    auto* SynRow = new QHBoxLayout;
    SynRow->addWidget(cbSrcCodeSyn);
    SynRow->addStretch(1);
    // layout() returns the QLayout base, which has no addLayout; the cast holds because NewTab
    // gives each tab a QVBoxLayout.
    static_cast<QVBoxLayout*>(tabCode->layout())->addLayout(SynRow);
    seSrcCode = new TCodeEdit(tabCode);
    seSrcCode->setObjectName(QStringLiteral("seSrcCode"));
    tabCode->layout()->addWidget(seSrcCode);

    auto NewRich = [](QWidget* Tab, const char* Name) {
        auto* E = new TNotesEdit(Tab);
        E->setObjectName(QLatin1String(Name));
        Tab->layout()->addWidget(E);
        return E;
    };
    txtSrcDesc = NewRich(tabDesc, "txtSrcDesc");
    txtSrcNeeded = NewRich(tabNeeded, "txtSrcNeeded");
    seSrcSample = new TCodeEdit(tabSample);
    seSrcSample->setObjectName(QStringLiteral("seSrcSample"));
    tabSample->layout()->addWidget(seSrcSample);

    auto* AuthorRow = new QHBoxLayout;
    auto* lblSrcAuthor = new QLabel(tabMisc);
    lblSrcAuthor->setObjectName(QStringLiteral("lblSrcAuthor"));
    cmbSrcAuthor = new QComboBox(tabMisc);
    cmbSrcAuthor->setObjectName(QStringLiteral("cmbSrcAuthor"));
    cmbSrcAuthor->setEditable(true);
    // Keeps Enter from adding typed names to the list. New authors enter it through
    // RememberComboText when the snippet is saved.
    cmbSrcAuthor->setInsertPolicy(QComboBox::NoInsert);
    AuthorRow->addWidget(lblSrcAuthor);
    AuthorRow->addWidget(cmbSrcAuthor, 1);
    static_cast<QVBoxLayout*>(tabMisc->layout())->addLayout(AuthorRow);
    txtSrcMisc = NewRich(tabMisc, "txtSrcMisc");
    SrcFiles = new TFilesPane(foSnippet, tabMisc, QStringLiteral("SrcFiles"));
    tabMisc->layout()->addWidget(SrcFiles);

    // One menu serves the five fields. Its actions do not know which field was clicked; they read
    // m_PopupTarget, which PopupMenu sets before showing it.
    pmnuSrc = new QMenu(this);
    pmnuSrc->setObjectName(QStringLiteral("pmnuSrc"));
    pmnuSrcUndo = AddItem(pmnuSrc, "pmnuSrcUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    pmnuSrc->addSeparator();
    pmnuSrcCut = AddItem(pmnuSrc, "pmnuSrcCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    pmnuSrcCopy = AddItem(pmnuSrc, "pmnuSrcCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    pmnuSrcPaste = AddItem(pmnuSrc, "pmnuSrcPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    pmnuSrcDelete = AddItem(pmnuSrc, "pmnuSrcDelete", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    pmnuSrc->addSeparator();
    pmnuSrcSelectAll = AddItem(pmnuSrc, "pmnuSrcSelectAll");
    pmnuSrc->addSeparator();
    pmnuSrcExecute = AddItem(pmnuSrc, "pmnuSrcExecute", QKeySequence(Qt::CTRL | Qt::Key_E));
}

// The text signals also fire when code fills the widgets, so the handlers rely on m_Loading to
// tell loading from typing.
void TSnippetsPage::ConnectControls()
{
    // Edits mark the snippet modified and keep the page images.
    connect(seSrcCode, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
    connect(seSrcSample, &QPlainTextEdit::textChanged, this, [this] {
        SetModified();
        UpdatePageImages(false);
    });
    connect(txtSrcDesc, &QTextEdit::textChanged, this, [this] {
        SetModified();
        UpdatePageImages(false);
        // The description is part of the info panel, which follows the typing. During a load the
        // call is left out, because LoadSnippet makes it once at the end.
        if (!m_Loading && InfoPanelChanged)
            InfoPanelChanged();
    });
    connect(txtSrcNeeded, &QTextEdit::textChanged, this, [this] {
        SetModified();
        UpdatePageImages(false);
    });
    connect(txtSrcMisc, &QTextEdit::textChanged, this, [this] {
        SetModified();
        UpdatePageImages(false);
    });
    connect(cmbSrcAuthor, &QComboBox::editTextChanged, this, [this] {
        SetModified();
        UpdatePageImages(false);
    });
    // activated comes from a choice by the user and not from setCurrentIndex. So ShowSyntax can
    // set m_KeptSyntax without losing it here, while a real choice drops the kept name and becomes
    // the one to store.
    connect(cbSrcCodeSyn, &QComboBox::activated, this, [this] {
        m_KeptSyntax.clear();
        cbSrcCodeSynChange();
    });
    connect(pcSources, &QTabWidget::currentChanged, this, [this] { pcSourcesChange(); });

    // Copy and paste go to the field with the focus; the file and search commands further down use
    // the field of the front tab instead.
    connect(tbSourcesCopy, &QAction::triggered, this, [this] { OnEditor(FocusedEditor(), [](auto* E) { E->copy(); }); });
    connect(tbSourcesPaste, &QAction::triggered, this, [this] { OnEditor(FocusedEditor(), [](auto* E) { E->paste(); }); });
    connect(tbSourcesCopyToRTF, &QAction::triggered, this, &TSnippetsPage::CopyAsRtf);
    connect(tbSourcesCopyToHtmlDoc, &QAction::triggered, this, [this] { CopyAsHtml(false); });
    connect(tbSourcesCopyToHtmlFrag, &QAction::triggered, this, [this] { CopyAsHtml(true); });
    connect(tbSourcesSaveToHtmlFile, &QAction::triggered, this, &TSnippetsPage::SaveAsHtmlFile);
    connect(tbSourcesLoadFromFile, &QAction::triggered, this, &TSnippetsPage::LoadFromFile);
    connect(tbSourcesPasteFromFile, &QAction::triggered, this, &TSnippetsPage::PasteFromFile);
    connect(tbSourcesSaveToFile, &QAction::triggered, this, &TSnippetsPage::SaveToFile);
    connect(tbSourcesSearch, &QAction::triggered, this, &TSnippetsPage::Find);
    connect(tbSourcesSearchNext, &QAction::triggered, this, &TSnippetsPage::FindNext);
    // triggered does not fire on setChecked, so code that sets the button, as ApplySettings does,
    // has to call WordWrapClick itself.
    connect(tbSourcesWordWrap, &QAction::triggered, this, &TSnippetsPage::WordWrapClick);
    connect(tbSourcesPlain, &QAction::triggered, this, &TSnippetsPage::PlainTextClick);
    connect(tbSourcesFont, &QAction::triggered, this, &TSnippetsPage::FontClick);
    connect(tbSourcesBold, &QAction::triggered, this, [this] { StyleClick(int(TCharStyle::Bold)); });
    connect(tbSourcesItalic, &QAction::triggered, this, [this] { StyleClick(int(TCharStyle::Italic)); });
    connect(tbSourcesUnderline, &QAction::triggered, this, [this] { StyleClick(int(TCharStyle::Underline)); });

    // The popup menu and the keys of the five fields.
    const QList<QWidget*> Fields{seSrcCode, txtSrcDesc, txtSrcNeeded, seSrcSample, txtSrcMisc};
    for (QWidget* W : Fields) {
        W->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(W, &QWidget::customContextMenuRequested, this, [this, W](const QPoint& Pos) {
            // Focus moves to the clicked field first, so keys and focus-based commands agree with
            // the menu afterwards.
            W->setFocus();
            PopupMenu(W, W->mapToGlobal(Pos));
        });
        // Ctrl+F, F3, Ctrl+E and Ctrl+Del are the fields' own keys.
        W->installEventFilter(this);
    }
    // m_PopupTarget is read when the command runs, not when it is connected, so these connections
    // stay valid for whichever field opened the menu.
    connect(pmnuSrcUndo, &QAction::triggered, this, [this] { OnEditor(m_PopupTarget, [](auto* E) { E->undo(); }); });
    connect(pmnuSrcCut, &QAction::triggered, this, [this] { OnEditor(m_PopupTarget, [](auto* E) { E->cut(); }); });
    connect(pmnuSrcCopy, &QAction::triggered, this, [this] { OnEditor(m_PopupTarget, [](auto* E) { E->copy(); }); });
    connect(pmnuSrcPaste, &QAction::triggered, this, [this] { OnEditor(m_PopupTarget, [](auto* E) { E->paste(); }); });
    connect(pmnuSrcDelete, &QAction::triggered, this, [this] {
        QTextCursor C = EditorCursor(m_PopupTarget);
        C.removeSelectedText();
        SetEditorCursor(m_PopupTarget, C);
    });
    connect(pmnuSrcSelectAll, &QAction::triggered, this, [this] { OnEditor(m_PopupTarget, [](auto* E) { E->selectAll(); }); });
    connect(pmnuSrcExecute, &QAction::triggered, this, &TSnippetsPage::ExecuteSelection);

    // The number of files decides both the icon of the last tab and the height of the list, so
    // both are worked out again after the list was read.
    connect(SrcFiles, &TFilesPane::FilesListLoaded, this, [this] {
        UpdatePageImages(true);
        LayoutMiscPage();
    });
}

bool TSnippetsPage::eventFilter(QObject* Watched, QEvent* Event)
{
    // Qt first asks with ShortcutOverride whether the field wants a key, and sends KeyPress once
    // that is accepted. Both events have to be recognised here, or a window shortcut on the same
    // key would win.
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(Watched, Event);
    auto* Key = static_cast<QKeyEvent*>(Event);
    // Keys on the number pad carry an extra modifier. Without the mask, Ctrl+Del typed there would
    // fail the exact comparison with ControlModifier below.
    const Qt::KeyboardModifiers Mods = Key->modifiers() & ~Qt::KeypadModifier;
    QWidget* W = qobject_cast<QWidget*>(Watched);
    std::function<void()> Run;
    if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_F)
        Run = [this] { Find(); };
    else if (Mods == Qt::NoModifier && Key->key() == Qt::Key_F3)
        Run = [this] { FindNext(); };
    else if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_E)
        Run = [this, W] {
            // ExecuteSelection prefers m_PopupTarget, so the field that received the key has to
            // replace the one the menu was last opened on.
            m_PopupTarget = W;
            ExecuteSelection();
        };
    else if (Mods == Qt::ControlModifier && Key->key() == Qt::Key_Delete)
        Run = [W] {
            QTextCursor C = EditorCursor(W);
            C.removeSelectedText();
            SetEditorCursor(W, C);
        };
    // An empty Run means the key is none of ours, and it takes its normal way to the field.
    if (!Run)
        return QWidget::eventFilter(Watched, Event);
    // The key goes to the field, not to a shortcut of the window.
    Event->accept();
    // The command runs on the second event alone; running it on ShortcutOverride as well would
    // carry it out twice for one key press.
    if (Event->type() == QEvent::KeyPress)
        Run();
    return true;
}

// Runs from the constructor and again after a change of language, so it sets texts only and leaves
// contents and selection as they are.
void TSnippetsPage::ApplyLanguage()
{
    struct TText {
        QWidget* Tab;
        const char* Key;
        const char* Default;
    };
    const TText Tabs[] = {
        {tabCode, "Main|tabCode", "Quellcode"},          {tabDesc, "Main|tabDesc", "Beschreibung"},
        {tabNeeded, "Main|tabNeeded", "Voraussetzungen"}, {tabSample, "Main|tabSample", "Beispiel"},
        {tabMisc, "Main|tabMisc", "Sonstiges"},
    };
    for (const TText& T : Tabs)
        pcSources->setTabText(pcSources->indexOf(T.Tab), Lang(T.Key, T.Default));
    if (auto* L = findChild<QLabel*>(QStringLiteral("lblSrcAuthor")))
        L->setText(Lang("Main|lblSrcAuthor", "Autor:"));
    struct TActionText {
        QAction* Action;
        const char* Key;
        const char* Default;
    };
    const TActionText Actions[] = {
        {tbSourcesCopy, "General|tbCopy", "Kopieren"},
        {tbSourcesPaste, "General|tbPaste", "Einfügen"},
        {tbSourcesCopyToRTF, "Main|tbSourcesCopyToRTF", "Als RTF kopieren"},
        {tbSourcesCopyToHtmlDoc, "Main|tbSourcesCopyToHtmlDoc", "Als HTML-Dokument kopieren"},
        {tbSourcesCopyToHtmlFrag, "Main|tbSourcesCopyToHtmlFrag", "Als HTML-Fragment kopieren"},
        {tbSourcesSaveToHtmlFile, "Main|tbSourcesSaveToHtmlFile", "Als HTML-Datei speichern..."},
        {tbSourcesLoadFromFile, "General|tbLoadFromFile", "Laden aus Datei..."},
        {tbSourcesPasteFromFile, "General|tbPasteFromFile", "Einfügen aus Datei..."},
        {tbSourcesSaveToFile, "General|tbSaveToFile", "Speichern in Datei..."},
        {tbSourcesSearch, "General|tbSearch", "Text suchen..."},
        {tbSourcesSearchNext, "General|tbSearchNext", "Nächste Fundstelle suchen"},
        {tbSourcesWordWrap, "Main|tbSourcesWordWrap", "Zeilenumbruch"},
        {tbSourcesPlain, "Main|tbNotesPlain", "Formatierung entfernen"},
        {tbSourcesFont, "Main|tbNotesFont", "Schriftart..."},
        {tbSourcesBold, "Main|tbNotesBold", "Fett"},
        {tbSourcesItalic, "Main|tbNotesItalic", "Kursiv"},
        {tbSourcesUnderline, "Main|tbNotesUnderline", "Unterstrichen"},
        {pmnuSrcUndo, "Main|pmnuSrcUndo", "&Rückgängig"},
        {pmnuSrcCut, "Main|pmnuSrcCut", "&Ausschneiden"},
        {pmnuSrcCopy, "Main|pmnuSrcCopy", "&Kopieren"},
        {pmnuSrcPaste, "Main|pmnuSrcPaste", "&Einfügen"},
        {pmnuSrcDelete, "Main|pmnuSrcDelete", "&Löschen"},
        {pmnuSrcSelectAll, "Main|pmnuSrcSelectAll", "Alles &markieren"},
        {pmnuSrcExecute, "Main|pmnuSrcExecute", "Auswahl a&usführen"},
    };
    for (const TActionText& A : Actions) {
        A.Action->setText(Lang(A.Key, A.Default));
        // A tool tip would show the access key mark as a character, so "&Kopieren" becomes
        // "Kopieren". text() returns a copy, and the action's own text keeps the mark.
        A.Action->setToolTip(A.Action->text().remove(QLatin1Char('&')));
    }
    SrcFiles->ApplyLanguageTexts();
    // The none entry follows the language.
    const int None = cbSrcCodeSyn->findData(QStringLiteral("none"));
    // The list is still empty when the constructor calls this, and findData then gives -1. The
    // entry is renamed in place, so a selection on it stays.
    if (None >= 0)
        cbSrcCodeSyn->setItemText(None, NoneText());
}

void TSnippetsPage::ApplySettings()
{
    const QFont Font = FontSettingsToQFont(Settings.SrcFont);
    for (QWidget* W : {static_cast<QWidget*>(seSrcCode), static_cast<QWidget*>(seSrcSample)})
        W->setFont(Font);
    // The default font applies to text without a font of its own; formatted parts of a rich text
    // keep theirs.
    for (TNotesEdit* E : {txtSrcDesc, txtSrcNeeded, txtSrcMisc})
        E->document()->setDefaultFont(Font);
    tbSourcesWordWrap->setChecked(Settings.SrcWordWrap);
    // Called directly because setChecked does not raise triggered; without it the button would
    // change but not the editors.
    WordWrapClick();
}

void TSnippetsPage::FillSyntaxList()
{
    // The selection is remembered by name, as positions can shift when rule files come or go.
    const QString Selected = cbSrcCodeSyn->currentText();
    const QSignalBlocker Block(cbSrcCodeSyn);
    cbSrcCodeSyn->clear();
    const QString None = NoneText();
    for (const QString& Name : SyntaxChoiceList(None, Settings.ProgramDir)) {
        cbSrcCodeSyn->addItem(Name);
        if (Name == None)
            cbSrcCodeSyn->setItemData(cbSrcCodeSyn->count() - 1, QStringLiteral("none"));
    }
    // If the old name is gone, and also on the first fill when nothing was selected, the box falls
    // back to the none entry. Signals are blocked and m_KeptSyntax is not touched.
    const int Index = cbSrcCodeSyn->findText(Selected, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbSrcCodeSyn->setCurrentIndex(Index >= 0 ? Index : cbSrcCodeSyn->findData(QStringLiteral("none")));
}

void TSnippetsPage::FillAuthorList(TSQLiteDatabase* MainDb)
{
    // The old value is put back at the end instead of false, so a call made during a load does not
    // end that load's protection early.
    const bool Loading = m_Loading;
    m_Loading = true;
    const QString Text = cmbSrcAuthor->currentText();
    const QSignalBlocker Block(cmbSrcAuthor);
    QStringList Items;
    // SrcShowNames picks the sources: 0 the remembered authors, 1 the persons from the main
    // database, 2 both with an empty entry between them. Another value leaves the list empty.
    if (Settings.SrcShowNames == 0 || Settings.SrcShowNames == 2)
        Items = Settings.AuthorList;
    if (Settings.SrcShowNames == 2)
        Items << QString();
    if ((Settings.SrcShowNames == 1 || Settings.SrcShowNames == 2) && MainDb) {
        // A failed query costs the persons only; the remembered authors already in Items are still
        // offered.
        try {
            const auto T = MainDb->GetTable(
                QStringLiteral("SELECT name,firstname,midname,alias FROM persons ORDER BY firstname,midname,name,alias;"));
            for (; !T->Eof(); T->Next())
                Items << PersonDisplayName(T->FieldAsString(0), T->FieldAsString(1), T->FieldAsString(2),
                                           T->FieldAsString(3), Settings.NameFormat)
                             .trimmed();
        } catch (const ESQLiteException&) {
        }
    }
    // Sorting by usage means leaving the remembered order alone. Otherwise names are sorted
    // without regard to case, and the stable sort keeps equal ones in their former order.
    if (!Settings.ListSortByUsage)
        std::stable_sort(Items.begin(), Items.end(),
                         [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    cmbSrcAuthor->clear();
    cmbSrcAuthor->addItems(Items);
    // Clearing and refilling the box changes its edit text, so what was typed or loaded before is
    // put back last.
    cmbSrcAuthor->setEditText(Text);
    m_Loading = Loading;
}

// ---- the snippet ---------------------------------------------------------------

void TSnippetsPage::SetModified()
{
    // Changes made by code while m_Loading is raised are not edits; counting them would make a
    // snippet that was merely viewed be saved again.
    if (!m_Loading)
        CurrentSnippet.Modified = true;
}

// Empties the widgets but leaves CurrentSnippet alone, so a caller that drops the shown snippet
// has to reset its id and name itself, as LoadSnippet does for a missing row.
void TSnippetsPage::ClearPages()
{
    m_Loading = true;
    seSrcCode->clear();
    seSrcSample->clear();
    for (TNotesEdit* E : {txtSrcDesc, txtSrcNeeded, txtSrcMisc})
        SetPlainTextWithFont(*E->document(), QString(), TNotesPage::NotesCharFormat());
    cmbSrcAuthor->setEditText(QString());
    SrcFiles->SetOwner(-1, false);
    SrcFiles->List()->clear();
    // These belong to the last loaded snippet. If they stayed, SyntaxToStore and PageValues could
    // hand out its syntax or texts for another one.
    m_KeptSyntax.clear();
    m_LoadedSource.clear();
    m_LoadedSample.clear();
    m_Loading = false;
    pcSources->setEnabled(false);
    UpdatePageImages(false);
}

// A stored value may be RTF or plain text, and the text itself decides. Plain text gets the notes
// format, so both kinds end up in the same sort of document.
void TSnippetsPage::SetRichField(TNotesEdit* Edit, const QString& Value)
{
    if (IsRichText(Value)) {
        RtfToDocument(Value, *Edit->document());
    } else {
        SetPlainTextWithFont(*Edit->document(), CrLfToWidgetText(Value), TNotesPage::NotesCharFormat());
    }
}

void TSnippetsPage::LoadSnippet(qint64 Id)
{
    TWaitCursor Cursor;
    // Without a database the result is the same as for a missing row, and both take the branch
    // that empties the page.
    const std::optional<TSnippetRow> Row = SnippetsDatabase ? ReadSnippet(*SnippetsDatabase, Id) : std::nullopt;
    m_Loading = true;
    if (Row) {
        pcSources->setEnabled(true);
        ShowSyntax(Row->Syntax);
        cmbSrcAuthor->setEditText(Row->Author);
        // The originals are kept as stored, before the line ends are converted, because PageValues
        // compares with them later.
        m_LoadedSource = Row->SourceCode;
        m_LoadedSample = Row->Sample;
        seSrcCode->setPlainText(CrLfToWidgetText(Row->SourceCode));
        seSrcSample->setPlainText(CrLfToWidgetText(Row->Sample));
        SetRichField(txtSrcDesc, Row->Description);
        SetRichField(txtSrcNeeded, Row->Required);
        SetRichField(txtSrcMisc, Row->Misc);
        CurrentSnippet.Id = Row->Id;
        CurrentSnippet.Name = Row->Name;
        // The owner has to be set before the list is read, as it tells the pane which snippet's
        // files to show.
        SrcFiles->SetOwner(Row->Id, true);
        SrcFiles->LoadFilesList();
        // Setting the combo box in ShowSyntax does not raise activated, so the rules are applied
        // by hand, after the box shows the right name.
        cbSrcCodeSynChange();
    } else {
        // The row is gone: nothing to edit.
        m_Loading = false;
        ClearPages();
        CurrentSnippet.Id = -1;
        CurrentSnippet.Name.clear();
        // ClearPages lowers the flag itself at its end, so it is raised again for the rest of this
        // branch.
        m_Loading = true;
    }
    m_Loading = false;
    UpdatePageImages(true);
    LayoutMiscPage();
    // Cleared after the widgets are filled, and before the callbacks, so that a listener sees the
    // snippet as unmodified.
    CurrentSnippet.Modified = false;
    if (InfoPanelChanged)
        InfoPanelChanged();
    UpdateSnippetActions();
    if (SnippetLoaded)
        SnippetLoaded();
}

void TSnippetsPage::ShowSyntax(const QString& Syntax)
{
    // The match is exact, so a name that differs only in case counts as unknown. For an unknown
    // "MyLang" the box shows the none entry, m_KeptSyntax holds "MyLang", and SyntaxToStore
    // returns that until the user picks an entry.
    const int Index = cbSrcCodeSyn->findText(Syntax, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (Index >= 0) {
        cbSrcCodeSyn->setCurrentIndex(Index);
        m_KeptSyntax.clear();
    } else {
        // Shown as no highlighter; written back unchanged.
        cbSrcCodeSyn->setCurrentIndex(cbSrcCodeSyn->findData(QStringLiteral("none")));
        m_KeptSyntax = Syntax;
    }
}

QString TSnippetsPage::SyntaxToStore() const
{
    return m_KeptSyntax.isEmpty() ? cbSrcCodeSyn->currentText() : m_KeptSyntax;
}

// Only reads the widgets: it neither writes nor clears Modified, so the plug-in host can ask for
// the values at any moment while a snippet is being edited.
TSnippetRow TSnippetsPage::PageValues() const
{
    TSnippetRow Row;
    Row.Id = CurrentSnippet.Id;
    Row.Name = CurrentSnippet.Name;
    Row.Syntax = SyntaxToStore();
    Row.Author = cmbSrcAuthor->currentText();
    // Widgets use LF, stored texts CR LF; an unedited text goes back
    // exactly as it was loaded.
    auto Plain = [](const QString& Shown, const QString& Loaded) {
        // The loaded text is converted before it is compared, since its CR LF would never equal
        // the LF text of the widget. If they match, the stored form is returned, so opening and
        // saving does not rewrite line ends.
        return Shown == CrLfToWidgetText(Loaded) ? Loaded : WidgetTextToCrLf(Shown);
    };
    Row.SourceCode = Plain(seSrcCode->toPlainText(), m_LoadedSource);
    // Rich fields go out through DocumentToRtf even if they were loaded as plain text;
    // SetRichField recognises the form again on the next load.
    Row.Description = DocumentToRtf(*txtSrcDesc->document());
    Row.Required = DocumentToRtf(*txtSrcNeeded->document());
    Row.Sample = Plain(seSrcSample->toPlainText(), m_LoadedSample);
    Row.Misc = DocumentToRtf(*txtSrcMisc->document());
    return Row;
}

bool TSnippetsPage::SaveSnippet()
{
    // With no snippet shown there is nothing to lose, so this counts as success.
    if (CurrentSnippet.Id < 0)
        return true;
    TWaitCursor Cursor;
    {
        const bool Loading = m_Loading;
        m_Loading = true;
        // Remembers the author for the list of later snippets. This may rebuild the box and raise
        // its change signal, so the flag is up meanwhile and its old value is restored after.
        RememberComboText(cmbSrcAuthor, Settings.AuthorList);
        m_Loading = Loading;
    }
    const TSnippetRow Row = PageValues();
    // A missing database is treated as a failed write, so the message and the kept Modified flag
    // cover it too.
    const TSnippetWrite Result = SnippetsDatabase ? WriteSnippet(*SnippetsDatabase, Row) : TSnippetWrite::Failed;
    if (Result != TSnippetWrite::Written) {
        // Nothing was stored (the row is gone or the write failed): the
        // edits stay marked as modified.
        ShowWriteErrorMessage(window());
        return false;
    }
    // Cleared as soon as the row is stored. If remembering the folder's syntax fails next, the
    // result is false, but the text is saved and not marked for another write.
    CurrentSnippet.Modified = false;
    if (!SetFolderRecentSyntax(*SnippetsDatabase, Row.Id, Row.Syntax)) {
        ShowWriteErrorMessage(window());
        return false;
    }
    return true;
}

bool TSnippetsPage::SaveSnippetIfModified()
{
    if (CurrentSnippet.Modified)
        SaveSnippet();
    return true;
}

bool TSnippetsPage::SetPageValue(const QString& Column, const QString& Value)
{
    // Column names are compared without regard to case: "SourceCode" and "sourcecode" reach the
    // same editor.
    const QString C = Column.toLower();
    if (C == QLatin1String("syntax")) {
        // ShowSyntax only sets the box; the second call loads the rules and recolours the editors,
        // as it would after a choice by the user.
        ShowSyntax(Value);
        cbSrcCodeSynChange();
    } else if (C == QLatin1String("author")) {
        cmbSrcAuthor->setEditText(Value);
    } else if (C == QLatin1String("sourcecode")) {
        seSrcCode->setPlainText(CrLfToWidgetText(Value));
    } else if (C == QLatin1String("sample")) {
        seSrcSample->setPlainText(CrLfToWidgetText(Value));
    } else if (C == QLatin1String("description")) {
        SetRichField(txtSrcDesc, Value);
    } else if (C == QLatin1String("required")) {
        SetRichField(txtSrcNeeded, Value);
    } else if (C == QLatin1String("misc")) {
        SetRichField(txtSrcMisc, Value);
    } else {
        // An unknown column changes nothing and does not mark the snippet modified.
        return false;
    }
    // Set outright and not left to the change signals, since those may stay silent when the new
    // value equals the shown one.
    CurrentSnippet.Modified = true;
    return true;
}

// ---- highlighter and pages ---------------------------------------------------------

void TSnippetsPage::cbSrcCodeSynChange()
{
    const QString Name = cbSrcCodeSyn->currentText();
    // The callback reports a rule file that could not be read. The rules replace the old ones in
    // either case, and a null result means plain text without highlighting.
    m_Rules = RulesForSyntax(Name, Settings.ProgramDir, [this](const QString& File, const QString& Reason) {
        Prompts().MessageBox(window(),
                             GetLangText(QStringLiteral("Main|MsgHighlighterErrText"),
                                         QStringLiteral("Die Regeldatei \"%s1%\" konnte nicht gelesen werden: %s2%"),
                                         {File, Reason}),
                             Lang("Main|MsgHighlighterErrTitle", "Syntaxhervorhebung"), TMsgIcon::Warning,
                             TMsgButtons::Ok);
    });
    const bool Loading = m_Loading;
    // New rules restyle the documents, which can raise textChanged although no character changed.
    m_Loading = true;
    for (TCodeEdit* E : {seSrcCode, seSrcSample}) {
        E->Highlighter()->SetRules(m_Rules);
        E->SetExtraLineSpacing(m_Rules ? 0 : 1);
    }
    m_Loading = Loading;
    // Called after the old flag is back. A choice by the user therefore marks the snippet
    // modified, while the call from LoadSnippet, made with the flag raised, does not.
    SetModified();
}

// Goes by the front tab, not by the focus, so the commands still have a target when the focus is
// in the tree or in a combo box.
QWidget* TSnippetsPage::ActiveField() const
{
    QWidget* Page = pcSources->currentWidget();
    if (Page == tabCode) return seSrcCode;
    if (Page == tabDesc) return txtSrcDesc;
    if (Page == tabNeeded) return txtSrcNeeded;
    if (Page == tabSample) return seSrcSample;
    if (Page == tabMisc) return txtSrcMisc;
    return nullptr;
}

// Null on the three rich-text tabs, where the RTF and HTML exports then return without doing
// anything.
TCodeEdit* TSnippetsPage::ActiveCodeEditor() const
{
    return qobject_cast<TCodeEdit*>(ActiveField());
}

TNotesEdit* TSnippetsPage::ActiveRichField() const
{
    return qobject_cast<TNotesEdit*>(ActiveField());
}

QWidget* TSnippetsPage::FocusedEditor() const
{
    QWidget* W = QApplication::focusWidget();
    // The focus may sit on a child widget inside an editor, so being an ancestor of the focus
    // widget counts as a match. If the focus is elsewhere, the field of the front tab is used.
    for (QWidget* F : {static_cast<QWidget*>(seSrcCode), static_cast<QWidget*>(seSrcSample),
                       static_cast<QWidget*>(txtSrcDesc), static_cast<QWidget*>(txtSrcNeeded),
                       static_cast<QWidget*>(txtSrcMisc)})
        if (W == F || (W && F->isAncestorOf(W)))
            return F;
    return ActiveField();
}

void TSnippetsPage::pcSourcesChange()
{
    UpdateSnippetActions();
    // The height is a share of the tab's own height, which can have changed while another tab was
    // in front.
    if (pcSources->currentWidget() == tabMisc)
        LayoutMiscPage();
}

void TSnippetsPage::UpdateSnippetActions()
{
    QWidget* Page = pcSources->currentWidget();
    // Exports need a code editor and formatting needs a rich field. The two groups exclude each
    // other, so one is always disabled, in line with what ActiveCodeEditor and ActiveRichField
    // return.
    const bool Code = Page == tabCode || Page == tabSample;
    const bool Rich = Page == tabDesc || Page == tabNeeded || Page == tabMisc;
    for (QAction* A : {tbSourcesCopyToRTF, tbSourcesCopyToHtmlDoc, tbSourcesCopyToHtmlFrag, tbSourcesSaveToHtmlFile})
        A->setEnabled(Code);
    for (QAction* A : {tbSourcesPlain, tbSourcesFont, tbSourcesBold, tbSourcesItalic, tbSourcesUnderline})
        A->setEnabled(Rich);
}

void TSnippetsPage::UpdatePageImages(bool WithFiles)
{
    // The icons show which tabs hold something without opening them; the source tab gets none.
    // Callers that have just read the file list pass true, so attached files count as content as
    // well.
    auto Image = [](bool Filled) { return MainImage(Filled ? ImgPageFilled : ImgPageEmpty); };
    pcSources->setTabIcon(pcSources->indexOf(tabDesc), Image(!txtSrcDesc->document()->isEmpty()));
    pcSources->setTabIcon(pcSources->indexOf(tabNeeded), Image(!txtSrcNeeded->document()->isEmpty()));
    pcSources->setTabIcon(pcSources->indexOf(tabSample), Image(!seSrcSample->document()->isEmpty()));
    bool Misc = !cmbSrcAuthor->currentText().isEmpty() || !txtSrcMisc->document()->isEmpty();
    if (WithFiles)
        Misc = Misc || SrcFiles->List()->topLevelItemCount() > 0;
    pcSources->setTabIcon(pcSources->indexOf(tabMisc), Image(Misc));
}

void TSnippetsPage::LayoutMiscPage()
{
    const int Rows = SrcFiles->List()->topLevelItemCount();
    // Fewer than three files get the minimum. With five files a tab 600 high gives the list 200,
    // while one 300 high gives 100, which is raised to 150.
    const int Height = Rows < 3 ? 150 : std::max(150, tabMisc->height() / 3);
    SrcFiles->setFixedHeight(Height);
}

// ---- commands ----------------------------------------------------------------------

void TSnippetsPage::ExecuteSelection()
{
    QWidget* W = m_PopupTarget ? m_PopupTarget : FocusedEditor();
    QString Selected = EditorCursor(W).selectedText().trimmed();
    // QTextCursor reports a line break as U+2029, not as LF, so a selection across two lines
    // becomes one line with a blank between the parts.
    Selected.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    if (Selected.isEmpty())
        return;
    const QString Text = SelectionTarget(Selected);
    // Addresses and existing documents only: a selection never starts a
    // program.
    bool Ok = false;
    // Addresses are tested first, and the file system is asked only about the rest. Text that is
    // neither leaves Ok false, so it ends in the same message as a failed start.
    if (IsAddressTarget(Text))
        Ok = Shell().OpenUrl(Text);
    else if (QFileInfo::exists(Text))
        Ok = Shell().OpenDocument(Text);
    if (!Ok)
        ShowSelectionNotExecuted(window());
}

void TSnippetsPage::CopyAsRtf()
{
    TCodeEdit* E = ActiveCodeEditor();
    if (!E)
        return;
    auto* Data = new QMimeData;
    // The clipboard data is Latin-1, which cannot hold characters outside that set, so ExportRtf
    // has to deliver those as RTF escapes. The whole text is exported, not just the selection.
    Data->setData(TNotesEdit::RtfMimeType(), ExportRtf(E->toPlainText(), m_Rules.get(), E->font()).toLatin1());
    // The clipboard takes ownership of Data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(Data);
}

void TSnippetsPage::CopyAsHtml(bool Fragment)
{
    TCodeEdit* E = ActiveCodeEditor();
    if (!E)
        return;
    // The HTML goes in as plain text, so pasting into an editor gives the markup itself. Fragment
    // is passed on to ExportHtml, which also gets the snippet's name.
    QApplication::clipboard()->setText(ExportHtml(E->toPlainText(), m_Rules.get(), E->font(), Fragment, CurrentSnippet.Name));
}

void TSnippetsPage::SaveAsHtmlFile()
{
    TCodeEdit* E = ActiveCodeEditor();
    if (!E)
        return;
    // The filter ends in "|" because AskFileToWrite appends the "all files" pair to it. Without
    // that bar the last pattern and the next title would run together.
    const QString File = AskFileToWrite(Lang("Main|DlgHtmlToFileTitle", "Als HTML-Datei speichern"),
                                        Lang("General|DlgFilterHtmlFiles", "HTML-Dateien")
                                            + QStringLiteral("|*.html;*.htm;*.php;*.shtm;*.shtml;*.asp|"));
    // An empty name means that the dialog was cancelled. The file gets the complete document, not
    // the fragment.
    if (!File.isEmpty())
        WriteWholeFile(File, ExportHtml(E->toPlainText(), m_Rules.get(), E->font(), false, CurrentSnippet.Name).toUtf8());
}

QString TSnippetsPage::AskFileToRead(const QString& Title)
{
    return AskExistingFileToRead(
        window(), Title, QString(),
        DialogFilter(Lang("General|DlgFilterAllFiles", "Alle Dateien ( *.* )") + QStringLiteral("|*.*")));
}

QString TSnippetsPage::AskFileToWrite(const QString& Title, const QString& FirstFilter)
{
    // A name without an extension gets the chosen filter's; "all files"
    // adds none.
    return AskFileNameToWrite(
        window(), Title, QString(),
        DialogFilter(FirstFilter + Lang("General|DlgFilterAllFiles", "Alle Dateien ( *.* )") + QStringLiteral("|*.*")));
}

void TSnippetsPage::WriteWholeFile(const QString& File, const QByteArray& Data)
{
    if (!SaveFileAtomically(File, Data))
        ShowWriteErrorMessage(window());
}

void TSnippetsPage::LoadFromFile()
{
    QWidget* W = ActiveField();
    if (!W)
        return;
    const QString File = AskFileToRead(Lang("Main|DlgLoadFromFileTitle", "Laden aus Datei"));
    if (File.isEmpty())
        return;
    const QString Text = CrLfToWidgetText(ReadFileText(File));
    // The text is replaced through a cursor over the whole document, not with setPlainText, which
    // would clear the undo history. The load counts as an edit and can be undone.
    QTextCursor C = EditorCursor(W);
    C.select(QTextCursor::Document);
    // Without a given format the text would take on that of the place it is inserted at, for
    // example bold from the old content.
    if (qobject_cast<TNotesEdit*>(W))
        C.insertText(Text, TNotesPage::NotesCharFormat());
    else
        C.insertText(Text);
    SetEditorCursor(W, C);
}

void TSnippetsPage::PasteFromFile()
{
    QWidget* W = ActiveField();
    if (!W)
        return;
    const QString File = AskFileToRead(Lang("Main|DlgPasteFromFileTitle", "Einfügen aus Datei"));
    if (File.isEmpty())
        return;
    QTextCursor C = EditorCursor(W);
    // Goes in at the cursor and replaces a selection, if there is one; the rest of the field
    // stays, unlike in LoadFromFile.
    C.insertText(CrLfToWidgetText(ReadFileText(File)));
    SetEditorCursor(W, C);
}

void TSnippetsPage::SaveToFile()
{
    QWidget* W = ActiveField();
    if (!W)
        return;
    const QString File = AskFileToWrite(Lang("Main|DlgSaveToFileTitle", "Speichern in Datei"),
                                        Lang("General|DlgFilterTextFiles", "Textdateien (*.txt)") + QStringLiteral("|*.txt|"));
    if (File.isEmpty())
        return;
    QByteArray Data;
    // Rich fields are written as RTF to keep their formatting, whatever extension was chosen; the
    // code fields are written as plain text.
    if (auto* Rich = qobject_cast<TNotesEdit*>(W))
        Data = DocumentToRtf(*Rich->document()).toUtf8();
    else
        Data = EditorText(W).toUtf8();
    WriteWholeFile(File, Data);
}

void TSnippetsPage::Find()
{
    // SearchInEditor is called with the concrete editor type that OnEditor found, so one command
    // serves code and rich-text tabs alike.
    OnEditor(ActiveField(), [this](auto* E) { SearchInEditor(window(), E); });
}

void TSnippetsPage::FindNext()
{
    OnEditor(ActiveField(), [this](auto* E) { SearchNextInEditor(window(), E); });
}

void TSnippetsPage::WordWrapClick()
{
    const bool On = tbSourcesWordWrap->isChecked();
    // Written to the settings at once, so a later ApplySettings sets the button to the same state.
    Settings.SrcWordWrap = On;
    seSrcCode->SetWordWrap(On);
    seSrcSample->SetWordWrap(On);
    for (TNotesEdit* E : {txtSrcDesc, txtSrcNeeded, txtSrcMisc}) {
        E->setLineWrapMode(On ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        // With wrapping on, lines end at the widget's width and the horizontal bar has nothing to
        // scroll.
        E->setHorizontalScrollBarPolicy(On ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
}

void TSnippetsPage::PlainTextClick()
{
    TNotesEdit* E = ActiveRichField();
    if (!E)
        return;
    if (!AskRemoveFormatting(window()))
        return;
    const QTextCursor Old = E->textCursor();
    RemoveFormatting(*E->document(), TNotesPage::NotesCharFormat());
    QTextCursor C(E->document());
    // Positions are limited because the text may have become shorter. characterCount() includes
    // the closing paragraph mark: "abc" counts 4, so 3 is the last valid position. The anchor is
    // set first and the position then moved with KeepAnchor, which restores the selection with its
    // direction.
    C.setPosition(std::min(Old.anchor(), E->document()->characterCount() - 1));
    C.setPosition(std::min(Old.position(), E->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    E->setTextCursor(C);
}

void TSnippetsPage::FontClick()
{
    TNotesEdit* E = ActiveRichField();
    if (!E)
        return;
    // The dialog starts from the font at the cursor and changes Font in place; cancelling returns
    // before the text is touched.
    QFont Font = E->textCursor().charFormat().font();
    if (!Prompts().ChooseFont(window(), Font))
        return;
    QTextCharFormat F;
    F.setFont(Font);
    QTextCursor C = E->textCursor();
    // Merging changes the font properties and leaves others, such as the text colour, as they
    // were.
    C.mergeCharFormat(F);
    E->setTextCursor(C);
}

void TSnippetsPage::StyleClick(int Style)
{
    TNotesEdit* E = ActiveRichField();
    if (!E)
        return;
    const QTextCursor C = E->textCursor();
    // A selection made backwards has its anchor behind the position: anchor 8 and position 3 give
    // start 3 and length 5.
    const int Start = std::min(C.anchor(), C.position());
    const int Length = std::abs(C.position() - C.anchor());
    ToggleCharStyle(*E->document(), Start, Length, TCharStyle(Style));
    // Sets the cursor from before the change again, so the selection stays and a second style can
    // be applied to it.
    E->setTextCursor(C);
}

void TSnippetsPage::UpdatePopupActions(QWidget* Editor)
{
    // If Editor is no editor, this is a null cursor without a selection, and the commands that
    // need one are disabled.
    const QTextCursor C = EditorCursor(Editor);
    bool CanUndo = false;
    OnEditor(Editor, [&](auto* E) { CanUndo = E->document()->isUndoAvailable(); });
    const QMimeData* Clip = QApplication::clipboard()->mimeData();
    pmnuSrcUndo->setEnabled(CanUndo);
    pmnuSrcCut->setEnabled(C.hasSelection());
    pmnuSrcCopy->setEnabled(Editor && Editor->isEnabled());
    pmnuSrcPaste->setEnabled(TNotesEdit::CanPaste(Clip));
    pmnuSrcDelete->setEnabled(C.hasSelection());
    pmnuSrcExecute->setEnabled(C.hasSelection());
    pmnuSrcSelectAll->setEnabled(!EditorText(Editor).isEmpty());
}

void TSnippetsPage::PopupMenu(QWidget* Editor, const QPoint& GlobalPos)
{
    // Set before the menu opens, because exec returns only after it closes and a chosen command
    // has by then already read the target.
    m_PopupTarget = Editor;
    UpdatePopupActions(Editor);
    pmnuSrc->exec(GlobalPos);
}
