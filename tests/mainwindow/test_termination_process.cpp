// SIGTERM against the real program: this test program starts a copy of
// itself in child mode, which runs the main block with the real main window
// in a temporary program folder. The child edits the loaded project while
// its stopwatch runs, the test sends SIGTERM and watches the folder: the
// process must end at once, without a question, with the settings file
// written exactly once and the project saved with its stopwatch start.
#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/startup.h"
#include "core/xmldoc.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/formMain.h"
#include "mainwindow/pagesmodule.h"
#include "platform/prompts.h"

#include "common/childprocess.h"
#include "common/testutil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

const char* const kChildDirVar = "HVM_TERM_TEST_CHILD_DIR";

void Say(const QString& Line)
{
    hvmtest::SayLine(Line);
}

void TypeText(QWidget* W, const QString& Text)
{
    for (const QChar C : Text) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
        QApplication::sendEvent(W, &Press);
        QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(C));
        QApplication::sendEvent(W, &Release);
    }
}

// Counts the times a file of the folder was replaced or written.
class TWriteCounter {
public:
    explicit TWriteCounter(const QString& Dir)
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(Dir).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~TWriteCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    int Count(const QString& Name)
    {
        alignas(inotify_event) char Buffer[64 * 1024];
        for (;;) {
            const ssize_t Len = ::read(m_fd, Buffer, sizeof Buffer);
            if (Len <= 0)
                break;
            for (ssize_t Pos = 0; Pos < Len;) {
                const auto* E = reinterpret_cast<const inotify_event*>(Buffer + Pos);
                if (E->len > 0 && QString::fromUtf8(E->name) == Name)
                    ++m_count;
                Pos += ssize_t(sizeof(inotify_event)) + E->len;
            }
        }
        return m_count;
    }

private:
    int m_fd = -1;
    int m_count = 0;
};

} // namespace

// Child mode: only runs inside the process the test below starts.
TEST(TerminationProcessChild, Run)
{
    const QString ProgramDir = qEnvironmentVariable(kChildDirVar);
    if (ProgramDir.isEmpty())
        GTEST_SKIP() << "child mode only";
    // A question is printed and refused, so a question on the termination
    // path would keep the window open.
    static hvmtest::TChildPrompts Refusing([](TMsgButtons) { return TMsgResult::Cancel; });
    SetPrompts(&Refusing);
    const int Code = RunMainBlock(ProgramDir + "halvorn-manager", [](const QString& Exe) -> QWidget* {
        auto* Window = new TfrmMain;
        Window->AddModule(std::make_unique<TPagesModule>());
        Window->AddModule(std::make_unique<TChangelogModule>());
        if (!Window->FormCreate(Exe)) {
            delete Window;
            return nullptr;
        }
        // Once the window shows: type into the product name of the
        // project selected at the start, then report.
        QTimer::singleShot(0, Window, [Window] {
            auto* Name = Window->findChild<QLineEdit*>(QStringLiteral("txtProdName"));
            if (!Name) {
                Say(QStringLiteral("NO FIELD"));
                return;
            }
            Name->setFocus();
            Name->end(false);
            TypeText(Name, QStringLiteral(" Neu"));
            Say(QStringLiteral("READY ") + Name->text());
        });
        return Window;
    });
    Say(QStringLiteral("ENDED %1").arg(Code));
    std::_Exit(Code);
}

TEST(TerminationProcess, SigtermWithARunningStopwatchEndsAtOnceAndSavesTheSettingsOnce)
{
    hvmtest::TempDir Root;
    const QString ProgramDir = hvmtest::MakeChildProgramFolder(Root.Path());
    ASSERT_TRUE(QFile::exists(ProgramDir + "Halvorn.config"));
    {
        TXmlDoc Ini;
        Ini.WriteString(QStringLiteral("Appearance\\Main\\LastNavItem"), QStringLiteral("\\Projekte\\Tool"));
        Ini.WriteBool(QStringLiteral("Settings\\Projects\\WorktimeWarning"), true);
        ASSERT_TRUE(Ini.SaveToFile(ProgramDir + "Halvorn.ini", 2, true));
        TSQLiteDatabase Db(ProgramDir + "Halvorn.db");
        for (const char* T : {"state", "projects", "versions", "files", "persrole", "todo", "persons", "customers",
                              "licenses"})
            Db.ExecSQL(SchemaCreateSQL(QLatin1String(T)));
        Db.ExecSQL("INSERT INTO projects(name,title,worktime,worktimestart) VALUES('Tool','Tool',120,1700000000);");
    }

    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(kChildDirVar, ProgramDir);
    Env.insert("XDG_RUNTIME_DIR", Root.Path() + "/run");
    Env.insert("XDG_DATA_HOME", Root.Path() + "/data");
    Env.insert("XDG_CONFIG_HOME", Root.Path() + "/config");
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::MergedChannels);
    Child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TerminationProcessChild.Run"});
    QByteArray Output;
    QElapsedTimer Timer;
    Timer.start();
    while (!Output.contains("READY") && !Output.contains("NO FIELD") && Timer.elapsed() < 20000
           && Child.state() != QProcess::NotRunning) {
        Child.waitForReadyRead(100);
        Output += Child.readAll();
    }
    ASSERT_TRUE(Output.contains("READY Tool Neu")) << Output.toStdString();

    TWriteCounter Writes(ProgramDir);
    ASSERT_TRUE(Writes.Ok());
    ::kill(pid_t(Child.processId()), SIGTERM);
    const bool Ended = Child.waitForFinished(10000);
    Output += Child.readAll();
    if (!Ended)
        Child.kill();
    ASSERT_TRUE(Ended) << "the process must end after SIGTERM\n" << Output.toStdString();
    EXPECT_TRUE(Output.contains("ENDED 0")) << Output.toStdString();
    EXPECT_FALSE(Output.contains("MESSAGE")) << Output.toStdString();
    EXPECT_EQ(Writes.Count("Halvorn.ini"), 1);

    // The edit is saved and the stopwatch keeps its start.
    TSQLiteDatabase Db(ProgramDir + "Halvorn.db");
    auto T = Db.GetTable("SELECT title, worktime, worktimestart FROM projects WHERE name = 'Tool';");
    ASSERT_EQ(T->RowCount(), 1);
    EXPECT_EQ(T->FieldByName("title"), "Tool Neu");
    EXPECT_EQ(T->FieldByName("worktime"), "120");
    EXPECT_EQ(T->FieldByName("worktimestart"), "1700000000");
    TXmlDoc Ini;
    ASSERT_TRUE(Ini.LoadFromFile(ProgramDir + "Halvorn.ini"));
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Appearance\\Main\\LastNavItem"), QString()), "\\Projekte\\Tool");
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Appearance\\Projects\\PathList"), QString()), "\\Tool\r\n");
}
