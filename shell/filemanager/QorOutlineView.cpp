#include "QorOutlineView.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

#include "QorOutlineModel.h"

namespace {

constexpr int kIndentation = 16;

} // namespace

QorOutlineView::QorOutlineView(QorOutlineModel* model, QWidget* parent)
    : QTreeView(parent), m_model(model) {
    setModel(model);
    setIndentation(kIndentation);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The page decides what a double-click does: an archive in a folder is listed first.
    setExpandsOnDoubleClick(false);
    // Rows all have one height, so a folder of many thousand entries lays out at once.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    sizeColumns();
    // The rows take the drops of the area around them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

// Sized from the texts the columns show rather than measured over the rows, which for a large
// archive would visit every entry.
void QorOutlineView::sizeColumns() {
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + fontMetrics().height();
    const auto width = [&](const QString& sample) {
        return fontMetrics().horizontalAdvance(sample) + padding;
    };
    header()->resizeSection(static_cast<int>(QorOutlineModel::Column::Size),
                            width(QStringLiteral("1023.99KB")));
    header()->resizeSection(static_cast<int>(QorOutlineModel::Column::Type),
                            width(QStringLiteral("Markdown document")));
    header()->resizeSection(static_cast<int>(QorOutlineModel::Column::ModificationDate),
                            width(QStringLiteral("0000/00/00 00:00:00")));
}

void QorOutlineView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitNameColumn();
}

void QorOutlineView::fitNameColumn() {
    const int readable = fontMetrics().horizontalAdvance(QStringLiteral("M")) * 14;
    int others = 0;
    for (int column = 1; column < header()->count(); ++column)
        others += header()->sectionSize(column);
    const bool roomy = viewport()->width() - others >= readable;
    header()->setSectionResizeMode(0, roomy ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!roomy)
        header()->resizeSection(0, readable);
}

QModelIndex QorOutlineView::rootForItem(const QModelIndex& item) const {
    QModelIndex root = item.siblingAtColumn(0);
    while (root.parent().isValid())
        root = root.parent();
    return root;
}

bool QorOutlineView::isAllSameParent() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return std::all_of(rows.cbegin(), rows.cend(), [&](const QModelIndex& row) {
        return row.parent() == rows.constFirst().parent();
    });
}

void QorOutlineView::updateSeleted(const QModelIndex& keep) {
    selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndexList QorOutlineView::selectedRowsInOrder() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}
