#include "AutoOpenFolderCheckBox.h"

#include <QHideEvent>

#include "AutoOpenFolderSetting.h"

AutoOpenFolderCheckBox::AutoOpenFolderCheckBox(QObject* controller, QWidget* parent)
    : QCheckBox(tr("解压完成后自动打开文件夹"), parent), m_controller(controller) {
    setObjectName(QStringLiteral("autoOpenDirectory"));
    reload();
    connect(this, &QCheckBox::clicked, this,
            &AutoOpenFolderCheckBox::autoOpenDirectoryButtonClicked);
    AutoOpenFolderSetting::observe(this, controller, [this] { reload(); });
}

void AutoOpenFolderCheckBox::reload() {
    setChecked(AutoOpenFolderSetting::value());
}

void AutoOpenFolderCheckBox::autoOpenDirectoryButtonClicked(bool checked) {
    AutoOpenFolderSetting::change(checked, m_controller);
}

// Leaving the screen ends the following; a window only minimised has not left it.
void AutoOpenFolderCheckBox::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        AutoOpenFolderSetting::stopObserving(this);
    QCheckBox::hideEvent(event);
}
