// Cost of loading one page of a project's to-do list: a real database with
// 1,000, 10,000 or 100,000 to-dos spread over 100 projects (every tenth
// entry with an attached file), 40 entries per page, the first and the last
// page of one project, without and with a view filter. Measured twice: the
// query and row building alone (QueryToDoList) and the whole load of the
// page widget (TToDoPage::LoadToDoList: query, count, items, open count,
// filter combo).
#include "bench/benchdb.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "todo/filterlang.h"
#include "todo/todolist.h"
#include "todo/todopage.h"

#include "benchutil.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int kProjects = 100;
constexpr qint64 kProject = 50;
constexpr int kPerPage = 40;

QTemporaryDir& BenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Makes MainDatabase the database with Count to-dos, filling it on first use.
void UseDatabase(int Count)
{
    if (!UseBenchDatabase(QStringLiteral("todo-%1.db").arg(Count)))
        return;
    CreateToDoTable();
    CreateFilesTable(*MainDatabase);
    MainDatabase->ExecSQL(QStringLiteral("BEGIN TRANSACTION;"));
    MainDatabase->ExecSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO todo (projectid, createtime, finishtime, state, priority, category, type, private, title, "
        "idnumber, assignedby, assignedto, progress, version, description, changelog) "
        "SELECT i % ? + 1, 1230076800 + i * 60, 1230163200 + i * 3600, i % 9, i % 5, 'cat ' || (i % 7), i % 4, "
        "CASE WHEN i % 11 = 0 THEN -1 ELSE 0 END, 'Entry number ' || i || ' with a title', "
        "printf('#%08d', i), 'Reporter ' || (i % 13), 'Developer ' || (i % 17), i % 21, "
        "'1.' || (i % 12), 'Description of entry ' || i || char(13, 10) || 'second line', "
        "'Changelog text ' || i FROM n;"),
        {qint64(Count), qint64(kProjects)});
    MainDatabase->ExecSQL(QStringLiteral(
        "INSERT INTO files (tableid, tablerowid, filename, attachment, arguments, category, description) "
        "SELECT 3, id, '/home/user/docs/attachment-' || id || '.txt', '', '', '', '' FROM todo WHERE id % 10 = 0;"));
    MainDatabase->ExecSQL(QStringLiteral("COMMIT;"));
}

const char* FilterOf(int64_t WithFilter)
{
    return WithFilter ? kToDoFilterHideDoneOld : "";
}

TToDoListRequest Request(int64_t WithFilter, int Page)
{
    TToDoListRequest r;
    r.ProjectId = kProject;
    r.ViewFilter = QString::fromLatin1(FilterOf(WithFilter));
    r.SortOrder = ToDoDefaultSortOrder();
    r.UsePageView = true;
    r.ItemsPerPage = kPerPage;
    r.Page = Page;
    r.Recount = true;
    r.Macros = CurrentFilterMacroContext(QStringLiteral("1.6"), 7);
    return r;
}

// Args: number of to-dos, page (0 first, 1 last), view filter (0/1).
void BM_QueryToDoList(benchmark::State& State)
{
    UseDatabase(int(State.range(0)));
    // The last page: ask for a page far beyond it, the query clamps.
    const int page = State.range(1) ? 1000000 : 1;
    benchutil::MeasureToDoQuery(State, Request(State.range(2), page));
}

void BM_LoadToDoList(benchmark::State& State)
{
    benchutil::App();
    UseDatabase(int(State.range(0)));
    Settings = TSettings();
    Settings.ToDo.UsePageView = true;
    Settings.ToDo.ItemsPerPage = kPerPage;
    Settings.ToDo.ViewFilter = QString::fromLatin1(FilterOf(State.range(2)));
    TToDoPage page;
    page.resize(1200, 600);
    page.SetProject(kProject);
    page.SetProductVersion(QStringLiteral("1.6"));
    const int want = State.range(1) ? 1000000 : 1;
    for (auto _ : State)
        page.LoadToDoList(-1, want, true);
    State.counters["rows"] = page.RowCount();
    State.counters["page"] = page.ToDoPage();
}

// The whole list of the project without pages (10, 100 or 1,000 rows).
void BM_LoadToDoListUnpaged(benchmark::State& State)
{
    benchutil::App();
    UseDatabase(int(State.range(0)));
    Settings = TSettings();
    Settings.ToDo.UsePageView = false;
    TToDoPage page;
    page.resize(1200, 600);
    page.SetProject(kProject);
    for (auto _ : State)
        page.LoadToDoList(-1, -1, true);
    State.counters["rows"] = page.RowCount();
}

void Sizes(benchmark::internal::Benchmark* B)
{
    for (int64_t n : {1000, 10000, 100000})
        for (int64_t last : {0, 1})
            for (int64_t filter : {0, 1})
                B->Args({n, last, filter});
    B->ArgNames({"todos", "last", "filter"});
    B->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_QueryToDoList)->Apply(Sizes);
BENCHMARK(BM_LoadToDoList)->Apply(Sizes);
BENCHMARK(BM_LoadToDoListUnpaged)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("todos")->Unit(benchmark::kMillisecond);

} // namespace
