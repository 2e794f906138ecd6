/*
 * Keeps the pause, stop and progress accounts of a job. Pause records when a pause begins and adds
 * its length to a total under a lock, so the worker can leave paused time out of the speed.
 * Progress calls from the worker store the completed bytes and, at most once per interval, derive
 * the percent, the speed and the seconds left. BeginProgress must run with the total before
 * progress is reported, since it sets the start and the last-report times.
 */
#include "KArchiveCallBackBase.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

int32_t ClampToInt32(double value) {
    // Written as !(value > 0) so that zero, negatives and NaN all give 0. Values at or above
    // INT32_MAX saturate to it.
    if (!(value > 0))
        return 0;
    return value >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(value);
}

} // namespace

KArchiveCallBackBase::KArchiveCallBackBase(KClock clock) : m_clock(std::move(clock)) {}

void KArchiveCallBackBase::Pause(bool pause) {
    {
        std::lock_guard<std::mutex> guard(m_pauseLock);
        // A repeated request changes nothing: the pause counts from the first one.
        if (pause && !m_pausedSince) {
            m_pausedSince = m_clock();
        } else if (!pause && m_pausedSince) {
            const uint64_t now = m_clock();
            // A clock reading earlier than the start of the pause adds nothing rather than
            // wrapping around.
            m_nPausedTotal += now > *m_pausedSince ? now - *m_pausedSince : 0;
            m_pausedSince.reset();
        }
    }
    // The flag is set outside the lock, and OnPause runs on every call, repeated ones included.
    m_bPause = pause;
    OnPause(pause);
}

void KArchiveCallBackBase::Stop() {
    m_bStop = true;
    OnStop();
}

void KArchiveCallBackBase::WaitAll() {
    m_threads.join_all();
}

bool KArchiveCallBackBase::AdvanceProgress(const uint64_t* completed, const ProgressRule& rule,
                                           KJobFront& front) {
    if (m_bStop)
        return false;
    // An unchanged or missing count still says go on; it just reports nothing.
    if (!TakeCompleted(completed))
        return true;
    if (const auto progress = ProgressAt(m_clock(), rule))
        front.NotifyProgressWithPercent(progress->percent, progress->speed, progress->remain);
    return true;
}

int32_t KArchiveCallBackBase::HoldWhilePaused() {
    while (m_bPause) {
        if (m_bStop)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return m_bStop ? 1 : 0;
}

bool KArchiveCallBackBase::TakeCompleted(const uint64_t* completed) {
    if (!completed || *completed == m_nCompleted)
        return false;
    m_nCompleted = *completed;
    return true;
}

void KArchiveCallBackBase::BeginProgress(uint64_t total) {
    const uint64_t now = m_clock();
    m_nTotalSize = total;
    m_nStartTime = m_nLastNotifyTime = now;
    // Pauses taken before this point are subtracted later, so they never shorten this total's
    // working time.
    m_nPausedAtStart = PausedMilliseconds(now);
}

std::optional<KArchiveCallBackBase::Progress>
KArchiveCallBackBase::ProgressAt(uint64_t nowMs, const ProgressRule& rule) {
    // Example: with an interval of 500, a last report at 1000 and now at 1500, 500 ≤ 500 gives
    // nothing; at 1501 a report is due.
    if (nowMs - m_nLastNotifyTime <= rule.intervalMs)
        return std::nullopt;
    m_nLastNotifyTime = nowMs;
    const int32_t speed = BytesPerSecond(nowMs);
    // Without a total there is no fraction to show.
    double percent =
        m_nTotalSize ? static_cast<double>(m_nCompleted) * 100 / static_cast<double>(m_nTotalSize)
                     : 0;
    if (rule.wholePercent)
        percent = std::trunc(percent);
    // Example: 100.0 becomes 99.0; 99.7 with fractions kept stays 99.7.
    if (std::trunc(percent) >= 100)
        percent = 99.0;
    return Progress{percent, speed, SecondsLeft(speed, rule.secondsWhenUnknown)};
}

int32_t KArchiveCallBackBase::BytesPerSecond(uint64_t nowMs) const {
    const uint64_t elapsed = nowMs > m_nStartTime ? nowMs - m_nStartTime : 0;
    const uint64_t paused = PausedMilliseconds(nowMs) - m_nPausedAtStart;
    // If the paused time reaches the elapsed time, 1 ms is used so the division never divides by
    // zero. Example: 5,000,000 bytes over 2000 working ms gives 2,500,000 per second.
    const uint64_t working = elapsed > paused ? elapsed - paused : 1;
    return ClampToInt32(static_cast<double>(m_nCompleted) / static_cast<double>(working) * 1000);
}

uint64_t KArchiveCallBackBase::PausedMilliseconds(uint64_t nowMs) const {
    std::lock_guard<std::mutex> guard(m_pauseLock);
    if (!m_pausedSince || nowMs <= *m_pausedSince)
        return m_nPausedTotal;
    return m_nPausedTotal + (nowMs - *m_pausedSince);
}

int32_t KArchiveCallBackBase::SecondsLeft(int32_t speed, int32_t whenUnknown) const {
    if (m_nTotalSize <= m_nCompleted || speed <= 0)
        return whenUnknown;
    return ClampToInt32(
        static_cast<double>((m_nTotalSize - m_nCompleted) / static_cast<uint64_t>(speed) + 1));
}
