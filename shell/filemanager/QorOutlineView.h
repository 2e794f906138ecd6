// The file manager's tree: four columns over QorOutlineModel, and the questions the page asks of
// its selection.
#pragma once

#include <QModelIndexList>
#include <QTimer>
#include <QTreeView>

class QorOutlineModel;

class QorOutlineView : public QTreeView {
    Q_OBJECT

public:
    explicit QorOutlineView(QorOutlineModel* model, QWidget* parent = nullptr);

    QorOutlineModel* outlineModel() const { return m_model; }

    // The top-level ancestor of the item, the item itself at the top.
    QModelIndex rootForItem(const QModelIndex& item) const;
    // True when every selected row shares the parent of the first one.
    bool isAllSameParent() const;
    // Every selected row but that one is deselected.
    void updateSeleted(const QModelIndex& keep);
    // The selected rows (first column) in ascending order; the selection rule keeps them in one
    // level, so their rows order them.
    QModelIndexList selectedRowsInOrder() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every column at least as wide as its header and the texts of the rows on screen.
    void fitColumns();
    int othersWidth() const;

    QorOutlineModel* m_model;
    QTimer m_fitTimer;
    bool m_fitted = false;
    // What the names on screen need.
    int m_nameWidth = 0;
};
