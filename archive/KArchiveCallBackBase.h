// Common base of the compression and extraction jobs: pause and stop flags written by the user
// interface and polled by the worker, progress counters, and the job's worker threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include <boost/thread/thread.hpp>

#include "KClock.h"
#include "KJobFront.h"

class KArchiveCallBackBase {
public:
    // How a job reports progress: at most once per interval, the percent whole or with its
    // fraction, and the seconds left to show when there is no speed or nothing left.
    struct ProgressRule {
        uint64_t intervalMs;
        bool wholePercent;
        int32_t secondsWhenUnknown;
    };
    struct Progress {
        double percent;
        int32_t speed;
        int32_t remain;
    };

    // The clock times the progress: the interval between reports and the speed.
    explicit KArchiveCallBackBase(KClock clock = KMonotonicMilliseconds);
    KArchiveCallBackBase(const KArchiveCallBackBase&) = delete;
    KArchiveCallBackBase& operator=(const KArchiveCallBackBase&) = delete;
    virtual ~KArchiveCallBackBase() = default;

    virtual bool Start() { return true; }
    virtual void OnStop() {}
    virtual bool OnPause(bool) { return true; }

    // From any thread. The time spent paused is no working time: the speed leaves it out.
    void Pause(bool pause);
    void Stop();
    bool IsStopped() const { return m_bStop; }
    // Joins every worker thread; from one of those threads the thread library refuses with
    // boost::thread_resource_error ("trying joining itself").
    void WaitAll();

protected:
    // The body of every progress call of a job: says false once a stop was requested; otherwise
    // stores the completed bytes and passes the progress that is due to the front. It never
    // waits: the adapters call it under a lock that every job of its kind shares.
    bool AdvanceProgress(const uint64_t* completed, const ProgressRule& rule, KJobFront& front);
    // The wait of a paused job, which the adapters run before taking their shared lock: holds
    // the worker while paused (polling every 100 ms) and says 1 once a stop was requested, so a
    // stop ends a paused job at once; 0 to go on.
    int32_t HoldWhilePaused();
    // A new total: the speed and the interval count from now.
    void BeginProgress(uint64_t total);

    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bStop{false};
    boost::thread_group m_threads;

private:
    // The progress to report at nowMs, or nothing while the last report is not older than the
    // interval. The percent stays below 100 while the job runs: the last entry's checks come
    // after its bytes, and only the end of the archive may say whether it succeeded.
    std::optional<Progress> ProgressAt(uint64_t nowMs, const ProgressRule& rule);
    // Stores the completed bytes; false when there are none or they have not changed.
    bool TakeCompleted(const uint64_t* completed);
    // The completed bytes over the working time since the start, in bytes per second.
    int32_t BytesPerSecond(uint64_t nowMs) const;
    // All the time spent paused until nowMs, the pause still going on included.
    uint64_t PausedMilliseconds(uint64_t nowMs) const;
    // Seconds until the total at this speed, or whenUnknown without a speed or bytes left.
    int32_t SecondsLeft(int32_t speed, int32_t whenUnknown) const;

    const KClock m_clock;
    // Written by Pause on the user's side, read by the worker.
    mutable std::mutex m_pauseLock;
    std::optional<uint64_t> m_pausedSince;
    uint64_t m_nPausedTotal = 0;

    uint64_t m_nTotalSize = 0;
    uint64_t m_nCompleted = 0;
    uint64_t m_nStartTime = 0;
    // The paused time before the start, which is not this total's to leave out.
    uint64_t m_nPausedAtStart = 0;
    uint64_t m_nLastNotifyTime = 0;
};
