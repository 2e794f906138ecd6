// Milliseconds for progress timing. Monotonic, so that a change of the wall clock can neither
// stall nor flood the progress of a running job; tests inject their own.
#pragma once

#include <cstdint>
#include <functional>

using KClock = std::function<uint64_t()>;

uint64_t KMonotonicMilliseconds();
