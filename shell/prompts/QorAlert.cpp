#include "QorAlert.h"

#include <QPointer>
#include <QPushButton>

#include "Dispatch.h"

namespace {
constexpr int kMinimumWidth = 300;
}

QorAlert::QorAlert(const QString& message, const QString& detail, QWidget* owner)
    : AlertBox(owner) {
    setWindowTitle(QStringLiteral("Qorvex"));
    setText(message);
    setInformativeText(detail);
    // The one button both confirms and dismisses: Enter and Escape press it.
    QPushButton* ok = addButton(tr("确定"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    keepWidth(kMinimumWidth);
}

void QorAlert::alertMessage(const QString& message, QWidget* owner) {
    alertMessage(message, QString(), owner);
}

void QorAlert::alertMessage(const QString& message, const QString& detail, QWidget* owner) {
    // Not a child of the owner: the alert often outlives it (a failed operation's window closes
    // right after saying so).
    platform::dispatch::asyncMain([message, detail, owner = QPointer<QWidget>(owner)] {
        (new QorAlert(message, detail, owner))->show();
    });
}
