/*
 * Binds a check box to the shared auto-open setting. The constructor and every non-spontaneous
 * show read the stored value, and a click writes the new value back in the controller's name.
 * Observation starts on show and stops on hide, so the box follows changes made elsewhere only
 * while it is visible.
 */
#include "AutoOpenFolderCheckBox.h"

#include <QHideEvent>
#include <QShowEvent>

#include "AutoOpenFolderSetting.h"

AutoOpenFolderCheckBox::AutoOpenFolderCheckBox(QObject* controller, QWidget* parent)
    : QCheckBox(tr("解压完成后自动打开文件夹"), parent), m_controller(controller) {
    setObjectName(QStringLiteral("autoOpenDirectory"));
    reload();
    connect(this, &QCheckBox::clicked, this,
            &AutoOpenFolderCheckBox::autoOpenDirectoryButtonClicked);
}

void AutoOpenFolderCheckBox::reload() {
    setChecked(AutoOpenFolderSetting::value());
}

void AutoOpenFolderCheckBox::autoOpenDirectoryButtonClicked(bool checked) {
    AutoOpenFolderSetting::change(checked, m_controller);
}

// Following lasts while the box is on screen; a window only minimised or restored has neither
// left nor come back.
void AutoOpenFolderCheckBox::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Reloading before observing picks up a change made while the box was hidden, for which no
        // notice reached it.
        reload();
        AutoOpenFolderSetting::observe(this, m_controller, [this] { reload(); });
    }
    QCheckBox::showEvent(event);
}

void AutoOpenFolderCheckBox::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        AutoOpenFolderSetting::stopObserving(this);
    QCheckBox::hideEvent(event);
}
