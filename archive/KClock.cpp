/*
 * Reads the steady clock and converts it to whole milliseconds since the clock's epoch.
 */
#include "KClock.h"

#include <chrono>

uint64_t KMonotonicMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
