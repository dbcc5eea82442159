#pragma once
// The list mechanism shared by every sortable, paged list of the program
// (to-do list, attached files, versions, persons, roles, customers and the
// overview lists): column-click sorting of a stored sort order, the column
// that carries the sort mark, and page arithmetic. Pure logic, no widgets;
// the widget side is mainwindow/listmech.h.
//
// A list describes its sortable columns by KeysByTag: the sort key of the
// column with tag t is KeysByTag[t]; an empty entry (or a tag beyond the
// list) marks a column that cannot be sorted (a files column, say). A key
// may join several columns with "," ("persons.name,persons.firstname").
// Sort orders are the stored texts: keys joined by "|", the whole order
// prefixed by "*" when the leading key sorts descending. They turn into
// ORDER BY text only through SortOrderToSql (core/sqlsort.h) with the
// list's whitelist.
//
// This API is stable: other lists build on it.

#include <QList>
#include <QString>
#include <QStringList>

// ---------------------------------------------------------------------------
// Sorting

// The key of Tag in KeysByTag; empty for a tag without one.
QString ListSortKey(const QStringList& KeysByTag, int Tag);

// The sort order after a click on the column with Tag. DisplayedTags are
// the tags of the list's columns in their displayed order. A tag without a
// key leaves SortOrder as it is. Otherwise S = the clicked key, then "|" and
// the key of every other sortable column in displayed order:
//  - Shift held: "*" + S (descending by the clicked column at once);
//  - SortOrder begins with key + "|" (letter case ignored): "*" + SortOrder;
//  - SortOrder begins with "*" + key + "|": SortOrder without the "*";
//  - else S.
QString ListSortOrderAfterClick(const QString& SortOrder, int Tag, const QList<int>& DisplayedTags, bool Shift,
                                const QStringList& KeysByTag);

// The tag of the column that carries the sort mark: the first tag whose key
// + "|" (ascending) or "*" + key + "|" (descending) begins SortOrder, letter
// case included; -1 when none (Descending is then false).
int ListSortMarkTag(const QString& SortOrder, const QStringList& KeysByTag, bool* Descending = nullptr);

// ---------------------------------------------------------------------------
// Pages

inline constexpr int kListDefaultItemsPerPage = 40;

// Rows per page as the loaders use them: a stored count below 1 (which
// would divide by zero) counts as the default 40.
int ListItemsPerPage(int ItemsPerPage);

// (Rows - 1) div ItemsPerPage + 1, truncated toward zero, at least 1: 0 rows
// give one page, 40 rows of 40 one page, 41 rows two.
int ListPageCount(qint64 Rows, int ItemsPerPage);

// Page, or 1 when it is below 1, then at most PageCount (when PageCount is
// at least 1).
int ListClampPage(int Page, int PageCount);

// The rows one page of a paged list shows: the page clamped to the page
// count of Rows, and the LIMIT and OFFSET that fetch it.
struct TListPageWindow {
    int Page = 1;
    int PageCount = 1;
    qint64 Limit = kListDefaultItemsPerPage;
    qint64 Offset = 0;
};
TListPageWindow ListPageWindow(qint64 Rows, int Page, int ItemsPerPage);
