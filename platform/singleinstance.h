#pragma once
// One running instance per user.
//
// Two markers live in a per-user folder (the runtime folder by default):
//  - "Tamsel_HVM_Mutex.lock": held by the running instance for its whole life;
//  - "Tamsel_HVM_LoadingMutex.lock": held while that instance starts (set-up
//    dialog, database opening, first show of the main window).
// Both are lock files that record the owner's process id, so a lock left
// behind by a crashed or killed instance counts as free at the next start.
//
// Once its first show is done the running instance listens on a local socket
// ("Tamsel_HVM.socket" in the same folder). A second instance waits until the
// loading marker is free and then asks the running one, through that socket,
// to come to the front.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Folder: where the markers and the socket live; empty = DefaultFolder().
    explicit TSingleInstance(const QString& Folder = QString(), QObject* Parent = nullptr);
    ~TSingleInstance() override;

    // The user's runtime folder (XDG_RUNTIME_DIR), with a trailing "/".
    static QString DefaultFolder();

    QString Folder() const { return m_folder; }
    QString InstanceLockFile() const;
    QString LoadingLockFile() const;
    QString SocketName() const;

    // Takes "Tamsel_HVM_Mutex". True when this object holds it afterwards
    // (also when it held it already); false while a live process holds it.
    bool TryLockInstance();
    bool HoldsInstance() const;

    // The wait of a restarting instance: sleeps InitialDelayMs, then tries up
    // to Tries times, IntervalMs apart, to take "Tamsel_HVM_Mutex". Once taken
    // the lock is kept. True when it is held at the end.
    bool WaitForInstanceLock(int InitialDelayMs = 250, int Tries = 40, int IntervalMs = 250);

    // Takes "Tamsel_HVM_LoadingMutex" (riding out the short probe of a second
    // instance). False when it could not be taken; start-up goes on anyway.
    bool BeginLoading();
    // Starts listening for requests to come to the front, then releases the
    // loading marker. Calling it again does nothing.
    void EndLoading();
    bool IsLoading() const;
    bool IsListening() const;

    // Whether a live process (another one, or another object of this
    // process) holds the instance or the loading marker.
    bool InstanceHeldElsewhere() const;
    bool LoadingHeldElsewhere() const;

    enum class TWaitResult {
        Activated,     // the running instance was asked to come to the front
        OwnerGone,     // the running instance ended (or died) meanwhile
        NoAnswer,      // it finished starting but did not answer in time
    };
    // The wait of a second instance: polls every PollMs while the running
    // instance is still starting (without limit, as long as it lives), then
    // asks it to come to the front. When it has finished starting but does
    // not answer for NoAnswerTimeoutMs, gives up.
    TWaitResult WaitAndActivateRunning(int PollMs = 100, int NoAnswerTimeoutMs = 5000);

    // One attempt to send the request to come to the front; true when the
    // running instance confirmed it.
    bool SendActivate(int TimeoutMs = 2000) const;

signals:
    // Another instance asked this one to come to the front.
    void ActivateRequested();

private:
    void OnNewConnection();

    QString m_folder;
    std::unique_ptr<QLockFile> m_instanceLock;
    std::unique_ptr<QLockFile> m_loadingLock;
    QLocalServer* m_server = nullptr;
    bool m_loadingEnded = false;
};
