#pragma once
// Pieces the benchmarks share: the application object the page widgets
// need, and the measuring loop of a to-do list query.
#include "core/sqlitedb.h"
#include "todo/todolist.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace benchutil {

// The one application object of the benchmark program, made on first use
// (on the offscreen platform unless another one is chosen). It is never
// destroyed: at exit Qt's own caches are gone before function statics, and
// the application's clean-up routines would touch them.
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "hvm_bench";
    static char* argv[] = {name, nullptr};
    if (auto* Existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *Existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the query of Request on MainDatabase in the loop of State; the
// counters tell the rows of the page and the page shown.
inline void MeasureToDoQuery(benchmark::State& State, const TToDoListRequest& Request)
{
    const TToDoDisplay display = MakeToDoDisplay(TToDo());
    size_t rows = 0;
    int shown = 0;
    for (auto _ : State) {
        TToDoListResult r = QueryToDoList(*MainDatabase, Request, display);
        rows = r.Rows.size();
        shown = r.Page;
        benchmark::DoNotOptimize(r);
    }
    State.counters["rows"] = double(rows);
    State.counters["page"] = shown;
}

} // namespace benchutil
