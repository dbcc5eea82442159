// Every page of a paged to-do list holds exactly the rows of the whole
// list at that place, in the same order: for every sort order the list
// offers (ties in the sort keys included), with and without view filters,
// on every page number, with the page count counted now or carried over
// from an earlier load, with and without the list indexes. The reference
// is the plain forward query of the list, with the entry id deciding ties.
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "todo/filterlang.h"
#include "todo/todolist.h"

#include "test_todolist_data.h"

#include <gtest/gtest.h>

#include <memory>

using todotest::AddEntry;
using todotest::TEntry;

namespace {

constexpr char kProductVersion[] = "1.10";

struct TFilterCase {
    const char* ViewFilter;   // as stored
    const char* Sql;          // the same condition written by hand
};

const TFilterCase kFilters[] = {
    {"", ""},
    {"state <> 7", " AND state <> 7"},
    {kToDoFilterHideDoneOld, " AND (state <> 7 OR (state = 7 AND version >= '1.10'))"},
    {"priority = 1", " AND priority = 1"},
};

class ToDoPaging : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.IsValid());
        m_db = std::make_unique<TSQLiteDatabase>(m_dir.File("Halvorn.db"));
        for (const char* table : {"todo", "files", "projects"})
            ASSERT_TRUE(CreateSchemaTable(*m_db, table));
        for (const char* name : {"Beta", "alpha", "Gamma"})
            m_db->ExecSQL("INSERT INTO projects (name, version) VALUES (?, '1.0');", {QString(name)});
        // Few distinct values per key, so that most keys tie; letter case
        // differs where the list ignores it; some keys are NULL.
        const char* titles[] = {"Alpha", "alpha", "Beta", "beta ", "Gamma"};
        const char* versions[] = {"1.0", "1.10", "1.9", "2.0", ""};
        const char* categories[] = {"Bug", "bug", "", "Docs"};
        const qint64 states[] = {0, 2, 7, 8, 7, 0};
        unsigned seed = 7;
        auto pick = [&seed](unsigned N) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % N;
        };
        for (int i = 0; i < 83; ++i) {
            TEntry e;
            e.Project = i % 9 == 0 ? 2 : 1;
            e.State = states[pick(6)];
            e.Priority = pick(3);
            e.Title = titles[pick(5)];
            e.Version = versions[pick(5)];
            e.Category = categories[pick(4)];
            e.Progress = pick(2) * 10;
            e.Private = pick(4) == 0 ? -1 : 0;
            e.Description = pick(2) ? "same" : "";
            e.CreateTime = 1230076800 + qint64(pick(3)) * 86400;
            AddEntry(*m_db, e);
        }
        m_db->ExecSQL("UPDATE todo SET version = NULL WHERE id % 7 = 3;");
        m_db->ExecSQL("UPDATE todo SET category = NULL, priority = NULL WHERE id % 11 = 5;");
        if (GetParam())
            CreateSchemaIndexes(*m_db);
    }

    // The ids of the whole filtered list by the plain forward query.
    std::vector<qint64> Reference(const TFilterCase& Filter, const QString& Order, bool Overview)
    {
        const QString sql = Overview
            ? "SELECT todo.id FROM todo,projects WHERE todo.projectid = projects.id" + QString(Filter.Sql)
                    .replace("state", "todo.state").replace("version", "todo.version").replace("priority", "todo.priority")
                + " ORDER BY " + OverviewToDoOrderBySql(Order) + ", todo.id;"
            : "SELECT id FROM todo WHERE projectid = 1" + QString(Filter.Sql) + " ORDER BY " + ToDoOrderBySql(Order)
                + ", id;";
        auto t = m_db->GetTable(sql);
        std::vector<qint64> ids;
        for (; !t->Eof(); t->Next())
            ids.push_back(t->FieldAsInteger(0));
        return ids;
    }

    TToDoListResult Load(const TFilterCase& Filter, const QString& Order, bool Overview, int PerPage, int Page,
                         int PageCount = -1, bool Recount = true)
    {
        TToDoListRequest q = todotest::ListRequest(1, QString(Filter.ViewFilter), Order, true, PerPage, Page,
                                                   PageCount, Recount, kProductVersion);
        q.Overview = Overview;
        if (Overview)
            q.ViewFilter.replace("state", "todo.state").replace("version", "todo.version")
                .replace("priority", "todo.priority");
        return QueryToDoList(*m_db, q, MakeToDoDisplay(todotest::DefaultOptions()));
    }

    static std::vector<qint64> Ids(const TToDoListResult& R) { return todotest::RowIds(R); }

    static std::vector<qint64> Slice(const std::vector<qint64>& All, int PerPage, int Page)
    {
        const size_t begin = std::min(All.size(), size_t(PerPage) * size_t(Page - 1));
        const size_t end = std::min(All.size(), begin + size_t(PerPage));
        return std::vector<qint64>(All.begin() + qsizetype(begin), All.begin() + qsizetype(end));
    }

    // Every page of one list, loaded as the page widget does: counted on
    // the first load, then by the known page count without a recount.
    void CheckEveryPage(const TFilterCase& Filter, const QString& Order, bool Overview)
    {
        const std::vector<qint64> all = Reference(Filter, Order, Overview);
        ASSERT_GT(all.size(), 8u) << Filter.ViewFilter;
        for (int perPage : {1, 4, 7, 40}) {
            const int pages = int((all.size() + size_t(perPage) - 1) / size_t(perPage));
            for (int page = 1; page <= pages + 1; ++page) {
                const int shown = std::min(page, pages);
                SCOPED_TRACE(QString("order %1, filter %2, %3 per page, page %4")
                                 .arg(Order, Filter.ViewFilter).arg(perPage).arg(page).toStdString());
                const TToDoListResult counted = Load(Filter, Order, Overview, perPage, page);
                ASSERT_TRUE(counted.Ok);
                EXPECT_EQ(counted.CountedRows, qint64(all.size()));
                EXPECT_EQ(counted.PageCount, pages);
                EXPECT_EQ(counted.Page, shown);
                EXPECT_EQ(Ids(counted), Slice(all, perPage, shown));
                const TToDoListResult known = Load(Filter, Order, Overview, perPage, page, pages, false);
                ASSERT_TRUE(known.Ok);
                EXPECT_EQ(known.CountedRows, -1);
                EXPECT_EQ(known.PageCount, pages);
                EXPECT_EQ(Ids(known), Slice(all, perPage, shown));
            }
        }
    }

    hvmtest::TempDir m_dir;
    std::unique_ptr<TSQLiteDatabase> m_db;
};

TEST_P(ToDoPaging, EveryPageOfEverySortOrderHoldsTheRowsOfTheWholeList)
{
    QList<int> displayed;
    for (int tag = 0; tag < kToDoColumnCount; ++tag)
        displayed << tag;
    const QString orders[] = {
        ToDoDefaultSortOrder(),
        "id",
        "*id",
        "state|priority",          // ties left to the id
        "*state|category",
        "title",                   // widened by description and changelog
        "*title",
        "version",                 // sorts the texts the other way round
        "*version|*priority",
        "category,title|*priority",
        "private|progress|createtime",
        "priority|id|state",       // keys after the id decide nothing
        ToDoSortOrderAfterClick(ToDoDefaultSortOrder(), ttCategory, displayed, true),
        ToDoSortOrderAfterClick(ToDoDefaultSortOrder(), ttState, displayed, false),
        "nosuchcolumn; DROP TABLE todo",   // nothing usable: the built-in order
    };
    for (const QString& order : orders)
        for (const TFilterCase& filter : kFilters)
            CheckEveryPage(filter, order, false);
    EXPECT_EQ(m_db->GetTable("SELECT COUNT(*) FROM todo;")->FieldAsInteger(0), 83);
}

TEST_P(ToDoPaging, EveryPageOfTheListOfAllProjectsHoldsTheRowsOfTheWholeList)
{
    const QString orders[] = {
        TOvrToDo().SortOrder,
        "projects.name|*todo.state",
        "*todo.title|todo.version",
        "todo.id",
    };
    for (const QString& order : orders)
        for (const TFilterCase& filter : kFilters)
            CheckEveryPage(filter, order, true);
}

// A page count from an earlier load while rows were added or removed since:
// the page asked for is read at its place in the list as it is now, as a
// plain forward read would, and the page count stays the caller's.
TEST_P(ToDoPaging, APageCountFromAnEarlierLoadReadsTheListAsItIsNow)
{
    const TFilterCase& all = kFilters[0];
    const QString order = ToDoDefaultSortOrder();
    const std::vector<qint64> before = Reference(all, order, false);
    const int perPage = 10;
    const int pages = int((before.size() + 9) / 10);
    ASSERT_GE(pages, 6);

    for (int i = 0; i < 12; ++i) {
        TEntry e;
        e.State = i % 3 == 0 ? 8 : 0;
        e.Title = "added";
        AddEntry(*m_db, e);
    }
    m_db->ExecSQL("DELETE FROM todo WHERE projectid = 1 AND id IN (SELECT id FROM todo WHERE projectid = 1 "
                  "ORDER BY id LIMIT 5);");
    const std::vector<qint64> now = Reference(all, order, false);
    ASSERT_NE(now.size(), before.size());
    for (int page : {1, pages / 2, pages - 1, pages}) {
        SCOPED_TRACE(page);
        const TToDoListResult r = Load(all, order, false, perPage, page, pages, false);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.PageCount, pages);
        EXPECT_EQ(r.Page, page);
        EXPECT_EQ(Ids(r), Slice(now, perPage, page));
    }

    // A carried-over page count beyond the rows now: that page is empty.
    m_db->ExecSQL("DELETE FROM todo WHERE projectid = 1 AND id > (SELECT MIN(id) + 30 FROM todo);");
    const std::vector<qint64> few = Reference(all, order, false);
    ASSERT_LT(few.size(), size_t(perPage) * size_t(pages - 1));
    const TToDoListResult r = Load(all, order, false, perPage, pages, pages, false);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Page, pages);
    EXPECT_TRUE(r.Rows.empty());
    EXPECT_EQ(Ids(Load(all, order, false, perPage, 2, pages, false)), Slice(few, perPage, 2));
}

INSTANTIATE_TEST_SUITE_P(Indexes, ToDoPaging, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "WithListIndexes" : "WithoutIndexes";
                         });

} // namespace
