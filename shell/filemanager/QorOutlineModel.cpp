/*
 * Keeps the top-level records in m_top and, for each node the view has opened, a Container that
 * notes the node's holder and row, how many children the view has been shown, and whether the node
 * was read. index() registers a parent's Container before handing out a child index, and parent()
 * rebuilds the parent from it. rowCount() reports only the shown count, so the view learns of
 * children through canFetchMore() and fetchMore(), and of later growth through catchUp().
 */
#include "QorOutlineModel.h"

#include <QFileIconProvider>

void QorOutlineModel::append(const QorFileDataPtr& node) {
    // The new row goes at the end, so it takes the current count: with three items, the fourth
    // becomes row 3.
    const int row = static_cast<int>(m_top.size());
    beginInsertRows(QModelIndex(), row, row);
    m_top.append(node);
    endInsertRows();
}

void QorOutlineModel::clear() {
    beginResetModel();
    m_top.clear();
    // Containers are keyed by record address, so they go with the records they describe.
    m_containers.clear();
    endResetModel();
}

const QorFileDataPtr* QorOutlineModel::slotOf(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    const auto* holder = static_cast<const QorFileData*>(index.internalPointer());
    // The internal pointer names the record whose child list holds the row, with null meaning the
    // top level. A row past the list's end gives null instead of reading out of bounds.
    const QorFileList& list = holder ? holder->children() : m_top;
    return index.row() < list.size() ? &list.at(index.row()) : nullptr;
}

QorFileData* QorOutlineModel::nodeOf(const QModelIndex& index) const {
    const QorFileDataPtr* slot = slotOf(index);
    return slot ? slot->get() : nullptr;
}

QorFileDataPtr QorOutlineModel::sharedNodeOf(const QModelIndex& index) const {
    const QorFileDataPtr* slot = slotOf(index);
    return slot ? *slot : nullptr;
}

// Only an index the view holds is ever asked for, so its node has been registered by index().
QorOutlineModel::Container& QorOutlineModel::containerOf(const QModelIndex& index) const {
    const QorFileData* node = nodeOf(index);
    auto found = m_containers.find(node);
    if (found == m_containers.end()) {
        // The holder and row stored here are what parent() later uses to rebuild this node's own
        // index.
        found = m_containers.insert(
            node, {static_cast<QorFileData*>(index.internalPointer()), index.row(), 0, false});
    }
    return *found;
}

QModelIndex QorOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= kColumnCount || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, nullptr);
    // Registered before any child index exists, so parent() of that child finds the holder's
    // Container.
    containerOf(parent);
    return createIndex(row, column, nodeOf(parent));
}

QModelIndex QorOutlineModel::parent(const QModelIndex& child) const {
    const auto* holder = static_cast<const QorFileData*>(child.internalPointer());
    if (!child.isValid() || !holder)
        return {};
    const Container& container = m_containers.value(holder);
    // The child's holder is the parent node, and its Container gives the parent's own holder and
    // row.
    return createIndex(container.row, 0, container.parent);
}

int QorOutlineModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_top.size());
    if (parent.column() > 0)
        return 0;
    const auto found = m_containers.constFind(nodeOf(parent));
    // Only the fetched count: rows appear once fetchMore() or catchUp() announce them, so an
    // unopened folder of a large archive reports zero.
    return found == m_containers.cend() ? 0 : found->fetched;
}

int QorOutlineModel::columnCount(const QModelIndex&) const {
    return kColumnCount;
}

bool QorOutlineModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !m_top.isEmpty();
    const QorFileData* node = nodeOf(parent);
    return parent.column() == 0 && node && node->isExpandable();
}

bool QorOutlineModel::canFetchMore(const QModelIndex& parent) const {
    const QorFileData* node = nodeOf(parent);
    if (!node || parent.column() > 0 || !node->isExpandable())
        return false;
    const Container& container = containerOf(parent);
    // Still true after reading, while the record has more children than the view has been told of.
    return !container.read || container.fetched < node->children().size();
}

// A real folder is read when the view opens it; an archive's node and a virtual folder already
// hold their entries.
void QorOutlineModel::fetchMore(const QModelIndex& parent) {
    QorFileData* node = nodeOf(parent);
    if (!node)
        return;
    Container& container = containerOf(parent);
    // The children are read only once per Container; forget() clears the flag so the next fetch
    // reads again.
    if (!container.read) {
        container.read = true;
        node->getChildrens();
    }
    catchUp(parent);
}

void QorOutlineModel::catchUp(const QModelIndex& index) {
    const QorFileData* node = nodeOf(index);
    if (!node)
        return;
    Container& container = containerOf(index);
    const int total = static_cast<int>(node->children().size());
    if (total <= container.fetched)
        return;
    // Announces just the new tail: with 5 rows shown and 8 children, rows 5 to 7 are inserted.
    beginInsertRows(index.siblingAtColumn(0), container.fetched, total - 1);
    container.fetched = total;
    endInsertRows();
}

void QorOutlineModel::forget(const QModelIndex& index) {
    const QorFileData* node = nodeOf(index);
    if (!node || node->isVirtual() || !node->isDirectory())
        return;
    Container& container = containerOf(index);
    container.read = false;
    // With nothing shown there is nothing to remove, but read stays cleared so the next fetch
    // rereads.
    if (container.fetched == 0)
        return;
    beginRemoveRows(index.siblingAtColumn(0), 0, container.fetched - 1);
    container.fetched = 0;
    endRemoveRows();
    // The rows are gone from the view, so the Containers of descendants would only keep stale
    // counts.
    dropContainersBelow(node);
}

void QorOutlineModel::dropContainersBelow(const QorFileData* node) {
    for (const QorFileDataPtr& child : node->children()) {
        // A child without a Container cannot have registered descendants, since index() registers
        // a parent before its children, so the recursion stops there.
        if (m_containers.remove(child.get()))
            dropContainersBelow(child.get());
    }
}

QVariant QorOutlineModel::data(const QModelIndex& index, int role) const {
    const QorFileData* node = nodeOf(index);
    if (!node)
        return {};
    const auto column = static_cast<Column>(index.column());
    if (role == Qt::DecorationRole && column == Column::Name)
        return iconOf(*node);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (column) {
    case Column::Name:
        return node->fileName();
    case Column::Size:
        return node->fileSize();
    case Column::Type:
        return node->fileType();
    case Column::ModificationDate:
        return node->fileModificationDate();
    }
    return {};
}

QVariant QorOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (static_cast<Column>(section)) {
    case Column::Name:
        return tr("名称");
    case Column::Size:
        return tr("大小");
    case Column::Type:
        return tr("类型");
    case Column::ModificationDate:
        return tr("修改时间");
    }
    return {};
}

// Icons are shared by content type: a large archive has few types and many entries.
QIcon QorOutlineModel::iconOf(const QorFileData& node) const {
    // Cached under the first icon name, or under a generic folder or file key when the record
    // gives none.
    const QString key = node.iconNames().isEmpty() ? (node.isDirectory() ? QStringLiteral("/folder")
                                                                         : QStringLiteral("/file"))
                                                   : node.iconNames().constFirst();
    auto found = m_icons.constFind(key);
    if (found != m_icons.cend())
        return *found;
    QIcon icon;
    for (const QString& name : node.iconNames()) {
        if (QIcon::hasThemeIcon(name)) {
            icon = QIcon::fromTheme(name);
            break;
        }
    }
    if (icon.isNull()) {
        icon = QFileIconProvider().icon(node.isDirectory() ? QFileIconProvider::Folder
                                                           : QFileIconProvider::File);
    }
    return *m_icons.insert(key, icon);
}
