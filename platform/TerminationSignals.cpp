/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread through a process-wide
 * socket pair. The handler writes a byte to one end. A QSocketNotifier on the other end wakes the
 * event loop, and readSignal drains the bytes and emits received.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
// The handler may only write to a descriptor; the main loop reads the other end.
int g_pair[2] = {-1, -1};

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // Without the pair, no handler is installed and the three signals keep their previous
    // disposition.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = &TerminationSignals::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    restoreDefaults();
    delete m_notifier;
    // The ends are closed only after the default dispositions are back, so the handler no longer
    // writes to them.
    for (int& fd : g_pair) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

// The interrupted code may be about to read errno.
void TerminationSignals::handle(int) {
    const int saved = errno;
    const char byte = 1;
    // The write end is non-blocking, so a full buffer drops the byte instead of stalling the
    // handler. A byte already waiting wakes the loop anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = saved;
}

void TerminationSignals::restoreDefaults() {
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
}

void TerminationSignals::readSignal() {
    char byte = 0;
    // Reads until the non-blocking end is empty, so bytes from signals that arrived together lead
    // to one emission.
    while (::read(g_pair[1], &byte, 1) > 0) {
    }
    // From here on, another SIGTERM, SIGINT or SIGHUP takes the default action and ends the
    // process.
    restoreDefaults();
    emit received();
}

} // namespace platform
