// The data and the stopwatch the engine benchmarks share: ~100 MB in 100 files, half
// text-like, half random, generated reproducibly.
#pragma once

#include <functional>

#include "TestSupport.h"

namespace qorvex::bench {

std::filesystem::path MakeHalfTextHalfRandom(const qorvex::test::TempDir& dir);
double Seconds(const std::function<void()>& work);

} // namespace qorvex::bench
