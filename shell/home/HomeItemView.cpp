/*
 * Builds one home-page tile: a flat push button whose whole face is a drop area holding an image,
 * a bold title, a grey sub-title, a stretch and a pill-shaped call to action. The constructor lays
 * everything out once. After that, only pointer entry and exit change the tile, and only when it
 * can hover: setHighlighted swaps the sub-title text, the pill's style sheet and the drop area's
 * border together. The tile paints its own rounded background and leaves the border to the drop
 * area.
 */
#include "HomeItemView.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "QorView.h"
#include "ShellIcons.h"

namespace {

constexpr int kImageSize = 64;
constexpr qreal kCornerRadius = 6;
const QColor kHoverBorder(0x34, 0x78, 0xf6);

const QString kButtonNormal =
    QStringLiteral("QFrame#itemButtonView { background: #eef3fe; border-radius: 15px; }"
                   "QLabel { color: #3478f6; font-weight: 600; }");
const QString kButtonHover = QStringLiteral(
    "QFrame#itemButtonView { border-radius: 15px; background: qlineargradient(x1:0, y1:0, x2:1, "
    "y2:0, stop:0 #4f8dfb, stop:1 #2a62e0); } QLabel { color: white; font-weight: 600; }");

QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The initialisers hand earlier members to later ones as parents: the drop area to the labels, and
// the pill frame to its label. This works because the header declares the members in that same
// order.
HomeItemView::HomeItemView(const Content& content, QWidget* parent)
    : QPushButton(parent), m_tag(content.tag), m_canHover(content.canHover), m_image(content.image),
      m_hoverTitle(content.hoverTitle), m_normalTitle(content.subTitle),
      m_hoverBordColor(kHoverBorder), m_dragView(new QorView(this)),
      m_itemImageView(new QLabel(m_dragView)), m_itemTitle(centredLabel(content.title, m_dragView)),
      m_itemSubTitle(centredLabel(content.subTitle, m_dragView)),
      m_itemButtonView(new QFrame(m_dragView)),
      m_itemButton(centredLabel(content.button, m_itemButtonView)) {
    setObjectName(content.image);
    setFlat(true);
    setCursor(m_canHover ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_itemImageView->setAlignment(Qt::AlignCenter);
    showImage();
    QFont titleFont = m_itemTitle->font();
    // Scales whatever point size the label inherits, so a 10-point default becomes 13 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    m_itemTitle->setFont(titleFont);
    m_itemSubTitle->setStyleSheet(QStringLiteral("color: #777;"));
    m_itemButtonView->setObjectName(QStringLiteral("itemButtonView"));
    // The selector names the frame by object name, so the rounded background lands on the pill
    // frame only, while the QLabel rule colours its text.
    m_itemButtonView->setStyleSheet(kButtonNormal);
    m_itemButtonView->setMinimumSize(130, 30);
    auto* buttonLayout = new QHBoxLayout(m_itemButtonView);
    buttonLayout->setContentsMargins(16, 4, 16, 4);
    buttonLayout->addWidget(m_itemButton);

    auto* layout = new QVBoxLayout(m_dragView);
    layout->setContentsMargins(18, 22, 18, 22);
    layout->setSpacing(10);
    layout->addWidget(m_itemImageView);
    layout->addWidget(m_itemTitle);
    layout->addWidget(m_itemSubTitle);
    layout->addStretch();
    layout->addWidget(m_itemButtonView, 0, Qt::AlignHCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_dragView);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture tile takes no files at all.
    m_dragView->setAcceptDrops(m_canHover);
}

QSize HomeItemView::sizeHint() const {
    return layout()->sizeHint();
}

QSize HomeItemView::minimumSizeHint() const {
    return layout()->minimumSize();
}

void HomeItemView::enterEvent(QEnterEvent* event) {
    // The base handler runs first for every tile; a tile that cannot hover keeps its normal look.
    QPushButton::enterEvent(event);
    if (m_canHover)
        setHighlighted(true);
}

void HomeItemView::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    if (m_canHover)
        setHighlighted(false);
}

void HomeItemView::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    m_itemSubTitle->setText(highlighted ? m_hoverTitle : m_normalTitle);
    m_itemButtonView->setStyleSheet(highlighted ? kButtonHover : kButtonNormal);
    // An invalid QColor makes the drop area skip its border painting, so leaving takes the border
    // away.
    m_dragView->setBorderColor(highlighted ? m_hoverBordColor : QColor());
}

// Drawn for the screen's scale from the scalable source, so that it stays sharp.
void HomeItemView::showImage() {
    const QIcon icon = ShellIcons::named(m_image);
    // With a device pixel ratio of 2, the pixmap is 128 × 128 device pixels shown in a 64 × 64
    // logical area.
    m_itemImageView->setPixmap(
        icon.pixmap(QSize(kImageSize, kImageSize), m_itemImageView->devicePixelRatioF()));
    // Reserves the 64-pixel row even when the icon yields a smaller or null pixmap.
    m_itemImageView->setMinimumHeight(kImageSize);
}

// Replaces the push button's own painting, so no bevel or focus frame is drawn. Only a light
// rounded fill is drawn, with the same radius as the drop area's border, and the children paint
// over it.
void HomeItemView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf7, 0xf8, 0xfa));
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
