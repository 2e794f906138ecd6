/*
 * Builds the general settings page and keeps its check boxes in step with the shared association
 * store. The constructor loads the store's format list, makes one grid cell per format, then reads
 * every tick from the store. Each click on the association box, the select-all box, a format box
 * or confirm goes through buttonClicked, which writes that change to the store and then rereads
 * all ticks, so the page shows what the store holds rather than what was clicked. Confirm alone
 * saves the format list and closes the window.
 */
#include "HomeSettingViewController.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AutoOpenFolderCheckBox.h"
#include "DefaultAssociationData.h"
#include "FormatCollectionView.h"
#include "FormatCollectionViewItem.h"
#include "PrimaryButton.h"
#include "UsageStatisticsCheckBox.h"

namespace {

// Cells fill the grid row by row: index i goes to row i / 5, column i % 5, so the seventh format
// (index 6) sits in row 1, column 1.
constexpr int kGridColumns = 5;
constexpr int kLineSpacing = 5;
constexpr int kInset = 10;

// Bold copy of the label's own font, so headings follow the platform font size; the label is owned
// by parent.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

HomeSettingViewController::HomeSettingViewController(LayoutResource::Key)
    : m_autoOpenDirectory(new AutoOpenFolderCheckBox(this, this)),
      m_usageStatistics(new UsageStatisticsCheckBox(this)),
      m_defaultAssociation(new QCheckBox(tr("将 Qorvex 设为默认解压软件"), this)),
      m_selectAll(new QCheckBox(tr("全选"), this)),
      m_confirmButton(new PrimaryButton(tr("确定"), this)) {
    m_defaultAssociation->setObjectName(QStringLiteral("defaultAssociation"));
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setMinimumWidth(100);
    // The initializer list needs one element type, hence the casts; each lambda captures its own
    // button so buttonClicked can tell the three apart.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_defaultAssociation),
                                    static_cast<QAbstractButton*>(m_selectAll),
                                    static_cast<QAbstractButton*>(m_confirmButton)})
        connect(button, &QAbstractButton::clicked, this, [this, button] { buttonClicked(button); });

    // The store loads its format list before the grid and the ticks are built from it below.
    DefaultAssociationData::sharedInstance().loadRelatedFormatList();
    QWidget* grid = makeFormatGrid();
    // Ticks are read only once the cells exist; until then every box is unticked.
    reloadFormatList();

    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(new QLabel(tr("关联以下格式："), this), 1);
    selectRow->addWidget(m_selectAll);
    auto* confirmRow = new QHBoxLayout;
    confirmRow->addStretch();
    confirmRow->addWidget(m_confirmButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(sectionTitle(tr("解压"), this));
    layout->addWidget(m_autoOpenDirectory);
    layout->addSpacing(8);
    layout->addWidget(sectionTitle(tr("隐私"), this));
    layout->addWidget(m_usageStatistics);
    layout->addSpacing(8);
    layout->addWidget(sectionTitle(tr("文件关联"), this));
    layout->addWidget(m_defaultAssociation);
    layout->addLayout(selectRow);
    // Stretch 1 gives the grid's scroll frame any spare height, so the confirm row stays at the
    // bottom.
    layout->addWidget(grid, 1);
    layout->addLayout(confirmRow);
}

// Makes one cell per format key, labels its check box with the key and appends the cell to
// m_formatCells in key order, so cell i and m_formatList[i] always name the same format, which
// reloadFormatList relies on.
QWidget* HomeSettingViewController::makeFormatGrid() {
    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("formatCollectionView"));
    grid->setStyleSheet(
        QStringLiteral("#formatCollectionView { background: #f7f8fa; border: 1px solid #e3e5ea; "
                       "border-radius: 6px; }"));
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(kInset, kInset, kInset, kInset);
    cells->setHorizontalSpacing(0);
    cells->setVerticalSpacing(kLineSpacing);
    m_formatList = DefaultAssociationData::getRelatedFormatKeyList();
    for (qsizetype i = 0; i < m_formatList.size(); ++i) {
        auto* cell = LayoutResource::instantiate<FormatCollectionViewItem>();
        cell->setParent(grid);
        QCheckBox* check = cell->checkButton();
        check->setText(m_formatList.at(i));
        // Format boxes share the page's handler; the box's text is the key the store is updated
        // with.
        connect(check, &QCheckBox::clicked, this, [this, check] { buttonClicked(check); });
        cells->addWidget(cell, static_cast<int>(i / kGridColumns),
                         static_cast<int>(i % kGridColumns));
        m_formatCells << cell;
    }
    // The grid goes into a scroll frame, so a long format list scrolls instead of forcing the page
    // taller than the screen.
    return new FormatCollectionView(grid, this);
}

// Rereads the key list, then sets the association box, select-all and every cell from the store;
// value(i) yields a default-constructed string instead of reading past the end when the list has
// fewer keys than there are cells.
void HomeSettingViewController::reloadFormatList() {
    const DefaultAssociationData& data = DefaultAssociationData::sharedInstance();
    m_formatList = DefaultAssociationData::getRelatedFormatKeyList();
    m_defaultAssociation->setChecked(data.getDefaultAppOption());
    m_selectAll->setChecked(data.getFormatIsSelectAll());
    for (qsizetype i = 0; i < m_formatCells.size(); ++i)
        m_formatCells.at(i)->checkButton()->setChecked(
            data.getRelatedFormatStateFromKey(m_formatList.value(i)));
}

// Any sender that is not one of the three named buttons is taken as a format box: clicking the box
// labelled zip sets the zip key to that box's new checked state.
void HomeSettingViewController::buttonClicked(QAbstractButton* sender) {
    DefaultAssociationData& data = DefaultAssociationData::sharedInstance();
    if (sender == m_selectAll) {
        data.setFormatIsSelectAll(m_selectAll->isChecked());
    } else if (sender == m_defaultAssociation) {
        data.saveDefaultAppOption(m_defaultAssociation->isChecked());
    } else if (sender == m_confirmButton) {
        data.saveRelatedFormatList();
        reloadFormatList();
        // Confirm returns here, since the page is closing and the reload below would only repeat
        // the one just done.
        window()->close();
        return;
    } else {
        data.setRelatedFormatKey(sender->text(), sender->isChecked());
    }
    reloadFormatList();
}
