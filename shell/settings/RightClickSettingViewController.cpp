/*
 * Builds one check box per file manager action, each showing the value stored under that action's
 * setting key, and writes every click straight back under the same key before the per-user menu
 * files are rewritten.
 */
#include "RightClickSettingViewController.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include "FileManagerMenus.h"
#include "OCUtil.h"

namespace {

Q_LOGGING_CATEGORY(lcSettings, "qorvex.shell.settings")

} // namespace

RightClickSettingViewController::RightClickSettingViewController(LayoutResource::Key) {
    setObjectName(QStringLiteral("RightClickSettingViewController"));
    auto* title = new QLabel(tr("在文件管理器的右键菜单中显示："), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    for (FileManagerAction action : FileManagerActions::all()) {
        auto* box = new QCheckBox(FileManagerActions::genericLabel(action), this);
        box->setObjectName(FileManagerActions::settingKey(action));
        box->setChecked(
            OCUtil::loadDataFromSharePlistWithKey(FileManagerActions::settingKey(action)));
        // clicked, not toggled: setChecked above emits no clicked, so building the page writes
        // nothing back, and only the person's own clicks are saved.
        connect(box, &QCheckBox::clicked, this,
                [this, action](bool checked) { buttonClicked(action, checked); });
        // A repeated action would replace the earlier box in the map while both boxes stay on the
        // page.
        m_checkBoxes.insert(action, box);
        layout->addWidget(box);
    }
    layout->addStretch();
}

void RightClickSettingViewController::buttonClicked(FileManagerAction action, bool checked) {
    OCUtil::saveDataToSharePlistWithKey(FileManagerActions::settingKey(action), checked);
    // The switch is stored either way; only the file managers with static menus miss it.
    if (!FileManagerMenus::writeForUser())
        qCWarning(lcSettings) << "the context menus of Dolphin and Thunar could not be rewritten";
}
