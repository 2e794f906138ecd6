/*
 * Sets the page's title and fills its content area, edge to edge, with a single empty frame
 * outlined by a thin rounded border.
 */
#include "PictureCompressViewController.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PictureCompressViewController::PictureCompressViewController(LayoutResource::Key) {
    mainTitle()->setText(tr("多种方式自由压缩，支持多种格式"));
    auto* frame = new QFrame(contentArea());
    frame->setObjectName(QStringLiteral("pictureFrame"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#pictureFrame { border: 1px solid #dfe3ea; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}
