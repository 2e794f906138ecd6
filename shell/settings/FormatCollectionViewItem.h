// One cell of the general settings page's format grid: the extension and its tick.
#pragma once

#include <QWidget>

#include "LayoutResource.h"

class QCheckBox;

class FormatCollectionViewItem : public QWidget {
    Q_OBJECT

public:
    explicit FormatCollectionViewItem(LayoutResource::Key);

    static constexpr QSize kSize{125, 26};

    QCheckBox* checkButton() const { return m_checkButton; }

private:
    QCheckBox* m_checkButton;
};
