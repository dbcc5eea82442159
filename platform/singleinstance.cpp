#include "platform/singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

const char* const kInstanceName = "Tamsel_HVM_Mutex";
const char* const kLoadingName = "Tamsel_HVM_LoadingMutex";
const char* const kSocketName = "Tamsel_HVM.socket";

// The request and the answer on the socket; anything else is ignored.
const QByteArray kActivateRequest = "activate\n";
const QByteArray kActivateAnswer = "ok\n";

std::unique_ptr<QLockFile> MakeLock(const QString& FileName)
{
    auto Lock = std::make_unique<QLockFile>(FileName);
    // A lock only counts as stale when its owner is gone: the instance lock
    // is held for hours, so the age of the file must not matter.
    Lock->setStaleLockTime(0);
    return Lock;
}

// Whether a live process holds the lock file, found out by taking it for a
// moment (a lock of a dead owner is removed by the attempt).
bool HeldByLiveProcess(const QString& FileName)
{
    auto Probe = MakeLock(FileName);
    if (Probe->tryLock(0)) {
        Probe->unlock();
        return false;
    }
    // A lock we cannot even read counts as held only when it is a plain
    // failure to lock; any other error means nothing will ever release it
    // for us, so waiting for it would hang.
    return Probe->error() == QLockFile::LockFailedError;
}

} // namespace

TSingleInstance::TSingleInstance(const QString& Folder, QObject* Parent)
    : QObject(Parent), m_folder(Folder.isEmpty() ? DefaultFolder() : Folder)
{
    if (!m_folder.endsWith('/'))
        m_folder += '/';
    QDir().mkpath(m_folder);
}

TSingleInstance::~TSingleInstance()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_loadingLock && m_loadingLock->isLocked())
        m_loadingLock->unlock();
    if (m_instanceLock && m_instanceLock->isLocked())
        m_instanceLock->unlock();
}

QString TSingleInstance::DefaultFolder()
{
    QString Dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Dir.isEmpty())
        Dir = QDir::tempPath();
    if (!Dir.endsWith('/'))
        Dir += '/';
    return Dir;
}

QString TSingleInstance::InstanceLockFile() const
{
    return m_folder + QLatin1String(kInstanceName) + ".lock";
}

QString TSingleInstance::LoadingLockFile() const
{
    return m_folder + QLatin1String(kLoadingName) + ".lock";
}

QString TSingleInstance::SocketName() const
{
    return m_folder + QLatin1String(kSocketName);
}

bool TSingleInstance::TryLockInstance()
{
    if (HoldsInstance())
        return true;
    if (!m_instanceLock)
        m_instanceLock = MakeLock(InstanceLockFile());
    return m_instanceLock->tryLock(0);
}

bool TSingleInstance::HoldsInstance() const
{
    return m_instanceLock && m_instanceLock->isLocked();
}

bool TSingleInstance::WaitForInstanceLock(int InitialDelayMs, int Tries, int IntervalMs)
{
    if (HoldsInstance())
        return true;
    QThread::msleep(ulong(qMax(0, InitialDelayMs)));
    for (int i = 0; i < Tries; ++i) {
        if (TryLockInstance())
            return true;
        if (i + 1 < Tries)
            QThread::msleep(ulong(qMax(0, IntervalMs)));
    }
    return false;
}

bool TSingleInstance::BeginLoading()
{
    if (IsLoading())
        return true;
    m_loadingEnded = false;
    if (!m_loadingLock)
        m_loadingLock = MakeLock(LoadingLockFile());
    // A second instance probes this lock by taking it for a moment; wait
    // that out instead of failing.
    return m_loadingLock->tryLock(3000);
}

void TSingleInstance::EndLoading()
{
    if (m_loadingEnded)
        return;
    m_loadingEnded = true;
    // Listen first, so that a waiting instance that sees the loading marker
    // free finds the socket ready. Only the holder of the instance lock may
    // take over a socket file left behind by a dead instance.
    if (HoldsInstance() && !m_server) {
        m_server = new QLocalServer();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(SocketName());
        if (m_server->listen(SocketName())) {
            connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
        } else {
            delete m_server;
            m_server = nullptr;
        }
    }
    if (m_loadingLock && m_loadingLock->isLocked())
        m_loadingLock->unlock();
}

bool TSingleInstance::IsLoading() const
{
    return m_loadingLock && m_loadingLock->isLocked();
}

bool TSingleInstance::IsListening() const
{
    return m_server && m_server->isListening();
}

bool TSingleInstance::InstanceHeldElsewhere() const
{
    if (HoldsInstance())
        return false;
    return HeldByLiveProcess(InstanceLockFile());
}

bool TSingleInstance::LoadingHeldElsewhere() const
{
    if (IsLoading())
        return false;
    return HeldByLiveProcess(LoadingLockFile());
}

TSingleInstance::TWaitResult TSingleInstance::WaitAndActivateRunning(int PollMs, int NoAnswerTimeoutMs)
{
    QElapsedTimer SinceReady;
    for (;;) {
        if (!InstanceHeldElsewhere())
            return TWaitResult::OwnerGone;
        if (!LoadingHeldElsewhere()) {
            if (SendActivate())
                return TWaitResult::Activated;
            // The running instance has not started loading yet, or it has
            // finished but cannot be reached: allow it a while.
            if (!SinceReady.isValid())
                SinceReady.start();
            else if (SinceReady.elapsed() > NoAnswerTimeoutMs)
                return TWaitResult::NoAnswer;
        } else {
            SinceReady.invalidate();
        }
        QThread::msleep(ulong(qMax(1, PollMs)));
    }
}

bool TSingleInstance::SendActivate(int TimeoutMs) const
{
    QLocalSocket Socket;
    Socket.connectToServer(SocketName());
    if (!Socket.waitForConnected(TimeoutMs))
        return false;
    Socket.write(kActivateRequest);
    if (!Socket.waitForBytesWritten(TimeoutMs))
        return false;
    QByteArray Answer;
    QElapsedTimer Timer;
    Timer.start();
    while (Answer.size() < kActivateAnswer.size() && Timer.elapsed() < TimeoutMs) {
        if (!Socket.bytesAvailable() && !Socket.waitForReadyRead(int(qMax<qint64>(1, TimeoutMs - Timer.elapsed()))))
            break;
        Answer += Socket.read(kActivateAnswer.size() - Answer.size());
    }
    Socket.disconnectFromServer();
    return Answer == kActivateAnswer;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket* Client = m_server->nextPendingConnection()) {
        connect(Client, &QLocalSocket::disconnected, Client, &QObject::deleteLater);
        connect(Client, &QLocalSocket::readyRead, this, [this, Client]() {
            // Read no more than the request; a client sending anything else
            // is dropped.
            QByteArray Buffer = Client->property("hvmBuffer").toByteArray();
            Buffer += Client->read(kActivateRequest.size() - Buffer.size());
            if (!kActivateRequest.startsWith(Buffer)) {
                Client->abort();
                return;
            }
            if (Buffer.size() < kActivateRequest.size()) {
                Client->setProperty("hvmBuffer", Buffer);
                return;
            }
            Client->setProperty("hvmBuffer", QByteArray());
            emit ActivateRequested();
            Client->write(kActivateAnswer);
            Client->flush();
            Client->disconnectFromServer();
        });
    }
}
