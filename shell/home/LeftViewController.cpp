/*
 * Builds the fixed-width navigation column: a logo header, a list with one icon row per page and
 * the version label at the bottom. Rows are added in PageIndex order, so a row number and a page
 * index are the same number. A change of current row reaches the delegate only when the user made
 * it. setSelection raises m_isManually so that selectionDidChange swallows the signals its own row
 * changes fire.
 */
#include "LeftViewController.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "LeftViewControllerDelegate.h"
#include "LogoHeader.h"
#include "OCUtil.h"
#include "ShellIcons.h"

namespace {

constexpr int kRowIconSize = 20;
constexpr int kSpacing = 18;

const QString kListStyle = QStringLiteral(
    "QListWidget { background: transparent; border: none; outline: none; }"
    "QListWidget::item { padding: 9px 10px; margin: 2px 0; border-radius: 8px; color: #333; }"
    "QListWidget::item:hover { background: #e6e9ef; }"
    "QListWidget::item:selected { background: #dce8fe; color: #1f5fd6; }");

} // namespace

LeftViewController::LeftViewController(LayoutResource::Key)
    : m_list(new QListWidget(this)), m_versionLabel(new QLabel(OCUtil::GenerateVersion(), this)) {
    setFixedWidth(kWidth);
    m_list->setStyleSheet(kListStyle);
    m_list->setIconSize(QSize(kRowIconSize, kRowIconSize));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    addRow(QStringLiteral("entrance"), tr("快速入口"));
    addRow(QStringLiteral("compress"), tr("压缩文件"));
    addRow(QStringLiteral("decompression"), tr("解压文件"));
    addRow(QStringLiteral("fileManager"), tr("文件管理"));
    addRow(QStringLiteral("pictureManager"), tr("图片压缩"));
    // Selected before the signal is connected, so this first selection tells the delegate nothing.
    m_list->setCurrentRow(static_cast<int>(PageIndex::Home));
    connect(m_list, &QListWidget::currentRowChanged, this, &LeftViewController::selectionDidChange);

    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setStyleSheet(QStringLiteral("color: #888;"));
    m_versionLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 20, 14, 16);
    layout->setSpacing(kSpacing);
    layout->addWidget(new LogoHeader({.logoSize = 32, .nameScale = 1.3, .gap = kSpacing}, this));
    // The stretch factor gives the list all spare height, pushing the version label to the bottom.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_versionLabel);
}

void LeftViewController::addRow(const QString& image, const QString& title) {
    m_list->addItem(new QListWidgetItem(ShellIcons::named(image), title));
}

void LeftViewController::setDelegate(LeftViewControllerDelegate* delegate, QObject* owner) {
    m_delegate = delegate;
    m_delegateOwner = owner;
}

void LeftViewController::setSelection(PageIndex index) {
    m_isManually = true;
    // Clearing first makes the next call change the row and so emit. The handler of this clearing
    // resets the flag, which is why it is raised again.
    m_list->setCurrentRow(-1);
    m_isManually = true;
    m_list->setCurrentRow(static_cast<int>(index));
    // Clears the flag in case neither call emitted a signal.
    m_isManually = false;
}

void LeftViewController::selectionDidChange(int row) {
    const std::optional<PageIndex> index = pageIndexOf(row);
    // Row −1, from clearing the list, maps to no page; the flag is cleared on every path that
    // returns here.
    if (m_isManually || !index) {
        m_isManually = false;
        return;
    }
    if (m_delegateOwner && m_delegate)
        m_delegate->buttonClicked(*index, this);
}
