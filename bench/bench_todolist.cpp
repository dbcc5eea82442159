// Cost of loading one page of a project's to-do list: a real database with
// 1,000 to 1,000,000 to-dos spread over 100 projects (every tenth entry
// with an attached file), 40 entries per page, the first and the last page
// of one project, without and with a view filter. Measured twice: the
// query and row building alone (QueryToDoList) and the whole load of the
// page widget (TToDoPage::LoadToDoList: query, count, items, open count,
// filter combo). A third set keeps the project at 1,000 to-dos while the
// database grows around it (the other to-dos spread over 9,999 projects):
// with the owner indexes its page costs the same at any database size, the
// last page included (a page in the second half of the list is read from
// its end in the reversed order, so no OFFSET walks the rows before it).
//
// HVM_BENCH_NO_INDEX=1 measures the databases as they were before the
// owner indexes and the sized page cache (no index, SQLite's default
// cache), for comparison.
#include "bench/benchdb.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "todo/filterlang.h"
#include "todo/todolist.h"
#include "todo/todopage.h"

#include <benchmark/benchmark.h>

#include "benchutil.h"

#include <QApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int kProjects = 100;
constexpr qint64 kProject = 50;
constexpr int kPerPage = 40;

bool WithoutIndexes()
{
    return qEnvironmentVariableIntValue("HVM_BENCH_NO_INDEX") == 1;
}

// Makes MainDatabase the database with Count to-dos, filling it on first
// use. Layout 0: spread evenly over 100 projects; layout 1: project 1 holds
// 1,000 of them, the others are spread over 9,999 projects.
void UseDatabase(int Count, int Layout = 0)
{
    static QString current;
    const QString file =
        QStringLiteral("todo-%1-%2-%3.db").arg(Count).arg(Layout).arg(WithoutIndexes() ? "plain" : "indexed");
    const bool reopened = current != file || !MainDatabase;
    current = file;
    const bool fill = UseBenchDatabase(file);
    if (reopened && WithoutIndexes())
        MainDatabase->ExecSQL(QStringLiteral("PRAGMA cache_size = -2000;"));
    if (!fill)
        return;
    CreateToDoTable();
    CreateFilesTable(*MainDatabase);
    MainDatabase->ExecSQL(QStringLiteral("BEGIN TRANSACTION;"));
    // The project of entry i.
    const QString project = Layout == 0 ? QStringLiteral("i % %1 + 1").arg(kProjects)
                                        : QStringLiteral("CASE WHEN i % (? / 1000) = 0 THEN 1 ELSE i % 9999 + 2 END");
    TSqlParams params{qint64(Count)};
    if (Layout != 0)
        params.push_back(qint64(Count));
    MainDatabase->ExecSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO todo (projectid, createtime, finishtime, state, priority, category, type, private, title, "
        "idnumber, assignedby, assignedto, progress, version, description, changelog) "
        "SELECT ") + project + QStringLiteral(", 1230076800 + i * 60, 1230163200 + i * 3600, i % 9, i % 5, "
        "'cat ' || (i % 7), i % 4, "
        "CASE WHEN i % 11 = 0 THEN -1 ELSE 0 END, 'Entry number ' || i || ' with a title', "
        "printf('#%08d', i), 'Reporter ' || (i % 13), 'Developer ' || (i % 17), i % 21, "
        "'1.' || (i % 12), 'Description of entry ' || i || char(13, 10) || 'second line', "
        "'Changelog text ' || i FROM n;"),
        params);
    MainDatabase->ExecSQL(QStringLiteral(
        "INSERT INTO files (tableid, tablerowid, filename, attachment, arguments, category, description) "
        "SELECT 3, id, '/home/user/docs/attachment-' || id || '.txt', '', '', '', '' FROM todo WHERE id % 10 = 0;"));
    MainDatabase->ExecSQL(QStringLiteral("COMMIT;"));
    // As every start makes them.
    if (!WithoutIndexes())
        CreateSchemaIndexes(*MainDatabase);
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
    const TToDoDisplay display = MakeToDoDisplay(TToDo());
    // The last page: ask for a page far beyond it, the query clamps.
    const int page = State.range(1) ? 1000000 : 1;
    size_t rows = 0;
    int shown = 0;
    for (auto _ : State) {
        TToDoListResult r = QueryToDoList(*MainDatabase, Request(State.range(2), page), display);
        rows = r.Rows.size();
        shown = r.Page;
        benchmark::DoNotOptimize(r);
    }
    State.counters["rows"] = double(rows);
    State.counters["page"] = shown;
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
    for (int64_t n : {1000, 10000, 100000, 1000000})
        for (int64_t last : {0, 1})
            for (int64_t filter : {0, 1})
                B->Args({n, last, filter});
    B->ArgNames({"todos", "last", "filter"});
    B->Unit(benchmark::kMillisecond);
}

// Project 1 with 1,000 to-dos in a database of 1,000 to 1,000,000.
void BM_QueryToDoListFixedProject(benchmark::State& State)
{
    UseDatabase(int(State.range(0)), 1);
    const TToDoDisplay display = MakeToDoDisplay(TToDo());
    const int page = State.range(1) ? 1000000 : 1;
    TToDoListRequest request = Request(State.range(2), page);
    request.ProjectId = 1;
    size_t rows = 0;
    for (auto _ : State) {
        TToDoListResult r = QueryToDoList(*MainDatabase, request, display);
        rows = r.Rows.size();
        benchmark::DoNotOptimize(r);
    }
    State.counters["rows"] = double(rows);
}

void FixedSizes(benchmark::internal::Benchmark* B)
{
    for (int64_t n : {1000, 100000, 1000000})
        for (int64_t last : {0, 1})
            for (int64_t filter : {0, 1})
                B->Args({n, last, filter});
    B->ArgNames({"todos", "last", "filter"});
    B->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_QueryToDoList)->Apply(Sizes);
BENCHMARK(BM_QueryToDoListFixedProject)->Apply(FixedSizes);
BENCHMARK(BM_LoadToDoList)->Apply(Sizes);
BENCHMARK(BM_LoadToDoListUnpaged)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("todos")->Unit(benchmark::kMillisecond);

} // namespace
