// The application's one-button alert for short messages.
#pragma once

#include <QMessageBox>
#include <QString>

class QorAlert : public QMessageBox {
    Q_OBJECT

public:
    // Shows the message with a "确定" button after the caller's current event. Nobody waits for
    // the answer, and no other window's question waits behind it.
    static void alertMessage(const QString& message);

private:
    explicit QorAlert(const QString& message);
};
