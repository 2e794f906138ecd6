#include "QorAlert.h"

#include <QGridLayout>
#include <QPushButton>

#include "Dispatch.h"

namespace {
constexpr int kMinimumWidth = 300;
}

QorAlert::QorAlert(const QString& message) {
    setWindowTitle(QStringLiteral("Qorvex"));
    setIcon(QMessageBox::Warning);
    setText(message);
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

void QorAlert::alertMessage(const QString& message) {
    platform::dispatch::asyncMain([message] { (new QorAlert(message))->show(); });
}
