// A message for the desktop's notification area: a summary line, a body, and one action the user
// may take from it.
#pragma once

#include <QString>
#include <functional>

namespace platform {

struct DesktopNotification {
    QString summary;
    QString body;
    // The action's button; none when empty.
    QString actionLabel;
    // Runs on the main thread when the user takes the action, however long after the notification
    // was sent.
    std::function<void()> action;
};

} // namespace platform
