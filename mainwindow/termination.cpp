/*
 * Carries SIGTERM out of the signal handler into the Qt event loop. The handler writes to
 * SignalFds[0], the notifier watches SignalFds[1], and ReadSignal empties that end before it
 * emits. The descriptors also mark whether an object already holds the handler.
 */
#include "mainwindow/termination.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalFds[2] = {-1, -1};
struct sigaction PreviousAction;

extern "C" void OnTermSignal(int)
{
    const char Byte = 1;
    // Nothing else is allowed in a signal handler; a full pipe only means a
    // request is already pending.
    [[maybe_unused]] const ssize_t Written = ::write(SignalFds[0], &Byte, 1);
}

} // namespace

TTerminationNotifier::TTerminationNotifier(QObject* Parent) : QObject(Parent)
{
    if (SignalFds[0] >= 0)
        return;
    // Non-blocking matters at both ends: the handler must not hang on a full buffer, and the loop
    // in ReadSignal ends only when read finds nothing left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalFds) != 0) {
        SignalFds[0] = SignalFds[1] = -1;
        return;
    }
    struct sigaction Action = {};
    Action.sa_handler = OnTermSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &Action, &PreviousAction) != 0) {
        ::close(SignalFds[0]);
        ::close(SignalFds[1]);
        SignalFds[0] = SignalFds[1] = -1;
        return;
    }
    m_Notifier = new QSocketNotifier(SignalFds[1], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &TTerminationNotifier::ReadSignal);
    m_Active = true;
}

TTerminationNotifier::~TTerminationNotifier()
{
    if (!m_Active)
        return;
    ::sigaction(SIGTERM, &PreviousAction, nullptr);
    // The previous handler is back by now, so no signal writes to the pair while it is closed.
    delete m_Notifier;
    ::close(SignalFds[0]);
    ::close(SignalFds[1]);
    SignalFds[0] = SignalFds[1] = -1;
}

void TTerminationNotifier::ReadSignal()
{
    char Buffer[16];
    // Several signals that arrived together become one TerminationRequested.
    while (::read(SignalFds[1], Buffer, sizeof(Buffer)) > 0) {
    }
    emit TerminationRequested();
}
