// Notifications through the freedesktop notification service (org.freedesktop.Notifications) on a
// D-Bus connection. It never waits for the service's answer: a desktop without the service costs
// a log line and nothing else. The actions of the notifications it showed run when the service
// says the user took them, until the service says the notification is gone.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <functional>

#include "IDesktopNotifier.h"

namespace platform {

class DBusDesktopNotifier : public QObject, public IDesktopNotifier {
    Q_OBJECT

public:
    static const QString kService;
    static const QString kPath;
    static const QString kInterface;
    // The key of the one action: "default" is what a click on the notification itself gives.
    static const QString kDefaultAction;
    static const QString kOpenAction;

    explicit DBusDesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    void Notify(const DesktopNotification& notification) override;

    // Notifications shown whose action may still come.
    qsizetype pendingActions() const { return m_actions.size(); }

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QHash<uint, std::function<void()>> m_actions;
};

} // namespace platform
