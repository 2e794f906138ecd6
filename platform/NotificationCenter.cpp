/*
 * Keeps a mutex-guarded list of observer, name and handler entries. post and postValue both reach
 * deliver, which copies the matching handlers under the lock and calls them after releasing it.
 */
#include "NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler) {
    {
        QMutexLocker lock(&m_lock);
        m_entries.push_back({observer, name, std::move(handler)});
    }
    // Each addObserver call adds its own connection. A later removal that finds the entries
    // already erased does nothing.
    QObject::connect(observer, &QObject::destroyed, [this, observer] { removeObserver(observer); });
}

void NotificationCenter::removeObserver(QObject* observer) {
    QMutexLocker lock(&m_lock);
    // Removes every name the observer registered for, and also sweeps entries whose observer is
    // already destroyed.
    std::erase_if(m_entries, [observer](const Entry& entry) {
        return entry.observer.isNull() || entry.observer.data() == observer;
    });
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo) {
    deliver({name, object, userInfo, {}});
}

void NotificationCenter::deliver(const Notification& notification) {
    // Handlers run unlocked: one may post again or change the observers.
    std::vector<Handler> handlers;
    {
        QMutexLocker lock(&m_lock);
        for (const Entry& entry : m_entries) {
            // An observer destroyed before its removal ran is skipped here, because its QPointer
            // reads null.
            if (entry.name == notification.name && !entry.observer.isNull())
                handlers.push_back(entry.handler);
        }
    }
    for (const Handler& handler : handlers)
        handler(notification);
}

} // namespace platform
