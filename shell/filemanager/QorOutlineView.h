// The file manager's tree: four columns over QorOutlineModel, and the questions the page asks of
// its selection.
#pragma once

#include <QModelIndexList>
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
    void sizeColumns();
    // The name column fills the room the others leave, but never shrinks below a readable width:
    // with the preview pane beside it the tree scrolls sideways instead of hiding the names.
    void fitNameColumn();

    QorOutlineModel* m_model;
};
