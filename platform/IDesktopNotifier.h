// What shows a notification on the desktop. The application uses the desktop's notification
// service on the session bus; another notifier may take its place (a private bus, a recorder).
#pragma once

#include "DesktopNotification.h"

namespace platform {

class IDesktopNotifier {
public:
    virtual ~IDesktopNotifier() = default;

    // Returns at once. Without a notification service nothing is shown and nothing is said.
    virtual void Notify(const DesktopNotification& notification) = 0;
};

// Main thread only: the notifier set last, else the one on the session bus.
IDesktopNotifier& desktopNotifier();
// Not owned; null gives back the one on the session bus.
void setDesktopNotifier(IDesktopNotifier* notifier);

} // namespace platform
