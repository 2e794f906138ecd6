/*
 * Sends each notification to the freedesktop notification service as an asynchronous Notify call
 * on the given bus. When a notification has an action, it is kept in m_actions under the id the
 * service returns. The constructor subscribes to ActionInvoked and NotificationClosed only on a
 * connected bus. ActionInvoked takes the action for an id out of m_actions and runs it, and
 * NotificationClosed drops it unrun. An id enters m_actions only when the reply arrives, so a
 * signal for it before then finds nothing.
 */
#include "DBusDesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "qorvex.platform.notifications")

// The service decides how long a notification stays.
constexpr int kServerTimeout = -1;

// Bodies may be read as markup: a path with "&" or "<" must reach the user as it is.
QString escapedBody(const QString& body) {
    QString escaped = body;
    // '&' is replaced first; done later, it would also turn the '&' of "&lt;" into "&amp;lt;".
    // E.g. "a<b&c" becomes "a&lt;b&amp;c".
    escaped.replace(u'&', QLatin1String("&amp;"));
    escaped.replace(u'<', QLatin1String("&lt;"));
    escaped.replace(u'>', QLatin1String("&gt;"));
    return escaped;
}

} // namespace

const QString DBusDesktopNotifier::kService = QStringLiteral("org.freedesktop.Notifications");
const QString DBusDesktopNotifier::kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString DBusDesktopNotifier::kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString DBusDesktopNotifier::kDefaultAction = QStringLiteral("default");
const QString DBusDesktopNotifier::kOpenAction = QStringLiteral("open");

DBusDesktopNotifier::DBusDesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

void DBusDesktopNotifier::Notify(const DesktopNotification& notification) {
    if (!m_bus.isConnected()) {
        qCInfo(lcNotifications) << "no session bus: notification not shown:"
                                << notification.summary;
        return;
    }
    QStringList actions;
    // Both keys carry the same label, so a click on the notification itself and one on its button
    // reach the same action.
    if (!notification.actionLabel.isEmpty())
        actions << kDefaultAction << notification.actionLabel << kOpenAction
                << notification.actionLabel;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The arguments follow the Notify signature: application name, replaces id 0 for a new
    // notification, icon, summary, body, action key/label pairs, hints and timeout.
    call << QStringLiteral("Qorvex") << uint(0) << QStringLiteral("qorvex") << notification.summary
         << escapedBody(notification.body) << actions
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("qorvex")}}
         << kServerTimeout;
    // The watcher is parented to the notifier so it goes with it if no reply ever comes; the
    // handler deletes it otherwise.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, summary = notification.summary, action = notification.action] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    qCInfo(lcNotifications).noquote()
                        << "notification not shown:" << summary << "-" << reply.error().name();
                    return;
                }
                // Only a non-empty action is stored, so pendingActions counts notifications with
                // something to run.
                if (action)
                    m_actions.insert(reply.value(), action);
            });
}

void DBusDesktopNotifier::actionInvoked(uint id, const QString& actionKey) {
    // Any other key leaves the stored action in place.
    if (actionKey != kDefaultAction && actionKey != kOpenAction)
        return;
    // take removes the entry, so an action runs at most once even if the service reports it twice.
    const std::function<void()> action = m_actions.take(id);
    if (action)
        action();
}

void DBusDesktopNotifier::notificationClosed(uint id, uint) {
    m_actions.remove(id);
}

} // namespace platform
