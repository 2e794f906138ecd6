#include "ConcealableView.h"

#include <QLayout>

ConcealableView::ConcealableView(QWidget* parent) : QWidget(parent) {}

// The window follows through its layouts, the outermost of which must fit the window to its
// contents; they are brought up to date at once, inside out, so that the window has its new
// height when this returns.
void ConcealableView::setConcealed(bool concealed) {
    if (concealed == m_concealed)
        return;
    m_concealed = concealed;
    setVisible(!concealed);
    for (QWidget* holder = parentWidget(); holder; holder = holder->parentWidget()) {
        if (QLayout* layout = holder->layout()) {
            layout->invalidate();
            layout->activate();
        }
        if (holder->isWindow())
            break;
    }
}
