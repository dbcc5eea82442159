#pragma once
// The widget side of the list mechanism (logic in core/listsort.h), shared
// by the sortable, paged and searchable lists of the main window and its
// dialogs. A list is a QTreeWidget whose columns carry their tag in
// headerItem()->data(column, Qt::UserRole); the tag stays with a column
// the user moves.
//
// A typical list uses it like this:
//   - header clicks: a TListHeaderClicks reports (column, Shift held) and
//     the handler calls ListColumnClick, then reloads when it returns true;
//   - after every load: UpdateListSortMarks, FillListPageSelect and
//     UpdateListPageControls;
//   - Search / Search next: ListSearch and ListSearchNext with the shared
//     ListSearchText.
//
// This API is stable: other lists build on it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QHeaderView;
class QTreeWidget;
class QWidget;

// The tags of List's columns in their displayed order.
QList<int> DisplayedColumnTags(const QTreeWidget* List);

// Caption without a trailing sort mark (a blank and Asc, or a blank and
// Desc); empty markers are never matched.
QString StripSortMark(const QString& Caption, const QString& Asc, const QString& Desc);

// Removes the sort mark from every caption, then appends a blank and Asc or
// Desc to the caption of the column whose key leads SortOrder
// (ListSortMarkTag). Without markers the program's SortMarkerAsc and
// SortMarkerDesc are used.
void UpdateListSortMarks(QTreeWidget* List, const QString& SortOrder, const QStringList& KeysByTag,
                         const QString& Asc, const QString& Desc);
void UpdateListSortMarks(QTreeWidget* List, const QString& SortOrder, const QStringList& KeysByTag);

// A click on the header section Column (a logical index): when that
// column's tag has a sort key, its caption loses the sort mark, SortOrder
// becomes ListSortOrderAfterClick with the displayed tags, and the result is
// true (the caller reloads). A column without a key changes nothing.
bool ListColumnClick(QTreeWidget* List, int Column, bool Shift, QString& SortOrder, const QStringList& KeysByTag,
                     const QString& Asc, const QString& Desc);
bool ListColumnClick(QTreeWidget* List, int Column, bool Shift, QString& SortOrder, const QStringList& KeysByTag);

// The page combo box lists "1" .. PageCount (empty for a count below 1)
// and selects Page when it is in range; its signals are held back.
void FillListPageSelect(QComboBox* Combo, int PageCount, int Page);

// Previous enabled when Paging and Page > 1, Next when Paging and Page <
// PageCount, the page combo when Paging and PageCount > 1. Null widgets are
// skipped.
void UpdateListPageControls(QWidget* Prev, QWidget* Next, QWidget* Combo, bool Paging, int Page, int PageCount);

// The page a click on Previous, on Next or a choice in the page combo asks
// for; 0 when there is nothing to load (no paging, already on the first or
// last page, the page already shown, a combo text that is no page).
int ListPrevPage(bool Paging, int Page);
int ListNextPage(bool Paging, int Page, int PageCount);
int ListChosenPage(bool Paging, const QComboBox* Combo, int Page);

// Search in a list: nothing when List has no rows; otherwise asks for the
// text ("Main|DlgSearchTextTitle" / "Main|DlgSearchTextText") prefilled with
// ListSearchText; on OK the text is kept there and, when not empty, the
// next match is selected (SearchNext). Returns whether a row was found.
bool ListSearch(QWidget* Owner, QTreeWidget* List);
// Search next: with an empty ListSearchText runs ListSearch, otherwise
// selects the next match.
bool ListSearchNext(QWidget* Owner, QTreeWidget* List);

// Reports clicks on a list's header sections together with whether Shift
// was held when the mouse button went down or up (the header's own signal
// carries no modifiers). Handler runs inside a guard: an exception is
// swallowed, never leaving the slot.
class TListHeaderClicks : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(int Column, bool Shift)>;
    TListHeaderClicks(QTreeWidget* List, THandler Handler);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QHeaderView* m_Header = nullptr;
    THandler m_Handler;
    bool m_Shift = false;
};
