// SIGTERM, SIGINT and SIGHUP as a request to close, delivered on the main thread. A session that
// ends (or a kill) then closes the windows as the user would: operations stop and take away what
// they half wrote, alerts are dismissed, and the program ends through its normal path with its
// own exit status. A second signal is not caught: it ends a program that does not close.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // One instance at a time; it catches the signals while it lives.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    static void handle(int signal);
    static void restoreDefaults();
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
