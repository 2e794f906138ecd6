/*
 * Generates the reproducible benchmark data and times work with a monotonic clock. BestOf
 * alternates two callables and keeps each one's minimum. CompareWith7zz builds on BestOf: it first
 * times compression of the data by both sides into fresh archives, then times extraction of the
 * archive 7zz just made, so compression must run before extraction. RunMeasured runs a program as
 * a child and reads its wall time and peak memory from the kernel, and ScratchParent picks where
 * scratch folders go.
 */
#include "BenchData.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

namespace qorvex::bench {

namespace {

// One MiB per file; with kFilesPerHalf text files and as many random ones, the set is 100 files of
// 1 MiB each.
constexpr size_t kFileSize = 1 << 20;
constexpr int kFilesPerHalf = 50;

// Seeding mt19937 with the same value gives the same word sequence on every standard library, so
// each file is identical across runs. About one separator in twelve is a newline. The loop can
// overshoot by one word plus its separator, which the 16 spare reserved bytes cover, and resize
// then cuts the text to exactly size bytes.
std::string TextLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"archive",  "文件",   "compress", "level", "volume",
                                         "password", "the",    "of",       "进度",  "extract",
                                         "a",        "folder", "speed"};
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += kWords[random() % (sizeof kWords / sizeof *kWords)];
        text += (random() % 12 == 0) ? '\n' : ' ';
    }
    text.resize(size);
    return text;
}

} // namespace

std::filesystem::path MakeHalfTextHalfRandom(const qorvex::test::TempDir& dir) {
    using qorvex::test::WriteFile;
    const std::filesystem::path root = dir / "data";
    for (int i = 0; i < kFilesPerHalf; ++i) {
        // Text files go ten to a subfolder: i 0–9 in part0, 10–19 in part1, up to part4 for i
        // 40–49. Random files use seeds 1000+i, so no random file shares a seed with a text file.
        WriteFile(root / "text" / ("part" + std::to_string(i / 10)) /
                      ("t" + std::to_string(i) + ".txt"),
                  TextLike(kFileSize, static_cast<uint32_t>(i)));
        WriteFile(root / "random" / ("r" + std::to_string(i) + ".bin"),
                  qorvex::test::RandomBytes(kFileSize, static_cast<uint32_t>(1000 + i)));
    }
    return root;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

BestTimes BestOf(int rounds, const std::function<void()>& ours,
                 const std::function<void()>& reference, const std::function<void()>& betweenRuns) {
    // Starting both minima at 1e300 lets the first round's times replace them; with rounds at 0
    // the result stays 1e300.
    BestTimes best{1e300, 1e300};
    for (int i = 0; i < rounds; ++i) {
        best.ours = std::min(best.ours, Seconds(ours));
        // betweenRuns, when set, runs outside the timed region after each side, so every timed run
        // starts from the same state.
        if (betweenRuns)
            betweenRuns();
        best.reference = std::min(best.reference, Seconds(reference));
        if (betweenRuns)
            betweenRuns();
    }
    return best;
}

FormatTimes CompareWith7zz(const qorvex::test::TempDir& dir, const std::filesystem::path& data,
                           const std::string& format, const OurOperations& ours) {
    using qorvex::test::Run7zz;
    const std::filesystem::path oursArc = dir / ("ours." + format);
    const std::filesystem::path refArc = dir / ("ref." + format);
    const std::filesystem::path oursOut = dir / "x-ours";
    const std::filesystem::path refOut = dir / "x-ref";
    bool ok = true;
    // Each run writes a new archive: "a" on an existing one would only update it.
    const BestTimes compress = BestOf(
        format == "7z" ? 2 : 3,
        [&] {
            std::filesystem::remove(oursArc);
            // The operation is called before && ok so it still runs after an earlier failure, and
            // every round gets timed.
            ok = ours.compress(data, oursArc) && ok;
        },
        [&] {
            std::filesystem::remove(refArc);
            ok = Run7zz({"a", "-mx5", refArc.string(), data.string()}) == 0 && ok;
        });
    // Both sides extract refArc, the reference archive left by the last compression round, so
    // their inputs match. The cleanup after each run empties both output folders, so no extraction
    // lands on files left by the previous one.
    const BestTimes extract = BestOf(
        3, [&] { ok = ours.extract(refArc, oursOut) && ok; },
        [&] {
            ok = Run7zz({"x", "-o" + refOut.string(), refArc.string()}) == 0 && ok;
        },
        [&] {
            std::filesystem::remove_all(oursOut);
            std::filesystem::remove_all(refOut);
        });
    return {compress, extract, ok};
}

ChildRun RunMeasured(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // Timing starts before fork, so the seconds include process creation and exec.
    const pid_t pid = fork();
    if (pid == 0) {
        // Only standard output is discarded; standard error stays shared with this process.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // execv does no PATH search, so arguments[0] must be a path; if exec fails the child exits
        // 127, which the status check turns into ok false.
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    // On fork or wait failure the zeroed, not-ok ChildRun is returned.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // On Linux ru_maxrss is in kilobytes, so 204800 becomes 200 MiB.
    run.mebibytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A child killed by a signal fails WIFEXITED and counts as failed.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::filesystem::path ScratchParent() {
    return std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
}

} // namespace qorvex::bench
