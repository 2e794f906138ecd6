/*
 * Keeps the format and the name apart so that only the name is shortened. Every change of text,
 * size, showing, font or style runs elide again, which measures widest lines to choose what is
 * shown, while sizeHint caps the width asked for at the widest hint.
 */
#include "ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace {
const QString kPlaceholder = QStringLiteral("%1");
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
}

void ElidedLabel::setTextWithName(const QString& format, const QString& name) {
    m_format = format;
    m_name = name;
    elide();
    updateGeometry();
}

void ElidedLabel::setWidestHint(int pixels) {
    m_widestHint = pixels;
    updateGeometry();
}

QString ElidedLabel::compose(const QString& name) const {
    // A format without %1 drops the name and is shown as it is.
    return m_format.contains(kPlaceholder) ? m_format.arg(name) : m_format;
}

void ElidedLabel::elide() {
    QString shown = m_name;
    const int width = contentsRect().width() - 2 * margin();
    if (isVisible() && !m_name.isEmpty() && widestLine(wholeText()) > width) {
        // Only the lines that hold the name limit it: for "Open %1\nNow", the room is the width
        // less the width of "Open ".
        const QString around = m_format.split(u'\n').filter(kPlaceholder).join(u'\n');
        const int room = width - widestLine(QString(around).remove(kPlaceholder));
        // A negative room is clamped to zero.
        shown = fontMetrics().elidedText(m_name, Qt::ElideMiddle, std::max(room, 0));
    }
    QLabel::setText(compose(shown));
    // The tooltip and accessible name are set only when the name was shortened, and cleared
    // otherwise.
    const bool elided = shown != m_name;
    setToolTip(elided ? m_name : QString());
    // A reader of the screen hears the whole text, not the shortened one.
    setAccessibleName(elided ? wholeText() : QString());
}

int ElidedLabel::widestLine(const QString& text) const {
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return widest;
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int whole = widestLine(wholeText()) + margins.left() + margins.right() + 2 * margin();
    // A hint of 0 gives a width of 0, so the label asks for no room.
    return {std::min(whole, m_widestHint), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        elide();
        updateGeometry();
    }
}
