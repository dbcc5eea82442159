#pragma once
// Turns SIGTERM into a Qt signal. The signal handler only writes one byte
// into a socket pair; a socket notifier reads it in the event loop and
// emits TerminationRequested there, where saving the settings is safe.
// One object at a time installs the handler; destroying it restores the
// previous handler.

#include <QObject>

class QSocketNotifier;

class TTerminationNotifier : public QObject {
    Q_OBJECT
public:
    explicit TTerminationNotifier(QObject* Parent = nullptr);
    ~TTerminationNotifier() override;

    // Whether the handler is installed (false when another object holds it
    // or the socket pair could not be made).
    bool IsActive() const { return m_Active; }

signals:
    void TerminationRequested();

private:
    void ReadSignal();

    QSocketNotifier* m_Notifier = nullptr;
    bool m_Active = false;
};
