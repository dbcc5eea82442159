// The single-instance markers: the instance lock, the loading marker, the
// wait of a second instance and the request to come to the front. Crashed
// owners are simulated with a real child process killed by SIGKILL.
#include "platform/singleinstance.h"

#include "common/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Lets several TSingleInstance objects on one temporary folder play the first and the second
// program. For a crash, TLockHolderChild starts this same test program with the folder in this
// variable and a filter for SingleInstanceChild.HoldMarkers, which takes both markers and prints a
// line that the parent waits for. In a normal run the variable is empty and that test skips
// itself. WaitAndActivateRunning blocks, so a second instance waits in a thread of its own while
// the main thread goes on handling the events from which the first one answers.
const char* const kChildFolderVar = "HVM_SI_TEST_CHILD_FOLDER";

// Runs the events of this thread until Done() holds or TimeoutMs passed.
template <typename F>
bool ProcessEventsUntil(F Done, int TimeoutMs)
{
    QElapsedTimer Timer;
    Timer.start();
    // Done is asked before the clock, so a condition that holds already succeeds at once. With a
    // Done that is always false the function is a pause during which events still run.
    while (!Done()) {
        if (Timer.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from using a whole processor while no events come.
        QThread::msleep(5);
    }
    return true;
}

// A child process (this test program in child mode) that takes both markers
// in Folder and then sleeps until it is killed.
class TLockHolderChild {
public:
    explicit TLockHolderChild(const QString& Folder)
    {
        // The child inherits the full environment and gets two additions; the offscreen platform
        // lets it start without a display.
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(kChildFolderVar, Folder);
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(Env);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=SingleInstanceChild.HoldMarkers"});
    }
    ~TLockHolderChild()
    {
        // A test that fails early would otherwise leave the child holding its markers. After
        // KillHard the process is no longer running and nothing is done here.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool WaitLocked()
    {
        QElapsedTimer Timer;
        Timer.start();
        // The output is collected because the marker line may arrive in pieces and after the lines
        // that gtest prints first.
        QByteArray Out;
        while (Timer.elapsed() < 15000) {
            m_process.waitForReadyRead(100);
            Out += m_process.readAllStandardOutput();
            if (Out.contains("MARKERS-HELD"))
                return true;
            // Asked after the output was read, so a child that ended is given up at once and not
            // after the full 15 seconds.
            if (m_process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    // SIGKILL cannot be caught: no destructor runs in the child and its marker files stay behind.
    // The wait afterwards also collects the dead process, whose number would exist until then.
    void KillHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }
private:
    QProcess m_process;
};

} // namespace

// Child mode: only runs inside the child process started above.
TEST(SingleInstanceChild, HoldMarkers)
{
    const QString Folder = qEnvironmentVariable(kChildFolderVar);
    if (Folder.isEmpty())
        GTEST_SKIP() << "child mode only";
    TSingleInstance Guard(Folder);
    // Both markers must be held before the line is printed, since the parent takes it as the
    // signal to begin its checks.
    if (!Guard.TryLockInstance() || !Guard.BeginLoading()) {
        std::printf("MARKERS-FAILED\n");
        std::fflush(stdout);
        std::_Exit(2);
    }
    std::printf("MARKERS-HELD\n");
    // Output into a pipe is buffered, so without the flush the parent would not see the line while
    // this process sleeps.
    std::fflush(stdout);
    // The parent normally kills the process during this sleep; the limit ends a child whose parent
    // has died.
    QThread::sleep(60);
    // Leaves without running destructors, so gtest prints no summary and Guard does not tidy up.
    std::_Exit(0);
}

TEST(SingleInstance, InstanceLockIsExclusiveAndFreedByItsOwner)
{
    hvmtest::TempDir Dir;
    // Held by pointer so that the test can end the first instance while the second lives on.
    auto First = std::make_unique<TSingleInstance>(Dir.Path());
    TSingleInstance Second(Dir.Path());

    ASSERT_TRUE(First->TryLockInstance());
    EXPECT_TRUE(First->TryLockInstance()) << "taking it again keeps it";
    EXPECT_TRUE(QFile::exists(Dir.File("Tamsel_HVM_Mutex.lock")));
    EXPECT_FALSE(Second.TryLockInstance());
    EXPECT_TRUE(Second.InstanceHeldElsewhere());
    // A lock that the object holds itself does not count as held elsewhere.
    EXPECT_FALSE(First->InstanceHeldElsewhere());

    First.reset();
    EXPECT_FALSE(Second.InstanceHeldElsewhere());
    EXPECT_TRUE(Second.TryLockInstance());
}

TEST(SingleInstance, MarkersOfAKilledProcessDoNotBlock)
{
    hvmtest::TempDir Dir;
    TLockHolderChild Child(Dir.Path());
    ASSERT_TRUE(Child.WaitLocked());

    TSingleInstance Next(Dir.Path());
    EXPECT_TRUE(Next.InstanceHeldElsewhere());
    EXPECT_TRUE(Next.LoadingHeldElsewhere());
    EXPECT_FALSE(Next.TryLockInstance());

    Child.KillHard();
    // The lock files are still there, but their owner is gone.
    EXPECT_TRUE(QFile::exists(Dir.File("Tamsel_HVM_Mutex.lock")));
    // What counts is a living owner and not the presence of the file, which was still there one
    // step earlier.
    EXPECT_FALSE(Next.LoadingHeldElsewhere());
    EXPECT_TRUE(Next.TryLockInstance());
    EXPECT_TRUE(Next.BeginLoading());
}

TEST(SingleInstance, SecondInstanceStopsWaitingWhenTheOwnerIsKilledWhileLoading)
{
    hvmtest::TempDir Dir;
    TLockHolderChild Child(Dir.Path());
    ASSERT_TRUE(Child.WaitLocked());

    // The value -1 means that the waiter has not returned yet; it is atomic because two threads
    // use it.
    std::atomic<int> Result{-1};
    std::thread Waiter([&] {
        // Built inside the thread, because a QObject belongs to the thread that creates it.
        TSingleInstance Second(Dir.Path());
        Result = int(Second.WaitAndActivateRunning(20, 1000));
    });
    QThread::msleep(300);
    EXPECT_EQ(Result.load(), -1) << "still waiting while the owner is loading";
    Child.KillHard();
    Waiter.join();
    EXPECT_EQ(Result.load(), int(TSingleInstance::TWaitResult::OwnerGone));
}

TEST(SingleInstance, SecondInstanceWaitsForTheEndOfLoadingThenActivatesTheFirst)
{
    hvmtest::TempDir Dir;
    TSingleInstance First(Dir.Path());
    ASSERT_TRUE(First.TryLockInstance());
    ASSERT_TRUE(First.BeginLoading());
    int Activations = 0;
    // Starts as true, so the last check passes only if the handler ran and found that loading had
    // ended.
    bool LoadingWhenActivated = true;
    QObject::connect(&First, &TSingleInstance::ActivateRequested, [&] {
        ++Activations;
        LoadingWhenActivated = First.IsLoading();
    });

    std::atomic<int> Result{-1};
    std::thread Waiter([&] {
        TSingleInstance Second(Dir.Path());
        EXPECT_FALSE(Second.TryLockInstance());
        Result = int(Second.WaitAndActivateRunning(20, 3000));
    });

    // Still loading: nobody is asked to come to the front.
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_EQ(Result.load(), -1);
    EXPECT_EQ(Activations, 0);

    First.EndLoading();
    EXPECT_FALSE(First.IsLoading());
    EXPECT_TRUE(First.IsListening());
    // Events have to run here, before the join: the first instance answers from this thread, and a
    // plain join would keep it from doing so.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Result.load() != -1; }, 10000));
    Waiter.join();
    EXPECT_EQ(Result.load(), int(TSingleInstance::TWaitResult::Activated));
    EXPECT_EQ(Activations, 1);
    EXPECT_FALSE(LoadingWhenActivated);
}

TEST(SingleInstance, RunningInstanceThatNeverAnswersEndsTheWait)
{
    hvmtest::TempDir Dir;
    TSingleInstance First(Dir.Path());
    ASSERT_TRUE(First.TryLockInstance());   // holds the instance, never listens

    TSingleInstance Second(Dir.Path());
    QElapsedTimer Timer;
    Timer.start();
    // The lock is held but no loading marker is set, so the waiter goes straight on to asking and
    // must give up when nobody listens.
    EXPECT_EQ(Second.WaitAndActivateRunning(10, 200), TSingleInstance::TWaitResult::NoAnswer);
    EXPECT_LT(Timer.elapsed(), 5000);
}

TEST(SingleInstance, NoRunningInstanceEndsTheWaitAtOnce)
{
    hvmtest::TempDir Dir;
    TSingleInstance Second(Dir.Path());
    EXPECT_EQ(Second.WaitAndActivateRunning(10, 200), TSingleInstance::TWaitResult::OwnerGone);
    EXPECT_FALSE(Second.SendActivate(200));
}

TEST(SingleInstance, RestartWaitTakesTheLockOnceTheOldInstanceEndsAndKeepsIt)
{
    hvmtest::TempDir Dir;
    auto Old = std::make_unique<TSingleInstance>(Dir.Path());
    ASSERT_TRUE(Old->TryLockInstance());

    TSingleInstance New(Dir.Path());
    EXPECT_FALSE(New.WaitForInstanceLock(0, 3, 10)) << "gives up after its tries";

    std::thread Ender([&] {
        // The old instance ends only after the wait below has had time to begin.
        QThread::msleep(150);
        Old.reset();
    });
    EXPECT_TRUE(New.WaitForInstanceLock(10, 40, 25));
    Ender.join();
    EXPECT_TRUE(New.HoldsInstance());
    // A third instance shows that the lock was really kept after the wait and not just seen to be
    // free.
    TSingleInstance Third(Dir.Path());
    EXPECT_FALSE(Third.TryLockInstance());
    EXPECT_TRUE(New.TryLockInstance());
}

TEST(SingleInstance, SocketFileLeftByADeadInstanceIsTakenOver)
{
    hvmtest::TempDir Dir;
    TSingleInstance First(Dir.Path());
    // An ordinary file in the place of the socket would make listening on that name fail if it
    // were not cleared away first.
    ASSERT_TRUE(hvmtest::WriteAll(First.SocketName(), "left over"));
    ASSERT_TRUE(First.TryLockInstance());
    ASSERT_TRUE(First.BeginLoading());
    First.EndLoading();
    EXPECT_TRUE(First.IsListening());
    First.EndLoading();   // a second call changes nothing
    EXPECT_TRUE(First.IsListening());
}

TEST(SingleInstance, OnlyTheActivateRequestIsAnswered)
{
    hvmtest::TempDir Dir;
    TSingleInstance First(Dir.Path());
    ASSERT_TRUE(First.TryLockInstance());
    // Listening begins here even though BeginLoading was never called.
    First.EndLoading();
    ASSERT_TRUE(First.IsListening());
    int Activations = 0;
    QObject::connect(&First, &TSingleInstance::ActivateRequested, [&] { ++Activations; });

    std::atomic<bool> Done{false};
    QByteArray Answer;
    std::thread Client([&] {
        QLocalSocket Socket;
        Socket.connectToServer(First.SocketName());
        if (Socket.waitForConnected(2000)) {
            Socket.write("please raise\n");
            Socket.waitForBytesWritten(2000);
            // No answer is expected, so this wait is meant to run out; it gives a wrong answer the
            // time to arrive.
            Socket.waitForReadyRead(500);
            Answer = Socket.readAll();
        }
        Done = true;
    });
    ProcessEventsUntil([&] { return Done.load(); }, 5000);
    Client.join();
    // A further 100 ms of events, so that a late activation would still be counted.
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(Activations, 0);
    EXPECT_TRUE(Answer.isEmpty());
}
