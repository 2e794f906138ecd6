// Named notifications with an object and a map of values, delivered to every observer of the name.
#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QObject* object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // The handler runs on the posting thread, before post returns. An observer that is destroyed
    // stops observing by itself.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    void removeObserver(QObject* observer);
    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };

    QMutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace platform
