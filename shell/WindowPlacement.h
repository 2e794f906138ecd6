// Where a window of the shell appears. Progress windows cascade down and to the right from the
// last one still open, so that several operations never hide one another; an alert or a prompt
// sits in the middle of the window it belongs to. Every place keeps the whole window on the
// screen's free area. All rectangles are frames (what the user sees, title bar included), in the
// screen's coordinates.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlacement {

// How far each progress window is set from the one before: enough to show the title bar and the
// left edge of the window beneath.
constexpr QPoint kCascadeStep{32, 32};

// The top-left corner for a new frame of that size: the middle of the free area when nothing is
// open, else one step from the last open frame. A spot taken by another open frame, or one that
// would leave the free area, is passed over; when the cascade reaches the bottom or the right
// edge it starts again at the top of the free area, one step further right each time.
QPoint cascade(const QRect& available, const QSize& frame, const QList<QRect>& openFrames);

// The top-left corner that puts the middle of a frame of that size on the middle of the owner's
// frame, moved as little as needed to stay in the free area.
QPoint centred(const QRect& available, const QSize& frame, const QRect& owner);

// The corner moved as little as needed for the whole frame to be in the free area; a frame larger
// than the area keeps its top-left corner in it.
QPoint keepInside(const QRect& available, const QSize& frame, QPoint topLeft);

// The window's frame as the user sees it. Before the window manager has framed a window its frame
// is not known: the frame of another window of the application stands in for it.
QRect frameOf(const QWidget* window);
QMargins frameMarginsOf(const QWidget* window);

// The free area of the screen the window is on (or will appear on).
QRect availableFor(const QWidget* window);

// Sets the window's frame at that corner, before it is shown or while it is.
void moveFrameTo(QWidget* window, QPoint topLeft);

} // namespace WindowPlacement
