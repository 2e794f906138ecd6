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
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bStop{false};
    uint64_t m_nTotalSize = 0;
    uint64_t m_nCompleted = 0;
    boost::thread_group m_threads;
};
