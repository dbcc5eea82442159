// The filter compiler: stored filters become bound SQL conditions that stay
// inside the list's own rows, and everything outside the grammar fails.
#include "todo/filtercompiler.h"

#include "common/testutil.h"
#include "core/schema.h"
#include "todo/filterlang.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixed macro values, so that compiled dates do not depend on the day the tests run. Today is a
// day number: 39806 less 25569, the number of 01.01.1970, is 14237 days, and times 86400 that
// gives 1230076800, the kToday of the database tests.
TFilterMacroContext Context()
{
    TFilterMacroContext c;
    c.ProductVersion = "1.5";
    c.Today = 39806;   // 24.12.2008
    c.WarnFinishDays = 3;
    return c;
}

// Parameters as comparable text: i:7, d:2.5, raw:abc, text:abc, null, blob.
QString ParamText(const TSqlParams& Params)
{
    QStringList parts;
    for (const TSqlValue& v : Params) {
        if (const qint64* i = std::get_if<qint64>(&v))
            parts << "i:" + QString::number(*i);
        else if (const double* d = std::get_if<double>(&v))
            parts << "d:" + QString::number(*d);
        else if (const TSqlRawText* r = std::get_if<TSqlRawText>(&v))
            parts << "raw:" + r->Text;
        else if (const QString* s = std::get_if<QString>(&v))
            parts << "text:" + *s;
        else
            parts << "other";
    }
    return parts.join(" | ");
}

QStringList OverviewColumns()
{
    return {"state", "todo.state", "todo.version", "todo.title", "projects.version", "projects.name"};
}

} // namespace

// The compiler wraps a filter in its own " AND (...)" and drops a leading " AND " from the text.
// Brackets in the text stay, so " AND (state <> 7)" ends up with two pairs.
TEST(FilterCompiler, FiltersOfTheLanguageCompileToBoundSql)
{
    // One filter with the SQL text expected for it and its parameters in the form ParamText
    // writes, in the order of the question marks.
    struct Case { const char* filter; const char* sql; const char* params; };
    // %TODAY% becomes the start of the next day, 1230076800 + 86400 = 1230163200, so "<" includes
    // all of today. The threshold is today's midnight plus three days, 1230076800 + 259200 =
    // 1230336000. In "\x01" "5" the literal is split because the hex escape would otherwise
    // swallow the 5.
    const Case cases[] = {
        {"", "", ""},
        {"state <> 7", " AND (state <> ?)", "i:7"},
        {" AND (state <> 7)", " AND ((state <> ?))", "i:7"},
        {" and state <> 7", " AND (state <> ?)", "i:7"},
        {"title = 'abc' AND  ( state < 7 OR priority = 0 )",
         " AND (title = ? AND (state < ? OR priority = ?))", "raw:abc | i:7 | i:0"},
        {kToDoFilterHideDoneOld, " AND ((state <> ? OR (state = ? AND version >= ?)))", "i:7 | i:7 | raw:1.5"},
        {"title LIKE '%it$SQ$s%'", " AND (title LIKE ?)", "raw:%it$SQ$s%"},
        {"title like 'a'", " AND (title LIKE ?)", "raw:a"},
        {"idnumber = '\x01" "5'", " AND (idnumber = ?)", "raw:\x01" "5"},
        {"title = 'it''s'", " AND (title = ?)", "raw:it's"},
        {"private = -1 ANDNOT type = +3 ORNOT progress >= 2.5",
         " AND (private = ? AND NOT type = ? OR NOT progress >= ?)", "i:-1 | i:3 | d:2.5"},
        {"NOT NOT (STATE=7)", " AND (NOT NOT (state = ?))", "i:7"},
        {"todo.Title<>'x'", " AND (todo.title <> ?)", "raw:x"},
        {"finishtime < %TODAY% AND finishtime >= %TODODEADLINETHRESHOLD%",
         " AND (finishtime < ? AND finishtime >= ?)", "i:1230163200 | i:1230336000"},
        {"version = %PRODUCTVERSION%", " AND (version = ?)", "raw:1.5"},
        {"title LIKE '%%PRODUCTVERSION%%' OR title = 'd%TODAY%'",
         " AND (title LIKE ? OR title = ?)", "raw:%1.5% | raw:d1230163200"},
        // Joiner words inside a value are text, not joiners.
        {"title = 'MORNOTHING BRANDNOTE'", " AND (title = ?)", "raw:MORNOTHING BRANDNOTE"},
        {"finishtime < createtime", " AND (finishtime < createtime)", ""},
        {"state = '7'", " AND (state = ?)", "raw:7"},
    };
    for (const Case& c : cases) {
        // The empty filter is valid too: it gives Ok with empty SQL, so nothing is added to the
        // query.
        const TCompiledFilter r = CompileViewFilter(QString::fromUtf8(c.filter), ToDoFilterColumns(), Context());
        EXPECT_TRUE(r.Ok) << c.filter << ": " << r.Error.toStdString();
        EXPECT_EQ(r.Sql, QString::fromUtf8(c.sql)) << c.filter;
        EXPECT_EQ(ParamText(r.Params), QString::fromUtf8(c.params)) << c.filter;
    }
}

TEST(FilterCompiler, ProductVersionIsBoundInItsStoredForm)
{
    TFilterMacroContext c = Context();
    c.ProductVersion = "1.0'); DROP TABLE todo; --$";
    const TCompiledFilter r = CompileViewFilter(kToDoFilterHideDoneOld, ToDoFilterColumns(), c);
    ASSERT_TRUE(r.Ok);
    EXPECT_FALSE(r.Sql.contains("DROP"));
    // Stored text writes an apostrophe as $SQ$ and a dollar sign as the character 1. The version
    // gets the same form before it is bound, as it would otherwise never equal a stored version
    // holding such characters.
    EXPECT_EQ(ParamText(r.Params), "i:7 | i:7 | raw:1.0$SQ$); DROP TABLE todo; --\x01");
}

TEST(FilterCompiler, VersionMacrosBecomeWhitelistedColumns)
{
    const TCompiledFilter hideOld = CompileViewFilter(kOvrToDoFilterHideDoneOld, OverviewColumns(), Context());
    ASSERT_TRUE(hideOld.Ok) << hideOld.Error.toStdString();
    // Here the version is compared with a column of the joined project, so each row is measured
    // against its own project and no parameter is needed for it.
    EXPECT_EQ(hideOld.Sql, " AND ((todo.state <> ? OR (todo.state = ? AND todo.version >= projects.version)))");

    const TCompiledFilter macro = CompileViewFilter("todo.version = '%PROJECTVERSION%' AND state <> 7",
                                                    OverviewColumns(), Context());
    ASSERT_TRUE(macro.Ok);
    // The quotes around the macro vanish with it; left in place, they would turn the column name
    // into a plain text value.
    EXPECT_EQ(macro.Sql, " AND (todo.version = projects.version AND state <> ?)");

    // The project list knows no projects columns.
    EXPECT_FALSE(CompileViewFilter("version = '%PROJECTVERSION%'", ToDoFilterColumns(), Context()).Ok);
    // The condition is well formed and fails only because the column is not in the list passed in,
    // so the column list decides what a filter can reach.
    EXPECT_FALSE(CompileViewFilter("projects.name = 'x'", ToDoFilterColumns(), Context()).Ok);
    EXPECT_FALSE(CompileViewFilter("todo.description = 'x'", OverviewColumns(), Context()).Ok);
}

TEST(FilterCompiler, TextOutsideTheGrammarFails)
{
    // Several entries sit right beside valid ones: "" compiles but blanks alone do not, a leading
    // AND needs a blank before it, and ANDNOT must be in capitals. The number with twenty digits
    // does not fit into 64 bits.
    const char* const filters[] = {
        " AND state = 7 OR 1=1",
        "1 = 1",
        "state = 7; DROP TABLE todo",
        "state = 7 -- comment",
        "state = 7 /* x */",
        "state IN (SELECT state FROM todo)",
        "state = (SELECT 7)",
        "title = (title)",
        "state IS NULL",
        "state BETWEEN 1 AND 3",
        "title GLOB 'a*'",
        "title NOT LIKE 'a'",
        "title = 'a' COLLATE NOCASE",
        "title LIKE 'a' ESCAPE 'b'",
        "title = 'a' || 'b'",
        "state = 1 + 1",
        "state == 7",
        "state != 7",
        "title = \"x\"",
        "[title] = 'x'",
        "title = x'41'",
        "state = 0x10",
        "state = 7e3",
        "state = 99999999999999999999",
        "title = 'open",
        "foo = 1",
        "projectid2 = 1",
        "sqlite_master.name = 'todo'",
        "(state = 7",
        "state = 7)",
        "()",
        "   ",
        " AND ()",
        "AND state = 7",
        "state = 7 AND",
        "state = 7 state = 8",
        "NOT",
        "state",
        "state =",
        "= 7",
        "state = %FOO%",
        "state = %TODAY",
        "state = 7 andnot state = 8",
        "title = 'a' AND ANDNOT",
        "random() = 1",
        "state = abs(7)",
    };
    for (const char* f : filters) {
        const TCompiledFilter r = CompileViewFilter(QString::fromUtf8(f), ToDoFilterColumns(), Context());
        EXPECT_FALSE(r.Ok) << f;
        // A failure leaves no partial SQL or parameters behind. Empty SQL is also the result of an
        // empty filter, so a caller must look at Ok to tell "no filter" from "bad filter".
        EXPECT_TRUE(r.Sql.isEmpty()) << f;
        EXPECT_TRUE(r.Params.empty()) << f;
        EXPECT_FALSE(r.Error.isEmpty()) << f;
    }
}

TEST(FilterCompiler, NestingIsLimited)
{
    // For depth 2 this gives "((state = 7))".
    auto nested = [](int depth) {
        return QString(depth, '(') + "state = 7" + QString(depth, ')');
    };
    // The limit itself is still allowed; one level more is the first to fail.
    EXPECT_TRUE(CompileViewFilter(nested(kMaxFilterNesting), ToDoFilterColumns(), Context()).Ok);
    EXPECT_FALSE(CompileViewFilter(nested(kMaxFilterNesting + 1), ToDoFilterColumns(), Context()).Ok);
    // Far beyond the limit: fails quickly, without running out of stack.
    EXPECT_FALSE(CompileViewFilter(nested(200000), ToDoFilterColumns(), Context()).Ok);
}

// A real database with the to-dos of two projects.
class FilterDatabase : public ::testing::Test {
protected:
    // Ids follow the order of insertion into fresh tables: the projects get 1 and 2, the to-dos 1
    // to 6. The expected id lists below rest on that, so a new row belongs at the end.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.IsValid());
        m_db = std::make_unique<TSQLiteDatabase>(m_dir.File("Halvorn.db"));
        ASSERT_TRUE(CreateSchemaTable(*m_db, "todo"));
        ASSERT_TRUE(CreateSchemaTable(*m_db, "projects"));
        m_db->ExecSQL("INSERT INTO projects (name, version) VALUES (?, ?)", {QString("one"), QString("1.5")});
        m_db->ExecSQL("INSERT INTO projects (name, version) VALUES (?, ?)", {QString("two"), QString("1.0")});
        //  project, state, title, category, version, private, finishtime
        Add(1, 0, "it's $5", "it's", "1.0", 0, kToday + 43200);      // id 1, due today
        Add(1, 7, "done old", "misc", "1.0", 0, kToday - 86400);     // id 2
        Add(1, 7, "done new", "it's", "2.0", -1, kToday + 86400);    // id 3, due tomorrow
        Add(1, 2, "$SQ$ typed", "misc", "", -1, kToday + 3 * 86400); // id 4
        Add(2, 0, "it's $5", "it's", "1.0", 0, kToday);              // id 5, other project
        Add(2, 7, "secret", "misc", "3.0", -1, kToday);              // id 6, other project
    }

    // 24.12.2008 00:00 as Unix seconds.
    static constexpr qint64 kToday = 1230076800;

    // Parameters come in another order than the columns, and priority, type, progress and
    // createtime are fixed. The texts are bound as QString and stored encoded, whereas filter
    // values are already encoded and are bound as raw text so that this does not happen twice.
    void Add(qint64 Project, qint64 State, const char* Title, const char* Category, const char* Version,
             qint64 Private, qint64 FinishTime)
    {
        m_db->ExecSQL("INSERT INTO todo (projectid, state, priority, type, progress, private, title, "
                      "category, version, finishtime, createtime) VALUES (?, ?, 2, 0, 0, ?, ?, ?, ?, ?, 0)",
                      {Project, State, Private, QString::fromUtf8(Title), QString::fromUtf8(Category),
                       QString::fromUtf8(Version), FinishTime});
    }

    // Ids the project list of project 1 shows for a stored filter, or
    // {-1} when the filter does not compile.
    std::vector<qint64> Ids(const QString& Filter, const QStringList& Columns = ToDoFilterColumns())
    {
        // Builds the query the way the project list does: the project condition first, then the
        // compiled filter behind it.
        const TCompiledFilter f = CompileViewFilter(Filter, Columns, Context());
        if (!f.Ok)
            return {-1};
        // The project id must come first, since its question mark precedes those of the filter.
        TSqlParams params{qint64(1)};
        params.insert(params.end(), f.Params.begin(), f.Params.end());
        // The filter's SQL is empty or starts with " AND (", so it can be appended directly. Its
        // brackets keep an OR inside: "projectid = 1 AND (a OR b)" cannot leave project 1.
        auto t = m_db->GetTable("SELECT id FROM todo WHERE projectid = ?" + f.Sql + " ORDER BY id;", params);
        std::vector<qint64> ids;
        for (; !t->Eof(); t->Next())
            ids.push_back(t->FieldAsInteger(0));
        return ids;
    }

    // Covers id, project, state and title of all to-dos and the names in sqlite_master, so that a
    // deleted row, a changed title or a dropped table alters the text.
    QString Snapshot()
    {
        auto t = m_db->GetTable("SELECT group_concat(id || ':' || projectid || ':' || state || ':' || title, ';') "
                                "FROM todo;");
        auto m = m_db->GetTable("SELECT group_concat(name, ';') FROM sqlite_master;");
        return t->FieldText(0) + " # " + m->FieldText(0);
    }

    hvmtest::TempDir m_dir;
    // Declared after m_dir, hence destroyed before it, while the directory still exists.
    std::unique_ptr<TSQLiteDatabase> m_db;
};

TEST_F(FilterDatabase, DialogTextsMatchStoredRowsWithApostropheAndDollar)
{
    const TFilterLanguage lang = MakeFilterLanguage(false);
    // The path of a condition made in the dialog: caption, operator and value become a node text,
    // that becomes filter text, and NormalizeViewFilter gives it the stored form Ids compiles.
    auto text = [&](const char* Field, const QString& Op, const char* Value) {
        const QString node = MakeConditionText(QString::fromUtf8(Field), Op, QString::fromUtf8(Value));
        return NormalizeViewFilter(NodeToExpression(node, TFilterNodeKind::Condition, lang));
    };
    using Ids = std::vector<qint64>;
    // The local alias Ids hides the method of the same name, so the method has to be called
    // through this. Lists with a comma need extra brackets, because the macro would split its
    // arguments there.
    EXPECT_EQ(this->Ids(text("ToDo: Titel", "=", "it's $5")), Ids{1});
    EXPECT_EQ(this->Ids(text("ToDo: Titel", lang.Contains, "s $")), Ids{1});
    // Typed dollar signs are encoded as well, so a typed "$SQ$" finds the row with that literal
    // text and not the rows whose apostrophe is stored as $SQ$.
    EXPECT_EQ(this->Ids(text("ToDo: Titel", lang.StartsWith, "$SQ$")), Ids{4});
    EXPECT_EQ(this->Ids(text("ToDo: Titel", "=", "$SQ$ typed")), Ids{4});
    EXPECT_EQ(this->Ids(text("ToDo: Inoffiziell", "=", "Ja")), (Ids{3, 4}));
    // Both limits are exclusive. Row 3 lies exactly on the start of tomorrow and drops out here;
    // row 4 lies exactly on the three-day threshold and drops out in the next check.
    EXPECT_EQ(this->Ids(text("ToDo: Termin (Wert)", "<", "Heute")), (Ids{1, 2}));
    EXPECT_EQ(this->Ids(text("ToDo: Termin (Wert)", "<", "Warnschwelle")), (Ids{1, 2, 3}));

    // Hide / show like the selected row, also on a numeric column with the quoted number.
    EXPECT_EQ(this->Ids(NormalizeViewFilter(FilterByValueExpression("category", false, "it's"))), (Ids{2, 4}));
    EXPECT_EQ(this->Ids(NormalizeViewFilter(FilterByValueExpression("state", true, "7"))), (Ids{2, 3}));

    // Hide done of earlier versions, with the product version 1.5.
    EXPECT_EQ(this->Ids(NormalizeViewFilter(kToDoFilterHideDoneOld)), (Ids{1, 3, 4}));
    EXPECT_EQ(this->Ids(NormalizeViewFilter(kToDoFilterHideDone)), (Ids{1, 4}));
}

TEST_F(FilterDatabase, OverviewFilterComparesWithTheProjectsVersion)
{
    const TCompiledFilter f = CompileViewFilter(NormalizeViewFilter(kOvrToDoFilterHideDoneOld), OverviewColumns(),
                                                Context());
    ASSERT_TRUE(f.Ok);
    // No project parameter this time: the join supplies the WHERE clause the filter's " AND ("
    // continues, and only the filter's own parameters are bound.
    auto t = m_db->GetTable("SELECT todo.id FROM todo,projects WHERE todo.projectid = projects.id " + f.Sql
                                + " ORDER BY todo.id;",
                            f.Params);
    std::vector<qint64> ids;
    for (; !t->Eof(); t->Next())
        ids.push_back(t->FieldAsInteger(0));
    // Done entries stay when their version is not below their own project's.
    EXPECT_EQ(ids, (std::vector<qint64>{1, 3, 4, 5, 6}));
}

TEST_F(FilterDatabase, HostileFiltersListNothingOfOtherProjectsAndChangeNothing)
{
    const QString before = Snapshot();
    // Some of these are valid filters. "title = 'secret' ORNOT state = 99" holds for every row, so
    // only the project condition outside the brackets limits it to rows 1 to 4. In "title = 'x''
    // OR 1=1 --'" the doubled quote keeps everything inside one text value.
    const char* const hostile[] = {
        " AND state = 7 OR 1=1",
        " AND state = 7 OR projectid = 2",
        " AND (state = 7) OR (projectid = 2)",
        "state = 7) OR (1 = 1",
        "id = id OR projectid <> 1",
        "projectid = 2 OR state >= 0",
        "todo.projectid <> 1 OR NOT state = 99",
        "title = 'x'' OR 1=1 --'",
        "title = '' ; DELETE FROM todo; --'",
        "state = 7; DROP TABLE todo",
        "state = 7 UNION SELECT id FROM todo",
        "state IN (SELECT state FROM todo WHERE projectid = 2)",
        "title = (SELECT title FROM todo WHERE id = 6)",
        "EXISTS (SELECT 1 FROM todo)",
        "secret = 1",
        "projects.name = 'two'",
        "title = 'secret' ORNOT state = 99",
    };
    for (const char* f : hostile) {
        const std::vector<qint64> ids = Ids(QString::fromUtf8(f));
        // Accepts both outcomes: -1 from a filter that did not compile, or rows 1 to 4, which
        // belong to project 1. Rows 5 and 6 would mean that a filter had reached the other
        // project.
        for (qint64 id : ids)
            EXPECT_TRUE(id == -1 || (id >= 1 && id <= 4)) << f << " listed row " << id;
    }
    // Deep nesting, compiled or not, reaches nothing either.
    EXPECT_EQ(Ids(QString(5000, '(') + "projectid = 2" + QString(5000, ')') + " OR 1 = 1"),
              std::vector<qint64>{-1});
    EXPECT_EQ(Snapshot(), before);
}
