// Common base of the compression and extraction jobs: pause and stop flags written by the user
// interface and polled by the worker, progress counters, and the job's worker threads.
#pragma once

#include <atomic>
#include <cstdint>

#include <boost/thread/thread.hpp>

class KArchiveCallBackBase {
public:
    KArchiveCallBackBase() = default;
    KArchiveCallBackBase(const KArchiveCallBackBase&) = delete;
    KArchiveCallBackBase& operator=(const KArchiveCallBackBase&) = delete;
    virtual ~KArchiveCallBackBase() = default;

    virtual bool Start() { return true; }
    virtual void OnStop() {}
    virtual bool OnPause(bool) { return true; }

    void Pause(bool pause);
    void Stop();
    bool IsStopped() const { return m_bStop; }
    // Joins every worker thread; from one of those threads the thread library refuses with
    // boost::thread_resource_error ("trying joining itself").
    void WaitAll();

protected:
    // The first steps of every progress call: holds the worker while paused (polling every
    // 100 ms) and says false once a stop was requested.
    bool HoldWhilePaused();
    // Stores the completed bytes; false when there are none or they have not changed.
    bool TakeCompleted(const uint64_t* completed);
    static int32_t BytesPerSecond(uint64_t done, uint64_t startMs, uint64_t nowMs);
    // Seconds until the total at this speed, or whenUnknown without a speed or bytes left.
    int32_t SecondsLeft(int32_t speed, int32_t whenUnknown) const;

    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bStop{false};
    uint64_t m_nTotalSize = 0;
    uint64_t m_nCompleted = 0;
    boost::thread_group m_threads;
};
