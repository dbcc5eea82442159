// Start and end of the real main window with the program's modules, each
// in a fresh process (bench/startchild), so that a start never runs on the
// memory that earlier starts or the making of the test data left behind:
// "start" is the window's creation, FormCreate and FormShow until the
// window is shown and has drawn once (as the main block runs them);
// "SIGTERM" is a real SIGTERM raised at the running window until its event
// loop has ended and the window is destroyed (saving, closing the
// databases); "SIGTERM to process end" goes on until the process has ended
// (the application object, the libraries). Only the program's own work is
// timed, not the loading of the process and its libraries.
//
// Every figure is that of a start after the first (which also makes the
// indexes of a file that lacks them).
//
// Arg 0: an empty database. Arg 1: 10,000 projects in 1,100 folders of two
// levels with 100,000 to-dos (10 per project), the stored layout placing
// every project, the last node a project.
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "core/xmldoc.h"

#include <benchmark/benchmark.h>

#include "benchutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <memory>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

void DebugTP(const char*);
namespace {


// A program folder with "Halvorn.config" naming it for every file.
struct TProgramFolder {
    QTemporaryDir Dir;
    QString ProgramDir;

    explicit TProgramFolder(bool Large)
    {
        ProgramDir = Dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(ProgramDir);
        TXmlDoc Config;
        for (const char* Key : {"Database\\Path", "SnippetsDatabase\\Path", "Settings\\Path"})
            Config.WriteString(QLatin1String(Key), QStringLiteral("%GLOBAL%"));
        Config.SaveToFile(ProgramDir + QStringLiteral("Halvorn.config"), 2, true);
        if (Large)
            Fill();
    }

    void Fill()
    {
        constexpr int kProjects = 10000;
        TSQLiteDatabase Db(ProgramDir + QStringLiteral("Halvorn.db"));
        for (const char* T : {"state", "projects", "versions", "files", "persrole", "todo", "persons",
                              "customers", "licenses"})
            Db.ExecSQL(SchemaCreateSQL(QLatin1String(T)));
        Db.ExecSQL(QStringLiteral("BEGIN TRANSACTION;"));
        Db.ExecSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO projects (name, title, edition, type, version, worktime, worktimestart, language, "
            "iconfile, prjfile, prjpath, prjprgfile, proglang, userdef, description, notes) "
            "SELECT printf('Projekt %06d', i), 'Title ' || i, '', 'Tool', '1.0', 0, 0, '', '', '', '', '', "
            "'C++', '', 'Description ' || i, '' FROM n;"),
            {qint64(kProjects)});
        Db.ExecSQL(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO todo (projectid, createtime, finishtime, state, priority, category, type, private, "
            "title, idnumber, assignedby, assignedto, progress, version, description, changelog) "
            "SELECT i % ? + 1, 1230076800 + i * 60, 0, i % 9, i % 5, 'cat', i % 4, 0, 'Entry ' || i, '', "
            "'', '', 0, '1.0', 'Description ' || i, '' FROM n;"),
            {qint64(kProjects * 10), qint64(kProjects)});
        Db.ExecSQL(QStringLiteral("COMMIT;"));

        QString Structure;
        QString PathList;
        QStringList Folders;
        for (int a = 0; a < kProjects / 100; ++a) {
            const QString A = QStringLiteral("\\Kunde %1").arg(a);
            Folders << A;
            Structure += A + QStringLiteral("\r\n");
            for (int b = 0; b < 10; ++b) {
                Folders << A + QStringLiteral("\\Bereich %1").arg(b);
                Structure += Folders.last() + QStringLiteral("\r\n");
            }
        }
        QString Last;
        for (int p = 0; p < kProjects; ++p) {
            Last = Folders.at(p % Folders.size()) + QStringLiteral("\\Projekt %1").arg(p, 6, 10, QLatin1Char('0'));
            PathList += Last + QStringLiteral("\r\n");
        }
        TXmlDoc Ini;
        Ini.WriteString(QStringLiteral("Appearance\\Projects\\Structure"), Structure);
        Ini.WriteString(QStringLiteral("Appearance\\Projects\\PathList"), PathList);
        Ini.WriteString(QStringLiteral("Appearance\\Main\\LastNavItem"), QStringLiteral("\\Projekte") + Last);
        Ini.SaveToFile(ProgramDir + QStringLiteral("Halvorn.ini"), 2, true);
    }
};

TProgramFolder& Folder(bool Large)
{
    static TProgramFolder Empty(false);
    static TProgramFolder Full(true);
    return Large ? Full : Empty;
}

struct TRun {
    double Start = -1;
    double Sigterm = -1;
    double ToProcessEnd = -1;
};

// One start and SIGTERM in a process of its own.
TRun RunChild(const QString& ProgramDir)
{
    TRun Run;
    const QByteArray Child = QFile::encodeName(QCoreApplication::applicationDirPath()
                                               + QStringLiteral("/hvm_bench_startchild"));
    const QByteArray Dir = QFile::encodeName(ProgramDir);
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return Run;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* Argv[] = {const_cast<char*>(Child.constData()), const_cast<char*>(Dir.constData()), nullptr};
    pid_t Pid = 0;
    const int Rc = posix_spawn(&Pid, Child.constData(), &Actions, nullptr, Argv, environ);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[1]);
    if (Rc != 0) {
        ::close(Pipe[0]);
        return Run;
    }
    QByteArray Out;
    char Buffer[256];
    for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) != 0;) {
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            break;
        Out.append(Buffer, N);
    }
    ::close(Pipe[0]);
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    const auto End = std::chrono::steady_clock::now();
    const QList<QByteArray> Parts = Out.trimmed().split(' ');
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || Parts.size() != 3)
        return Run;
    Run.Start = Parts[0].toDouble();
    Run.Sigterm = Parts[1].toDouble();
    const long long SigtermAt = Parts[2].toLongLong();
    Run.ToProcessEnd =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(End.time_since_epoch()).count() - SigtermAt) / 1e9;
    return Run;
}

// Arg: 0 empty, 1 large. Phase 0 the start, 1 the SIGTERM, 2 the SIGTERM
// to the end of the process.
void Measure(benchmark::State& State, int Phase)
{
    benchutil::App();
    const QString ProgramDir = Folder(State.range(0) != 0).ProgramDir;
    // One start beforehand: the first start on a new file also makes its
    // indexes, which later starts find.
    RunChild(ProgramDir);
    for (auto _ : State) {
        const TRun Run = RunChild(ProgramDir);
        if (Run.Start < 0) {
            State.SkipWithError("the start failed");
            break;
        }
        State.SetIterationTime(Phase == 0 ? Run.Start : Phase == 1 ? Run.Sigterm : Run.ToProcessEnd);
    }
}

void BM_StartToShown(benchmark::State& State) { Measure(State, 0); }
void BM_SigtermToExit(benchmark::State& State) { Measure(State, 1); }
void BM_SigtermToProcessEnd(benchmark::State& State) { Measure(State, 2); }

BENCHMARK(BM_StartToShown)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SigtermToExit)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SigtermToProcessEnd)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
