/*
 * Turns the text of the project list's search bar into a structured search, runs it with bound
 * values and returns plain rows together with their page numbers. MakeProjectSearch comes first;
 * its result feeds QueryProjectOverview for the rows and ProjectSearchConditionText for the stored
 * text. A second, separate part changes the state of to-dos that may belong to different projects.
 */
#include "todo/overview.h"

#include "core/listsort.h"
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"
#include "todo/todoactions.h"
#include "todo/todolist.h"

#include <algorithm>

// The position of an entry is its column tag, so the order must stay that of TPrjOvrProjectsTag.
// The sort keys carry the table name because ProjectOverviewOrderBySql compares them with
// qualified names.
const TPrjOvrColumn PrjOvrProjectsColumns[kPrjOvrProjectsColumnCount] = {
    {"Main|lvPrjOvrProjectsName", "Projektname", "projects.name"},
    {"Main|lvPrjOvrProjectsPId", "Id", "projects.id"},
    {"Main|lvPrjOvrProjectsTitle", "Produktname", "projects.title"},
    {"Main|lvPrjOvrProjectsEdition", "Produktedition", "projects.edition"},
    {"Main|lvPrjOvrProjectsType", "Produkttyp", "projects.type"},
    {"Main|lvPrjOvrProjectsVersion", "Version", "projects.version"},
    {"Main|lvPrjOvrProjectsProgLang", "Umgebung", "projects.proglang"},
};

const QStringList& PrjOvrProjectsSortKeysByTag()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const TPrjOvrColumn& c : PrjOvrProjectsColumns)
            k << QLatin1String(c.SortKey);
        return k;
    }();
    return keys;
}

const QStringList& ProjectSearchColumns()
{
    // These names go into the SQL text as they stand, so they must be fixed columns of projects.
    // Some, such as notes, have no column in the list, so a row can match on text it does not
    // show.
    static const QStringList columns{
        "name", "title", "edition", "type", "version", "language", "prjfile",
        "prjpath", "prjprgfile", "proglang", "userdef", "description", "notes",
    };
    return columns;
}

// The order of the steps matters: "*" is replaced first, so a lone "*" reaches the "%" test, and
// "^" is cut off before "-" is compared. "^*beta*" ends as the pattern "%beta%" with Negated set,
// "^-" as an empty negated pattern. A text without wildcards has to match the whole field.
TProjectSearch MakeProjectSearch(const QString& SearchText)
{
    TProjectSearch s;
    QString t = SearchText;
    t.replace(QLatin1Char('*'), QLatin1Char('%'));
    if (t.isEmpty()) {
        s.Kind = TProjectSearch::Nothing;
        return s;
    }
    if (t == QLatin1String("%")) {
        s.Kind = TProjectSearch::All;
        return s;
    }
    s.Kind = TProjectSearch::Match;
    if (t.startsWith(QLatin1Char('^'))) {
        t.remove(0, 1);
        s.Negated = true;
    }
    if (t == QLatin1String("-"))
        t.clear();
    s.Pattern = t;
    return s;
}

QString ProjectSearchConditionText(const TProjectSearch& Search)
{
    if (Search.Kind == TProjectSearch::Nothing)
        return QStringLiteral("*NOTHING*");
    if (Search.Kind == TProjectSearch::All)
        return QString();
    QStringList terms;
    const QString like = (Search.Negated ? QStringLiteral("NOT LIKE '") : QStringLiteral("LIKE '"))
        + EncodeSqlText(Search.Pattern) + QLatin1Char('\'');
    for (const QString& c : ProjectSearchColumns())
        terms << QStringLiteral("projects.") + c + QLatin1Char(' ') + like;
    return terms.join(QStringLiteral(" OR "));
}

QString TProjectOverviewRow::Cell(int Tag) const
{
    switch (Tag) {
    case poName: return Name;
    case poId: return QString::number(Id);
    case poTitle: return Title;
    case poEdition: return Edition;
    case poType: return Type;
    case poVersion: return Version;
    case poProgLang: return ProgLang;
    default: return QString();
    }
}

QString ProjectOverviewOrderBySql(const QString& SortOrder)
{
    static const QStringList whitelist = [] {
        QStringList columns;
        for (const QString& c : SchemaColumns(QStringLiteral("projects")))
            columns << QStringLiteral("projects.") + c;
        return columns;
    }();
    return SortOrderToSql(SortOrder, whitelist, TOvrProjects().SortOrder);
}

TProjectOverviewResult QueryProjectOverview(TSQLiteDatabase& Db, const TProjectOverviewRequest& Request)
{
    TProjectOverviewResult r;
    r.PageCount = Request.PageCount;
    // An empty search is answered without touching the database: page 1 of 1, no rows.
    if (Request.Search.Kind == TProjectSearch::Nothing) {
        r.Page = 1;
        r.PageCount = 1;
        return r;
    }
    QString where;
    TSqlParams params;
    if (Request.Search.Kind == TProjectSearch::Match) {
        QStringList terms;
        const QString like = Request.Search.Negated ? QStringLiteral(" NOT LIKE ?") : QStringLiteral(" LIKE ?");
        for (const QString& c : ProjectSearchColumns()) {
            terms << QStringLiteral("projects.") + c + like;
            // Each column has its own placeholder, so the same pattern is bound 13 times.
            params.emplace_back(Request.Search.Pattern);
        }
        where = QStringLiteral(" WHERE (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    const QString from = QStringLiteral(" FROM projects") + where;
    const QString select = QStringLiteral("SELECT id,name,title,edition,type,version,proglang") + from
        + QStringLiteral(" ORDER BY ") + ProjectOverviewOrderBySql(Request.SortOrder);
    try {
        std::unique_ptr<TSQLiteTable> t;
        if (Request.UsePageView) {
            qint64 rows = -1;
            // Without Recount the caller's page count is kept, which saves the COUNT query while
            // paging; a value below 1 means unknown and forces it.
            if (r.PageCount < 1 || Request.Recount) {
                auto count = Db.GetTable(QStringLiteral("SELECT COUNT(*)") + from + QLatin1Char(';'), params);
                rows = count->RowCount() > 0 ? count->FieldAsInteger(0) : 0;
                r.PageCount = ListPageCount(rows, Request.ItemsPerPage);
            }
            r.Page = ListClampPage(Request.Page, r.PageCount);
            const int perPage = ListItemsPerPage(Request.ItemsPerPage);
            // LIMIT and OFFSET are the last two placeholders, so their values follow the pattern
            // values, in a copy. With 40 rows per page, page 3 binds 40 and 80.
            TSqlParams pageParams = params;
            pageParams.emplace_back(qint64(perPage));
            pageParams.emplace_back(std::max<qint64>(0, qint64(perPage) * (r.Page - 1)));
            t = Db.GetTable(select + QStringLiteral(" LIMIT ? OFFSET ?;"), pageParams);
        } else {
            r.Page = 1;
            t = Db.GetTable(select + QLatin1Char(';'), params);
            r.PageCount = ListPageCount(t->RowCount(), Request.ItemsPerPage);
        }
        r.Rows.reserve(size_t(t->RowCount()));
        for (; !t->Eof(); t->Next()) {
            TProjectOverviewRow row;
            row.Id = t->FieldAsInteger(0);
            row.Name = t->FieldAsString(1);
            row.Title = t->FieldAsString(2);
            row.Edition = t->FieldAsString(3);
            row.Type = t->FieldAsString(4);
            row.Version = t->FieldAsString(5);
            row.ProgLang = t->FieldAsString(6);
            r.Rows.push_back(std::move(row));
        }
    } catch (const ESQLiteException&) {
        r.Ok = false;
        r.Page = 1;
        // -1 makes the next paged request count again. The rows are cleared because the error may
        // come after some were read.
        r.PageCount = -1;
        r.Rows.clear();
    }
    return r;
}

const QStringList& PrjOvrToDoSortKeysByTag()
{
    static const QStringList keys = [] {
        QStringList k;
        const QStringList& own = ToDoSortKeysByTag();
        // The first 12 tags are those of the project's own list; the keys appended after them must
        // follow the order of TPrjOvrToDoTag.
        for (int tag = 0; tag < 12; ++tag)
            k << QStringLiteral("todo.") + own.value(tag);
        k << QStringLiteral("projects.name") << QStringLiteral("projects.id") << QStringLiteral("todo.idnumber")
          << QStringLiteral("todo.private") << QString();
        return k;
    }();
    return keys;
}

// Each entry gets its own call of ChangeToDoState, because that takes one version for its whole id
// list and the entries may belong to projects with different versions. An entry whose read fails
// counts as one failure and the loop goes on.
TOverviewBatchResult ChangeOverviewToDoState(TSQLiteDatabase& Db, const QList<qint64>& Ids, int State,
                                             const TToDo& Options, qint64 Now)
{
    TOverviewBatchResult r;
    for (const qint64 id : Ids) {
        QString version;
        try {
            auto t = Db.GetTable(QStringLiteral("SELECT todo.projectid FROM todo WHERE todo.id = ?;"), {id});
            if (t->RowCount() != 1)
                continue;   // gone meanwhile: the others still change
            auto p = Db.GetTable(QStringLiteral("SELECT version FROM projects WHERE id = ?;"),
                                 {t->FieldAsInteger(0)});
            if (p->RowCount() == 1)
                version = p->FieldAsString(0);
        } catch (const ESQLiteException&) {
            ++r.Failed;
            continue;
        }
        const TToDoBatchResult one = ChangeToDoState(Db, {id}, State, version, Options, Now);
        r.Changed += one.Changed;
        r.Failed += one.Failed;
    }
    return r;
}
