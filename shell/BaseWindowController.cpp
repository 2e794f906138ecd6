#include "BaseWindowController.h"

#include <QLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include "DialogAnnouncer.h"
#include "Dispatch.h"
#include "WindowPlacement.h"

namespace {

Q_LOGGING_CATEGORY(lcDialogs, "qorvex.shell.dialogs")

} // namespace

BaseWindowController::BaseWindowController(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Qorvex"));
}

void BaseWindowController::windowDidLoad() {
    // Placing happens when the window is shown (placeWindow). The shadow is the window manager's.
    hideZoomButton();
}

void BaseWindowController::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // The layout fixes the window's size now, so that the window manager learns it from the
        // window's first appearance (it offers no maximise for a window of fixed size) and so
        // that the window is placed by its real size.
        ensurePolished();
        if (layout())
            layout()->activate();
        placeWindow();
    }
    QDialog::setVisible(visible);
}

void BaseWindowController::placeWindow() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect available = WindowPlacement::availableFor(owner ? owner : this);
    const QSize frame = WindowPlacement::frameOf(this).size();
    WindowPlacement::moveFrameTo(
        this, WindowPlacement::centred(available, frame,
                                       owner && owner->isVisible() ? WindowPlacement::frameOf(owner)
                                                                   : available));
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
    qCInfo(lcDialogs) << "window closing:" << metaObject()->className();
    notificationRemoveDialog();
}

void BaseWindowController::done(int result) {
    const bool closing = isVisible();
    QDialog::done(result);
    if (closing)
        windowWillClose();
}

void BaseWindowController::notificationAddDialog() {
    DialogAnnouncer::shared().announce(DialogAnnouncement::Change::Added, this);
}

void BaseWindowController::notificationRemoveDialog() {
    DialogAnnouncer::shared().announce(DialogAnnouncement::Change::Removed, this);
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
