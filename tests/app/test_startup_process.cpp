// The start of real processes: this test program starts copies of itself in
// child mode, each running the program's main block (RunMainBlock with
// InitApplication and a plain main window) in a temporary program folder
// with its own runtime and user folders. Message boxes are answered OK and
// printed; the window prints when it has been shown and when it was asked
// to come to the front.
#include "core/settings.h"
#include "core/startup.h"
#include "core/xmldoc.h"
#include "platform/prompts.h"
#include "platform/singleinstance.h"

#include "common/childprocess.h"
#include "common/testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QShowEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Carry the program folder and the load delay from TChild to the child. In an ordinary test run
// the folder variable is unset, so StartupProcessChild.Run skips.
const char* const kChildDirVar = "HVM_STARTUP_TEST_CHILD_DIR";
const char* const kChildDelayVar = "HVM_STARTUP_TEST_CHILD_DELAY";

void Say(const QString& Line)
{
    hvmtest::SayLine(Line);
}

// Child mode: every message box is answered with its first button.
TMsgResult FirstButton(TMsgButtons Buttons)
{
    return Buttons == TMsgButtons::Ok || Buttons == TMsgButtons::OkCancel ? TMsgResult::Ok : TMsgResult::Cancel;
}

class TChildWindow : public QMainWindow {
public:
    TChildWindow()
    {
        setWindowTitle(QStringLiteral("Halvorn Manager"));
        // InstanceGuard must already be set when the window is created. Passing this as context
        // ends the connection with the window. The old state is read before it changes, so the
        // printed line shows both sides, such as was-minimized=1 now-minimized=0.
        connect(InstanceGuard, &TSingleInstance::ActivateRequested, this, [this] {
            const bool WasMinimized = isMinimized();
            // Clears only the minimized bit; a maximized state would survive.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
            Say(QStringLiteral("ACTIVATED was-minimized=%1 now-minimized=%2").arg(WasMinimized).arg(isMinimized()));
        });
    }

protected:
    void showEvent(QShowEvent* Event) override
    {
        QMainWindow::showEvent(Event);
        // A window gets a show event each time it is shown again, so the flag limits the release
        // and the SHOWN line to the first one.
        if (m_shown)
            return;
        m_shown = true;
        // Released before SHOWN is printed, so a parent that has seen the line knows the loading
        // stage is over.
        ReleaseLoadingMutex();
        Say(QStringLiteral("SHOWN minimized=%1").arg(isMinimized()));
    }

private:
    bool m_shown = false;
};

// A running child process and everything it printed so far.
class TChild {
public:
    TChild(const QString& ProgramDir, const QString& Root, const QStringList& Switches, int DelayMs = 0)
    {
        // Starts from the parent's environment and redirects the folders below Root. Children with
        // the same Root therefore find each other as instances, while the user's own folders stay
        // out of it. The offscreen platform needs no display.
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(kChildDirVar, ProgramDir);
        Env.insert(kChildDelayVar, QString::number(DelayMs));
        Env.insert("XDG_RUNTIME_DIR", Root + "/run");
        Env.insert("XDG_DATA_HOME", Root + "/data");
        Env.insert("XDG_CONFIG_HOME", Root + "/config");
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(Env);
        // Puts stderr into the same buffer, so Qt warnings of the child appear in the failure
        // texts that print Output().
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The filter makes the copy run only the child test; without it the copy would run the
        // whole suite and start further copies.
        m_process.start(QCoreApplication::applicationFilePath(),
                        QStringList{"--gtest_filter=StartupProcessChild.Run"} + Switches);
    }
    ~TChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits until the output holds Marker.
    bool WaitFor(const QString& Marker, int TimeoutMs = 15000)
    {
        // Searches everything collected since the start, so a marker printed earlier matches at
        // once and a second occurrence cannot be waited for separately.
        QElapsedTimer Timer;
        Timer.start();
        while (!Output().contains(Marker)) {
            // After the child has ended, the loop goes on as long as Read() still brings bytes, so
            // last lines are not lost. The result is searched once more because Read() may just
            // have added the marker.
            if (Timer.elapsed() > TimeoutMs || (m_process.state() == QProcess::NotRunning && !Read()))
                return Output().contains(Marker);
            // Waits in steps of 50 ms and also lets QProcess notice the end of the child, as no
            // event loop runs here.
            m_process.waitForReadyRead(50);
            Read();
        }
        return true;
    }
    // Call it while the child is still running: waitForFinished also returns false for a process
    // already known to have finished. The read afterwards collects final lines such as ENDED 0.
    bool WaitEnded(int TimeoutMs = 15000)
    {
        const bool Ended = m_process.waitForFinished(TimeoutMs);
        Read();
        return Ended;
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // SIGKILL lets the child run no destructors or cleanup, as in a crash. Waiting afterwards
    // makes sure it is gone before the test goes on.
    void KillHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }
    // Returns only what earlier reads collected. The bytes are decoded as a whole, so a character
    // such as "ü" split between two reads still comes out right.
    QString Output() const { return QString::fromUtf8(m_output); }

private:
    bool Read()
    {
        const QByteArray More = m_process.readAll();
        m_output += More;
        return !More.isEmpty();
    }
    QProcess m_process;
    QByteArray m_output;
};

class StartupProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramDir = hvmtest::MakeChildProgramFolder(Root.Path());
        // MakeChildProgramFolder does not report a failed save, so the file is checked here before
        // a child depends on it.
        ASSERT_TRUE(QFile::exists(ProgramDir + "Halvorn.config"));
    }
    std::unique_ptr<TChild> Start(const QStringList& Switches = {}, int DelayMs = 0)
    {
        return std::make_unique<TChild>(ProgramDir, Root.Path(), Switches, DelayMs);
    }

    hvmtest::TempDir Root;
    QString ProgramDir;
};

const QString kAlreadyRunning = QStringLiteral("MESSAGE: Halvorn Manager wird bereits ausgeführt.");

} // namespace

// Child mode: only runs inside the processes the tests below start.
TEST(StartupProcessChild, Run)
{
    const QString ProgramDir = qEnvironmentVariable(kChildDirVar);
    if (ProgramDir.isEmpty())
        GTEST_SKIP() << "child mode only";
    // Static, so the prompts outlive RunMainBlock. They are installed first because the "already
    // running" message comes from inside it.
    static hvmtest::TChildPrompts Printing(FirstButton);
    SetPrompts(&Printing);
    const int DelayMs = qEnvironmentVariableIntValue(kChildDelayVar);
    const int Code = RunMainBlock(ProgramDir + "halvorn-manager", [DelayMs](const QString& Exe) -> QWidget* {
        Say(QStringLiteral("LOADING"));
        // Sleeps before InitApplication, which keeps the child in its loading stage for as long as
        // a test needs.
        if (DelayMs > 0)
            QThread::msleep(ulong(DelayMs));
        const int Result = InitApplication(Exe);
        if (Result != 0) {
            Say(QStringLiteral("INIT-FAILED %1").arg(Result));
            return nullptr;
        }
        return new TChildWindow;
    });
    Say(QStringLiteral("ENDED %1").arg(Code));
    // Ends the process with Code at once, without the result lines of gtest or static destructors.
    // Nothing printed is lost, since SayLine flushes each line.
    std::_Exit(Code);
}

TEST_F(StartupProcess, SecondInstanceBringsTheFirstToTheFrontAndEnds)
{
    // Started minimized so that the later ACTIVATED line can prove the window was restored.
    auto First = Start({"--MIN"});
    ASSERT_TRUE(First->WaitFor("SHOWN minimized=1")) << First->Output().toStdString();
    EXPECT_TRUE(QFile::exists(ProgramDir + "Halvorn.db"));
    EXPECT_TRUE(QFile::exists(ProgramDir + "Snippets.db"));

    auto Second = Start();
    ASSERT_TRUE(Second->WaitEnded()) << Second->Output().toStdString();
    EXPECT_TRUE(Second->Output().contains(kAlreadyRunning)) << Second->Output().toStdString();
    EXPECT_TRUE(Second->Output().contains("ENDED 0"));
    EXPECT_FALSE(Second->Output().contains("LOADING")) << "a second instance creates no window";
    EXPECT_TRUE(First->WaitFor("ACTIVATED was-minimized=1 now-minimized=0")) << First->Output().toStdString();
    EXPECT_TRUE(First->Running());
}

TEST_F(StartupProcess, SecondInstanceWaitsUntilTheFirstHasStarted)
{
    // The 1500 ms delay leaves time for the second instance to meet a first one that has no window
    // yet.
    auto First = Start({}, 1500);
    ASSERT_TRUE(First->WaitFor("LOADING"));
    auto Second = Start();
    ASSERT_TRUE(Second->WaitFor(kAlreadyRunning));
    QThread::msleep(500);
    EXPECT_TRUE(Second->Running()) << "still waiting while the first one loads";
    ASSERT_TRUE(Second->WaitEnded());
    EXPECT_TRUE(First->WaitFor("SHOWN"));
    EXPECT_TRUE(First->WaitFor("ACTIVATED"));
}

TEST_F(StartupProcess, AKilledInstanceDoesNotBlockTheNextStart)
{
    auto First = Start();
    ASSERT_TRUE(First->WaitFor("SHOWN"));
    // Killed after SHOWN, so the loading stage is over and only the claim of a running instance
    // could be left behind.
    First->KillHard();

    auto Next = Start();
    EXPECT_TRUE(Next->WaitFor("SHOWN minimized=0")) << Next->Output().toStdString();
    EXPECT_FALSE(Next->Output().contains("MESSAGE"));
}

TEST_F(StartupProcess, ASecondInstanceStopsWaitingWhenTheFirstDiesWhileLoading)
{
    // The delay of 20000 ms is longer than the 10000 ms allowed below, so the second instance
    // cannot end in time because loading finished, only because the first one died.
    auto First = Start({}, 20000);
    ASSERT_TRUE(First->WaitFor("LOADING"));
    auto Second = Start();
    ASSERT_TRUE(Second->WaitFor(kAlreadyRunning));
    First->KillHard();
    EXPECT_TRUE(Second->WaitEnded(10000)) << "never hangs";
    EXPECT_TRUE(Second->Output().contains("ENDED 0"));
}

TEST_F(StartupProcess, ARestartingInstanceWaitsForThePreviousOneToEnd)
{
    auto Old = Start();
    ASSERT_TRUE(Old->WaitFor("SHOWN"));
    auto New = Start({"/HVM_RESTART"});
    QThread::msleep(800);
    EXPECT_FALSE(New->Output().contains("LOADING")) << "waits while the old one runs";
    Old->KillHard();
    EXPECT_TRUE(New->WaitFor("SHOWN")) << New->Output().toStdString();
    EXPECT_FALSE(New->Output().contains("MESSAGE"));
}

TEST_F(StartupProcess, StartsMinimizedByTheSwitchOrTheStoredSettingUnlessThatIsForbidden)
{
    struct TCase {
        QStringList Switches;
        bool StoredMinimized;
        bool DontStartMinimized;
        const char* Expected;
    };
    const TCase Cases[] = {
        {{"-min"}, false, false, "SHOWN minimized=1"},
        {{"min"}, false, false, "SHOWN minimized=0"},       // no leading character: no switch
        {{}, true, false, "SHOWN minimized=1"},
        {{"--Min"}, false, true, "SHOWN minimized=0"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Expected);
        TXmlDoc Ini;
        Ini.WriteBool(QStringLiteral("Settings\\Minimized"), C.StoredMinimized);
        Ini.WriteBool(QStringLiteral("Settings\\DontStartMinimized"), C.DontStartMinimized);
        // Each case writes a fresh document, so no setting carries over from the case before.
        ASSERT_TRUE(Ini.SaveToFile(ProgramDir + "Halvorn.ini", 2, true));
        auto Child = Start(C.Switches);
        EXPECT_TRUE(Child->WaitFor(C.Expected)) << Child->Output().toStdString();
        // The child must be gone before the next case, or the next start would be a second
        // instance and show no window.
        Child->KillHard();
    }
}

TEST_F(StartupProcess, MailFoldersOfAnEarlierRunGoWhenTheOnlyInstanceStarts)
{
    // The attachment folders live below XDG_RUNTIME_DIR + "/halvorn-manager/"
    // (a private folder of the user); only "send-" folders are removed.
    const QString Parent = Root.Path() + "/run/halvorn-manager/";
    ASSERT_TRUE(QDir().mkpath(Parent + "send-AAAAAA"));
    ASSERT_TRUE(QDir().mkpath(Parent + "other"));
    ASSERT_TRUE(QFile::setPermissions(Root.Path() + "/run/halvorn-manager",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    auto First = Start();
    ASSERT_TRUE(First->WaitFor("SHOWN")) << First->Output().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Parent + "send-AAAAAA"));
    EXPECT_TRUE(QFileInfo(Parent + "other").isDir());

    // A second instance leaves the running one's folders alone.
    ASSERT_TRUE(QDir().mkpath(Parent + "send-BBBBBB"));
    auto Second = Start();
    // Waits for the end first, so the folder is checked after everything the second instance could
    // have done.
    ASSERT_TRUE(Second->WaitEnded()) << Second->Output().toStdString();
    EXPECT_TRUE(Second->Output().contains(kAlreadyRunning));
    EXPECT_TRUE(QFileInfo(Parent + "send-BBBBBB").isDir());
    First->KillHard();
}
