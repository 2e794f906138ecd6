/*
 * Styles a push button with a blue gradient, then paints a rounded ring over the style's drawing
 * while the button has focus.
 */
#include "PrimaryButton.h"

#include <QPainter>

namespace {

constexpr qreal kRingWidth = 2.0;
constexpr qreal kRadius = 6.0;

} // namespace

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setMinimumSize(88, 30);
    setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #2f6fe0; border-radius: 6px; padding: 4px 16px; "
        "color: #ffffff; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4b8cf7, "
        "stop:1 #2f6fe0); }\n"
        "QPushButton:pressed { background: #2a62c9; }"));
}

void PrimaryButton::paintEvent(QPaintEvent* event) {
    // The style paints first, so the ring lies on top of the fill and border.
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(window()->palette().color(QPalette::WindowText), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path: insetting by half the width keeps the whole 2-pixel ring inside,
    // so an 88×30 button draws from (1,1) to (87,29).
    const qreal inset = kRingWidth / 2;
    // kRadius matches the style sheet's 6px corner radius, so the ring follows the button's
    // corners.
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius,
                            kRadius);
}
