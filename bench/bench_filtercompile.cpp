// Cost of compiling a stored view filter, paid on every load of a to-do list.
#include "todo/filtercompiler.h"
#include "todo/filterlang.h"

#include <benchmark/benchmark.h>

namespace {

// One fixed context for all benchmarks here, so their times differ only through the filter text.
TFilterMacroContext Context()
{
    return CurrentFilterMacroContext(QStringLiteral("1.9.0.0"), 7);
}

// Columns, context and the caller's normalizing stay outside the timed loop, so a pass measures
// CompileViewFilter and the destruction of its result.
void CompileOne(benchmark::State& State, const QString& Filter)
{
    const QStringList columns = ToDoFilterColumns();
    const TFilterMacroContext context = Context();
    for (auto _ : State) {
        TCompiledFilter f = CompileViewFilter(Filter, columns, context);
        benchmark::DoNotOptimize(f);
    }
}

void BM_CompileHideDone(benchmark::State& State)
{
    CompileOne(State, NormalizeViewFilter(QString::fromLatin1(kToDoFilterHideDone)));
}
BENCHMARK(BM_CompileHideDone);

void BM_CompileHideDoneOld(benchmark::State& State)
{
    CompileOne(State, NormalizeViewFilter(QString::fromLatin1(kToDoFilterHideDoneOld)));
}
BENCHMARK(BM_CompileHideDoneOld);

// A dialog-written filter of N conditions in blocks of four.
void BM_CompileDialogFilter(benchmark::State& State)
{
    QString text;
    for (int i = 0; i < State.range(0); ++i) {
        if (i > 0)
            text += i % 4 == 0 ? QStringLiteral(" ORNOT  ( ") : QStringLiteral(" AND ");
        text += i % 2 ? QStringLiteral("title LIKE '%it$SQ$s %1%'").arg(i)
                      : QStringLiteral("finishtime < %TODODEADLINETHRESHOLD%");
        // The first block opens no parenthesis, so i = 3 must not close one. The one opened at i =
        // 4 is closed at i = 7. N has to be a multiple of four, as the registered arguments are; N
        // = 6 would leave a parenthesis open.
        if (i % 4 == 3 && i > 3)
            text += QStringLiteral(" )");
    }
    CompileOne(State, NormalizeViewFilter(text));
    State.SetLabel(std::to_string(text.size()) + " chars");
}
BENCHMARK(BM_CompileDialogFilter)->Arg(4)->Arg(20)->Arg(100);

} // namespace
