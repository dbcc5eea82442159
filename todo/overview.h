#pragma once
// The overview of all projects as data: the search of the project list,
// its query with paging and sorting, and the state change of the list of
// all projects' to-dos. The overview pages (todo/overviewmodule.h) call
// these; tests and the benchmark call them without a window.
//
// Safety: the search is kept as structured data (pattern and negation) and
// reaches SQL only as one bound value over the fixed column names; the
// sort order passes the whitelist of the qualified project columns.

#include "core/settings.h"

#include <QString>
#include <QStringList>

#include <vector>

class TSQLiteDatabase;

// ---------------------------------------------------------------------------
// The project list

// Column tags of the project list.
enum TPrjOvrProjectsTag : int {
    poName = 0, poId = 1, poTitle = 2, poEdition = 3, poType = 4, poVersion = 5, poProgLang = 6,
};
inline constexpr int kPrjOvrProjectsColumnCount = 7;

// Caption key, German default and sort key of each tag.
struct TPrjOvrColumn {
    const char* CaptionKey;
    const char* DefaultCaption;   // UTF-8
    const char* SortKey;
};
extern const TPrjOvrColumn PrjOvrProjectsColumns[kPrjOvrProjectsColumnCount];
const QStringList& PrjOvrProjectsSortKeysByTag();

// The text columns a search compares, in this order.
const QStringList& ProjectSearchColumns();

// A search of the project list.
struct TProjectSearch {
    enum TKind { Nothing, All, Match };
    TKind Kind = All;
    QString Pattern;        // a LIKE pattern ("%" and "_" wildcards), not encoded
    bool Negated = false;   // NOT LIKE
    bool operator==(const TProjectSearch&) const = default;
};

// The search for a text of the search bar: empty finds nothing, "*" (or
// "%") all projects; otherwise every "*" becomes "%", a leading "^" negates
// the comparison, and "-" alone searches for empty fields.
TProjectSearch MakeProjectSearch(const QString& SearchText);

// The condition text the search used to be stored as (the LastSearch
// setting, kept for older versions): never run as SQL.
QString ProjectSearchConditionText(const TProjectSearch& Search);

struct TProjectOverviewRow {
    qint64 Id = 0;
    QString Name, Title, Edition, Type, Version, ProgLang;
    // The cell of each tag.
    QString Cell(int Tag) const;
};

struct TProjectOverviewRequest {
    TProjectSearch Search;
    QString SortOrder;
    bool UsePageView = false;
    int ItemsPerPage = 40;
    int Page = -1;
    int PageCount = -1;
    bool Recount = true;
};

struct TProjectOverviewResult {
    bool Ok = true;
    int Page = 1;
    int PageCount = 1;
    std::vector<TProjectOverviewRow> Rows;
};

// The text after "ORDER BY" for a stored sort order (qualified project
// columns only; nothing usable gives the built-in order).
QString ProjectOverviewOrderBySql(const QString& SortOrder);

// One page of the project list (every row without paging). A failing query
// gives Ok false and no rows; nothing raises.
TProjectOverviewResult QueryProjectOverview(TSQLiteDatabase& Db, const TProjectOverviewRequest& Request);

// ---------------------------------------------------------------------------
// The list of all projects' to-dos

// Column tags of the list of all projects' to-dos: 0..11 as in the project
// to-do list, then the project's name and id, id number, private, files.
enum TPrjOvrToDoTag : int {
    otProjectName = 12, otProjectId = 13, otIdNumber = 14, otPrivate = 15, otFiles = 16,
};
inline constexpr int kPrjOvrToDoColumnCount = 17;
// The sort key of every tag (empty for the files column).
const QStringList& PrjOvrToDoSortKeysByTag();

// Sets the state of the entries in list order like the project list does,
// except that a done entry takes the version of its own project. An entry
// that no longer exists is skipped. OnFailed gets the id of every row whose
// write failed.
struct TOverviewBatchResult {
    int Changed = 0;
    int Failed = 0;
};
TOverviewBatchResult ChangeOverviewToDoState(TSQLiteDatabase& Db, const QList<qint64>& Ids, int State,
                                             const TToDo& Options, qint64 Now);
