// The application's one-button alert for short messages.
#pragma once

#include <QString>

#include "AlertBox.h"

class QorAlert : public AlertBox {
    Q_OBJECT

public:
    // Shows the message with a "确定" button after the caller's current event, over the window it
    // is about when one is given. Nobody waits for the answer, and no other window's question
    // waits behind it.
    static void alertMessage(const QString& message, QWidget* owner = nullptr);
    // The same with a detail line under the message.
    static void alertMessage(const QString& message, const QString& detail, QWidget* owner);

private:
    QorAlert(const QString& message, const QString& detail, QWidget* owner);
};
