// The data, the stopwatch and the comparison with 7zz that the engine benchmarks share: ~100 MB
// in 100 files, half text-like, half random, generated reproducibly.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace qorvex::bench {

std::filesystem::path MakeHalfTextHalfRandom(const qorvex::test::TempDir& dir);
double Seconds(const std::function<void()>& work);

// The best times of `rounds` alternating runs of ours and the reference: the shared machine's
// noise only ever adds time, so the minimum is the fairest figure of each.
struct BestTimes {
    double ours;
    double reference;
};
BestTimes BestOf(int rounds, const std::function<void()>& ours,
                 const std::function<void()>& reference,
                 const std::function<void()>& betweenRuns = {});

// What a benchmark sets against 7zz: the data compressed at level 5 into a new archive, and an
// archive extracted into a folder; false when it failed.
struct OurOperations {
    std::function<bool(const std::filesystem::path& data, const std::filesystem::path& archive)>
        compress;
    std::function<bool(const std::filesystem::path& archive, const std::filesystem::path& outDir)>
        extract;
};
struct FormatTimes {
    BestTimes compress;
    BestTimes extract;
    // False when an operation of either side failed.
    bool ok;
};
// Ours and 7zz on the data in one format ("zip", "7z"): each compresses it, then each extracts
// 7zz's archive.
FormatTimes CompareWith7zz(const qorvex::test::TempDir& dir, const std::filesystem::path& data,
                           const std::string& format, const OurOperations& ours);

// What a program run to its end cost: wall time, peak resident memory, and whether it exited 0.
struct ChildRun {
    double seconds = 0;
    double mebibytes = 0;
    bool ok = false;
};
// Runs arguments[0] (a path) with the rest as its arguments and its output thrown away.
ChildRun RunMeasured(const std::vector<std::string>& arguments);

// Memory-backed where the machine has it, so that no disk weighs on the times.
std::filesystem::path ScratchParent();

} // namespace qorvex::bench
