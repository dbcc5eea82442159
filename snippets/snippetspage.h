#pragma once
// The snippet pages inside the main window's pnlSources: the tool bar
// tbSources and the page control pcSources with the pages tabCode (syntax
// list cbSrcCodeSyn, code editor seSrcCode), tabDesc (txtSrcDesc), tabNeeded
// (txtSrcNeeded), tabSample (seSrcSample) and tabMisc (author cmbSrcAuthor,
// txtSrcMisc, attached files lvSrcFiles), the editing popup menu pmnuSrc and
// the snippet shown (CurrentSnippet): loading, saving, the highlighter
// choice, the export, file, search and formatting commands.

#include "snippets/highlightrules.h"
#include "snippets/snippetstore.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;
class QTextEdit;
class QToolBar;
class TCodeEdit;
class TFilesPane;
class TNotesEdit;
class TSQLiteDatabase;

// The snippet shown in the pages; Id -1 while none is.
struct TSnippet {
    qint64 Id = -1;
    QString Name;
    bool Modified = false;
};

class TSnippetsPage : public QWidget {
    Q_OBJECT
public:
    explicit TSnippetsPage(QWidget* Parent = nullptr);

    TSnippet CurrentSnippet;

    // Called at the end of every LoadSnippet (the plug-ins' event).
    std::function<void()> SnippetLoaded;
    // Called when the info panel must show the snippet again (load and
    // description edits).
    std::function<void()> InfoPanelChanged;

    // ---- set-up ---------------------------------------------------------
    void ApplyLanguage();
    // Fonts and word wrap from Settings.
    void ApplySettings();
    // The syntax list: the none entry, the built-in names and the rule
    // files of ProgramDir, sorted without regard to case.
    void FillSyntaxList();
    // The author list by Settings.SrcShowNames (persons from MainDb when
    // given), sorted unless Settings.ListSortByUsage.
    void FillAuthorList(TSQLiteDatabase* MainDb);

    // ---- the snippet ------------------------------------------------------
    void LoadSnippet(qint64 Id);
    bool SaveSnippet();
    bool SaveSnippetIfModified();
    // The pages' values as a row (the shown snippet's id).
    TSnippetRow PageValues() const;
    // The syntax written back: the list's text, or the stored name that
    // matched no entry while the user picked none.
    QString SyntaxToStore() const;
    // Sets one column's value in its page field (plug-ins); marks the
    // snippet modified. Columns: syntax, author, sourcecode, description,
    // required, sample, misc. False for an unknown column.
    bool SetPageValue(const QString& Column, const QString& Value);
    // The rules of the selected syntax (null: none).
    THlRulesPtr CurrentRules() const { return m_Rules; }

    // ---- handlers (public so the window, plug-ins and tests run them) ----
    void cbSrcCodeSynChange();
    void pcSourcesChange();
    void UpdateSnippetActions();
    void UpdatePageImages(bool WithFiles);
    void ExecuteSelection();
    void CopyAsRtf();
    void CopyAsHtml(bool Fragment);
    void SaveAsHtmlFile();
    void LoadFromFile();
    void PasteFromFile();
    void SaveToFile();
    void Find();
    void FindNext();
    void WordWrapClick();
    void PlainTextClick();
    void FontClick();
    void StyleClick(int Style);   // TCharStyle as int
    void PopupMenu(QWidget* Editor, const QPoint& GlobalPos);
    void UpdatePopupActions(QWidget* Editor);

    // ---- controls ---------------------------------------------------------
    QToolBar* tbSources = nullptr;
    QAction* tbSourcesCopy = nullptr;
    QAction* tbSourcesPaste = nullptr;
    QAction* tbSourcesCopyToRTF = nullptr;
    QAction* tbSourcesCopyToHtmlDoc = nullptr;
    QAction* tbSourcesCopyToHtmlFrag = nullptr;
    QAction* tbSourcesSaveToHtmlFile = nullptr;
    QAction* tbSourcesLoadFromFile = nullptr;
    QAction* tbSourcesPasteFromFile = nullptr;
    QAction* tbSourcesSaveToFile = nullptr;
    QAction* tbSourcesSearch = nullptr;
    QAction* tbSourcesSearchNext = nullptr;
    QAction* tbSourcesWordWrap = nullptr;
    QAction* tbSourcesPlain = nullptr;
    QAction* tbSourcesFont = nullptr;
    QAction* tbSourcesBold = nullptr;
    QAction* tbSourcesItalic = nullptr;
    QAction* tbSourcesUnderline = nullptr;

    QTabWidget* pcSources = nullptr;
    QWidget* tabCode = nullptr;
    QWidget* tabDesc = nullptr;
    QWidget* tabNeeded = nullptr;
    QWidget* tabSample = nullptr;
    QWidget* tabMisc = nullptr;
    QComboBox* cbSrcCodeSyn = nullptr;
    TCodeEdit* seSrcCode = nullptr;
    TCodeEdit* seSrcSample = nullptr;
    TNotesEdit* txtSrcDesc = nullptr;
    TNotesEdit* txtSrcNeeded = nullptr;
    TNotesEdit* txtSrcMisc = nullptr;
    QComboBox* cmbSrcAuthor = nullptr;
    TFilesPane* SrcFiles = nullptr;

    QMenu* pmnuSrc = nullptr;
    QAction* pmnuSrcUndo = nullptr;
    QAction* pmnuSrcCut = nullptr;
    QAction* pmnuSrcCopy = nullptr;
    QAction* pmnuSrcPaste = nullptr;
    QAction* pmnuSrcDelete = nullptr;
    QAction* pmnuSrcSelectAll = nullptr;
    QAction* pmnuSrcExecute = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    void ConnectControls();
    void SetModified();
    void ClearPages();
    void SetRichField(TNotesEdit* Edit, const QString& Value);
    // Selects Syntax in cbSrcCodeSyn; a name the list lacks shows as no
    // highlighter and is kept to be stored unchanged.
    void ShowSyntax(const QString& Syntax);
    // The field of the active page (editor or rich-text field), or null.
    QWidget* ActiveField() const;
    TCodeEdit* ActiveCodeEditor() const;
    TNotesEdit* ActiveRichField() const;
    QWidget* FocusedEditor() const;
    void LayoutMiscPage();
    // The file chosen in an open dialog, when it exists.
    QString AskFileToRead(const QString& Title);
    // The file chosen in a save dialog (FirstFilter "Text|patterns|" before
    // all files), DefaultExt added to a name without extension.
    QString AskFileToWrite(const QString& Title, const QString& FirstFilter);
    // Writes the whole file atomically; a failure shows the write error.
    void WriteWholeFile(const QString& File, const QByteArray& Data);

    THlRulesPtr m_Rules;
    QString m_KeptSyntax;   // a stored syntax that matched no entry
    QString m_LoadedSource;   // the texts as loaded, written back unchanged
    QString m_LoadedSample;
    bool m_Loading = false;
    QWidget* m_PopupTarget = nullptr;
};
