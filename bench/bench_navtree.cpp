// Cost of the navigation tree's project layout: N projects in N / 10
// folders of two levels, every project placed by the path list. Building
// the branch (FillProjectBranch, at every start and refresh) and storing
// the path list (BuildPathList, at every settings save and refresh) must
// both grow linearly with N.
#include "mainwindow/mainimages.h"
#include "mainwindow/navtree.h"

#include <benchmark/benchmark.h>

#include "benchutil.h"

#include <QApplication>

#include <memory>

namespace {


struct TLayout {
    QString Structure;
    QString PathList;
    QStringList Names;
};

TLayout MakeLayout(int Projects)
{
    TLayout L;
    QStringList Folders;
    const int Top = std::max(1, Projects / 100);
    for (int a = 0; a < Top; ++a) {
        const QString A = QStringLiteral("\\Kunde %1").arg(a);
        Folders << A;
        L.Structure += A + QStringLiteral("\r\n");
        for (int b = 0; b < 9; ++b) {
            const QString B = A + QStringLiteral("\\Bereich %1").arg(b);
            Folders << B;
            L.Structure += B + QStringLiteral("\r\n");
        }
    }
    for (int p = 0; p < Projects; ++p) {
        const QString Name = QStringLiteral("Projekt %1").arg(p, 6, 10, QLatin1Char('0'));
        L.Names << Name;
        L.PathList += Folders.at(p % Folders.size()) + QLatin1Char('\\') + Name + QStringLiteral("\r\n");
    }
    return L;
}

void BM_FillProjectBranch(benchmark::State& State)
{
    benchutil::App();
    const TLayout L = MakeLayout(int(State.range(0)));
    for (auto _ : State) {
        State.PauseTiming();
        auto Tree = std::make_unique<TNavTree>();
        QTreeWidgetItem* Root = AddNavRoot(Tree.get(), TNavBranch::Projects, QStringLiteral("Projekte"), niRootProjects);
        State.ResumeTiming();
        FillProjectBranch(Root, L.Structure, L.PathList, L.Names);
        State.PauseTiming();
        Tree.reset();
        State.ResumeTiming();
    }
}

void BM_BuildPathList(benchmark::State& State)
{
    benchutil::App();
    const TLayout L = MakeLayout(int(State.range(0)));
    TNavTree Tree;
    QTreeWidgetItem* Root = AddNavRoot(&Tree, TNavBranch::Projects, QStringLiteral("Projekte"), niRootProjects);
    FillProjectBranch(Root, L.Structure, L.PathList, L.Names);
    QString Stored;
    for (auto _ : State) {
        Stored = BuildPathList(Root, L.Names);
        benchmark::DoNotOptimize(Stored);
    }
    if (Stored != L.PathList)
        State.SkipWithError("the stored layout differs");
}

BENCHMARK(BM_FillProjectBranch)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPathList)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
