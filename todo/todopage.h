#pragma once
// The to-do page of a project: the list lvToDo with its fifteen tagged,
// movable columns, the information memo below it, the tool bar with the
// filter combo and the page controls, and the popup menu of the list.
//
// The page loads the list of the project it is given (SetProject) from
// MainDatabase with the options of Settings.ToDo, keeps the page state
// (ToDoPage, ToDoPageCount), the sort marks, the row colours and the
// enabling of the to-do actions. It knows nothing of the main window: the
// frame passes the current project and the product version in, and takes
// the status-bar texts and the info height out through the signals.
//
// The actions that change entries (new, edit, delete, state, priority,
// progress, version, copy, move, search, the view-filter items) are
// created and enabled here under their names; their handlers belong to the
// to-do actions and are connected by whoever implements them.
//
// Every handler runs guarded: an exception shows a message and the list
// stays usable.

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QColor;
class QComboBox;
class QFont;
class QIcon;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TToDoListResult;
struct TToDoRow;

// Draws a list row as ToDoRowStyle says (done and ignored struck out or in
// italics, the configured colours) in each of its Columns; ListFont and
// ListText are the list's own font and text colour.
void ApplyToDoRowStyle(QTreeWidgetItem* Item, const TToDoRow& Row, int Columns, const QFont& ListFont,
                       const QColor& ListText);

// RunShowingErrors (core/errorbox.h) with the program's title as caption.
bool RunShowingErrors(QWidget* Owner, const std::function<void()>& Handler,
                      const std::function<void()>& Recover = {});

// Gives the lower part of a two-part splitter that height (the upper part
// takes the rest).
void SetSplitterTailHeight(QSplitter* Splitter, int Height);

// Makes Row (when it exists) the one selected, current and visible row.
void SelectListRow(QTreeWidget* List, int Row);

// Fills a named-filter combo box with the names of Filters (the text form
// of the named filters) and selects the one the stored ViewFilter shows
// (none when it shows none); its signals are held back.
// The icon of a command of the to-do tool bar, by its button name
// ("tbToDoEdit", "tbToDoSearch", ...); the page buttons are "tbToDoPagePrev"
// and "tbToDoPageNext". The overview's tool bars show the same icons.
QIcon ToDoButtonIcon(const QString& Button);

void FillNamedFilterCombo(QComboBox* Combo, const QString& Filters, const QString& ViewFilter);

class TToDoPage : public QWidget {
    Q_OBJECT
public:
    explicit TToDoPage(QWidget* Parent = nullptr);
    ~TToDoPage() override;

    // The icon of an index of the main image table (state icons 50..58,
    // priority icons 59..63). Without a provider rows carry no icons; the
    // image indexes are kept in the items either way (ImageRole).
    using TImageProvider = std::function<QIcon(int)>;
    void SetImageProvider(TImageProvider Provider);

    // The item data role of columns 0 and 1 that holds the image index
    // shown there (-1: none).
    static constexpr int ImageRole = 0x0100 + 1;   // Qt::UserRole + 1

    // The current project (-1: none). Setting it does not load.
    void SetProject(qint64 ProjectId);
    qint64 ProjectId() const { return m_ProjectId; }
    // The product version as the product page shows it, for the filter
    // macro %PRODUCTVERSION%.
    void SetProductVersion(const QString& Version);
    QString ProductVersion() const { return m_ProductVersion; }
    // The texts appended with a blank to the sorted column's caption;
    // initially "General|colSortAsc" and "General|colSortDesc".
    void SetSortMarkers(const QString& Asc, const QString& Desc);

    // Rebuilds the list of the current project. SelectId: the id of the row
    // to select (-1: keep the selected position); Page: the page to show
    // (below 1: page 1); Recount: count the pages again.
    void LoadToDoList(qint64 SelectId, int Page, bool Recount);
    // The sort mark on the caption of the primary sort key's column.
    void UpdateToDoSortMarks();
    // Enables the actions, buttons and page controls for the selection and
    // rebuilds the open-file submenu.
    void UpdateToDoActions();
    // The page combo gets "1" .. ToDoPageCount (nothing when below 1).
    void FillToDoPageSelect();
    // Column captions, action captions and hints, the state and priority
    // submenus in the loaded language. The sort mark returns with the next
    // load or UpdateToDoSortMarks.
    void ApplyLanguage();
    // The nine state and five priority items of the page's own submenus:
    // Tag (data) = value, caption by the display flags, image with "I",
    // shortcuts Ctrl+1..Ctrl+9 and Alt+1..Alt+5. Menus handed in with
    // SetStateMenus are left to their owner.
    void BuildStateMenus();
    // Uses the state and priority menus of the main window (which builds
    // their items) in the popup menu and on the tool buttons, in place of
    // the page's own; the page's own menus are freed. Both are needed.
    void SetStateMenus(QMenu* State, QMenu* Priority);

    // Handlers. Column is the list's logical column index.
    void lvToDoColumnClick(int Column, bool Shift);
    void lvToDoChange();
    void tbToDoPagePrevClick();
    void tbToDoPageNextClick();
    void cbToDoPageSelectChange();
    void cbToDoFilterChange();
    void splitterToDoInfoMoved();

    // Runs Handler; an exception shows its message with the error icon and
    // the page stays as usable as before.
    void RunGuarded(const std::function<void()>& Handler);

    int ToDoPage() const { return m_ToDoPage; }
    int ToDoPageCount() const { return m_ToDoPageCount; }
    // Panel 1 of the status bar: the open count, followed by a hint when
    // the view filter could not be used.
    QString OpenCountText() const { return m_OpenCountText; }
    // Panel 0 while this page is shown: " ToDo: rows (selected ausgew.)".
    QString ToDoStatusText() const;
    int RowCount() const;
    int SelectedCount() const;
    // The id of the row at list position Index, -1 when there is none.
    qint64 RowId(int Index) const;

    // Height of the information memo.
    int InfoHeight() const;
    void SetInfoHeight(int Height);

    QTreeWidget* ListView() const { return m_lvToDo; }
    QPlainTextEdit* InfoMemo() const { return m_txtToDoInfo; }
    QMenu* PopupMenu() const { return m_pmnuToDo; }
    // An action of the page by its name ("pmnuToDoDelete"), or null.
    QAction* Action(const QString& Name) const;

signals:
    // Panel 1 of the status bar has a new text.
    void OpenCountTextChanged(const QString& Text);
    // The counts of panel 0 may have changed (rows loaded, selection).
    void StatusBarUpdateRequested();
    // A load has finished: the frame may lay the visible list out again.
    void ListLoaded();
    // The user moved the splitter above the memo; the overview's memo
    // takes the same height.
    void InfoHeightChanged(int Height);
    // An item of the open-file submenu (or the button itself, for the
    // first file) asks to open the attached file with this files row id.
    void OpenFileRequested(qint64 FileId);

private:
    void CreateWidgets();
    void CreateActions();
    QAction* NewAction(const char* Name, QMenu* Menu);
    void FillRows(const TToDoListResult& Result, qint64 SelectId, int RememberedIndex);
    void SetOpenCountText(const QString& Text);
    void FillFilterCombo();
    void RebuildOpenFileMenu(bool Enabled);
    QList<QTreeWidgetItem*> SelectedRows() const;
    QList<int> DisplayedTags() const;

    QTreeWidget* m_lvToDo = nullptr;
    QPlainTextEdit* m_txtToDoInfo = nullptr;
    QSplitter* m_splitterToDoInfo = nullptr;
    QToolBar* m_tbToDo = nullptr;
    QComboBox* m_cbToDoFilter = nullptr;
    QComboBox* m_cbToDoPageSelect = nullptr;
    QToolButton* m_tbToDoPagePrev = nullptr;
    QToolButton* m_tbToDoPageNext = nullptr;
    QToolButton* m_tbToDoState = nullptr;
    QIcon m_StateButtonIcon;      // shown while no single entry is selected
    QIcon m_PriorityButtonIcon;
    QToolButton* m_tbToDoPriority = nullptr;
    QToolButton* m_tbToDoOpenFile = nullptr;
    QMenu* m_pmnuToDo = nullptr;
    QMenu* m_pmnuToDoState = nullptr;
    QMenu* m_pmnuToDoPriority = nullptr;
    QMenu* m_pmnuToDoOpenFile = nullptr;
    QList<QAction*> m_Actions;
    QList<QMenu*> m_Menus;

    TImageProvider m_Images;
    qint64 m_ProjectId = -1;
    QString m_ProductVersion;
    QString m_SortMarkerAsc;
    QString m_SortMarkerDesc;
    int m_ToDoPage = 1;
    int m_ToDoPageCount = -1;
    QString m_OpenCountText;
    bool m_OwnStateMenus = true;
    bool m_Loading = false;
};
