/*
 * Builds the settings navigation list from one fixed table whose rows pair a page, its
 * translatable title and the layout resource identifier of that page's controller. The constructor
 * fills the list and m_pages in the table's order, so list row n always stands for m_pages[n]. A
 * change of row, whether clicked or set through select, is turned back into a page and emitted as
 * buttonClicked; identifierOf maps a page to its identifier by the same table.
 */
#include "LeftSettingViewController.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "LogoHeader.h"

namespace {

constexpr int kSpacing = 16;

// title is only marked for translation here, under this class's context, so the tr() call in the
// constructor finds it at run time.
struct Row {
    SettingPage page;
    const char* title;
    const char* identifier;
};

// The order of these rows is the order of the list and of m_pages.
const Row kRows[] = {
    {SettingPage::General, QT_TRANSLATE_NOOP("LeftSettingViewController", "基本设置"),
     "HomeSettingViewController"},
    {SettingPage::ContextMenu, QT_TRANSLATE_NOOP("LeftSettingViewController", "右键设置"),
     "RightClickSettingViewController"},
    {SettingPage::Feedback, QT_TRANSLATE_NOOP("LeftSettingViewController", "反馈建议"),
     "FeedbackViewController"},
};

const QString kListStyle = QStringLiteral(
    "QListWidget { background: transparent; border: none; outline: none; }"
    "QListWidget::item { padding: 8px 10px; margin: 2px 0; border-radius: 8px; color: #333; }"
    "QListWidget::item:hover { background: #e6e9ef; }"
    "QListWidget::item:selected { background: #dce8fe; color: #1f5fd6; }");

} // namespace

LeftSettingViewController::LeftSettingViewController(LayoutResource::Key)
    : m_list(new QListWidget(this)) {
    setFixedWidth(kWidth);
    m_list->setStyleSheet(kListStyle);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    for (const Row& row : kRows) {
        m_pages << row.page;
        m_list->addItem(tr(row.title));
    }
    // currentRowChanged fires only on a change, so choosing the row that is already current emits
    // nothing.
    connect(m_list, &QListWidget::currentRowChanged, this,
            &LeftSettingViewController::selectionDidChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 18, 12, 12);
    layout->setSpacing(kSpacing);
    layout->addWidget(new LogoHeader({.logoSize = 28, .nameScale = 1.0, .gap = kSpacing}, this));
    layout->addWidget(m_list, 1);
}

// Linear search of the table; a page without a row gives a default-constructed QString.
QString LeftSettingViewController::identifierOf(SettingPage page) {
    for (const Row& row : kRows) {
        if (row.page == page)
            return QLatin1String(row.identifier);
    }
    return {};
}

// indexOf gives -1 for a page with no row, which clears the selection; the range check in
// selectionDidChange drops that -1.
void LeftSettingViewController::select(SettingPage page) {
    m_list->setCurrentRow(static_cast<int>(m_pages.indexOf(page)));
}

// The list reports -1 when no row is current, so out-of-range rows emit nothing.
void LeftSettingViewController::selectionDidChange(int row) {
    if (row >= 0 && row < m_pages.size())
        emit buttonClicked(m_pages.at(row));
}
