// bench_list_tree: `qorvex-cli l --tree` against `7zz l` on the same archives, made here by 7zz
// from a file tree in memory-backed storage. Both programs run as child processes with their
// output thrown away; wall time and peak resident memory (from the child's resource usage) of
// each are compared as ratios.
//
// Exit status: 0 when every ratio is within its target, 1 otherwise, 2 when a run failed.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchData.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSevenZip = "/usr/bin/7zz";
constexpr int kRuns = 3;
constexpr double kTimeTarget = 1.5;
constexpr double kMemoryTarget = 4.0;

using Measure = qorvex::bench::ChildRun;

// The median run by time, with the largest peak memory of all runs.
Measure Median(std::vector<Measure> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    Measure result = runs[runs.size() / 2];
    for (const Measure& run : runs) {
        result.mebibytes = std::max(result.mebibytes, run.mebibytes);
        result.ok = result.ok && run.ok;
    }
    return result;
}

void WriteFile(const fs::path& path, size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'q');
}

struct Case {
    const char* title;
    const char* top;
    int folders; // 0: every file directly in the top folder
    int files;   // in all
    std::vector<const char*> extensions;
};

// Makes the archive of the case with 7zz and returns its path.
fs::path MakeArchive(const fs::path& scratch, const Case& c) {
    const fs::path top = scratch / c.top;
    fs::create_directories(top);
    const int perFolder = c.folders ? c.files / c.folders : c.files;
    for (int folder = 0; folder < std::max(c.folders, 1); ++folder) {
        fs::path dir = top;
        if (c.folders) {
            char name[32];
            std::snprintf(name, sizeof name, "module%04d", folder);
            dir /= name;
            fs::create_directory(dir);
        }
        for (int file = 0; file < perFolder; ++file) {
            char name[48];
            std::snprintf(name, sizeof name, "item%06d.%s", file,
                          c.extensions[static_cast<size_t>(file) % c.extensions.size()]);
            WriteFile(dir / name, static_cast<size_t>(file % 13));
        }
    }
    const fs::path archive = scratch / (std::string(c.top) + ".zip");
    const Measure made = qorvex::bench::RunMeasured(
        {kSevenZip, "a", "-tzip", "-mx0", "-bd", "-bso0", "-bsp0", archive.string(), top.string()});
    fs::remove_all(top);
    if (!made.ok) {
        std::fprintf(stderr, "bench_list_tree: 7zz could not make %s\n", archive.c_str());
        std::exit(2);
    }
    return archive;
}

// Returns 0 when both targets are met, 1 when one is missed, 2 when a run failed.
int Compare(const fs::path& scratch, const Case& c) {
    const fs::path archive = MakeArchive(scratch, c);
    std::vector<Measure> reference;
    std::vector<Measure> ours;
    for (int run = 0; run < kRuns; ++run) {
        reference.push_back(qorvex::bench::RunMeasured({kSevenZip, "l", archive.string()}));
        ours.push_back(qorvex::bench::RunMeasured({QORVEX_CLI, "l", "--tree", archive.string()}));
    }
    const Measure ref = Median(reference);
    const Measure our = Median(ours);
    std::printf("%s\n", c.title);
    std::printf("  7zz l                 %6.2f s  %7.1f MiB\n", ref.seconds, ref.mebibytes);
    std::printf("  qorvex-cli l --tree   %6.2f s  %7.1f MiB\n", our.seconds, our.mebibytes);
    if (!ref.ok || !our.ok) {
        std::printf("  a run failed\n");
        return 2;
    }
    const double timeRatio = our.seconds / ref.seconds;
    const double memoryRatio = our.mebibytes / ref.mebibytes;
    const bool met = timeRatio <= kTimeTarget && memoryRatio <= kMemoryTarget;
    std::printf("  time ratio %.2f (target at most %.2f), memory ratio %.2f (target at most "
                "%.2f): %s\n",
                timeRatio, kTimeTarget, memoryRatio, kMemoryTarget, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met ? 0 : 1;
}

} // namespace

int main() {
    const qorvex::test::TempDir scratch(qorvex::bench::ScratchParent());
    const std::vector<Case> cases = {
        {"list as tree: zip of 200,000 files in 2,000 folders",
         "tree",
         2000,
         200000,
         {"c", "h", "txt", "md", "json", "png"}},
        {"list as tree: zip of 50,000 files in one folder", "photos", 0, 50000, {"jpg"}},
    };
    int status = 0;
    for (const Case& c : cases)
        status = std::max(status, Compare(scratch.Path(), c));
    return status;
}
