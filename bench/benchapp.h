#pragma once
// The one application object of the benchmark program, made on first use
// (on the offscreen platform unless another one is chosen). It is never
// destroyed: at exit Qt's own caches are gone before function statics, and
// the application's clean-up routines would touch them.
#include <QApplication>

inline QApplication& BenchApp()
{
    static int argc = 1;
    static char name[] = "hvm_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
