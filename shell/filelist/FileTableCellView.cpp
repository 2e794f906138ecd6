/*
 * Builds one fixed-height list row and fills it from a QorFileData. setFileData sets the icon,
 * name, size, date and tick, and stamps both buttons with row + kTagBase in a dynamic property.
 * tagOf reads that property back, so a shared click handler can turn the sending button into a row
 * with rowOf.
 */
#include "FileTableCellView.h"

#include <QCheckBox>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "ElidedLabel.h"
#include "QorFileData.h"

namespace {

constexpr int kIconSize = 24;
constexpr char kTagProperty[] = "qorvexRowTag";

// The desktop theme's icon for the item when it has one, else the one Qt finds for the file.
QIcon iconOf(const QorFileData& data) {
    // Theme names are tried in order and the first one the theme has wins; the file-system icon is
    // used only when none of them match.
    for (const QString& name : data.iconNames()) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QFileIconProvider().icon(QFileInfo(data.fileFullPath()));
}

} // namespace

FileTableCellView::FileTableCellView(LayoutResource::Key)
    : m_icon(new QLabel(this)), m_name(new ElidedLabel(this)), m_size(new QLabel(this)),
      m_date(new QLabel(this)), m_isSelectButton(new QCheckBox(this)),
      m_deleteButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("FileTableCellView"));
    setFixedHeight(kHeight);
    m_isSelectButton->setObjectName(QStringLiteral("isSelectButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setToolTip(tr("移除"));
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Minimum widths are measured on sample texts in each label's own font, so rows with shorter
    // values keep the same column widths.
    m_size->setMinimumWidth(m_size->fontMetrics().horizontalAdvance(QStringLiteral("0000.00MB")));
    m_date->setMinimumWidth(
        m_date->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")));
    for (QLabel* fact : {m_size, m_date})
        fact->setStyleSheet(QStringLiteral("color: #8a9099;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 6, 0);
    layout->setSpacing(10);
    layout->addWidget(m_isSelectButton);
    layout->addWidget(m_icon);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_size);
    layout->addWidget(m_date);
    layout->addWidget(m_deleteButton);
}

void FileTableCellView::setFileData(const QorFileData& data, int row) {
    m_icon->setPixmap(iconOf(data).pixmap(kIconSize, kIconSize));
    m_name->setTextWithName(QStringLiteral("%1"), data.fileName());
    m_size->setText(data.fileSize());
    m_date->setText(data.fileModificationDate());
    m_isSelectButton->setChecked(data.isSelected());
    m_isSelectButton->setAccessibleName(tr("选中 %1").arg(data.fileName()));
    m_deleteButton->setAccessibleName(tr("移除 %1").arg(data.fileName()));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_isSelectButton),
                                    static_cast<QAbstractButton*>(m_deleteButton)})
        button->setProperty(kTagProperty, row + kTagBase);
}

int FileTableCellView::tagOf(const QAbstractButton* button) {
    // A null button, or a button setFileData never tagged, has no valid property and gives -1.
    const QVariant tag = button ? button->property(kTagProperty) : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}
