// Start and end of the real main window, in this process: "start" is
// InitApplication, FormCreate and FormShow until the window is shown and
// has loaded the stored node (as the main block runs them); "SIGTERM" is a
// real SIGTERM raised at the running window until its event loop has ended
// and the window is destroyed (saving, closing the databases). Measured in
// process rather than by starting the program, so that only the program's
// own work counts, not the loading of the process and its libraries.
//
// Every figure is that of a start after the first (which also makes the
// indexes of a file that lacks them).
//
// Arg 0: an empty database. Arg 1: 10,000 projects in 1,100 folders of two
// levels with 100,000 to-dos (10 per project), the stored layout placing
// every project, the last node a project.
#include "core/language.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/xmldoc.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/formMain.h"
#include "mainwindow/pagesmodule.h"
#include "todo/todomodule.h"

#include <benchmark/benchmark.h>

#include "benchutil.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>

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

void ResetGlobals()
{
    CloseDatabase();
    CloseSnippetsDatabase();
    Settings = TSettings();
    PendingSettingsMigrations = TPendingSettingsMigrations();
    UserSettingsDoc = std::make_unique<TXmlDoc>(QStringLiteral("?xml"));
    LoadLanguageFile(QString());
    DbUpdateConfirmed = false;
    DbUpdateCancelled = false;
}

using TClock = std::chrono::steady_clock;

// One start and one SIGTERM; the durations of the two in seconds.
std::pair<double, double> StartAndTerminate(const QString& ProgramDir)
{
    ResetGlobals();
    const auto T0 = TClock::now();
    auto* Window = new TfrmMain;
    Window->AddModule(std::make_unique<TPagesModule>());
    Window->AddModule(std::make_unique<TToDoModule>());
    Window->AddModule(std::make_unique<TChangelogModule>());
    if (!Window->FormCreate(ProgramDir + QStringLiteral("halvorn-manager"))) {
        delete Window;
        return {-1, -1};
    }
    Window->show();
    QApplication::processEvents();
    const auto T1 = TClock::now();

    std::raise(SIGTERM);
    QApplication::exec();
    delete Window;
    const auto T2 = TClock::now();
    return {std::chrono::duration<double>(T1 - T0).count(), std::chrono::duration<double>(T2 - T1).count()};
}

// Arg: 0 empty, 1 large. Phase 0 the start, 1 the SIGTERM.
void Measure(benchmark::State& State, int Phase)
{
    benchutil::App();
    const QString ProgramDir = Folder(State.range(0) != 0).ProgramDir;
    // One start beforehand: the first start on a new file also makes its
    // indexes, which later starts find.
    StartAndTerminate(ProgramDir);
    for (auto _ : State) {
        const auto [Start, End] = StartAndTerminate(ProgramDir);
        if (Start < 0) {
            State.SkipWithError("the start failed");
            break;
        }
        State.SetIterationTime(Phase == 0 ? Start : End);
    }
}

void BM_StartToShown(benchmark::State& State) { Measure(State, 0); }
void BM_SigtermToExit(benchmark::State& State) { Measure(State, 1); }

BENCHMARK(BM_StartToShown)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SigtermToExit)->Arg(0)->Arg(1)->ArgName("large")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
