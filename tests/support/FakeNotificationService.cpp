/*
 * Runs a dbus-daemon of its own, reads the address it prints and hands out named connections to
 * it. Those connections are dropped before the daemon is ended. The fake service exports its slots
 * and signals at the notifications path on one such connection. It records each Notify call in
 * order and answers with an identifier derived from that record's index.
 */
#include "FakeNotificationService.h"

namespace qorvex::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

PrivateSessionBus::PrivateSessionBus() {
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted())
        return;
    // The address comes as one line on standard output. The loop waits until that line is complete
    // and stops early when the daemon writes nothing more, so the address can end up partial or
    // empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead()) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : m_names)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateSessionBus::connect(const QString& name) {
    m_names << name;
    return QDBusConnection::connectToBus(m_address, name);
}

FakeNotificationService::FakeNotificationService(QDBusConnection bus) : m_bus(std::move(bus)) {
    // Because of the &&, the service name is only claimed once the object is exported. Either
    // failure leaves isRegistered() false.
    m_registered =
        m_bus.registerObject(kPath, this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        m_bus.registerService(kService);
}

FakeNotificationService::~FakeNotificationService() {
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
}

uint FakeNotificationService::Notify(const QString& appName, uint replacesId,
                                     const QString& appIcon, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int timeout) {
    m_sent.push_back({appName, replacesId, appIcon, summary, body, actions, hints, timeout});
    if (m_listener)
        m_listener(m_sent.back());
    // The first notification gets 1 and the second gets 2, since idOf(0) is 1.
    return idOf(m_sent.size() - 1);
}

} // namespace qorvex::test
