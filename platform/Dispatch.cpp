/*
 * Hands work to the main event loop or the global thread pool, and runs a SerialQueue's items on
 * the pool one at a time. SerialQueue::async appends under the lock and starts a drain only when
 * none is running. drain clears the running flag under that same lock once the queue is empty, so
 * an item added later always finds either a running drain or the flag down.
 */
#include "Dispatch.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace platform::dispatch {

void asyncMain(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void asyncGlobal(std::function<void()> work) {
    QThreadPool::globalInstance()->start(std::move(work));
}

bool isMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Semaphore::wait() {
    if (isMainThread())
        qFatal("a semaphore wait on the main thread would freeze every window");
    m_semaphore.acquire();
}

void SerialQueue::async(std::function<void()> work) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.push_back(std::move(work));
    if (m_bRunning)
        return;
    m_bRunning = true;
    // The drain holds a shared pointer, which keeps the queue alive until its last item has run.
    asyncGlobal([self = shared_from_this()] { self->drain(); });
}

void SerialQueue::drain() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_pending.empty()) {
                m_bRunning = false;
                return;
            }
            work = std::move(m_pending.front());
            m_pending.pop_front();
        }
        // Runs outside the lock, so an item may call async on the same queue without deadlocking
        // on m_lock.
        work();
    }
}

} // namespace platform::dispatch
