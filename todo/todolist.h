#pragma once
// The to-do list of a project as data: the columns of the list, the sort
// order and its ORDER BY text, the page arithmetic, the cell texts, icons
// and row styles, the information text of one entry and the query that
// loads one page. The page widget (todo/todopage.h) calls these; tests and
// the benchmark call them without a window.
//
// Safety: the project id, the page limits and every value of the view
// filter are bound parameters. The stored view filter is compiled by the
// filter grammar (todo/filtercompiler.h), never pasted, and the sort order
// passes the whitelist of the todo columns; whatever fails there gives an
// empty list.

#include "core/dateformat.h"
#include "core/settings.h"
#include "todo/filtermacros.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TSQLiteDatabase;

// Column tags of the list. A column keeps its tag when the user moves it.
enum TToDoTag : int {
    ttState = 0,
    ttPriority = 1,
    ttVersion = 2,
    ttType = 3,
    ttCategory = 4,
    ttTitle = 5,
    ttProgress = 6,
    ttId = 7,
    ttAssignedBy = 8,
    ttAssignedTo = 9,
    ttCreateTime = 10,
    ttFinishTime = 11,
    ttIdNumber = 12,
    ttPrivate = 13,
    ttFiles = 14,
};
inline constexpr int kToDoColumnCount = 15;
inline constexpr int kToDoSortableColumnCount = 14;   // tags 0..13; the files column has no key

// One column: its caption (language key and German default) and its sort
// key, a todo column name (null for the files column).
struct TToDoColumn {
    const char* CaptionKey;
    const char* DefaultCaption;   // UTF-8
    const char* SortKey;
};
extern const TToDoColumn ToDoColumns[kToDoColumnCount];

// The caption of the column with that tag in the loaded language.
QString ToDoColumnCaption(int Tag);

// Stored values with a meaning of their own.
inline constexpr int kToDoStateCount = 9;        // states 0..8
inline constexpr int kToDoPriorityCount = 5;     // priorities 0..4
inline constexpr int kToDoStateDone = 7;         // below it an entry is open
inline constexpr int kToDoStateIgnored = 8;
inline constexpr int kToDoStateImageBase = 50;   // image of state s: 50 + s
inline constexpr int kToDoPriorityImageBase = 59;
inline constexpr int kToDoDefaultItemsPerPage = 40;
inline constexpr int kFilesOwnerToDo = 3;        // files.tableid of a to-do's attachments

// ---------------------------------------------------------------------------
// Sorting

// The built-in sort order of the list (the settings default).
QString ToDoDefaultSortOrder();

// The sort keys of a stored sort order: "|" + SortOrder + "|" with every
// "|title|" (exactly this text, so only an ascending title key) replaced by
// "|title|description|changelog|".
QString ToDoSortKeys(const QString& SortOrder);

// The text after "ORDER BY": SortOrderToSql of ToDoSortKeys(SortOrder) with
// the todo columns as whitelist; a sort order with no usable key gives the
// built-in order.
QString ToDoOrderBySql(const QString& SortOrder);

// The tag of the column that carries the sort mark: the first of tags
// 0..13 whose key + "|" (ascending) or "*" + key + "|" (descending) begins
// the sort order, letter case included. -1 when none; Descending tells
// which mark.
int ToDoSortMarkTag(const QString& SortOrder, bool* Descending = nullptr);

// The sort keys of the columns by tag, for the shared list mechanism
// (core/listsort.h); the files column has none.
const QStringList& ToDoSortKeysByTag();

// The sort order after a click on the column with Tag. DisplayedTags are
// the tags of the list's columns in their displayed order. The files
// column (and any tag without a key) leaves the order as it is.
//  - Shift: "*" + key, then "|" + the key of every other sortable column
//    in displayed order (descending by the clicked column at once).
//  - else, when SortOrder begins with key + "|" (letter case ignored): the
//    same order with a leading "*"; when it begins with "*" + key + "|":
//    without it; otherwise the new order without "*".
QString ToDoSortOrderAfterClick(const QString& SortOrder, int Tag, const QList<int>& DisplayedTags,
                                bool Shift);

// ---------------------------------------------------------------------------
// Pages

// Entries per page as the loader uses them: a stored count below 1 (which
// would divide by zero) counts as the default 40.
int ToDoItemsPerPage(int ItemsPerPage);

// (Rows - 1) div ItemsPerPage + 1, truncated toward zero: 0 rows give one
// page. ItemsPerPage goes through ToDoItemsPerPage.
int ToDoPageCount(qint64 Rows, int ItemsPerPage);

// Page, or 1 when it is below 1, then at most PageCount (when PageCount is
// at least 1).
int ToDoClampPage(int Page, int PageCount);

// ---------------------------------------------------------------------------
// Cells

// Whether a display-flag text (State\Use, Priority\Use, ChangeTypeUse)
// holds the letter, case ignored.
bool HasUseFlag(const QString& Use, QChar Letter);

// Caption of a state (0..8) or priority (0..4): with "N" its number
// (value + 1); with "T" its text, after " - " when a number stands before
// it. Used by the list cells and the state and priority menus.
QString ToDoStateCaption(int State, const TToDo& Options);
QString ToDoPriorityCaption(int Priority, const TToDo& Options);

// The change-type cell: empty unless 0 <= Type < number of entries; with
// "S" the entry's symbol (before its tab); with "T" its label (after the
// tab), as "[" + symbol + "] " + label when the symbol stands before it.
QString ToDoChangeTypeCell(int Type, const TToDo& Options);

// The label of a change type (the text after the tab), empty when Type does
// not index the list.
QString ToDoChangeTypeLabel(int Type, const TToDo& Options);

// A state as the list reads it: values outside 0..8 are 0. Priorities are
// read the same way (0..8).
int NormalizeToDoState(qint64 Value);

// Whether a change-type cell marks an error entry: ends in "fehler",
// "error" or "bug" (case ignored), equals "-" or begins with "[-] ".
bool IsToDoErrorEntry(const QString& TypeCell);

// One row of the todo table as stored (texts decoded). Numbers that are
// missing or not numeric read as 0.
struct TToDoRecord {
    qint64 Id = 0;
    qint64 ProjectId = 0;
    qint64 CreateTime = 0;
    qint64 FinishTime = 0;
    qint64 State = 0;
    qint64 Priority = 0;
    qint64 Type = 0;
    qint64 Private = 0;    // -1 private, 0 official
    qint64 Progress = 0;   // steps of 5 %
    QString Category;
    QString Title;
    QString IdNumber;
    QString AssignedBy;
    QString AssignedTo;
    QString Version;
    QString Description;
    QString Changelog;
};

// What the cells are built with, gathered once per load: the display
// options, the date format of the user's locale and the private texts.
struct TToDoDisplay {
    TToDo Options;
    TFormatSettings Dates;
    QString PrivateYes;   // "Main|ToDoPrivateYes"
    QString PrivateNo;    // "Main|ToDoPrivateNo"
};
// The display of the current settings, locale and language.
TToDoDisplay MakeToDoDisplay(const TToDo& Options);

// A Unix time as the short date of Dates, without time.
QString ToDoDateText(qint64 UnixSeconds, const TFormatSettings& Dates);

// One list row: the stored entry, the cell texts by tag and the image
// indexes of the state and priority cells (-1: no icon).
struct TToDoRow {
    TToDoRecord Record;
    int State = 0;      // NormalizeToDoState(Record.State)
    int Priority = 0;   // the same for the priority
    std::array<QString, kToDoColumnCount> Cells;
    int StateImage = -1;
    int PriorityImage = -1;
    QString ProjectName;   // the entry's project (list of all projects' to-dos only)
};

// The row of one entry; FileNames are the names of its attached files.
TToDoRow BuildToDoRow(const TToDoRecord& Record, const TToDoDisplay& Display,
                      const QStringList& FileNames);

// How a row is drawn. Done and ignored rows are recognised by their stored
// state, private rows by their stored flag.
struct TToDoRowStyle {
    bool StrikeOut = false;
    bool Italic = false;
    bool HasColor = false;   // otherwise the list's own text colour
    TColor Color = 0;
};
TToDoRowStyle ToDoRowStyle(const TToDoRow& Row, const TToDo& Options);

// The text of the information panel for one entry, lines joined by CR LF:
// deadline or finish date with the progress, start date, id number, change
// type, category, "assigned by > assigned to", version; then title,
// description and changelog text, each on a line of its own when not empty.
QString ToDoInfoText(const TToDoRecord& Record, const TToDoDisplay& Display);

// ---------------------------------------------------------------------------
// Queries

// Reads the entry with that id; false when there is not exactly one.
// Raises ESQLiteException when the query fails.
bool ReadToDoRecord(TSQLiteDatabase& Db, qint64 Id, TToDoRecord& Record);

// An attached file of an entry: its files row id and its file name (the
// name part of the stored path).
struct TToDoFile {
    qint64 Id = 0;
    QString Name;
};
// The attached files of an entry, ordered by file name without regard to
// case. Raises ESQLiteException when the query fails.
std::vector<TToDoFile> ToDoFiles(TSQLiteDatabase& Db, qint64 ToDoId);

// The number of open entries (state below 7) of a project, regardless of
// filter and page; -1 when the query fails.
qint64 CountOpenToDos(TSQLiteDatabase& Db, qint64 ProjectId);
// The same for the entries of all projects.
qint64 CountAllOpenToDos(TSQLiteDatabase& Db);

// The list of all projects' to-dos sorts by qualified columns: the text
// after "ORDER BY" for its stored sort order, every "|todo.title|" followed
// by the description and changelog keys, the columns of todo and projects
// (qualified) as whitelist; nothing usable gives the built-in order.
QString OverviewToDoOrderBySql(const QString& SortOrder);

// The status-bar text of the open count ("Main|sbToDoState"); a count below
// 0 shows 0.
QString ToDoOpenCountText(qint64 Count);

// The status-bar hint for a view filter that does not compile.
QString ToDoBadFilterHint(const QString& Error);

struct TToDoListRequest {
    // The list of all projects' to-dos: every entry whose project exists,
    // with its project's name; ProjectId is not used, the view filter uses
    // the overview's column names (OverviewFilterColumns) and the sort
    // order OverviewToDoOrderBySql.
    bool Overview = false;
    qint64 ProjectId = -1;
    QString ViewFilter;       // as stored; normalised here
    QString SortOrder;
    bool UsePageView = false;
    int ItemsPerPage = kToDoDefaultItemsPerPage;
    int Page = -1;            // below 1: page 1
    int PageCount = -1;       // the page count known so far (below 1: not counted)
    bool Recount = true;
    TFilterMacroContext Macros;
};

// A request from a list's settings (Settings.ToDo or Settings.OvrToDo:
// view filter, sort order, paging) and the page asked for.
template <typename TListSettings>
TToDoListRequest MakeToDoListRequest(const TListSettings& List, int Page, int PageCount, bool Recount)
{
    TToDoListRequest r;
    r.ViewFilter = List.ViewFilter;
    r.SortOrder = List.SortOrder;
    r.UsePageView = List.UsePageView;
    r.ItemsPerPage = List.ItemsPerPage;
    r.Page = Page;
    r.PageCount = PageCount;
    r.Recount = Recount;
    return r;
}

struct TToDoListResult {
    bool Ok = true;           // false: a query failed or the filter did not compile
    bool FilterOk = true;     // false: the view filter did not compile
    QString FilterError;      // why, for the hint
    QString ViewFilter;       // the normalised view filter, to be stored back
    int Page = 1;
    int PageCount = -1;       // -1 after a failure: counted again by the next load
    qint64 CountedRows = -1;  // rows counted in this call, -1 when not counted
    std::vector<TToDoRow> Rows;
};

// Loads the rows of one page of a project's list (all rows without
// paging): the view filter compiled against the todo columns and appended
// to "projectid = ?", the sort order through ToDoOrderBySql, and with
// paging a COUNT when the pages are not counted yet or Recount is set,
// then LIMIT / OFFSET. The entry id is the last key of the order (added
// when the sort order has none), so the order is total; a page in the
// second half of the list is read from the end of the list in the reversed
// order (counting the rows when the page count was carried over) and gives
// the same rows as a forward read. Only the rows shown are read and built;
// their attached files come in one query per 500 rows. A project id below 0
// gives no rows. Failures give Ok false and no rows; nothing raises.
TToDoListResult QueryToDoList(TSQLiteDatabase& Db, const TToDoListRequest& Request,
                              const TToDoDisplay& Display);
