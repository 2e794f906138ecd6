#include "CliTerminal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_interrupted{false};
// The handler only writes a byte here; the watcher thread reading it may take locks.
int g_wakeWrite = -1;
std::mutex g_actionLock;
std::function<void()> g_action;

void OnInterrupt(int) {
    const int saved = errno;
    g_interrupted = true;
    if (g_wakeWrite >= 0)
        (void)!::write(g_wakeWrite, "!", 1);
    errno = saved;
}

void WatchInterrupts(int wakeRead) {
    char byte = 0;
    while (::read(wakeRead, &byte, 1) == 1 || errno == EINTR) {
        std::lock_guard<std::mutex> guard(g_actionLock);
        if (g_action)
            g_action();
    }
}

// Polls, so that Ctrl-C ends a question even when the signal went to another thread.
std::optional<QString> ReadLine() {
    std::string line;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, 100);
        if (g_interrupted)
            return std::nullopt;
        if (ready <= 0)
            continue;
        char c = 0;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            return std::nullopt;
        if (c == '\n')
            return QString::fromStdString(line);
        line += c;
    }
}

} // namespace

bool CliTerminal::isInteractive() {
    return ::isatty(STDIN_FILENO) != 0;
}

bool CliTerminal::stdoutIsTerminal() {
    return ::isatty(STDOUT_FILENO) != 0;
}

std::mutex& CliTerminal::outputLock() {
    static std::mutex lock;
    return lock;
}

std::optional<QString> CliTerminal::ask(const QString& prompt) {
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    return ReadLine();
}

// The echo goes off before the prompt shows: what is typed once the prompt is there is the
// answer, and the flush only drops what came before it.
std::optional<QString> CliTerminal::askSecret(const QString& prompt) {
    termios saved{};
    const bool hide = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    std::optional<QString> answer = ReadLine();
    if (hide)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
    return answer;
}

void CliTerminal::catchInterrupt() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) == 0) {
        ::fcntl(wake[1], F_SETFL, O_NONBLOCK);
        g_wakeWrite = wake[1];
        std::thread(WatchInterrupts, wake[0]).detach();
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a question waiting for input returns at once.
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
}

bool CliTerminal::interrupted() {
    return g_interrupted;
}

void CliTerminal::onInterrupt(std::function<void()> action) {
    std::lock_guard<std::mutex> guard(g_actionLock);
    g_action = std::move(action);
    if (g_action && g_interrupted)
        g_action();
}
