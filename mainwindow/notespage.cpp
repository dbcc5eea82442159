/*
 * Runs a notes editor in which one text widget shows one page of a project at a time. The selector
 * box, the project's page list and m_ShownIndex share the same index, so code that sorts or
 * changes the list refills the box and then goes through cbNotesChange to show a page. Edits raise
 * m_EditorDirty and reach the project only through CommitEditor, which has to run before the shown
 * page or the list order changes. m_Loading marks changes the program makes itself, so that they
 * do not count as edits. Toolbar buttons and popup actions mostly share the same handlers, while
 * the editor class decides what copying and pasting carry.
 */
#include "mainwindow/notespage.h"

#include "mainwindow/mainimages.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/strutils.h"
#include "core/rtf.h"
#include "core/settings.h"
#include "core/widgetutils.h"
#include "mainwindow/editcommands.h"
#include "mainwindow/notes.h"
#include "mainwindow/toolbars.h"
#include "platform/color.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text of a selection with line ends instead of paragraph separators.
QString SelectionText(const QTextCursor& Cursor)
{
    // Qt returns a selection with U+2029 between paragraphs and U+2028 for soft line breaks. Both
    // become "\n", so two selected paragraphs "a" and "b" give "a\nb".
    QString S = Cursor.selectedText();
    S.replace(QChar::ParagraphSeparator, u'\n');
    S.replace(QChar::LineSeparator, u'\n');
    return S;
}

// Creates the action without a caption; ApplyLanguage supplies it later. An action with a key is
// also added to ShortcutOwner, because its shortcut context is tied to the widgets that hold the
// action. In the menu alone, the key would not work while the editor has the focus.
QAction* AddAction(QMenu* Menu, QWidget* ShortcutOwner, const char* Name, const QKeySequence& Key)
{
    auto* Action = Menu->addAction(QString());
    Action->setObjectName(QLatin1String(Name));
    if (!Key.isEmpty()) {
        Action->setShortcut(Key);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ShortcutOwner->addAction(Action);
    }
    return Action;
}

// One entry of the marker menu. Name is both the object name of the action and the end of its
// language key, Tag travels in the action's data, and Marker is the text inserted, with its
// trailing blank.
struct TMarkItem {
    const char* Name;
    int Tag;
    const char* Marker;
};

const TMarkItem MarkItems[] = {
    {"pmnuNotesMark1", 1, "[1] "},       {"pmnuNotesMark2", 2, "[2] "},
    {"pmnuNotesMark3", 3, "[3] "},       {"pmnuNotesMark4", 4, "[4] "},
    {"pmnuNotesMark5", 5, "[5] "},       {"pmnuNotesMarkWarn", 6, "[!] "},
    {"pmnuNotesMarkUnknown", 7, "[?] "}, {"pmnuNotesMarkX1", 8, "[X] "},
    {"pmnuNotesMarkX2", 9, "[x] "},      {"pmnuNotesMarkO1", 10, "[O] "},
    {"pmnuNotesMarkO2", 11, "[o] "},     {"pmnuNotesMarkAdd", 12, "[+] "},
    {"pmnuNotesMarkChange", 13, "[*] "}, {"pmnuNotesMarkErr", 14, "[-] "},
};

// Indexed by line number minus one. Its length has to agree with the range check in SeparatorLine
// and with the loop to 6 that builds the menu.
const char LineChars[] = {'-', '~', '*', '=', '+', '#'};

} // namespace

// ---------------------------------------------------------------------------
// TNotesEdit

TNotesEdit::TNotesEdit(QWidget* Parent) : QTextEdit(Parent)
{
    setTabChangesFocus(false);
}

QString TNotesEdit::RtfMimeType()
{
    return QStringLiteral("text/rtf");
}

void TNotesEdit::keyPressEvent(QKeyEvent* Event)
{
    // The keypad flag is ignored, but Tab with Ctrl, Alt or Shift and Tab in a read-only editor
    // still go to the base class.
    if (Event->key() == Qt::Key_Tab && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !isReadOnly()) {
        // Inserting through the cursor replaces a selection, so Tab over selected text overwrites
        // it instead of indenting it.
        textCursor().insertText(QStringLiteral("  "));
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(Event);
}

QMimeData* TNotesEdit::createMimeDataFromSelection() const
{
    // Qt calls this for copying, cutting and dragging, and the caller takes ownership of the
    // returned object.
    auto* Data = new QMimeData;
    const QTextCursor Cursor = textCursor();
    Data->setText(SelectionText(Cursor));
    // DocumentToRtf works on a whole document, so the selection is first put into a temporary one.
    // That one gets the editor's default font, since text without a font of its own would
    // otherwise take on the application's default.
    QTextDocument Part;
    Part.setDefaultFont(document()->defaultFont());
    QTextCursor(&Part).insertFragment(Cursor.selection());
    Data->setData(RtfMimeType(), DocumentToRtf(Part).toLatin1());
    return Data;
}

bool TNotesEdit::CanPaste(const QMimeData* Source)
{
    return Source && (Source->hasFormat(RtfMimeType()) || Source->hasText());
}

bool TNotesEdit::canInsertFromMimeData(const QMimeData* Source) const
{
    return CanPaste(Source);
}

void TNotesEdit::insertFromMimeData(const QMimeData* Source)
{
    // Pasting and dropping both arrive here, so this check covers both ways in.
    if (isReadOnly())
        return;
    // RTF is tested first because createMimeDataFromSelection offers both formats. With the order
    // reversed, text copied within the editor would lose its formatting when pasted.
    if (Source->hasFormat(RtfMimeType())) {
        QTextCursor Cursor = textCursor();
        // RTF is 7-bit text; 8-bit bytes that some writers leave raw are
        // taken as the Latin-1 characters they stand for.
        InsertRtf(Cursor, QString::fromLatin1(Source->data(RtfMimeType())));
        // textCursor() returned a copy, so it has to be handed back for the editor to adopt its
        // position.
        setTextCursor(Cursor);
    } else if (Source->hasText()) {
        insertPlainText(CrLfToWidgetText(Source->text()));
    }
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// TNotesPage

TNotesPage::TNotesPage(TProject& Project, QWidget* Parent) : QWidget(Parent), m_Project(Project)
{
    setObjectName(QStringLiteral("pnlNotesPage"));

    cbNotes = new QComboBox(this);
    cbNotes->setObjectName(QStringLiteral("cbNotes"));
    cbNotes->setEditable(false);
    cbNotes->setMinimumContentsLength(16);
    cbNotes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    tbNotes = new QToolBar(this);
    tbNotes->setObjectName(QStringLiteral("tbNotes"));
    // Small icons, as the menus show them: every command fits in a window
    // of 1,024 pixels.
    MakeCompactToolBar(tbNotes);
    // The buttons get their hints and texts in ApplyLanguage, which lists them again in its own
    // table; a new button needs an entry there as well.
    tbNotesCopy = AddToolBarButton(tbNotes, "tbNotesCopy", "edit-copy", "C");
    tbNotesPaste = AddToolBarButton(tbNotes, "tbNotesPaste", "edit-paste", "V");
    tbNotesPasteFromFile = AddToolBarButton(tbNotes, "tbNotesPasteFromFile", "document-import|insert-text", "<");
    tbNotesSaveToFile = AddToolBarButton(tbNotes, "tbNotesSaveToFile", "document-save-as", "S");
    tbNotes->addSeparator();
    tbNotesSearch = AddToolBarButton(tbNotes, "tbNotesSearch", "edit-find", "?");
    tbNotesSearchNext = AddToolBarButton(tbNotes, "tbNotesSearchNext", "go-down-search|go-down", ">");
    tbNotesExecuteSelection = AddToolBarButton(tbNotes, "tbNotesExecuteSelection", "system-run|run-build", "R");
    tbNotesWordWrap = AddToolBarButton(tbNotes, "tbNotesWordWrap", "text-wrap|format-justify-fill", "W");
    tbNotesWordWrap->setCheckable(true);
    tbNotes->addSeparator();
    tbNotesLine = AddToolBarButton(tbNotes, "tbNotesLine", "insert-horizontal-rule", "-");
    tbNotesMark = AddToolBarButton(tbNotes, "tbNotesMark", "emblem-important|flag", "!");
    tbNotes->addSeparator();
    tbNotesPlain = AddToolBarButton(tbNotes, "tbNotesPlain", "format-text-clear|edit-clear-all|draw-eraser", "T");
    tbNotesFont = AddToolBarButton(tbNotes, "tbNotesFont", "preferences-desktop-font", "F");
    tbNotesBold = AddToolBarButton(tbNotes, "tbNotesBold", "format-text-bold", "B");
    tbNotesItalic = AddToolBarButton(tbNotes, "tbNotesItalic", "format-text-italic", "I");
    tbNotesUnderline = AddToolBarButton(tbNotes, "tbNotesUnderline", "format-text-underline", "U");
    tbNotes->addSeparator();
    tbNotesNew = AddToolBarButton(tbNotes, "tbNotesNew", "document-new", "+");
    tbNotesRename = AddToolBarButton(tbNotes, "tbNotesRename", "edit-rename", "N");
    tbNotesDelete = AddToolBarButton(tbNotes, "tbNotesDelete", "edit-delete", "X");

    txtNotes = new TNotesEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtNotes->setLineWrapMode(QTextEdit::NoWrap);
    // Replaces the editor's built-in menu with a signal; the handler connected below opens
    // pmnuNotes instead.
    txtNotes->setContextMenuPolicy(Qt::CustomContextMenu);

    // The popup menu; its shortcuts work while the editor has the focus.
    pmnuNotes = new QMenu(this);
    pmnuNotes->setObjectName(QStringLiteral("pmnuNotes"));
    pmnuNotesUndo = AddAction(pmnuNotes, txtNotes, "pmnuNotesUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    pmnuNotes->addSeparator();
    pmnuNotesCut = AddAction(pmnuNotes, txtNotes, "pmnuNotesCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    pmnuNotesCopy = AddAction(pmnuNotes, txtNotes, "pmnuNotesCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    pmnuNotesPaste = AddAction(pmnuNotes, txtNotes, "pmnuNotesPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    pmnuNotesDelete = AddAction(pmnuNotes, txtNotes, "pmnuNotesDelete", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    pmnuNotes->addSeparator();
    pmnuNotesSearch = AddAction(pmnuNotes, txtNotes, "pmnuNotesSearch", QKeySequence(Qt::CTRL | Qt::Key_F));
    pmnuNotesSearchNext = AddAction(pmnuNotes, txtNotes, "pmnuNotesSearchNext", QKeySequence(Qt::Key_F3));
    pmnuNotes->addSeparator();
    pmnuNotesExecuteSelection =
        AddAction(pmnuNotes, txtNotes, "pmnuNotesExecuteSelection", QKeySequence(Qt::CTRL | Qt::Key_E));
    pmnuNotes->addSeparator();
    pmnuNotesLine = new QMenu(this);
    pmnuNotesLine->setObjectName(QStringLiteral("pmnuNotesLine"));
    for (int I = 1; I <= 6; ++I) {
        QAction* Item = pmnuNotesLine->addAction(QString());
        Item->setObjectName(QStringLiteral("pmnuNotesLine%1").arg(I));
        connect(Item, &QAction::triggered, this, [this, I] { pmnuNotesLineClick(I); });
    }
    pmnuNotesMark = new QMenu(this);
    pmnuNotesMark->setObjectName(QStringLiteral("pmnuNotesMark"));
    for (const TMarkItem& M : MarkItems) {
        QAction* Item = pmnuNotesMark->addAction(QString());
        Item->setObjectName(QLatin1String(M.Name));
        // The tag is kept in the action as well as in the lambda, because ApplyLanguage needs it
        // to find the default caption.
        Item->setData(M.Tag);
        const int Tag = M.Tag;
        connect(Item, &QAction::triggered, this, [this, Tag] { pmnuNotesMarkItemClick(Tag); });
    }
    pmnuNotes->addMenu(pmnuNotesLine);
    pmnuNotes->addMenu(pmnuNotesMark);
    pmnuNotes->addSeparator();
    pmnuNotesSelAll = AddAction(pmnuNotes, txtNotes, "pmnuNotesSelAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    // The two submenus serve both the popup menu and the toolbar buttons. With InstantPopup a
    // press opens the menu, which is why these two buttons have no clicked connection.
    tbNotesLine->setMenu(pmnuNotesLine);
    tbNotesLine->setPopupMode(QToolButton::InstantPopup);
    tbNotesMark->setMenu(pmnuNotesMark);
    tbNotesMark->setPopupMode(QToolButton::InstantPopup);

    auto* Top = new QHBoxLayout;
    Top->setContentsMargins(0, 0, 0, 0);
    Top->addWidget(cbNotes);
    Top->addWidget(tbNotes, 1);
    auto* Main = new QVBoxLayout(this);
    Main->addLayout(Top);
    Main->addWidget(txtNotes, 1);

    // Runs when the current index really changes, whether by the user or by code. Code that
    // refills the box blocks this signal and calls cbNotesChange itself, once.
    connect(cbNotes, &QComboBox::currentIndexChanged, this, [this] { cbNotesChange(); });
    // Formatting changes arrive here as well as typed text. Changes made under m_Loading, or while
    // no page is shown, do not mark the project as modified. The connection belongs to this
    // document object, so giving the editor another document would silently end the tracking of
    // edits.
    connect(txtNotes->document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_Loading || m_ShownIndex < 0)
            return;
        m_EditorDirty = true;
        SetModified();
    });
    connect(txtNotes, &QTextEdit::selectionChanged, this, &TNotesPage::UpdateSelectionActions);
    // The item states are refreshed before the menu opens. The position is relative to the
    // viewport, not to the frame of the editor, and has to be mapped from there.
    connect(txtNotes, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        pmnuNotesPopup();
        pmnuNotes->popup(txtNotes->viewport()->mapToGlobal(Pos));
    });

    connect(tbNotesCopy, &QToolButton::clicked, this, &TNotesPage::tbNotesCopyClick);
    connect(tbNotesPaste, &QToolButton::clicked, this, &TNotesPage::tbNotesPasteClick);
    connect(tbNotesPasteFromFile, &QToolButton::clicked, this, &TNotesPage::tbNotesPasteFromFileClick);
    connect(tbNotesSaveToFile, &QToolButton::clicked, this, &TNotesPage::tbNotesSaveToFileClick);
    connect(tbNotesSearch, &QToolButton::clicked, this, &TNotesPage::pmnuNotesSearchClick);
    connect(tbNotesSearchNext, &QToolButton::clicked, this, &TNotesPage::pmnuNotesSearchNextClick);
    connect(tbNotesExecuteSelection, &QToolButton::clicked, this, &TNotesPage::pmnuNotesExecuteSelectionClick);
    connect(tbNotesWordWrap, &QToolButton::clicked, this, &TNotesPage::tbNotesWordWrapClick);
    connect(tbNotesPlain, &QToolButton::clicked, this, &TNotesPage::tbNotesPlainClick);
    connect(tbNotesFont, &QToolButton::clicked, this, &TNotesPage::tbNotesFontClick);
    connect(tbNotesBold, &QToolButton::clicked, this, &TNotesPage::tbNotesBoldClick);
    connect(tbNotesItalic, &QToolButton::clicked, this, &TNotesPage::tbNotesItalicClick);
    connect(tbNotesUnderline, &QToolButton::clicked, this, &TNotesPage::tbNotesUnderlineClick);
    connect(tbNotesNew, &QToolButton::clicked, this, &TNotesPage::tbNotesNewClick);
    connect(tbNotesRename, &QToolButton::clicked, this, &TNotesPage::tbNotesRenameClick);
    connect(tbNotesDelete, &QToolButton::clicked, this, &TNotesPage::tbNotesDeleteClick);

    connect(pmnuNotesUndo, &QAction::triggered, txtNotes, &QTextEdit::undo);
    connect(pmnuNotesCut, &QAction::triggered, txtNotes, &QTextEdit::cut);
    connect(pmnuNotesCopy, &QAction::triggered, txtNotes, &QTextEdit::copy);
    connect(pmnuNotesPaste, &QAction::triggered, this, &TNotesPage::tbNotesPasteClick);
    connect(pmnuNotesDelete, &QAction::triggered, this, [this] { txtNotes->textCursor().removeSelectedText(); });
    connect(pmnuNotesSearch, &QAction::triggered, this, &TNotesPage::pmnuNotesSearchClick);
    connect(pmnuNotesSearchNext, &QAction::triggered, this, &TNotesPage::pmnuNotesSearchNextClick);
    connect(pmnuNotesExecuteSelection, &QAction::triggered, this, &TNotesPage::pmnuNotesExecuteSelectionClick);
    connect(pmnuNotesSelAll, &QAction::triggered, txtNotes, &QTextEdit::selectAll);

    // These calls come last because they use the buttons, menus and actions created above.
    ApplyLanguage();
    ApplySettings();
    UpdateSelectionActions();
}

void TNotesPage::ApplyLanguage()
{
    struct THint {
        QToolButton* Button;
        const char* Key;
        const char* Default;
    };
    // Each row ties a button to its language key and to the German default text handed to Lang
    // along with it.
    const THint Hints[] = {
        {tbNotesCopy, "General|tbCopy", "Kopieren"},
        {tbNotesPaste, "General|tbPaste", "Einfügen"},
        {tbNotesPasteFromFile, "General|tbPasteFromFile", "Einfügen aus Datei..."},
        {tbNotesSaveToFile, "General|tbSaveToFile", "Speichern in Datei..."},
        {tbNotesSearch, "General|tbSearch", "Text suchen..."},
        {tbNotesSearchNext, "General|tbSearchNext", "Nächste Fundstelle suchen"},
        {tbNotesExecuteSelection, "Main|tbNotesExecuteSelection", "Auswahl ausführen"},
        {tbNotesWordWrap, "Main|tbNotesWordWrap", "Zeilenumbruch"},
        {tbNotesLine, "Main|tbNotesLine", "Trennlinie einfügen"},
        {tbNotesMark, "Main|tbNotesMark", "Markierung einfügen"},
        {tbNotesPlain, "Main|tbNotesPlain", "Formatierung entfernen"},
        {tbNotesFont, "Main|tbNotesFont", "Schriftart..."},
        {tbNotesBold, "Main|tbNotesBold", "Fett"},
        {tbNotesItalic, "Main|tbNotesItalic", "Kursiv"},
        {tbNotesUnderline, "Main|tbNotesUnderline", "Unterstrichen"},
        {tbNotesNew, "Main|tbNotesNew", "Neue Notiz erstellen..."},
        {tbNotesRename, "Main|tbNotesRename", "Notiz umbenennen..."},
        {tbNotesDelete, "Main|tbNotesDelete", "Notiz löschen"},
    };
    for (const THint& H : Hints) {
        const QString Text = Lang(H.Key, H.Default);
        H.Button->setToolTip(Text);
        H.Button->setText(Text);
    }
    cbNotes->setToolTip(Lang("Main|cbNotes", "Wählen Sie die anzuzeigende Notiz aus"));

    struct TCaption {
        QAction* Action;
        const char* Key;
        const char* Default;
    };
    const TCaption Captions[] = {
        {pmnuNotesUndo, "Main|pmnuNotesUndo", "&Rückgängig"},
        {pmnuNotesCut, "Main|pmnuNotesCut", "&Ausschneiden"},
        {pmnuNotesCopy, "Main|pmnuNotesCopy", "&Kopieren"},
        {pmnuNotesPaste, "Main|pmnuNotesPaste", "&Einfügen"},
        {pmnuNotesDelete, "Main|pmnuNotesDelete", "&Löschen"},
        {pmnuNotesSearch, "Main|pmnuNotesSearch", "&Suchen..."},
        {pmnuNotesSearchNext, "Main|pmnuNotesSearchNext", "&Weitersuchen"},
        {pmnuNotesExecuteSelection, "Main|pmnuNotesExecuteSelection", "Auswahl a&usführen"},
        {pmnuNotesSelAll, "Main|pmnuNotesSelAll", "Alles &markieren"},
    };
    for (const TCaption& C : Captions)
        C.Action->setText(Lang(C.Key, C.Default));
    pmnuNotesLine->setTitle(Lang("Main|pmnuNotesLine", "&Trennlinie einfügen"));
    pmnuNotesMark->setTitle(Lang("Main|pmnuNotesMark", "&Markierung einfügen"));
    const QList<QAction*> Lines = pmnuNotesLine->actions();
    for (int I = 0; I < Lines.size(); ++I) {
        const QString Key = QStringLiteral("Main|pmnuNotesLine%1").arg(I + 1);
        // "&" doubled so the line of "&"-free characters shows as it is.
        Lines[I]->setText(GetLangText(Key, SeparatorLine(I + 1).left(20)));
    }
    for (QAction* Item : pmnuNotesMark->actions()) {
        // The key comes from the object name, so renaming a marker item also changes its language
        // key. For pmnuNotesMarkWarn the tag is 6, and the default caption is "[!] " without its
        // trailing blank.
        const QString Key = QStringLiteral("Main|") + Item->objectName();
        Item->setText(GetLangText(Key, MarkerOfTag(Item->data().toInt()).trimmed()));
    }
}

QTextCharFormat TNotesPage::NotesCharFormat()
{
    QTextCharFormat Format;
    Format.setFont(FontSettingsToQFont(Settings.NotesFont));
    // Without a valid colour the foreground stays unset, and the text follows the colour of the
    // widget's palette.
    const QColor Color = ColorToQColor(Settings.NotesFont.Color);
    if (Color.isValid())
        Format.setForeground(Color);
    return Format;
}

void TNotesPage::ApplySettings()
{
    // A change of the default font is not an edit, so any change signal it causes must not mark
    // the page as dirty.
    m_Loading = true;
    txtNotes->document()->setDefaultFont(FontSettingsToQFont(Settings.NotesFont));
    m_Loading = false;
    tbNotesWordWrap->setChecked(Settings.NotesWordWrap);
    // setChecked does not emit clicked, so the handler has to be called directly to bring the
    // editor in line with the button.
    tbNotesWordWrapClick();
}

void TNotesPage::StoreSettings() const
{
    Settings.NotesWordWrap = tbNotesWordWrap->isChecked();
}

int TNotesPage::NoteCount() const
{
    return int(m_Project.Notes.size());
}

void TNotesPage::SetModified()
{
    m_Project.Modified = true;
    emit Modified();
}

void TNotesPage::UpdateSelectionActions()
{
    // Runs on each change of the selection, not only when the popup opens, because the toolbar
    // button is visible all the time and Ctrl+E works without the menu.
    const bool Selected = txtNotes->textCursor().hasSelection();
    pmnuNotesExecuteSelection->setEnabled(Selected);
    tbNotesExecuteSelection->setEnabled(Selected);
}

// ---------------------------------------------------------------------------
// Loading, storing and showing pages

void TNotesPage::Load(const TProjectRow& Row)
{
    // Drops the state of the former project before its pages are replaced. Otherwise the commit at
    // the start of cbNotesChange could write the old editor text into the new page with the same
    // index.
    m_ShownIndex = -1;
    m_EditorDirty = false;
    ParseNotes(Row.Notes, m_Project);
    SortNotes(m_Project);
    FillSelector();
    if (!m_Project.Notes.empty()) {
        // A negative ActiveNote means that no page was marked as shown, and the first one is
        // taken.
        const int Index = m_Project.ActiveNote >= 0 ? m_Project.ActiveNote : 0;
        const QSignalBlocker Block(cbNotes);
        cbNotes->setCurrentIndex(Index);
    }
    // Called directly because the signal was blocked. This also covers a project without pages:
    // the index is then -1 and the editor is emptied.
    cbNotesChange();
}

void TNotesPage::Store(TProjectRow& Row)
{
    // Has to come first, since BuildNotes reads the pages and not the editor.
    CommitEditor();
    Row.Notes = BuildNotes(m_Project);
}

void TNotesPage::Clear()
{
    {
        // Without the blocker, emptying the box would run cbNotesChange, which commits the editor
        // and sets the project's ActiveNote to -1.
        const QSignalBlocker Block(cbNotes);
        cbNotes->clear();
    }
    m_ShownIndex = -1;
    // Pending edits are discarded here, not committed; a caller that wants to keep them has to
    // call Store or CommitEditor first.
    m_EditorDirty = false;
    m_Loading = true;
    txtNotes->clear();
    m_Loading = false;
    UpdateSelectionActions();
}

void TNotesPage::CommitEditor()
{
    if (!m_EditorDirty)
        return;
    // The flag is cleared before the index check, so edits that belong to no existing page are
    // dropped and not tried again later.
    m_EditorDirty = false;
    if (m_ShownIndex < 0 || m_ShownIndex >= int(m_Project.Notes.size()))
        return;
    // A page read as plain text turns into RTF here, and ShowPageText takes its rich text branch
    // the next time.
    m_Project.Notes[size_t(m_ShownIndex)].Text = DocumentToRtf(*txtNotes->document());
}

void TNotesPage::FillSelector()
{
    // Clearing the box and adding the first item both change the current index. With the signal
    // blocked, the caller chooses the index afterwards and then calls cbNotesChange. Items are
    // added in list order, so a box index is also an index into m_Project.Notes.
    const QSignalBlocker Block(cbNotes);
    cbNotes->clear();
    for (const TProjectNote& Page : m_Project.Notes)
        cbNotes->addItem(Page.Name);
}

void TNotesPage::ShowPageText(const QString& Text)
{
    // Filling the document emits the same signal as typing. Without this flag, merely looking at a
    // page would mark the project as modified and later replace the page's stored text.
    m_Loading = true;
    QTextDocument& Doc = *txtNotes->document();
    if (IsRichText(Text)) {
        // A damaged text shows what could be read; the page keeps its
        // stored text unless the user edits it.
        RtfToDocument(Text, Doc);
    } else {
        SetPlainTextWithFont(Doc, Text, NotesCharFormat());
    }
    // Sets the format for text typed next. Rich text continues with the format at the start of its
    // document, plain text with the notes font and colour.
    txtNotes->setCurrentCharFormat(
        IsRichText(Text) ? QTextCursor(&Doc).charFormat() : NotesCharFormat());
    txtNotes->moveCursor(QTextCursor::Start);
    m_Loading = false;
    m_EditorDirty = false;
}

void TNotesPage::cbNotesChange()
{
    // Must run while m_ShownIndex still names the page being left. On a switch from page 0 to page
    // 2 the box already says 2, but the edits go to page 0.
    CommitEditor();
    const int Index = cbNotes->currentIndex();
    // With an empty box this stores -1, which Load treats as no page marked.
    m_Project.ActiveNote = Index;
    if (Index < 0 || Index >= int(m_Project.Notes.size())) {
        m_ShownIndex = -1;
        m_Loading = true;
        txtNotes->clear();
        m_Loading = false;
    } else {
        m_ShownIndex = Index;
        ShowPageText(m_Project.Notes[size_t(Index)].Text);
    }
    UpdateSelectionActions();
    // The focus moves only when the editor can be seen, so loading a project behind another tab
    // does not take the focus from there.
    if (txtNotes->isVisible())
        txtNotes->setFocus();
}

// Ends the creation and renaming of a page. Sorting can move the page, so it is found again by
// name and not by its former index. Callers have to commit the editor beforehand, because the old
// index is worthless after the sort.
void TNotesPage::ResortAndShow(const QString& Name)
{
    SortNotes(m_Project);
    FillSelector();
    int Index = FindNoteByName(m_Project.Notes, Name);
    // Falls back to the first page when the name is not found; an empty list keeps the negative
    // index, which selects nothing.
    if (Index < 0 && !m_Project.Notes.empty())
        Index = 0;
    {
        const QSignalBlocker Block(cbNotes);
        cbNotes->setCurrentIndex(Index);
    }
    m_ShownIndex = -1;   // the pages moved; nothing to commit
    cbNotesChange();
    SetModified();
    emit NotesChanged();
}

// Ends the deletion of a page, where no name is left to look for. The same index now shows the
// page that moved up. After deleting index 2 of three pages, the size is 2 and the index drops to
// 1.
void TNotesPage::ResortAndShowIndex(int Index)
{
    SortNotes(m_Project);
    FillSelector();
    if (Index >= int(m_Project.Notes.size()))
        Index = int(m_Project.Notes.size()) - 1;
    {
        const QSignalBlocker Block(cbNotes);
        cbNotes->setCurrentIndex(Index);
    }
    // The shown index may name a different page by now, so it is reset before cbNotesChange starts
    // with its commit.
    m_ShownIndex = -1;
    cbNotesChange();
    SetModified();
    emit NotesChanged();
}

// ---------------------------------------------------------------------------
// Page commands

void TNotesPage::tbNotesNewClick()
{
    // The new page and the sort may shift the indexes, so pending edits are written first. They
    // stay committed even if the user cancels the dialog.
    CommitEditor();
    QString Name;
    if (!Prompts().InputQuery(window(), Lang("Main|DlgNotesNewTitle", "Neue Notiz erstellen"),
                              Lang("Main|DlgNotesNewText", "Geben Sie den Namen für die neue Notiz ein:"), Name))
        return;
    // The name is checked for being empty only after NoteNameOf, so input of which nothing remains
    // creates no page.
    Name = NoteNameOf(Name);
    if (Name.isEmpty())
        return;
    m_Project.Notes.push_back({Name, QString()});
    ResortAndShow(Name);
}

void TNotesPage::tbNotesRenameClick()
{
    const int Index = cbNotes->currentIndex();
    if (Index < 0 || Index >= int(m_Project.Notes.size()))
        return;
    CommitEditor();
    QString Name = m_Project.Notes[size_t(Index)].Name;
    if (!Prompts().InputQuery(window(), Lang("Main|DlgNotesRenameTitle", "Notiz umbenennen"),
                              Lang("Main|DlgNotesRenameText", "Geben Sie den neuen Namen für die aktuelle Notiz ein:"),
                              Name))
        return;
    Name = NoteNameOf(Name);
    // An unchanged name ends here, before the sort and before the project is marked as modified.
    if (Name == m_Project.Notes[size_t(Index)].Name)
        return;
    m_Project.Notes[size_t(Index)].Name = Name;
    ResortAndShow(Name);
}

void TNotesPage::tbNotesDeleteClick()
{
    const int Index = cbNotes->currentIndex();
    if (Index < 0 || Index >= int(m_Project.Notes.size()))
        return;
    // A project keeps at least one page, so deleting needs two or more; with a single page only
    // the message appears.
    if (m_Project.Notes.size() < 2) {
        Prompts().MessageBox(window(),
                             Lang("Main|MsgNoteNoDeleteText",
                                  "Diese Notiz kann nicht gelöscht werden.%r%%n%Es muss mindestens eine Notiz "
                                  "vorhanden sein."),
                             Lang("Main|MsgNoteNoDeleteTitle", "Notiz löschen"), TMsgIcon::Error, TMsgButtons::Ok);
        return;
    }
    CommitEditor();
    const TMsgResult Answer = Prompts().MessageBox(
        window(),
        GetLangText(QStringLiteral("Main|MsgNoteDeleteText"),
                    QStringLiteral("Möchten Sie die Notiz \"%s1%\" wirklich löschen?"),
                    {m_Project.Notes[size_t(Index)].Name}),
        Lang("Main|MsgNoteDeleteTitle", "Notiz löschen"), TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No);
    if (Answer != TMsgResult::Yes)
        return;
    m_Project.Notes.erase(m_Project.Notes.begin() + Index);
    // The old value may name the page just erased, so it is reset before the sort. cbNotesChange
    // sets it again when the next page is shown.
    m_Project.ActiveNote = -1;
    ResortAndShowIndex(Index);
}

// ---------------------------------------------------------------------------
// Formatting

void TNotesPage::ToggleStyle(TCharStyle Style)
{
    // Works on the selection only; without one nothing happens, and the style of text typed next
    // stays the same.
    QTextCursor Cursor = txtNotes->textCursor();
    const int Start = Cursor.selectionStart();
    const int Length = Cursor.selectionEnd() - Start;
    if (Length <= 0)
        return;
    ToggleCharStyle(*txtNotes->document(), Start, Length, Style);
    // Selects the same range again so that a second click can undo the first. The direction is not
    // kept: a selection dragged from 9 back to 4 ends with its anchor at 4 and the caret at 9.
    Cursor.setPosition(Start);
    Cursor.setPosition(Start + Length, QTextCursor::KeepAnchor);
    txtNotes->setTextCursor(Cursor);
}

void TNotesPage::tbNotesBoldClick()
{
    ToggleStyle(TCharStyle::Bold);
}

void TNotesPage::tbNotesItalicClick()
{
    ToggleStyle(TCharStyle::Italic);
}

void TNotesPage::tbNotesUnderlineClick()
{
    ToggleStyle(TCharStyle::Underline);
}

void TNotesPage::tbNotesFontClick()
{
    QFont Font = txtNotes->currentCharFormat().font();
    if (!Prompts().ChooseFont(window(), Font))
        return;
    // The font dialog has no colour: the selection keeps its colours.
    QTextCharFormat Change;
    Change.setFontFamilies(QStringList{Font.family()});
    // Qt reports -1 for a font whose size is set in pixels; the text then keeps its present size.
    if (Font.pointSizeF() > 0)
        Change.setFontPointSize(Font.pointSizeF());
    Change.setFontWeight(Font.weight());
    Change.setFontItalic(Font.italic());
    Change.setFontUnderline(Font.underline());
    Change.setFontStrikeOut(Font.strikeOut());
    // Merging touches only the properties set above. Without a selection, the change applies to
    // text typed next.
    txtNotes->mergeCurrentCharFormat(Change);
}

void TNotesPage::tbNotesPlainClick()
{
    if (!AskRemoveFormatting(window()))
        return;
    QTextCursor Cursor = txtNotes->textCursor();
    // Anchor and caret are saved separately to keep the direction of the selection. Restoring them
    // relies on RemoveFormatting leaving the length of the text as it was.
    const int Anchor = Cursor.anchor();
    const int Position = Cursor.position();
    RemoveFormatting(*txtNotes->document(), NotesCharFormat());
    Cursor = txtNotes->textCursor();
    Cursor.setPosition(Anchor);
    Cursor.setPosition(Position, QTextCursor::KeepAnchor);
    txtNotes->setTextCursor(Cursor);
    // Text typed next would otherwise still carry the format the editor had before.
    txtNotes->setCurrentCharFormat(NotesCharFormat());
}

void TNotesPage::tbNotesWordWrapClick()
{
    // A checkable button changes its state before it emits clicked, so isChecked() already gives
    // the new state here.
    txtNotes->setLineWrapMode(tbNotesWordWrap->isChecked() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// ---------------------------------------------------------------------------
// Lines and markers

QString TNotesPage::SeparatorLine(int Number)
{
    if (Number < 1 || Number > 6)
        return QString();
    // Number 4 takes index 3 and gives 80 times "=". Numbers outside 1 to 6 were turned away
    // above, before the array is read.
    return QString(80, QLatin1Char(LineChars[Number - 1]));
}

QString TNotesPage::MarkerOfTag(int Tag)
{
    // Tags are compared, not used as an index, so the table may be reordered. Tag 6 gives "[!] ".
    for (const TMarkItem& M : MarkItems) {
        if (M.Tag == Tag)
            return QLatin1String(M.Marker);
    }
    return QString();
}

void TNotesPage::pmnuNotesLineClick(int Number)
{
    const QString Line = SeparatorLine(Number);
    // An empty line stands for a number out of range, and nothing is inserted.
    if (Line.isEmpty())
        return;
    // The caret ends up after the inserted line.
    txtNotes->textCursor().insertText(Line + u'\n');
    txtNotes->ensureCursorVisible();
}

void TNotesPage::pmnuNotesMarkItemClick(int Tag)
{
    const QString Marker = MarkerOfTag(Tag);
    if (Marker.isEmpty())
        return;
    // Replaces a selection, if there is one; the blank at the end of the marker separates it from
    // the text that follows.
    txtNotes->textCursor().insertText(Marker);
    txtNotes->ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// Search and execute

void TNotesPage::pmnuNotesSearchClick()
{
    SearchInEditor(window(), txtNotes);
}

void TNotesPage::pmnuNotesSearchNextClick()
{
    SearchNextInEditor(window(), txtNotes);
}

void TNotesPage::pmnuNotesExecuteSelectionClick()
{
    // The action is enabled for any selection, but one of only blanks and line ends is empty after
    // trimming and is ignored without a message.
    const QString Selected = SelectionText(txtNotes->textCursor()).trimmed();
    if (Selected.isEmpty())
        return;
    const QString S = SelectionTarget(Selected);
    // An address goes to the browser or mail client; anything else must be
    // an existing file or folder and is opened as a document, never run.
    const bool Opened = IsAddressTarget(S) ? Shell().OpenUrl(S) : Shell().OpenDocument(S);
    if (!Opened)
        ShowSelectionNotExecuted(window());
}

// ---------------------------------------------------------------------------
// Clipboard, popup menu, files

void TNotesPage::tbNotesCopyClick()
{
    if (txtNotes->textCursor().hasSelection()) {
        txtNotes->copy();
        return;
    }
    // Without a selection the whole page is copied. copy() needs a selection, so one is made for
    // the moment, and setting the saved position afterwards removes it and brings the caret back
    // from the end.
    const int Caret = txtNotes->textCursor().position();
    txtNotes->selectAll();
    txtNotes->copy();
    QTextCursor Cursor = txtNotes->textCursor();
    Cursor.setPosition(Caret);
    txtNotes->setTextCursor(Cursor);
}

void TNotesPage::tbNotesPasteClick()
{
    // Leads to TNotesEdit::insertFromMimeData, so the button and the menu item prefer RTF in the
    // same way.
    txtNotes->paste();
}

void TNotesPage::pmnuNotesPopup()
{
    const bool Selected = txtNotes->textCursor().hasSelection();
    pmnuNotesUndo->setEnabled(txtNotes->document()->isUndoAvailable());
    pmnuNotesCut->setEnabled(Selected);
    pmnuNotesCopy->setEnabled(Selected);
    pmnuNotesDelete->setEnabled(Selected);
    pmnuNotesExecuteSelection->setEnabled(Selected);
    tbNotesExecuteSelection->setEnabled(Selected);
    const QMimeData* Clip = QApplication::clipboard()->mimeData();
    pmnuNotesPaste->setEnabled(TNotesEdit::CanPaste(Clip));
    pmnuNotesSelAll->setEnabled(!txtNotes->document()->isEmpty());
}

QString TNotesPage::FileFilter() const
{
    // Builds pairs of description and pattern separated by "|", which DialogFilter turns into the
    // form the file dialogs take.
    return DialogFilter(Lang("General|DlgFilterTextFiles", "Textdateien (*.txt)") + QStringLiteral("|*.txt|")
                        + Lang("General|DlgFilterRTFFiles", "Rich Text (*.rtf)") + QStringLiteral("|*.rtf|")
                        + Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)") + QStringLiteral("|*.*"));
}

QString TNotesPage::StartFolder() const
{
    // The project folder field as entered.
    const TPathMacroContext& Context = PathMacroContext();
    // PrjPath is a callable that may be unset, so it is tested before the call; the result is then
    // an empty folder name.
    return Context.PrjPath ? Context.PrjPath() : QString();
}

void TNotesPage::tbNotesPasteFromFileClick()
{
    const QString FileName = AskExistingFileToRead(
        window(), Lang("Main|DlgPasteFromFileTitle", "Einfügen aus Datei"), StartFolder(), FileFilter());
    if (FileName.isEmpty())
        return;
    // Inserted as text, also an RTF file (its markup then shows as text).
    txtNotes->insertPlainText(CrLfToWidgetText(ReadFileText(FileName)));
}

void TNotesPage::tbNotesSaveToFileClick()
{
    const QString FileName =
        AskFileNameToWrite(window(), Lang("Main|DlgSaveToFileTitle", "Speichern in Datei"), StartFolder(), FileFilter());
    if (FileName.isEmpty())
        return;
    // The file extension chooses the format, regardless of case: "a.RTF" is written as RTF, while
    // "a.txt" or a name without an extension gets plain text in UTF-8. The content comes from the
    // editor itself, so edits not yet committed are included and the page stays as it is.
    const QByteArray Data = QFileInfo(FileName).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0
        ? DocumentToRtf(*txtNotes->document()).toLatin1()
        : txtNotes->toPlainText().toUtf8();
    if (!WriteFileText(FileName, Data))
        ShowWriteErrorMessage(window());
}
