/*
 * Routes every Qt message through a process-wide handler that appends a "category: message" line
 * to a static list under a mutex. It then passes the message on to the handler that was installed
 * before, and the destructor puts that handler back.
 */
#include "LogCapture.h"

#include <QMutex>

namespace {

QMutex& lock() {
    static QMutex mutex;
    return mutex;
}

QStringList& captured() {
    static QStringList lines;
    return lines;
}

QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Messages without a category are tagged "default". The lock is released before forwarding, so the
// previous handler never runs while it is held.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker locker(&lock());
        captured() << QString::fromLatin1(context.category ? context.category : "default") +
                          QStringLiteral(": ") + message;
    }
    if (previous())
        previous()(type, context, message);
}

} // namespace

LogCapture::LogCapture() {
    QMutexLocker locker(&lock());
    captured().clear();
    previous() = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous());
}

QStringList LogCapture::lines() const {
    QMutexLocker locker(&lock());
    return captured();
}

QStringList LogCapture::containing(const QString& text) const {
    return lines().filter(text);
}
