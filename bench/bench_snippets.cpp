// Cost of the snippet library's heavy paths: highlighting, exporting (RTF,
// HTML) and editing a 10,000-line C++ file, and searching 10,000 snippets
// whose descriptions are stored as RTF.
#include "core/rtf.h"
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "snippets/highlighters.h"
#include "snippets/snippetstore.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "benchutil.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A C++ file of Lines lines: functions with comments, strings, numbers and
// a block comment every 50 lines.
const QString& CppFile(int Lines = 10000)
{
    // Kept for the whole run, so Lines only counts on the first call; the callers here all use the
    // default.
    static QString Text;
    if (!Text.isEmpty())
        return Text;
    QStringList L;
    // Each round adds ten lines, so 10,000 lines take 1,000 rounds.
    for (int i = 0; L.size() < Lines; ++i) {
        L << QStringLiteral("#include <vector>") << QStringLiteral("/* block %1").arg(i)
          << QStringLiteral("   still comment */")
          << QStringLiteral("static int Func%1(const std::vector<int>& v) // count").arg(i)
          << QStringLiteral("{") << QStringLiteral("    int n = 0x%1 + 42;").arg(i, 0, 16)
          << QStringLiteral("    for (int x : v) if (x > n) ++n;")
          << QStringLiteral("    const char* s = \"text \\\"%1\\\"\";").arg(i)
          << QStringLiteral("    return n * 2;") << QStringLiteral("}");
    }
    // Cuts off what the last round added too much: for 25 lines, 30 are built.
    L = L.mid(0, Lines);
    Text = L.join(QLatin1Char('\n'));
    return Text;
}

void BM_HighlightCpp10k(benchmark::State& State)
{
    const THlRulesPtr Rules = HighlighterByName(QStringLiteral("C++"));
    const QStringList Lines = CppFile().split(QLatin1Char('\n'));
    std::vector<THlSpan> Spans;
    for (auto _ : State) {
        // Starts afresh for each pass and is then handed from line to line, which is how a block
        // comment left open on one line continues on the next. Without the reset, the state of the
        // last line would reach the first one.
        int LineState = -1;
        size_t Count = 0;
        for (const QString& Line : Lines) {
            LineState = HighlightLine(*Rules, Line, LineState, Spans);
            Count += Spans.size();
        }
        benchmark::DoNotOptimize(Count);
    }
}
BENCHMARK(BM_HighlightCpp10k)->Unit(benchmark::kMillisecond);

// Rules owns the rule set during the whole loop, as ExportHtml gets only the raw pointer. The
// application object comes first because fonts need it.
void BM_ExportHtml10k(benchmark::State& State)
{
    benchutil::App();
    const THlRulesPtr Rules = HighlighterByName(QStringLiteral("C++"));
    const QFont Font(QStringLiteral("DejaVu Sans Mono"), 10);
    for (auto _ : State)
        benchmark::DoNotOptimize(ExportHtml(CppFile(), Rules.get(), Font, false).size());
}
BENCHMARK(BM_ExportHtml10k)->Unit(benchmark::kMillisecond);

// Same text, rules and font as the HTML export, so the two times can be compared directly.
void BM_ExportRtf10k(benchmark::State& State)
{
    benchutil::App();
    const THlRulesPtr Rules = HighlighterByName(QStringLiteral("C++"));
    const QFont Font(QStringLiteral("DejaVu Sans Mono"), 10);
    for (auto _ : State)
        benchmark::DoNotOptimize(ExportRtf(CppFile(), Rules.get(), Font).size());
}
BENCHMARK(BM_ExportRtf10k)->Unit(benchmark::kMillisecond);

// One typed character in the middle of a highlighted 10,000-line document:
// only the changed line is highlighted again.
void BM_TypeInto10kHighlighted(benchmark::State& State)
{
    benchutil::App();
    QTextDocument Doc;
    Doc.setPlainText(CppFile());
    TRuleHighlighter Highlighter(&Doc);
    Highlighter.SetRules(HighlighterByName(QStringLiteral("C++")));
    // Blocks count from 0 and the text repeats every ten lines, so block 5004 is the fifth line of
    // its round, the lone opening brace. An x typed behind it opens no comment or string, so the
    // lines below keep their state.
    QTextCursor Cursor(Doc.findBlockByNumber(5004));
    Cursor.movePosition(QTextCursor::EndOfBlock);
    for (auto _ : State) {
        // Each iteration makes two edits, and the deletion restores the line, so it does not grow
        // with the number of iterations.
        Cursor.insertText(QStringLiteral("x"));
        Cursor.deletePreviousChar();
    }
}
BENCHMARK(BM_TypeInto10kHighlighted)->Unit(benchmark::kMicrosecond);

// 10,000 snippets with RTF descriptions.
TSQLiteDatabase& SnippetsDb()
{
    // Declared before Db on purpose: statics are destroyed in reverse order, so the database is
    // closed before its folder is removed.
    static QTemporaryDir Dir;
    static std::unique_ptr<TSQLiteDatabase> Db;
    if (Db)
        return *Db;
    benchutil::App();
    Db = std::make_unique<TSQLiteDatabase>(Dir.filePath(QStringLiteral("Snippets.db")));
    for (const char* T : {"folders", "snippets", "files"})
        CreateSchemaTable(*Db, QString::fromLatin1(T));
    // One transaction for all rows; otherwise SQLite would commit each of the 10,000 inserts on
    // its own.
    Db->ExecSQL(QStringLiteral("BEGIN TRANSACTION;"));
    for (int i = 0; i < 10000; ++i) {
        QTextDocument Desc;
        // Ten snippets, i = 0, 1000 and so on up to 9000, get the text with umlauts; these are the
        // ones the description search looks for.
        QTextCursor(&Desc).insertText(i % 1000 == 0 ? QStringLiteral("Fenstergröße %1 ändern").arg(i)
                                                    : QStringLiteral("Sorting helper number %1").arg(i));
        Db->ExecSQL(QStringLiteral("INSERT INTO snippets(parentid,name,syntax,author,sourcecode,description,required,"
                                   "sample,misc) VALUES(0,?,'C++','',?,?,'','','');"),
                    {QStringLiteral("Snippet %1").arg(i), QStringLiteral("int f%1() { return %1; }").arg(i),
                     DocumentToRtf(Desc)});
    }
    Db->ExecSQL(QStringLiteral("END TRANSACTION;"));
    return *Db;
}

// Argument 0 searches the names, 1 the RTF descriptions. Ignoring case, 111 names contain the
// search text: 99, 990 to 999 and 9900 to 9999. The hits counter shows what was found.
void BM_SearchSnippets10k(benchmark::State& State)
{
    TSQLiteDatabase& Db = SnippetsDb();
    TSnippetSearch Search;
    if (State.range(0) == 0)
        Search.Name = QStringLiteral("snippet 99");
    else
        Search.Description = QStringLiteral("größe");
    size_t Hits = 0;
    for (auto _ : State)
        Hits = SearchSnippets(Db, Search).size();
    State.counters["hits"] = double(Hits);
}
BENCHMARK(BM_SearchSnippets10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
