/*
 * Implements the drop area. Each drag is checked for local file URLs on entry, on each move and on
 * the drop, and is accepted as a copy only when it has some. A drop hands those files to the
 * delegate.
 */
#include "QorView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

#include "QorViewDelegate.h"

namespace {

constexpr qreal kCornerRadius = 6;

QList<QUrl> fileUrlsOf(const QMimeData* data) {
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    // Non-local URLs, such as web links, are left out, so a drag carrying only those is refused.
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(files),
                 [](const QUrl& url) { return url.isLocalFile(); });
    return files;
}

// Only a copy is ever offered: the files stay where they are.
bool acceptAsCopy(QDropEvent* event) {
    if (fileUrlsOf(event->mimeData()).isEmpty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

QorView::QorView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
}

void QorView::setBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void QorView::dragEnterEvent(QDragEnterEvent* event) {
    acceptAsCopy(event);
}

void QorView::dragMoveEvent(QDragMoveEvent* event) {
    acceptAsCopy(event);
}

void QorView::dropEvent(QDropEvent* event) {
    const QList<QUrl> files = fileUrlsOf(event->mimeData());
    if (!acceptAsCopy(event))
        return;
    // The delegate is held as a QObject and the interface is not a QObject, so a cross-cast finds
    // it; an object without the interface is told nothing.
    auto* delegate = dynamic_cast<QorViewDelegate*>(m_delegate.data());
    if (delegate)
        delegate->haveFileDrag(files, m_viewController ? m_viewController.data()
                                                       : static_cast<QObject*>(this));
}

void QorView::paintEvent(QPaintEvent*) {
    if (!m_borderColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half a pixel puts the one-pixel line on whole pixels inside the widget instead
    // of straddling its edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                            kCornerRadius);
}
