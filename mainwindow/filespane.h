#pragma once
// The attached-files pane that every owner embeds (the project page, the
// snippet page and the version, to-do, person, customer and licence
// dialogs): a group with the files list, its tool bar and popup menu, and
// the commands new, edit, delete, search, search next and open.
//
// Object names follow the owner's naming: with the name part "Files" the
// pane is "grpFiles" with "lvFiles", "tbFiles", "pmnuFiles" and the items
// "pmnuFilesNew" ... "pmnuFilesOpen" and buttons "tbFilesNew" ...
// "tbFilesOpen"; the snippet page uses "SrcFiles".
//
// The list columns carry the tags 0 file name, 1 category, 2 description and
// 3 id (hidden by its width of 1 pixel); the owner restores and stores their
// layout. The pane reads and writes the owner kind's sort order in Settings.

#include <QGroupBox>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TFilesPane : public QGroupBox {
    Q_OBJECT
public:
    // TableId is the owner kind (TFilesOwner).
    explicit TFilesPane(int TableId, QWidget* Parent = nullptr, const QString& NamePart = QStringLiteral("Files"));

    int TableId() const { return m_TableId; }

    // The record whose files the pane shows. While Stored is false (a new
    // record not written yet) New shows the owner's refusal message and
    // adds nothing. Does not load the list.
    void SetOwner(qint64 RowId, bool Stored = true);
    qint64 RowId() const { return m_RowId; }
    bool OwnerStored() const { return m_Stored; }

    // Parent of the dialogs and message boxes (default: the pane's window).
    void SetOwnerForm(QWidget* Form) { m_OwnerForm = Form; }
    QWidget* OwnerForm() const;

    QTreeWidget* List() const { return m_List; }
    QToolBar* ToolBar() const { return m_ToolBar; }
    QMenu* PopupMenu() const { return m_Popup; }
    QAction* NewAction() const { return m_New; }
    QAction* EditAction() const { return m_Edit; }
    QAction* DeleteAction() const { return m_Delete; }
    QAction* SearchAction() const { return m_Search; }
    QAction* SearchNextAction() const { return m_SearchNext; }
    QAction* OpenAction() const { return m_Open; }

    // The row ids of the selected items in list order.
    QList<qint64> SelectedIds() const;

    // Sets the language texts of the group, columns, items and hints.
    void ApplyLanguageTexts();

    // Fills the list with the owner's rows; SelectId (or, when -1, the
    // previously selected position) is selected. A failing query leaves the
    // list empty. Ends with UpdateFilesActions and FilesListLoaded.
    void LoadFilesList(qint64 SelectId = -1);
    // New: refused while the owner is not stored; otherwise the dialog adds
    // one or more rows and the list is reloaded with the new row selected.
    void AddFiles();
    // Edits the selected row through the dialog.
    void EditFile();
    // Deletes the selected rows after the question (one or several).
    void DeleteFiles();
    // Opens the selected row's file.
    void OpenSelectedFile();
    // Search asks for the text and runs SearchNextFile; SearchNextFile with
    // no text asks first.
    void SearchFiles();
    void SearchNextFile();
    // A double click: edit the selected row, add when none is selected.
    void ListDblClick();
    // A click on the column header (logical index); with Shift the column
    // sorts descending at once.
    void ColumnClick(int Column, bool Shift);

    // The sort marker on the leading column, the actions' enabled states.
    void MarkFilesSortColumn();
    void UpdateFilesActions();

signals:
    // After every load (the main window updates its status bar).
    void FilesListLoaded();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTreeWidgetItem* SelectedItem() const;
    void ShowWriteError();

    int m_TableId;
    qint64 m_RowId = 0;
    bool m_Stored = true;
    QWidget* m_OwnerForm = nullptr;
    QString m_NamePart;

    QTreeWidget* m_List = nullptr;
    QToolBar* m_ToolBar = nullptr;
    QMenu* m_Popup = nullptr;
    QAction* m_New = nullptr;
    QAction* m_Edit = nullptr;
    QAction* m_Delete = nullptr;
    QAction* m_Search = nullptr;
    QAction* m_SearchNext = nullptr;
    QAction* m_Open = nullptr;
};

// Opens the file of one row of an owner kind (the open-attached-file
// submenus of the owners' lists): nothing for no single row; the not-found
// message for a missing file or folder; the open-failure message when the
// desktop cannot open it.
void OpenFileById(QWidget* Owner, qint64 FileId, int TableId);
