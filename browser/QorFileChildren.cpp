/*
 * Keeps a folder's children in order with two path indexes of raw node pointers owned by m_items:
 * one of folders, kept on every append and replace, and one of all children, built on the first
 * findEqual and then kept by append.
 */
#include "QorFileChildren.h"

#include "QorFileData.h"

void QorFileChildren::append(const QorFileDataPtr& node) {
    m_items.append(node);
    if (node->isDirectory())
        index(m_folders, node.get());
    if (m_allIndexed)
        index(m_all, node.get());
}

void QorFileChildren::replace(QorFileList nodes) {
    m_folders.clear();
    m_all.clear();
    // The full index is dropped, not rebuilt; the next findEqual builds it again.
    m_allIndexed = false;
    m_items = std::move(nodes);
    for (const QorFileDataPtr& node : std::as_const(m_items)) {
        if (node->isDirectory())
            index(m_folders, node.get());
    }
}

QorFileData* QorFileChildren::findFolder(QStringView fullPath) const {
    // A path with no folder gives a null node.
    return m_folders.value(fullPath).node;
}

QorFileData* QorFileChildren::findEqual(QStringView fullPath) {
    if (!m_allIndexed) {
        m_allIndexed = true;
        for (const QorFileDataPtr& node : std::as_const(m_items))
            index(m_all, node.get());
    }
    return m_all.value(fullPath).node;
}

// The first node of a path wins, as a scan of the children in order would find it.
void QorFileChildren::index(Index& index, QorFileData* node) {
    const QString& path = node->fileFullPath();
    Slot& slot = index[QStringView(path)];
    if (!slot.node) {
        slot.node = node;
        slot.path = path;
    }
}
