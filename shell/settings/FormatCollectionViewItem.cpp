/*
 * Builds one fixed-size grid cell holding a single check box that fills it, with no margins around
 * it.
 */
#include "FormatCollectionViewItem.h"

#include <QCheckBox>
#include <QHBoxLayout>

FormatCollectionViewItem::FormatCollectionViewItem(LayoutResource::Key)
    : m_checkButton(new QCheckBox(this)) {
    setFixedSize(kSize);
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_checkButton);
}
