#pragma once
// The notes page of a project: named pages of plain or rich text in one
// editor, with a page selector, formatting, separator lines and markers,
// search, execution of a selected address or path, clipboard and file
// import and export.
//
// The page works on the Notes and ActiveNote of a TProject (CurrentProject
// in the program). The main window puts it into its tab sheet tabNotes:
// it calls Load with the project row it read, Store before it writes the
// row back, and Clear when no project is shown.
//
// A page's stored text is kept exactly as it was read while the user only
// looks at it; once the user edits the editor's content, the page is
// stored as rich text (RTF). Edits are written into the page when the page
// is left, before every page command and in Store (CommitEditor).

#include "mainwindow/projects.h"

#include <QTextEdit>
#include <QWidget>

class QAction;
class QComboBox;
class QMenu;
class QMimeData;
class QTextCharFormat;
class QToolBar;
class QToolButton;
enum class TCharStyle;

// The notes editor: a Tab inserts two blanks; the clipboard carries rich
// text as RTF ("text/rtf") besides plain text, and pasting prefers RTF.
class TNotesEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TNotesEdit(QWidget* Parent = nullptr);

    // The MIME type of rich text on the clipboard.
    static QString RtfMimeType();
    // True when Source (null: none) holds rich text or text to paste.
    static bool CanPaste(const QMimeData* Source);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* Source) const override;
    void insertFromMimeData(const QMimeData* Source) override;
};

class TNotesPage : public QWidget {
    Q_OBJECT
public:
    explicit TNotesPage(TProject& Project, QWidget* Parent = nullptr);

    // Parses Row.Notes into the project's pages, sorts them, fills cbNotes
    // and shows the page stored as shown (else the first one). Sets no
    // modified flag.
    void Load(const TProjectRow& Row);
    // Commits the editor and puts the stored form of the pages into
    // Row.Notes.
    void Store(TProjectRow& Row);
    // Empties the selector and the editor (no project shown). The
    // project's pages are left alone.
    void Clear();

    // Captions and hints in the current language.
    void ApplyLanguage();
    // The notes font (Settings.NotesFont) and word wrap
    // (Settings.NotesWordWrap); and the word wrap back into the settings.
    void ApplySettings();
    void StoreSettings() const;

    // Writes pending edits of the editor into the page shown.
    void CommitEditor();
    // The number of pages (for the status bar).
    int NoteCount() const;
    // The character format of plain text: the notes font and colour.
    static QTextCharFormat NotesCharFormat();

    // Handlers, named after their controls.
    void cbNotesChange();
    void tbNotesNewClick();
    void tbNotesRenameClick();
    void tbNotesDeleteClick();
    void tbNotesBoldClick();
    void tbNotesItalicClick();
    void tbNotesUnderlineClick();
    void tbNotesFontClick();
    void tbNotesPlainClick();
    void tbNotesWordWrapClick();
    void tbNotesCopyClick();
    void tbNotesPasteClick();
    void tbNotesPasteFromFileClick();
    void tbNotesSaveToFileClick();
    void pmnuNotesLineClick(int Number);   // 1 to 6
    void pmnuNotesMarkItemClick(int Tag);  // 1 to 14
    void pmnuNotesSearchClick();
    void pmnuNotesSearchNextClick();
    void pmnuNotesExecuteSelectionClick();
    void pmnuNotesPopup();

    // The marker of a marker item's tag ("[1] " ... "[-] "), empty for an
    // unknown tag; the separator line of a line item (80 characters).
    static QString MarkerOfTag(int Tag);
    static QString SeparatorLine(int Number);

    QComboBox* cbNotes = nullptr;
    TNotesEdit* txtNotes = nullptr;
    QToolBar* tbNotes = nullptr;
    QToolButton* tbNotesCopy = nullptr;
    QToolButton* tbNotesPaste = nullptr;
    QToolButton* tbNotesPasteFromFile = nullptr;
    QToolButton* tbNotesSaveToFile = nullptr;
    QToolButton* tbNotesSearch = nullptr;
    QToolButton* tbNotesSearchNext = nullptr;
    QToolButton* tbNotesExecuteSelection = nullptr;
    QToolButton* tbNotesWordWrap = nullptr;
    QToolButton* tbNotesLine = nullptr;
    QToolButton* tbNotesMark = nullptr;
    QToolButton* tbNotesPlain = nullptr;
    QToolButton* tbNotesFont = nullptr;
    QToolButton* tbNotesBold = nullptr;
    QToolButton* tbNotesItalic = nullptr;
    QToolButton* tbNotesUnderline = nullptr;
    QToolButton* tbNotesNew = nullptr;
    QToolButton* tbNotesRename = nullptr;
    QToolButton* tbNotesDelete = nullptr;

    QMenu* pmnuNotes = nullptr;
    QAction* pmnuNotesUndo = nullptr;
    QAction* pmnuNotesCut = nullptr;
    QAction* pmnuNotesCopy = nullptr;
    QAction* pmnuNotesPaste = nullptr;
    QAction* pmnuNotesDelete = nullptr;
    QAction* pmnuNotesSearch = nullptr;
    QAction* pmnuNotesSearchNext = nullptr;
    QAction* pmnuNotesExecuteSelection = nullptr;
    QMenu* pmnuNotesLine = nullptr;
    QMenu* pmnuNotesMark = nullptr;
    QAction* pmnuNotesSelAll = nullptr;

signals:
    // Every edit and page command (the project's Modified flag is already
    // set when this is emitted).
    void Modified();
    // The pages were added, renamed or deleted (the status bar shows their
    // number).
    void NotesChanged();

private:
    void ShowPageText(const QString& Text);
    void FillSelector();
    void ResortAndShow(const QString& Name);
    void ResortAndShowIndex(int Index);
    void SetModified();
    void UpdateSelectionActions();
    void ToggleStyle(TCharStyle Style);
    QString FileFilter() const;
    QString StartFolder() const;

    TProject& m_Project;
    int m_ShownIndex = -1;     // the page in the editor
    bool m_Loading = false;    // the editor is being filled, not edited
    bool m_EditorDirty = false;
};
