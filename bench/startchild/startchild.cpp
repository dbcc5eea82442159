// One start and one SIGTERM of the real main window, in a process of its
// own, for the start-up benchmark: every measured start then finds a
// process as fresh as a user's, whatever the benchmark measured before.
//
// Usage: hvm_bench_startchild <program folder>
// Prints one line: the start (window created, its FormCreate and FormShow
// until it is shown and has drawn once), the SIGTERM until the event loop
// has ended and the window is destroyed, both in seconds, and the clock
// reading (steady clock, nanoseconds) at the SIGTERM, so that the caller
// can time the whole way to the end of the process.
#include "app/programmodules.h"
#include "mainwindow/formMain.h"
#include "mainwindow/mainimages.h"

#include <QApplication>

#include <chrono>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    QApplication App(QtArgc, argv);
    SetUpIconThemes();
    const QString ProgramDir = QString::fromLocal8Bit(argv[1]);

    using TClock = std::chrono::steady_clock;
    const auto T0 = TClock::now();
    auto* Window = new TfrmMain;
    AddProgramModules(*Window);
    if (!Window->FormCreate(ProgramDir + QStringLiteral("halvorn-manager"))) {
        delete Window;
        return 1;
    }
    Window->show();
    QApplication::processEvents();
    const auto T1 = TClock::now();

    std::raise(SIGTERM);
    QApplication::exec();
    delete Window;
    const auto T2 = TClock::now();
    std::printf("%.9f %.9f %lld\n", std::chrono::duration<double>(T1 - T0).count(),
                std::chrono::duration<double>(T2 - T1).count(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(T1.time_since_epoch()).count()));
    std::fflush(stdout);
    return 0;
}
