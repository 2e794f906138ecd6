// The shell's own icons, drawn from scalable sources so that they stay sharp at any display
// scale: the application's icon, the warning sign of its alerts and the images of the main window.
#pragma once

#include <QIcon>
#include <QPixmap>

class ShellIcons {
public:
    ShellIcons() = delete;

    // One of the shell's own images (the navigation rows, the tiles, the title bar), by name.
    static QIcon named(const QString& name);
    // The icon of every window of the application (the window manager's title bar and task list).
    static QIcon application();
    // The warning sign; the style's own when the scalable source cannot be drawn here.
    static QIcon warning();
    // The warning sign at that size in device-independent pixels, for a display of that scale.
    static QPixmap warningPixmap(int size, qreal devicePixelRatio);
};
