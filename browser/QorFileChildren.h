// The ordered children of a QorFileData with an index by full path, so that folding a listing
// finds a folder without scanning its siblings. The index keys are views into the children's own
// paths; each entry holds a reference to that text, so a key stays valid whatever happens to the
// node later.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>

class QorFileData;
using QorFileDataPtr = std::shared_ptr<QorFileData>;
using QorFileList = QList<QorFileDataPtr>;

class QorFileChildren {
public:
    const QorFileList& items() const { return m_items; }
    void append(const QorFileDataPtr& node);
    void replace(QorFileList nodes);

    // The first child that is a folder with this full path, or null.
    QorFileData* findFolder(QStringView fullPath) const;
    // The first child of any kind with this full path, or null.
    QorFileData* findEqual(QStringView fullPath);

private:
    struct Slot {
        QorFileData* node = nullptr;
        QString path;
    };
    using Index = QHash<QStringView, Slot>;

    static void index(Index& index, QorFileData* node);

    QorFileList m_items;
    Index m_folders;
    // Built on the first findEqual: only the archive's own node is asked for it.
    Index m_all;
    bool m_allIndexed = false;
};
