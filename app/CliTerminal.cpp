#include "CliTerminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
    g_interrupted = true;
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
