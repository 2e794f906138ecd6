#include "QorAlert.h"

#include <QGridLayout>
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
    // A message box sizes itself to its text; a two-word message deserves a real alert's width.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addItem(new QSpacerItem(kMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
