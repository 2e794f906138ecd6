// The file manager's tree over QorFileData records: an index points at the record that holds its
// row's list, so no object is made per entry, and a node's children are counted for the view only
// once the view asks to fetch them. An archive of hundreds of thousands of entries costs the view
// nothing until a folder of it is opened.
#pragma once

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHash>
#include <QIcon>

#include "QorFileData.h"

class QorOutlineModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum class Column { Name, Size, Type, ModificationDate };
    static constexpr int kColumnCount = 4;

    using QAbstractItemModel::QAbstractItemModel;

    // The top-level items, in the order they were added.
    const QorFileList& topLevel() const { return m_top; }
    void append(const QorFileDataPtr& node);
    void clear();

    // The record shown at the index; null for the invisible root.
    QorFileData* nodeOf(const QModelIndex& index) const;
    // The same record, held: for work that outlives the index.
    QorFileDataPtr sharedNodeOf(const QModelIndex& index) const;
    // Rows the node has gained since the view last fetched its children are shown.
    void catchUp(const QModelIndex& index);
    // A real folder drops its rows, so that opening it again reads the disk afresh.
    void forget(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // What the view knows of a node whose children it has asked for.
    struct Container {
        QorFileData* parent = nullptr;
        int row = 0;
        int fetched = 0;
        bool read = false;
    };

    const QorFileDataPtr* slotOf(const QModelIndex& index) const;
    Container& containerOf(const QModelIndex& index) const;
    void dropContainersBelow(const QorFileData* node);
    QIcon iconOf(const QorFileData& node) const;

    QorFileList m_top;
    mutable QHash<const QorFileData*, Container> m_containers;
    mutable QHash<QString, QIcon> m_icons;
};
