// A session bus of the test's own (a dbus-daemon it starts and ends), and on it a desktop
// notification service that writes down each notification it is sent and says, when the test
// wants, that the user took an action.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace qorvex::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon did not start.
    const QString& address() const { return m_address; }
    // A connection of its own under that name.
    QDBusConnection connect(const QString& name);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Sent {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    // Owns the service's name on the bus until it is destroyed.
    explicit FakeNotificationService(QDBusConnection bus);
    ~FakeNotificationService() override;

    bool isRegistered() const { return m_registered; }
    const std::vector<Sent>& sent() const { return m_sent; }
    // The identifier the service gave the notification at that index.
    static uint idOf(size_t index) { return static_cast<uint>(index) + 1; }
    // Told of each notification as it arrives, once it is written down.
    void setListener(std::function<void(const Sent&)> listener) {
        m_listener = std::move(listener);
    }

    void invokeAction(uint id, const QString& actionKey) { emit ActionInvoked(id, actionKey); }
    // As when the user dismissed it.
    void dismiss(uint id) { emit NotificationClosed(id, 2); }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout);

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    std::vector<Sent> m_sent;
    std::function<void(const Sent&)> m_listener;
};

} // namespace qorvex::test
