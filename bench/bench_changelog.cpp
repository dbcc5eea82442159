// Cost of generating a whole changelog: a project with 200 versions and
// 20,000 public to-dos, all versions at once, in the two formats of a new
// installation. Generation reads the versions and the to-dos once each, so
// the time grows with the number of entries, not with entries x versions.
#include "core/changelogformats.h"
#include "core/schema.h"
#include "core/sqlitedb.h"
#include "mainwindow/changelog.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int VersionCount = 200;
constexpr int ToDoCount = 20000;

// One database and one formats folder for all runs.
struct TChangelogBenchData {
    QTemporaryDir Dir;
    std::unique_ptr<TSQLiteDatabase> Db;
    QString FormatsDir;
    QStringList Versions;

    TChangelogBenchData()
    {
        Db = std::make_unique<TSQLiteDatabase>(Dir.filePath(QStringLiteral("Halvorn.db")));
        for (const char* Table : {"projects", "versions", "files", "todo"})
            CreateSchemaTable(*Db, QString::fromLatin1(Table));
        Db->ExecSQL(QStringLiteral("INSERT INTO projects(id,name,title,edition,type) VALUES(1,?,?,?,?);"),
                    {QStringLiteral("Bench"), QStringLiteral("Bench & Co"), QStringLiteral("Pro"),
                     QStringLiteral("Tool")});
        Db->ExecSQL(QStringLiteral("BEGIN TRANSACTION;"));
        for (int v = 0; v < VersionCount; ++v) {
            const QString Version = QStringLiteral("%1.%2.%3").arg(1 + v / 100).arg((v / 10) % 10).arg(v % 10);
            Db->ExecSQL(QStringLiteral("INSERT INTO versions(projectid,version,publishtime,state,description) "
                                       "VALUES(1,?,?,0,'');"),
                        {Version, qint64(1600000000) + qint64(v) * 86400});
        }
        for (int t = 0; t < ToDoCount; ++t) {
            const int v = t % VersionCount;
            const QString Version = QStringLiteral("%1.%2.%3").arg(1 + v / 100).arg((v / 10) % 10).arg(v % 10);
            Db->ExecSQL(
                QStringLiteral("INSERT INTO todo(projectid,createtime,finishtime,state,priority,category,type,"
                               "private,title,idnumber,assignedby,assignedto,progress,version,description,changelog) "
                               "VALUES(1,?,?,2,2,'Core',?,0,?,?,'Ann','Bob',100,?,?,?);"),
                {qint64(1600000000) + t, qint64(1600100000) + t, qint64(t % 3),
                 QStringLiteral("Entry <%1> & more").arg(t), QStringLiteral("#%1").arg(t, 8, 10, QLatin1Char('0')),
                 Version, QStringLiteral("Description of entry %1").arg(t),
                 t % 4 ? QStringLiteral("Changed item %1 für Größe").arg(t) : QString()});
        }
        Db->ExecSQL(QStringLiteral("END TRANSACTION;"));
        FormatsDir = Dir.filePath(QStringLiteral("Templates/Changelog/"));
        CreateDefaultChangelogFormats(FormatsDir);
        Versions = ChangelogVersions(*Db, 1);
    }
};

TChangelogBenchData& Data()
{
    static TChangelogBenchData D;
    return D;
}

void Generate(benchmark::State& State, const char* Format, const char* Encoding)
{
    TChangelogBenchData& D = Data();
    TChangelogTemplate Template;
    if (!LoadChangelogTemplate(D.FormatsDir + QLatin1String(Format) + QLatin1Char('/'), Template)) {
        State.SkipWithError("format missing");
        return;
    }
    Template.Options.Encoding = QString::fromLatin1(Encoding);
    TChangelogRequest Request;
    Request.ProjectId = 1;
    Request.Versions = D.Versions;
    const TChangelogDateContext Context;
    const QStringList ChangeTypes{QStringLiteral("F\tFix"), QStringLiteral("N\tNew"), QStringLiteral("C\tChange")};
    long long Size = 0;
    for (auto _ : State) {
        const QString Text = BuildChangelog(*D.Db, Template, Request, ChangeTypes, Context);
        Size = Text.size();
        benchmark::DoNotOptimize(Text);
    }
    State.SetLabel(std::to_string(D.Versions.size()) + " versions, " + std::to_string(ToDoCount) + " to-dos, " +
                   std::to_string(Size) + " chars");
}

void BM_ChangelogText(benchmark::State& State) { Generate(State, "Text", "NONE"); }
BENCHMARK(BM_ChangelogText)->Unit(benchmark::kMillisecond);

void BM_ChangelogHtml(benchmark::State& State) { Generate(State, "HTML", "NONE"); }
BENCHMARK(BM_ChangelogHtml)->Unit(benchmark::kMillisecond);

void BM_ChangelogHtmlNamedEntities(benchmark::State& State) { Generate(State, "HTML", "HTMLCHARS"); }
BENCHMARK(BM_ChangelogHtmlNamedEntities)->Unit(benchmark::kMillisecond);

// The changelog of one version out of 200 in the Text format, its header
// replaced when Header is not null.
void GenerateOneVersion(benchmark::State& State, const QString* Header)
{
    TChangelogBenchData& D = Data();
    TChangelogTemplate Template;
    LoadChangelogTemplate(D.FormatsDir + QStringLiteral("Text/"), Template);
    if (Header)
        Template.Parts[clpHeader] = *Header;
    TChangelogRequest Request;
    Request.ProjectId = 1;
    Request.Versions = QStringList{D.Versions.value(100)};
    const TChangelogDateContext Context;
    for (auto _ : State) {
        const QString Text = BuildChangelog(*D.Db, Template, Request, {}, Context);
        benchmark::DoNotOptimize(Text);
    }
}

// One version out of 200: only its to-dos are read.
void BM_ChangelogOneVersion(benchmark::State& State)
{
    GenerateOneVersion(State, nullptr);
}
BENCHMARK(BM_ChangelogOneVersion)->Unit(benchmark::kMillisecond);


// A version header of about Chars characters full of date forms (one form
// per 40 characters), for one version: the expansion must grow with the
// header, not with its square.
void BM_ChangelogLargeHeader(benchmark::State& State)
{
    const qsizetype Chars = qsizetype(State.range(0));
    QString Header;
    Header.reserve(Chars + 64);
    for (int i = 0; Header.size() < Chars; ++i)
        Header += QStringLiteral("Build %1 on %PUBLISHED:dd.mm.yyyy% ok. ").arg(i % 10000, 4, 10, QLatin1Char('0'));
    GenerateOneVersion(State, &Header);
    State.SetLabel(std::to_string(Header.size()) + " header chars");
}
BENCHMARK(BM_ChangelogLargeHeader)->Arg(250000)->Arg(500000)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond);

} // namespace
