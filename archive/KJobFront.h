// What every archive job tells the object that started it: its progress, how each archive ended,
// and its own end.
#pragma once

#include <cstdint>
#include <string>

#include "KJobOutcome.h"

// Implemented by: the two interfaces below it, archive/KCompressFront.h KCompressFront and
// archive/KExtractFront.h KExtractFront.
class KJobFront {
public:
    virtual ~KJobFront() = default;
    // Called on the job's worker thread: percent 0 at the start of each archive, below 100
    // while it runs, 100.0 for success and -1.0 for failure. The last two draw the bar; how the
    // archive ended is the outcome before them.
    virtual void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) = 0;
    // Called on the worker thread once for each archive the job ends, right before that
    // archive's 100.0 or -1.0. A one-archive-per-file compression that is stopped ends its
    // current archive with neither.
    virtual void NotifyOutcome(const KJobOutcome& /*outcome*/) {}
    // The job's last call from its worker thread, after its last notification; the thread ends
    // right after it returns.
    virtual void NotifyJobEnded() {}
};
