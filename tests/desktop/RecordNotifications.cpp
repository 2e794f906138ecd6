// The desktop's notification service for the desktop checks: it takes
// org.freedesktop.Notifications on the session bus of its environment and writes each
// notification it is sent to FILE as one line, its summary, body and action labels separated by
// tabs. FILE is made once the name is taken, so a check knows when the program may start.
//
//   record_notifications FILE
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "FakeNotificationService.h"

namespace {

// The action list alternates keys and labels; the labels are what the user reads.
QStringList labelsOf(const QStringList& actions) {
    QStringList labels;
    for (qsizetype i = 1; i < actions.size(); i += 2)
        labels << actions.at(i);
    return labels;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: record_notifications FILE\n", stderr);
        return 2;
    }
    QFile record(QString::fromLocal8Bit(argv[1]));
    qorvex::test::FakeNotificationService service(QDBusConnection::sessionBus());
    if (!service.isRegistered() || !record.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fputs("record_notifications: no session bus, the name taken, or no file\n", stderr);
        return 1;
    }
    service.setListener([&record](const qorvex::test::FakeNotificationService::Sent& sent) {
        QTextStream line(&record);
        line << (QStringList{sent.summary, sent.body} + labelsOf(sent.actions)).join(u'\t')
             << u'\n';
        line.flush();
        record.flush();
    });
    return app.exec();
}
