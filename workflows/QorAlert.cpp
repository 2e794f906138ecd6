/*
 * A self-deleting, application-modal warning box with one OK button. alertMessage creates and
 * shows it on the main thread, so callers may be on any thread.
 */
#include "QorAlert.h"

#include "Dispatch.h"

QorAlert::QorAlert(const QString& message) {
    setWindowTitle(QStringLiteral("Qorvex"));
    setIcon(QMessageBox::Warning);
    setText(message);
    setDefaultButton(addButton(tr("OK"), QMessageBox::AcceptRole));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

void QorAlert::alertMessage(const QString& message) {
    platform::dispatch::asyncMain([message] { (new QorAlert(message))->show(); });
}
