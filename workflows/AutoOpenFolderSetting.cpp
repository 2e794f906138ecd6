/*
 * Keeps the setting in OCUtil's shared list and posts a notification on each change. An observer
 * registers a reload callback that is skipped when the notification's object is the observer's own
 * controller, so the view that made the change does not reload itself.
 */
#include "AutoOpenFolderSetting.h"

#include "NotificationCenter.h"
#include "OCUtil.h"

const QString AutoOpenFolderSetting::kKey =
    QStringLiteral("Automatically open the folder after decompression");
const QString AutoOpenFolderSetting::kNotification = QStringLiteral("autoOpenFolderNotification");

bool AutoOpenFolderSetting::value() {
    return OCUtil::loadDataFromSharePlistWithKey(kKey);
}

void AutoOpenFolderSetting::change(bool value, QObject* controller) {
    OCUtil::saveDataToSharePlistWithKey(kKey, value);
    platform::NotificationCenter::defaultCenter().post(kNotification, controller);
}

void AutoOpenFolderSetting::observe(QObject* observer, const QObject* controller,
                                    std::function<void()> reload) {
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, kNotification,
        [controller, reload = std::move(reload)](const platform::Notification& notification) {
            // Compared by pointer: the object of the notification is the controller passed to
            // change.
            if (notification.object != controller)
                reload();
        });
}

void AutoOpenFolderSetting::stopObserving(QObject* observer) {
    platform::NotificationCenter::defaultCenter().removeObserver(observer);
}
