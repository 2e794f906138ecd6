#include "QorOutlineView.h"

#include <QHeaderView>
#include <QScrollBar>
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
    // Refitted once per turn of the event loop, however many rows arrived meanwhile.
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &QorOutlineView::fitColumns);
    const auto refit = [this] { m_fitTimer.start(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(this, &QTreeView::expanded, this, refit);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, refit);
    fitColumns();
    // The rows take the drops of the area around them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

// Measured over the rows on screen only (the view never looks at more of them), so a large
// archive costs nothing; the samples keep an empty or short list from narrow columns. A column
// only grows here: what the user narrowed stays so until longer texts come in.
void QorOutlineView::fitColumns() {
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + fontMetrics().height();
    const auto sampleWidth = [&](const QString& sample) {
        return fontMetrics().horizontalAdvance(sample) + padding;
    };
    const QString samples[QorOutlineModel::kColumnCount] = {
        QStringLiteral("MMMMMMMMMMMMMM"), QStringLiteral("1023.99KB"),
        QStringLiteral("Markdown document"), QStringLiteral("0000/00/00 00:00:00")};
    for (int column = 0; column < QorOutlineModel::kColumnCount; ++column) {
        const int wanted = std::max({sampleWidth(samples[column]), sizeHintForColumn(column),
                                     header()->sectionSizeHint(column)});
        if (column == 0)
            m_nameWidth = wanted;
        if (header()->sectionSize(column) < wanted || !m_fitted)
            header()->resizeSection(column, wanted);
    }
    m_fitted = true;
    const int room = viewport()->width() - othersWidth() - header()->sectionSize(0);
    if (room > 0)
        header()->resizeSection(0, header()->sectionSize(0) + room);
}

// The names take the room the other columns leave, so that a roomy view shows no empty band at
// the right, but never less than they need: a narrow view scrolls sideways instead.
void QorOutlineView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    header()->resizeSection(0, std::max(m_nameWidth, viewport()->width() - othersWidth()));
}

int QorOutlineView::othersWidth() const {
    int width = 0;
    for (int column = 1; column < header()->count(); ++column)
        width += header()->sectionSize(column);
    return width;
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
