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

} // namespace platform::dispatch
