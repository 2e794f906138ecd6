// What every archive job tells the object that started it: its progress, why an archive failed,
// and its own end.
#pragma once

#include <cstdint>
#include <string>

#include "KFailureCause.h"

// Implemented by: the two interfaces below it, archive/KCompressFront.h KCompressFront and
// archive/KExtractFront.h KExtractFront.
class KJobFront {
public:
    virtual ~KJobFront() = default;
    // Called on the job's worker thread: percent 0 at the start of each archive, below 100
    // while it runs, 100.0 for success and -1.0 for failure.
    virtual void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) = 0;
    // Called on the worker thread right before an archive's -1.0: the cause, the archive's path
    // and, where the job knows one, the entry that failed (its path inside the archive, or the
    // source file of a compression); UTF-8. A front that does not care has the -1.0 alone.
    virtual void NotifyFailure(KFailureCause /*cause*/, const std::string& /*archive*/,
                               const std::string& /*entry*/) {}
    // The job's last call from its worker thread, after its last notification; the thread ends
    // right after it returns.
    virtual void NotifyJobEnded() {}
};
