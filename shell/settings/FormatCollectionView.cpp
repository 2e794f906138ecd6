#include "FormatCollectionView.h"

#include <QScrollBar>

namespace {

// Room for a few rows, so that the grid stays usable however small the window is made.
constexpr int kMinimumHeight = 120;

} // namespace

FormatCollectionView::FormatCollectionView(QWidget* grid, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("formatCollectionView"));
    // The grid draws its own frame: a style sheet here would reach the check boxes' palette.
    grid->setObjectName(QStringLiteral("formatGrid"));
    grid->setStyleSheet(QStringLiteral("#formatGrid { background: #f7f8fa; border: 1px solid "
                                       "#e3e5ea; border-radius: 6px; }"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(grid);
    setMinimumHeight(kMinimumHeight);
    // The width never depends on whether the scroll bar shows.
    setMinimumWidth(grid->sizeHint().width() + 2 * frameWidth() +
                    verticalScrollBar()->sizeHint().width());
}

QSize FormatCollectionView::sizeHint() const {
    const QSize grid = widget() ? widget()->sizeHint() : QSize();
    return QSize(minimumWidth(), grid.height() + 2 * frameWidth());
}
