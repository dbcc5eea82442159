// Cost of the address book's list: a real database with 10,000 or 100,000
// persons, each with three roles in projects (one of five role names), and
// a few attached files. Measured: one page of 40 rows found by a name
// pattern, one page with a role filter, and the unpaged default load of
// every person (the list's default setting). Each iteration runs the count
// (for the paged loads), the page's query and the per-row files texts.
#include "bench/benchdb.h"
#include "contacts/persons.h"
#include "core/schema.h"
#include "core/sqlitedb.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const char* const kRoles[] = {"Programmierer", "Grafiker", "Beta-Tester", "Übersetzer", "Sonstige"};

void UsePersonsDatabase(int Count)
{
    if (!UseBenchDatabase(QStringLiteral("persons-%1.db").arg(Count)))
        return;
    CreateProjectsTable();
    CreatePersonsTable();
    CreatePersRoleTable();
    CreateFilesTable(*MainDatabase);
    TSQLiteDatabase& db = *MainDatabase;
    db.ExecSQL(QStringLiteral("BEGIN;"));
    for (int p = 1; p <= 100; ++p)
        db.ExecSQL(QStringLiteral("INSERT INTO projects(name) VALUES(?);"), {QStringLiteral("Project %1").arg(p)});
    for (int i = 0; i < Count; ++i) {
        db.ExecSQL(QStringLiteral("INSERT INTO persons(name,firstname,midname,alias,gender,privemail,workemail,comment) "
                                  "VALUES(?,?,'','',?,?,'','');"),
                   {QStringLiteral("Name%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("First%1").arg(i % 997),
                    qint64(i % 4), QStringLiteral("p%1@example.org").arg(i)});
        const qint64 id = db.GetLastInsertRowID();
        for (int r = 0; r < 3; ++r)
            db.ExecSQL(QStringLiteral("INSERT INTO persrole(projectid,personid,role,description) VALUES(?,?,?,'');"),
                       {qint64(1 + (i + r) % 100), id, QString::fromUtf8(kRoles[(i + r) % 5])});
        if (i % 50 == 0)
            db.ExecSQL(QStringLiteral("INSERT INTO files(tableid,tablerowid,filename) VALUES(4,?,?);"),
                       {id, QStringLiteral("/data/cv%1.pdf").arg(i)});
    }
    db.ExecSQL(QStringLiteral("COMMIT;"));
    // As the program does when it opens the database.
    CreateSchemaIndexes(db);
}

TPersonsListRequest PageRequest(const QString& Text, const QString& Role)
{
    TPersonsListRequest r;
    r.Filter = PersonsSearchFilter(Text, TPersonsFieldSet::Name);
    r.RoleFilter = Role;
    r.SortOrder = PersonsDefaultSortOrder();
    r.UsePageView = true;
    r.ItemsPerPage = 40;
    r.Page = 1;
    r.Recount = true;
    return r;
}

void Run(benchmark::State& State, const TPersonsListRequest& Request)
{
    UsePersonsDatabase(int(State.range(0)));
    size_t rows = 0;
    for (auto _ : State) {
        const TPersonsListResult r = QueryPersonsList(*MainDatabase, Request);
        if (!r.Ok)
            throw std::runtime_error("query failed");
        rows = r.Rows.size();
        benchmark::DoNotOptimize(rows);
    }
    State.counters["rows"] = double(rows);
}

// "Name0001*": 1 in 10 persons of 100,000 (10,000), 1 in 100 of 10,000.
void BM_PersonsPageNamePattern(benchmark::State& State)
{
    Run(State, PageRequest(QStringLiteral("Name0001*"), QString()));
}

void BM_PersonsPageRoleFilter(benchmark::State& State)
{
    Run(State, PageRequest(QStringLiteral("*"), QStringLiteral("Programmierer")));
}

void BM_PersonsPageNameAndRole(benchmark::State& State)
{
    Run(State, PageRequest(QStringLiteral("Name0001*"), QStringLiteral("Grafiker")));
}

void BM_PersonsUnpagedDefault(benchmark::State& State)
{
    TPersonsListRequest r = PageRequest(QStringLiteral("*"), QString());
    r.UsePageView = false;
    Run(State, r);
}

} // namespace

BENCHMARK(BM_PersonsPageNamePattern)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonsPageRoleFilter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonsPageNameAndRole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonsUnpagedDefault)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
