#include "IDesktopNotifier.h"

#include <QCoreApplication>
#include <QPointer>

#include "DBusDesktopNotifier.h"

namespace platform {

namespace {

IDesktopNotifier* g_notifier = nullptr;

} // namespace

IDesktopNotifier& desktopNotifier() {
    if (g_notifier)
        return *g_notifier;
    // A child of the application, so that it ends before the bus connection it holds.
    static QPointer<DBusDesktopNotifier> session;
    if (!session)
        session =
            new DBusDesktopNotifier(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *session;
}

void setDesktopNotifier(IDesktopNotifier* notifier) {
    g_notifier = notifier;
}

} // namespace platform
