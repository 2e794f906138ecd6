#include "SettingWindowController.h"

#include <QVBoxLayout>

#include "QorSettingSplitViewController.h"

QPointer<SettingWindowController> SettingWindowController::s_open;

SettingWindowController::SettingWindowController(LayoutResource::Key)
    : m_splitItem(LayoutResource::instantiate<QorSettingSplitViewController>()) {
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(tr("设置中心")));
    m_splitItem->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitItem);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SettingWindowController* SettingWindowController::showSettings() {
    if (!s_open)
        s_open = BaseWindowController::initWithDialogName<SettingWindowController>();
    s_open->showDialog();
    return s_open;
}

void SettingWindowController::windowWillClose() {
    s_open = nullptr;
    BaseWindowController::windowWillClose();
}
