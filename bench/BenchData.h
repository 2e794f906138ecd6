// The data and the stopwatch the engine benchmarks share: ~100 MB in 100 files, half
// text-like, half random, generated reproducibly.
#pragma once

#include <functional>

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

} // namespace qorvex::bench
