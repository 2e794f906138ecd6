// Main and global queues: the main queue is the Qt event loop of the application object, the
// global queue is Qt's global thread pool. Work queued here never blocks the caller.
#pragma once

#include <QSemaphore>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform::dispatch {

// Runs the work on the main thread, after the caller's current event has finished.
void asyncMain(std::function<void()> work);
// Runs the work on a thread of the global pool.
void asyncGlobal(std::function<void()> work);
bool isMainThread();

// A counting semaphore for worker threads that wait for an answer from the main thread. The
// main thread never waits: waiting there is a programming error and aborts.
class Semaphore {
public:
    explicit Semaphore(int initial = 0) : m_semaphore(initial) {}
    void signal() { m_semaphore.release(); }
    void wait();

private:
    QSemaphore m_semaphore;
};

// Work that runs on the global pool one item at a time, in the order it was queued: progress
// notifications must not overtake each other on their way to a window.
class SerialQueue : public std::enable_shared_from_this<SerialQueue> {
public:
    static std::shared_ptr<SerialQueue> create() {
        return std::shared_ptr<SerialQueue>(new SerialQueue);
    }
    void async(std::function<void()> work);

private:
    SerialQueue() = default;
    void drain();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_pending;
    bool m_bRunning = false;
};

} // namespace platform::dispatch
