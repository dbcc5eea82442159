#pragma once
// The pieces the address book's lists have alike (customers, persons and
// the persons of a project): their commands, tool bar, search bar, list
// settings, the reload that keeps the selected row, the page state after a
// load, the enabling of the common commands, the delete question, send
// mail and the guard of their handlers. Every page keeps its own names,
// language texts and handlers; these functions build, fill and ask.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QObject;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// One command of a list: the action (in the list and its popup menu), its
// tool button, image, shortcut and language text.
struct TContactsListCommand {
    const char* Action;
    const char* Button;
    int Image;
    QKeySequence Keys;
    const char* Key;
    const char* Default;
};

// A language text: a control's name (where one is needed), key and default.
struct TContactsText {
    const char* Name;
    const char* Key;
    const char* Default;
};

// Makes an action (owned by ActionParent) for each command, with its image
// and its shortcut for List and its children, and adds it to List and
// Menu. With OpenFileName, a submenu of that name (its menu item named
// OpenFileName + "Item", image 6) stands between separators after the
// first three commands (new, edit, delete) and is returned; null otherwise.
QMenu* AddContactsListCommands(QObject* ActionParent, QTreeWidget* List, QMenu* Menu,
                               std::span<const TContactsListCommand> Commands, const QString& OpenFileName);

// A flat tool button named Name on Bar showing Default (when not null).
QToolButton* AddContactsToolButton(QToolBar* Bar, const QString& Name, QAction* Default);

// The tool bar of a paged list named by Name ("Customers"): the first three
// commands, the open-file button (tb<Name>OpenFile, instant popup of
// OpenFile), the other commands, then Previous (tb<Name>PagePrev), the page
// combo (cb<Name>PageSelect) and Next (tb<Name>PageNext), groups parted by
// separators. Actions are found by name among ActionParent's children.
struct TContactsPageControls {
    QToolButton* Prev = nullptr;
    QComboBox* PageSelect = nullptr;
    QToolButton* Next = nullptr;
};
TContactsPageControls BuildContactsListToolBar(QToolBar* Bar, const QObject* ActionParent,
                                               std::span<const TContactsListCommand> Commands, QMenu* OpenFile,
                                               const QString& Name);

// The search bar of a list named by Name, a widget pnl<Name>Search of
// Page: label and filter combo FilterName (editable without inserting
// when EditableFilter), label and combo cmb<Name>SearchField, label and
// editable combo cmb<Name>SearchText (it and its line edit filtered by
// Page) and the button btn<Name>Search; each label's buddy is its combo.
struct TContactsSearchBar {
    QWidget* Bar = nullptr;
    QLabel* FilterLabel = nullptr;
    QComboBox* Filter = nullptr;
    QLabel* SearchFieldLabel = nullptr;
    QComboBox* SearchField = nullptr;
    QLabel* SearchTextLabel = nullptr;
    QComboBox* SearchText = nullptr;
    QPushButton* Search = nullptr;
};
TContactsSearchBar BuildContactsSearchBar(QWidget* Page, const QString& Name, const QString& FilterName,
                                          bool EditableFilter);

// The settings of a flat list: whole rows selected (several at a time),
// no editing, grid-line delegate, ColumnCount columns tagged 0.., movable
// header sections without a stretched last one, Menu as popup menu and
// Filter watching the viewport (double clicks).
void SetupContactsList(QTreeWidget* List, int ColumnCount, QMenu* Menu, QObject* Filter);

// Texts of the named actions (children of ActionParent) and tool buttons
// (children of Bar, skipped when missing) and of List's columns in tag
// order.
void SetContactsCommandTexts(const QObject* ActionParent, std::span<const TContactsListCommand> Commands);
void SetContactsToolTips(const QToolBar* Bar, std::span<const TContactsText> Hints);
void SetContactsColumnTexts(QTreeWidget* List, std::span<const TContactsText> Columns);

// Before a reload: the row of the current item when it is selected, else
// -1. The grid lines follow Settings.ShowGridLines.
int ContactsListRowToKeep(QTreeWidget* List);
void ApplyContactsGridLines(QTreeWidget* List);
// After a reload: adds Items and selects row Select (or, when it is below
// 0, row Kept) as the only selected, current and visible row when it is in
// range.
void ShowContactsListRows(QTreeWidget* List, const QList<QTreeWidgetItem*>& Items, int Select, int Kept);

// The page state after a successful load: with paging Page and PageCount
// become the result's and the page combo lists the pages; without, Page
// is 1, PageCount stays and the combo is emptied.
void TakeContactsListPages(bool Paging, int ResultPage, int ResultPageCount, int& Page, int& PageCount,
                           QComboBox* PageSelect);

// The enabling of the commands <Prefix>Edit (one row selected),
// <Prefix>Delete (any selected), <Prefix>Search and <Prefix>SearchNext
// (the list has rows) and <Prefix>SendMail (one selected with an address
// in EMailColumn); actions are found among ActionParent's children.
void EnableContactsListCommands(const QObject* ActionParent, const QString& Prefix, const QTreeWidget* List,
                                const QList<QTreeWidgetItem*>& Selected, int EMailColumn);

// Send mail for the selected rows: with exactly one, a mail to the first
// address in its EMailColumn (nothing when there is none).
void MailToSelectedRow(QWidget* Owner, const QList<QTreeWidgetItem*>& Selected, int EMailColumn);

// Asks whether to delete Count selected entries (the texts for one entry or
// for several), a question with Yes and No, No as default; true for Yes.
bool ConfirmContactsDelete(QWidget* Owner, qsizetype Count, const QString& Text, const QString& MultiText,
                           const QString& Title, const QString& MultiTitle);

// The open-file submenu of the selected row: emptied, enabled when Enabled,
// then (with a database) one entry a file attached to row OwnerId of the
// owner kind TableId, its data the file's id.
void FillContactsOpenFileMenu(QMenu* Menu, bool Enabled, int TableId, qint64 OwnerId);

// A search done from the search bar: the text goes to the top of the
// combo's History, which keeps the 30 newest.
void RememberContactsSearchText(QComboBox* SearchText, QStringList& History);

// Runs Handler like RunContactsGuarded (an exception is shown, never
// leaving the slot); an exception also ends a list load that was under way
// (Loading becomes false).
void RunContactsListGuarded(QWidget* Owner, bool& Loading, const std::function<void()>& Handler);
