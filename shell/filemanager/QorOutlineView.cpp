#include "QorOutlineView.h"

#include <QHeaderView>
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
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setMinimumSectionSize(80);
    // The rows take the drops of the area around them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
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
