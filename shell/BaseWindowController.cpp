#include "BaseWindowController.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include "DialogAnnouncement.h"
#include "Dispatch.h"
#include "NotificationCenter.h"

namespace {

Q_LOGGING_CATEGORY(lcDialogs, "qorvex.workflows.dialogs")

void announce(DialogAnnouncement::Change change, BaseWindowController* dialog) {
    platform::NotificationCenter::defaultCenter().postValue(
        BaseWindowController::kDialogNotification, DialogAnnouncement{change, dialog});
}

} // namespace

const QString BaseWindowController::kDialogNotification = QStringLiteral("dialogNotification");

BaseWindowController::BaseWindowController(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Qorvex"));
}

void BaseWindowController::windowDidLoad() {
    // Centring happens when the window is first shown: a dialog without a parent is placed in
    // the middle of the screen. The shadow is the window manager's.
    hideZoomButton();
}

void BaseWindowController::showDialog() {
    platform::dispatch::asyncMain([dialog = QPointer<BaseWindowController>(this)] {
        if (!dialog)
            return;
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
}

void BaseWindowController::closeDialog() {
    if (!isVisible()) {
        notificationRemoveDialog();
        return;
    }
    platform::dispatch::asyncMain([dialog = QPointer<BaseWindowController>(this)] {
        if (dialog)
            dialog->close();
    });
}

void BaseWindowController::windowWillClose() {
    qCInfo(lcDialogs) << "close window";
    notificationRemoveDialog();
}

void BaseWindowController::done(int result) {
    const bool closing = isVisible();
    QDialog::done(result);
    if (closing)
        windowWillClose();
}

void BaseWindowController::notificationAddDialog() {
    announce(DialogAnnouncement::Change::Added, this);
}

void BaseWindowController::notificationRemoveDialog() {
    announce(DialogAnnouncement::Change::Removed, this);
}

// The window is movable by its background: a press that no control took starts a move.
void BaseWindowController::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

// Without the customise hint the window system decides the title-bar buttons itself.
void BaseWindowController::removeTitleBarHint(Qt::WindowType hint) {
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    setWindowFlag(hint, false);
}

void BaseWindowController::hideZoomButton() {
    removeTitleBarHint(Qt::WindowMaximizeButtonHint);
}

void BaseWindowController::hideMiniaturizeButton() {
    removeTitleBarHint(Qt::WindowMinimizeButtonHint);
}

void BaseWindowController::hideCloseButton() {
    removeTitleBarHint(Qt::WindowCloseButtonHint);
}

// A title bar cannot be made transparent under every window manager; its title can go.
void BaseWindowController::hideTitlebar() {
    setWindowTitle(QString());
}
