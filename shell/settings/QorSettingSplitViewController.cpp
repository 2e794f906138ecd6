/*
 * Shows the navigation list and the chosen page side by side in one margin-less horizontal layout.
 * Each chosen page is instantiated afresh; the previous page is taken out of the layout, hidden
 * and scheduled for deletion. The first page is built through the same buttonClicked path as every
 * later choice.
 */
#include "QorSettingSplitViewController.h"

#include <QHBoxLayout>
#include <QPainter>

#include "LeftSettingViewController.h"

namespace {

const QColor kListBackground(0xf4, 0xf5, 0xf8);
const QColor kPageBackground(Qt::white);

} // namespace

QorSettingSplitViewController::QorSettingSplitViewController(LayoutResource::Key)
    : m_layout(new QHBoxLayout(this)),
      m_leftItem(LayoutResource::instantiate<LeftSettingViewController>()) {
    m_leftItem->setParent(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_leftItem);
    connect(m_leftItem, &LeftSettingViewController::buttonClicked, this,
            &QorSettingSplitViewController::buttonClicked);
    // Selecting General fires the list's signal, so this must follow the connect or no first page
    // would be built.
    m_leftItem->select(SettingPage::General);
}

void QorSettingSplitViewController::buttonClicked(SettingPage page) {
    QWidget* next = LayoutResource::instantiate(LeftSettingViewController::identifierOf(page));
    if (!next)
        return;
    if (m_rightItem) {
        m_layout->removeWidget(m_rightItem);
        m_rightItem->hide();
        m_rightItem->deleteLater();
    }
    m_rightItem = next;
    next->setParent(this);
    m_layout->addWidget(next, 1);
    next->show();
}

void QorSettingSplitViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kPageBackground);
    // The strip under the fixed-width navigation pane gets its own colour, which shows through the
    // list's transparent background.
    painter.fillRect(QRect(0, 0, m_leftItem->width(), height()), kListBackground);
}
