// "Automatically open the folder after decompression", a setting of the list shared with the
// file-manager extension. Several places show it at once (the extraction dialog, the extraction
// page, the settings page); the one the user changes tells the others, which read it again.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class AutoOpenFolderSetting {
public:
    static const QString kKey;
    static const QString kNotification;

    AutoOpenFolderSetting() = delete;

    // True when the list does not hold it yet.
    static bool value();
    // Stores the value and tells every observer but the controller that changed it.
    static void change(bool value, QObject* controller);
    // The observer's reload runs when a controller other than its own changed the setting, until
    // stopObserving or the observer's end.
    static void observe(QObject* observer, const QObject* controller, std::function<void()> reload);
    static void stopObserving(QObject* observer);
};
