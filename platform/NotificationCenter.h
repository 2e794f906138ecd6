// Named notifications with an object and a map of values, or with one typed value, delivered to
// every observer of the name.
#pragma once

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QObject* object = nullptr;
    QVariantMap userInfo;
    QVariant payload;

    // None unless the payload holds exactly a T: an observer never reads one kind of value as
    // another.
    template <typename T> std::optional<T> payloadAs() const {
        if (payload.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return payload.value<T>();
    }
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
    // The observers read the value back with Notification::payloadAs<T>().
    template <typename T> void postValue(const QString& name, const T& payload) {
        deliver({name, nullptr, {}, QVariant::fromValue(payload)});
    }

private:
    void deliver(const Notification& notification);

    struct Entry {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };

    QMutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace platform
