// The start of qorvex without arguments, from the launch to the first painted frame of its main
// window, against a minimal Qt Widgets program showing a window of the same size, in the same run,
// both on Qt's offscreen platform in a private home.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchData.h"

using namespace qorvex::test;
using qorvex::bench::Seconds;

namespace {

constexpr int kRounds = 15;
constexpr const char* kFirstFrame = "first frame\n";

// The child writes to the pipe's end `out`; its stderr is dropped (qorvex logs there).
pid_t Launch(const char* program, const int out[2]) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        DieWithParent(parent);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (!freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Reads the pipe until the line that says the first frame is painted, or its end.
bool ReadFirstFrame(int in) {
    std::string text;
    char buffer[256];
    while (text.find(kFirstFrame) == std::string::npos) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// The time from the launch to the line that says the first frame is painted; the process's exit
// is waited for outside the measure, so that its teardown counts for neither side.
double SecondsToFirstFrame(const char* program, bool& ok) {
    int out[2];
    if (pipe(out) != 0) {
        ok = false;
        return 0;
    }
    pid_t pid = -1;
    bool painted = false;
    const double seconds = Seconds([&] {
        pid = Launch(program, out);
        close(out[1]);
        painted = ReadFirstFrame(out[0]);
    });
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && painted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return seconds;
}

struct Times {
    std::vector<double> ours;
    std::vector<double> reference;
};

// Alternating launches, so that the shared machine's load weighs on both sides alike.
Times Measure(bool& ok) {
    Times times;
    for (int i = 0; i < kRounds; ++i) {
        times.ours.push_back(SecondsToFirstFrame(QORVEX_APP, ok));
        times.reference.push_back(SecondsToFirstFrame(MINIMAL_WINDOW, ok));
    }
    std::sort(times.ours.begin(), times.ours.end());
    std::sort(times.reference.begin(), times.reference.end());
    return times;
}

void Report(const char* what, double ours, double reference) {
    std::printf("%-28s qorvex %6.1f ms   minimal Qt %6.1f ms   ratio %.3f (target <= 1.5)\n", what,
                ours * 1000, reference * 1000, ours / reference);
}

void PrivateDesktop(const TempDir& dir) {
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "QORVEX_GROUP_DIR"})
        setenv(name, dir.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QORVEX_EXIT_AFTER_FIRST_FRAME", "1", 1);
}

} // namespace

int main() {
    TempDir dir;
    PrivateDesktop(dir);
    bool ok = true;
    // One untimed launch of each: the first run pays for loading the libraries from the disk.
    SecondsToFirstFrame(QORVEX_APP, ok);
    SecondsToFirstFrame(MINIMAL_WINDOW, ok);
    const Times times = Measure(ok);
    Report("start to first frame, best", times.ours.front(), times.reference.front());
    Report("start to first frame, median", times.ours[kRounds / 2], times.reference[kRounds / 2]);
    if (!ok)
        std::puts("bench_start: a launch did not paint its first frame");
    return ok ? 0 : 1;
}
