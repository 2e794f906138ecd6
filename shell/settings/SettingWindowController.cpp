/*
 * Reuses one settings window through the guarded pointer s_open: showSettings creates a window
 * only when none is open and otherwise shows the existing one again, and windowWillClose clears
 * the pointer so the next request builds a fresh window.
 */
#include "SettingWindowController.h"

#include <QVBoxLayout>

#include "QorSettingSplitViewController.h"
#include "WindowPlacement.h"

QPointer<SettingWindowController> SettingWindowController::s_open;

SettingWindowController::SettingWindowController(LayoutResource::Key)
    : m_splitItem(LayoutResource::instantiate<QorSettingSplitViewController>()) {
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(tr("设置中心")));
    m_splitItem->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitItem);
}

SettingWindowController* SettingWindowController::showSettings() {
    if (!s_open)
        s_open = BaseWindowController::initWithDialogName<SettingWindowController>();
    s_open->showDialog();
    return s_open;
}

// The window opens as large as its pages ask, but never larger than the screen's free area.
void SettingWindowController::placeWindow() {
    const QRect available =
        WindowPlacement::availableFor(this).marginsRemoved(WindowPlacement::frameMarginsOf(this));
    // Each side is capped on its own: a 900×700 hint on a 1280×600 free area opens at 900×600, and
    // the base class then places the window.
    resize(sizeHint().boundedTo(available.size()));
    BaseWindowController::placeWindow();
}

void SettingWindowController::windowWillClose() {
    s_open = nullptr;
    BaseWindowController::windowWillClose();
}
