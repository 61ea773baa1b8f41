/*
 * Carries SIGTERM and SIGINT from the signal handler through a pipe into the event loop, where
 * readSignal emits them as a Qt signal. A signal handler has no object to work on, so the pipe and
 * the previous handlers are file-wide, and only one notifier can be active at a time.
 */
#include "app/terminationsignalnotifier.h"

#include "app/applogging.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_terminationPipe[2] = {-1, -1};
struct sigaction g_previousTerm;
struct sigaction g_previousInt;

void terminationSignalHandler(int signalNumber)
{
    // The handler can interrupt code that is about to read errno, and write may change it. Only
    // write is called here, because it is allowed inside a signal handler and most of Qt is not.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    if (g_terminationPipe[1] >= 0) {
        const ssize_t written = ::write(g_terminationPipe[1], &number, 1);
        (void)written;
    }
    errno = savedErrno;
}

} // namespace

TerminationSignalNotifier::TerminationSignalNotifier(QObject *parent)
    : QObject(parent)
{
    if (g_terminationPipe[0] >= 0) {
        qWarning() << "termination signals are already routed";
        // m_installed stays false, so the destructor of this second object leaves the first one's
        // pipe and handlers alone.
        return;
    }
    // Non-blocking, so that a full pipe cannot stall the handler and the loop in readSignal ends
    // once the pipe is empty. Close-on-exec keeps the pipe out of programs started later.
    if (::pipe2(g_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning() << "no pipe for termination signals:" << strerror(errno);
        g_terminationPipe[0] = g_terminationPipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_terminationPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalNotifier::readSignal);

    // The handlers go in last, when the pipe and its reader are ready for a signal that arrives at
    // once.
    struct sigaction action{};
    action.sa_handler = terminationSignalHandler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, &g_previousTerm);
    ::sigaction(SIGINT, &action, &g_previousInt);
    m_installed = true;
}

TerminationSignalNotifier::~TerminationSignalNotifier()
{
    if (!m_installed)
        return;
    ::sigaction(SIGTERM, &g_previousTerm, nullptr);
    ::sigaction(SIGINT, &g_previousInt, nullptr);
    // The old handlers are back by now, so nothing writes to the pipe any more. The notifier goes
    // before the descriptor it watches is closed.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_terminationPipe[0]);
    ::close(g_terminationPipe[1]);
    g_terminationPipe[0] = g_terminationPipe[1] = -1;
}

void TerminationSignalNotifier::readSignal()
{
    unsigned char number = 0;
    // Several signals may have arrived before the event loop ran; each byte gives its own
    // emission.
    while (::read(g_terminationPipe[0], &number, 1) == 1) {
        qCDebug(lcApp) << "termination signal" << int(number) << "received: closing";
        emit terminationRequested(int(number));
    }
}
