#pragma once
// The one application object of the benchmark program, made on first use
// (on the offscreen platform unless another one is chosen).
#include <QApplication>

inline QApplication& BenchApp()
{
    static int argc = 1;
    static char name[] = "hvm_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
