#include "AlertBox.h"

#include <QGridLayout>

#include <QStyle>
#include <QWindow>

#include "ShellIcons.h"
#include "WindowPlacement.h"

AlertBox::AlertBox(QWidget* owner, QWidget* parent)
    : QMessageBox(parent), m_owner(owner ? owner->window() : nullptr) {
    // Set before anything is added to the box's layout: a new icon lays the box out anew.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    setIconPixmap(
        ShellIcons::warningPixmap(size, (m_owner ? m_owner.data() : this)->devicePixelRatioF()));
}

void AlertBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    if (!m_owner || !m_owner->isVisible())
        return;
    WindowPlacement::moveFrameTo(this,
                                 WindowPlacement::centred(WindowPlacement::availableFor(m_owner),
                                                          WindowPlacement::frameOf(this).size(),
                                                          WindowPlacement::frameOf(m_owner)));
    // The window manager keeps a transient window above its parent and moves it along.
    if (windowHandle() && m_owner->windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
}

void AlertBox::keepWidth(int width) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}
