// What every archive job tells the object that started it: its progress and its own end.
#pragma once

#include <cstdint>

class KJobFront {
public:
    virtual ~KJobFront() = default;
    // Called on the job's worker thread: percent 0 at the start of each archive, below 100
    // while it runs, 100.0 for success and -1.0 for failure.
    virtual void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) = 0;
    // The job's last call from its worker thread, after its last notification; the thread ends
    // right after it returns.
    virtual void NotifyJobEnded() {}
};
