// What the compression and extraction fronts share: one job at a time, relayed pause and stop,
// progress numbers turned into the front's texts and posted to the delegate in order with the
// outcome of each archive, the close request of the window, and the job freed once it has sent
// its last notification.
// Front is the front itself (its SpeedText and RemainText, and the strong reference its job
// holds), Port what its job calls (KCompressFront, KExtractFront), Job the job, and Delegate
// what the front tells.
#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Dispatch.h"
#include "EJobOutcome.h"
#include "FrontLog.h"

template <class Front, class Port, class Job, class Delegate>
class EArchiveFront : public Port, public std::enable_shared_from_this<Front> {
public:
    EArchiveFront(const EArchiveFront&) = delete;
    EArchiveFront& operator=(const EArchiveFront&) = delete;

    void setDelegate(std::weak_ptr<Delegate> delegate) { m_delegate = std::move(delegate); }

    // The running job, or null.
    Job* caller() const {
        std::lock_guard<std::mutex> guard(m_callerLock);
        return m_caller.get();
    }

    // Waits until the running job is freed, so a caller blocks instead of polling for its end.
    void waitUntilIdle() const {
        std::unique_lock<std::mutex> lock(m_callerLock);
        m_callerGone.wait(lock, [this] { return !m_caller; });
    }

    void PauseArchive(bool pause) {
        std::lock_guard<std::mutex> guard(m_callerLock);
        if (m_caller)
            m_caller->Pause(pause);
    }

    void StopArchive() {
        std::lock_guard<std::mutex> guard(m_callerLock);
        if (m_caller)
            m_caller->Stop();
    }

    void releaseCaller() { release(nullptr); }

    // The window is going away: a job writing on behind a closed window would be a fault, so it
    // stops here; the delegate hears of it after the progress already posted.
    void NotifyProgressClose() {
        qCDebug(lcFronts) << "progress window closing: stopping its job";
        StopArchive();
        post([](Delegate& target) { target.NotifyCloseProgress(); });
    }

    void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) override {
        post([percent, speedText = Front::SpeedText(speed), remainText = Front::RemainText(remain)](
                 Delegate& target) { target.NotifyProgress(percent, speedText, remainText); });
    }

    // Reaches the delegate before the archive's closing percent, which is posted after it.
    void NotifyOutcome(const KJobOutcome& outcome) override {
        post([ended = EJobOutcome::of(outcome)](Delegate& target) { target.NotifyOutcome(ended); });
    }

    // The job has sent its last notification: free it even when the owner never calls
    // releaseCaller. The worker thread ends right after this call, so the join is short.
    void NotifyJobEnded() override {
        const Job* ended = caller();
        if (ended)
            platform::dispatch::asyncGlobal(
                [self = this->shared_from_this(), ended] { self->release(ended); });
    }

protected:
    EArchiveFront() : m_notifications(platform::dispatch::SerialQueue::create()) {}
    ~EArchiveFront() override = default;

    // One job at a time: a job still held is stopped and freed before the next one is made.
    void StartJob(const std::function<std::unique_ptr<Job>()>& make) {
        StopArchive();
        releaseCaller();
        auto job = make();
        std::lock_guard<std::mutex> guard(m_callerLock);
        m_caller = std::move(job);
        m_caller->Start();
    }

    // For the questions, which the job asks on its worker thread and waits for.
    std::shared_ptr<Delegate> delegate() const { return m_delegate.lock(); }

    // Runs the notification on the front's queue, in the order posted, while the delegate lives.
    void post(std::function<void(Delegate&)> notify) {
        m_notifications->async([delegate = m_delegate, notify = std::move(notify)] {
            if (auto target = delegate.lock())
                notify(*target);
        });
    }

private:
    // Frees the job; with a job given, only when it is still the current one.
    void release(const Job* only) {
        std::unique_ptr<Job> job;
        {
            std::lock_guard<std::mutex> guard(m_callerLock);
            if (!only || m_caller.get() == only)
                job = std::move(m_caller);
        }
        if (job)
            m_callerGone.notify_all();
        if (job) {
            qCDebug(lcFronts) << "job released by its front";
            // The job holds this front; keep it alive until the job is gone.
            const auto keep = this->shared_from_this();
            job.reset();
        }
    }

    std::weak_ptr<Delegate> m_delegate;
    std::shared_ptr<platform::dispatch::SerialQueue> m_notifications;
    mutable std::mutex m_callerLock;
    mutable std::condition_variable m_callerGone;
    std::unique_ptr<Job> m_caller;
};
