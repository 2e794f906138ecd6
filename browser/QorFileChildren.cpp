#include "QorFileChildren.h"

#include "QorFileData.h"

void QorFileChildren::append(const QorFileDataPtr& node) {
    m_items.append(node);
    index(node.get());
}

void QorFileChildren::replace(QorFileList nodes) {
    m_folders.clear();
    m_all.clear();
    m_allIndexed = false;
    m_items = std::move(nodes);
    for (const QorFileDataPtr& node : std::as_const(m_items))
        index(node.get());
}

QorFileData* QorFileChildren::findFolder(QStringView fullPath) const {
    return m_folders.value(fullPath, nullptr);
}

QorFileData* QorFileChildren::findEqual(QStringView fullPath) {
    if (!m_allIndexed) {
        m_allIndexed = true;
        for (const QorFileDataPtr& node : std::as_const(m_items)) {
            QorFileData*& slot = m_all[QStringView(node->fileFullPath())];
            if (!slot)
                slot = node.get();
        }
    }
    return m_all.value(fullPath, nullptr);
}

void QorFileChildren::index(QorFileData* node) {
    const QStringView path(node->fileFullPath());
    if (node->isDirectory()) {
        QorFileData*& slot = m_folders[path];
        if (!slot)
            slot = node;
    }
    if (m_allIndexed) {
        QorFileData*& slot = m_all[path];
        if (!slot)
            slot = node;
    }
}
