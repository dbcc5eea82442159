// Cost of one page of the overview lists: a real database with 10,000
// projects and 100,000 to-dos over them (every tenth entry with an attached
// file), 40 rows per page, the first and the last page, without and with a
// search (project list) or view filter (all projects' to-dos). Measured for
// the queries with row building (QueryProjectOverview, QueryToDoList of the
// overview) and for the whole load of the to-do overview page.
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "todo/filterlang.h"
#include "todo/overview.h"
#include "todo/overviewmodule.h"
#include "todo/todolist.h"

#include "benchutil.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <stdexcept>

namespace {

constexpr int kProjects = 10000;
constexpr int kToDos = 100000;
constexpr int kPerPage = 40;

// Makes MainDatabase the overview database, filling it on first use.
void UseOverviewDatabase()
{
    static QTemporaryDir dir;
    // Only compared, never dereferenced: when MainDatabase holds another database, the addresses
    // differ and the overview file is opened again.
    static TSQLiteDatabase* opened = nullptr;
    if (MainDatabase && MainDatabase.get() == opened)
        return;
    const QString file = dir.filePath(QStringLiteral("overview.db"));
    // Has to be asked before OpenDatabase, since opening may create the file; the tables would
    // then never be made or filled.
    const bool exists = QFile::exists(file);
    CloseDatabase();
    if (!OpenDatabase(file))
        throw std::runtime_error("cannot open the benchmark database");
    opened = MainDatabase.get();
    if (exists)
        return;
    CreateProjectsTable();
    CreateToDoTable();
    CreateFilesTable(*MainDatabase);
    MainDatabase->ExecSQL(QStringLiteral("BEGIN TRANSACTION;"));
    // The recursive query counts i from 1 to kProjects inside SQLite, which avoids one call per
    // row. The zero-padded names, such as Project 00042, sort as text in the same order as by
    // number.
    MainDatabase->ExecSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO projects (name, title, edition, type, version, language, prjfile, prjpath, prjprgfile, "
        "proglang, userdef, description, notes) "
        "SELECT printf('Project %05d', i), 'Product ' || i, 'Edition ' || (i % 3), 'Type ' || (i % 5), "
        "'1.' || (i % 12), 'de,en', 'file' || i || '.prj', '/src/p' || i, 'p' || i, 'C++', '', "
        "'Description of project ' || i, 'Notes ' || i FROM n;"),
        {qint64(kProjects)});
    // The first parameter is the number of rows, the second the number of projects. i runs from 0
    // to 99,999 and i % 10,000 + 1 spreads the rows evenly: i = 0 and i = 10,000 both go to
    // project 1, i = 9,999 to project 10,000, ten to-dos each. This relies on the project ids
    // running from 1 without gaps.
    MainDatabase->ExecSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO todo (projectid, createtime, finishtime, state, priority, category, type, private, title, "
        "idnumber, assignedby, assignedto, progress, version, description, changelog) "
        "SELECT i % ? + 1, 1230076800 + i * 60, 1230163200 + i * 3600, i % 9, i % 5, 'cat ' || (i % 7), i % 4, "
        "0, 'Entry number ' || i, printf('#%08d', i), 'Reporter ' || (i % 13), 'Developer ' || (i % 17), "
        "i % 21, '1.' || (i % 12), 'Description ' || i, 'Changelog ' || i FROM n;"),
        {qint64(kToDos), qint64(kProjects)});
    MainDatabase->ExecSQL(QStringLiteral(
        "INSERT INTO files (tableid, tablerowid, filename, attachment, arguments, category, description) "
        "SELECT 3, id, '/home/user/docs/attachment-' || id || '.txt', '', '', '', '' FROM todo WHERE id % 10 = 0;"));
    MainDatabase->ExecSQL(QStringLiteral("COMMIT;"));
}

// Args: page (0 first, 1 last), search (0 all, 1 "*9*").
void BM_QueryProjectOverview(benchmark::State& State)
{
    // Called before the loop, so the filling on first use is not part of the measured time.
    UseOverviewDatabase();
    TProjectOverviewRequest r;
    r.Search = MakeProjectSearch(State.range(1) ? QStringLiteral("*9*") : QStringLiteral("*"));
    // The sort order of a default-constructed settings object, independent of what the global
    // Settings hold.
    r.SortOrder = TOvrProjects().SortOrder;
    r.UsePageView = true;
    r.ItemsPerPage = kPerPage;
    // Far beyond the end: 10,000 projects at 40 rows make 250 pages. The query has to bring the
    // number back to the last page, and the page counter shows the one it returned.
    r.Page = State.range(0) ? 1000000 : 1;
    size_t rows = 0;
    int page = 0;
    for (auto _ : State) {
        TProjectOverviewResult result = QueryProjectOverview(*MainDatabase, r);
        rows = result.Rows.size();
        page = result.Page;
        benchmark::DoNotOptimize(result);
    }
    State.counters["rows"] = double(rows);
    State.counters["page"] = page;
}

// Last and Filter are the raw benchmark arguments, 0 or 1. All 100,000 to-dos make 2,500 pages, so
// 1,000,000 again stands for the last one.
TToDoListRequest OverviewRequest(int64_t Last, int64_t Filter)
{
    TToDoListRequest r;
    r.Overview = true;
    r.ViewFilter = Filter ? QString::fromLatin1(kOvrToDoFilterHideDoneOld) : QString();
    r.SortOrder = TOvrToDo().SortOrder;
    r.UsePageView = true;
    r.ItemsPerPage = kPerPage;
    r.Page = Last ? 1000000 : 1;
    // Stays set for each iteration, so the count of matching rows is requested every time and not
    // just once.
    r.Recount = true;
    r.Macros = CurrentFilterMacroContext(QString(), 7);
    return r;
}

// Args: page (0 first, 1 last), view filter (0 none, 1 hide done of old versions).
void BM_QueryOverviewToDoList(benchmark::State& State)
{
    UseOverviewDatabase();
    benchutil::MeasureToDoQuery(State, OverviewRequest(State.range(0), State.range(1)));
}

// The application object must exist before the page, as Qt allows no widget without it. The global
// Settings are reset first so that nothing set by an earlier benchmark carries over, and they are
// filled in before the page is built.
void BM_LoadOverviewToDoPage(benchmark::State& State)
{
    benchutil::App();
    UseOverviewDatabase();
    Settings = TSettings();
    Settings.OvrToDo.UsePageView = true;
    Settings.OvrToDo.ItemsPerPage = kPerPage;
    Settings.OvrToDo.ViewFilter = State.range(1) ? QString::fromLatin1(kOvrToDoFilterHideDoneOld) : QString();
    TPrjOvrToDoPage page;
    page.resize(1200, 600);
    const int want = State.range(0) ? 1000000 : 1;
    // The same page object is loaded again and again, so building the widget is not measured,
    // while replacing the rows of the previous pass is.
    for (auto _ : State)
        page.LoadOverviewToDoList(want, true);
    State.counters["rows"] = page.lvPrjOvrToDo->topLevelItemCount();
    State.counters["page"] = page.Page();
}

// Registers the four combinations 0/0, 0/1, 1/0 and 1/1. The order of the arguments matters: the
// benchmarks read last as range(0) and filter as range(1), which the project list uses for its
// search.
void Cases(benchmark::internal::Benchmark* B)
{
    for (int64_t last : {0, 1})
        for (int64_t filter : {0, 1})
            B->Args({last, filter});
    B->ArgNames({"last", "filter"});
    B->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_QueryProjectOverview)->Apply(Cases);
BENCHMARK(BM_QueryOverviewToDoList)->Apply(Cases);
BENCHMARK(BM_LoadOverviewToDoPage)->Apply(Cases);

} // namespace
