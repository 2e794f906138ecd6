// The shell's own icons, drawn from scalable sources so that they stay sharp at any display
// scale: the application's icon and the warning sign of its alerts.
#pragma once

#include <QIcon>
#include <QPixmap>

class ShellIcons {
public:
    ShellIcons() = delete;

    // The icon of every window of the application (the window manager's title bar and task list).
    static QIcon application();
    // The warning sign; the style's own when the scalable source cannot be drawn here.
    static QIcon warning();
    // The warning sign at that size in device-independent pixels, for a display of that scale.
    static QPixmap warningPixmap(int size, qreal devicePixelRatio);
};
