// What the desktop is told when an operation succeeded and no folder was opened for it: which
// archive, where its files went, and an action that opens that folder. Without it a window that
// closes would be the only sign of a success.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "DesktopNotification.h"

class SuccessNotification {
    Q_DECLARE_TR_FUNCTIONS(SuccessNotification)

public:
    SuccessNotification() = delete;

    // The archive written; its folder is the one to open.
    static platform::DesktopNotification compression(const QString& archivePath);
    static platform::DesktopNotification extraction(const QString& archivePath,
                                                    const QString& folder);

private:
    static platform::DesktopNotification withFolder(const QString& summary, const QString& body,
                                                    const QString& folder);
};
