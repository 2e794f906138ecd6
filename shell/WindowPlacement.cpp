#include "WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace WindowPlacement {

namespace {

// Far more spots than a screen has room for windows: the search always ends.
constexpr int kMaxTries = 1000;

QMargins knownFrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

} // namespace

QPoint cascade(const QRect& available, const QSize& frame, const QList<QRect>& openFrames) {
    if (openFrames.isEmpty())
        return centred(available, frame, available);
    const auto fits = [&](QPoint corner) { return available.contains(QRect(corner, frame)); };
    const auto taken = [&](QPoint corner) {
        return std::any_of(openFrames.begin(), openFrames.end(),
                           [corner](const QRect& open) { return open.topLeft() == corner; });
    };
    QPoint corner = openFrames.constLast().topLeft() + kCascadeStep;
    int restarts = 0;
    for (int tries = 0; tries < kMaxTries; ++tries) {
        if (!fits(corner)) {
            corner = available.topLeft() + QPoint(restarts++ * kCascadeStep.x(), 0);
            if (!fits(corner)) {
                // The cascade has crossed the whole width: the frame is too large to cascade.
                return keepInside(available, frame, openFrames.constLast().topLeft());
            }
        }
        if (!taken(corner))
            return corner;
        corner += kCascadeStep;
    }
    return keepInside(available, frame, corner);
}

QPoint centred(const QRect& available, const QSize& frame, const QRect& owner) {
    const QPoint corner = owner.topLeft() + QPoint((owner.width() - frame.width()) / 2,
                                                   (owner.height() - frame.height()) / 2);
    return keepInside(available, frame, corner);
}

QPoint keepInside(const QRect& available, const QSize& frame, QPoint topLeft) {
    const int x = std::max(std::min(topLeft.x(), available.x() + available.width() - frame.width()),
                           available.x());
    const int y = std::max(
        std::min(topLeft.y(), available.y() + available.height() - frame.height()), available.y());
    return {x, y};
}

QMargins frameMarginsOf(const QWidget* window) {
    const QMargins own = knownFrameMargins(window);
    if (!own.isNull())
        return own;
    // Until the window manager has framed this window, a framed sibling tells what its frame will
    // be: it frames every window of an application alike.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const QMargins margins = knownFrameMargins(other);
        if (!margins.isNull())
            return margins;
    }
    return {};
}

QRect frameOf(const QWidget* window) {
    return window->geometry().marginsAdded(frameMarginsOf(window));
}

QRect availableFor(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void moveFrameTo(QWidget* window, QPoint topLeft) {
    const QMargins margins = frameMarginsOf(window);
    // The client area is placed: its frame, once there, is then where it was asked to be, whether
    // the window manager has framed the window already or does so when it is shown.
    window->setGeometry(
        QRect(topLeft + QPoint(margins.left(), margins.top()), window->geometry().size()));
}

} // namespace WindowPlacement
