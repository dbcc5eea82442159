// Cost of the customers list: a real database with 10,000 or 100,000
// customers with two licences each (one in 7 expired, one in 11 blocked)
// and a few attached files. Measured: the first page of 40 rows of each
// licence filter, the unpaged default load of every customer (the list's
// default setting), and a search by licence number. Each iteration runs
// the count (paged loads), the list query, the licence icons and the files
// column of the rows read.
//
// The database gets the index on licenses(customerid) that the program's
// schema makes at open; with HVM_BENCH_NO_LICENSE_INDEX set it is left out.
#include "contacts/customers.h"
#include "contacts/persons.h"
#include "core/schema.h"
#include "core/sqlitedb.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

namespace {

QTemporaryDir& BenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

void UseCustomersDatabase(int Count)
{
    static int current = -1;
    if (current == Count && MainDatabase)
        return;
    const bool index = !std::getenv("HVM_BENCH_NO_LICENSE_INDEX");
    const QString file = BenchDir().filePath(QStringLiteral("customers-%1-%2.db").arg(Count).arg(index));
    const bool exists = QFile::exists(file);
    CloseDatabase();
    if (!OpenDatabase(file))
        throw std::runtime_error("cannot open the benchmark database");
    current = Count;
    if (exists)
        return;
    CreateCustomersTable();
    CreateLicensesTable();
    CreateFilesTable(*MainDatabase);
    TSQLiteDatabase& db = *MainDatabase;
    const int today = TodayDayNumber();
    db.ExecSQL(QStringLiteral("BEGIN;"));
    for (int i = 0; i < Count; ++i) {
        db.ExecSQL(QStringLiteral("INSERT INTO customers(name,firstname,midname,alias,gender,birthdate,prefix,suffix,"
                                  "comment,regname,firm,dept,custno,ustid,state,country,postalcode,city,street,number,"
                                  "telephone,mobile,fax,miscphone,email,website,regdata) VALUES(?,?,'','',?,'0','','',"
                                  "'',?,?,'',?,'','','','','','','','','','','',?,'','');"),
                   {QStringLiteral("Name%1").arg(i % 5003), QStringLiteral("First%1").arg(i % 997), qint64(i % 4),
                    QStringLiteral("Customer %1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Firm %1").arg(i % 311),
                    QStringLiteral("C-%1").arg(i + 1), QStringLiteral("c%1@example.org").arg(i)});
        const qint64 id = db.GetLastInsertRowID();
        for (int l = 0; l < 2; ++l) {
            const int n = 2 * i + l + 1;
            db.ExecSQL(QStringLiteral("INSERT INTO licenses(customerid,number,type,model,product,version,addinfo,count,"
                                      "licensekey,daterequest,dateissue,datesent,datevalidfrom,datevalidto,isinvalid,"
                                      "comment,regdata,licfiledata) VALUES(?,?,'Standard','Benutzer','Halvorn','1.0','',1,"
                                      "?,0,?,0,0,?,?,'','','');"),
                       {id, QStringLiteral("L-%1").arg(n), QStringLiteral("KEY-%1").arg(n * 7919), qint64(today - 400),
                        qint64(n % 7 == 0 ? today - 1 : (n % 3 == 0 ? 0 : today + 365)), qint64(n % 11 == 0 ? 1 : 0)});
        }
        if (i % 50 == 0)
            db.ExecSQL(QStringLiteral("INSERT INTO files(tableid,tablerowid,filename) VALUES(5,?,?);"),
                       {id, QStringLiteral("/data/contract%1.pdf").arg(i)});
    }
    db.ExecSQL(QStringLiteral("COMMIT;"));
    // As the program does when it opens the database; without the licence
    // index on request, for comparison.
    CreateSchemaIndexes(db);
    if (!index)
        db.ExecSQL(QStringLiteral("DROP INDEX IF EXISTS idx_licenses_customerid;"));
    db.ExecSQL(QStringLiteral("ANALYZE;"));
}

TCustomersListRequest Request(TLicenseFilter Filter, bool Paged, const QString& Text = QStringLiteral("*"),
                              TCustomersFieldSet Fields = TCustomersFieldSet::Cust)
{
    TCustomersListRequest r;
    r.Filter = CustomersSearchFilter(Text, Fields);
    r.LicenseFilter = Filter;
    r.Today = TodayDayNumber();
    r.SortOrder = CustomersDefaultSortOrder();
    r.UsePageView = Paged;
    r.ItemsPerPage = 40;
    r.Page = 1;
    r.Recount = true;
    return r;
}

void Run(benchmark::State& State, const TCustomersListRequest& Request)
{
    UseCustomersDatabase(int(State.range(0)));
    size_t rows = 0;
    for (auto _ : State) {
        const TCustomersListResult r = QueryCustomersList(*MainDatabase, Request);
        if (!r.Ok)
            throw std::runtime_error("query failed");
        rows = r.Rows.size();
        benchmark::DoNotOptimize(rows);
    }
    State.counters["rows"] = double(rows);
}

void BM_CustomersFirstPage(benchmark::State& State)
{
    Run(State, Request(TLicenseFilter(State.range(1)), true));
}

void BM_CustomersUnpagedDefault(benchmark::State& State)
{
    Run(State, Request(TLicenseFilter::All, false));
}

void BM_CustomersSearchLicenceNumber(benchmark::State& State)
{
    Run(State, Request(TLicenseFilter::All, false, QStringLiteral("L-1234"), TCustomersFieldSet::LicNo));
}

} // namespace

// Second argument: the licence filter (0 all, 1 valid, 2 none, 3 invalid).
BENCHMARK(BM_CustomersFirstPage)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomersUnpagedDefault)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomersSearchLicenceNumber)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
