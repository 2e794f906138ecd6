// One row of a page's list of gathered items: the item's icon, name, size and modification time,
// a tick that says whether it takes part, and a button that takes it off the list.
#pragma once

#include <QWidget>

#include "LayoutResource.h"

class QAbstractButton;
class QCheckBox;
class ElidedLabel;
class QLabel;
class QToolButton;
class QorFileData;

class FileTableCellView : public QWidget {
    Q_OBJECT

public:
    // The tags of a row's buttons count from here, so that a tag is never mistaken for a row.
    static constexpr int kTagBase = 200;

    explicit FileTableCellView(LayoutResource::Key);

    // Shows the item at that row of the list; both buttons are tagged row + kTagBase.
    void setFileData(const QorFileData& data, int row);

    // The tag of one of a row's buttons; -1 for any other button.
    static int tagOf(const QAbstractButton* button);
    // The row a tag stands for.
    static int rowOf(int tag) { return tag - kTagBase; }

    QLabel* iconView() const { return m_icon; }
    ElidedLabel* nameLabel() const { return m_name; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* dateLabel() const { return m_date; }
    QCheckBox* isSelectButton() const { return m_isSelectButton; }
    QToolButton* deleteButton() const { return m_deleteButton; }

    static constexpr int kHeight = 44;

private:
    QLabel* m_icon;
    ElidedLabel* m_name;
    QLabel* m_size;
    QLabel* m_date;
    QCheckBox* m_isSelectButton;
    QToolButton* m_deleteButton;
};
