#include "LeftSettingViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "ShellIcons.h"

namespace {

constexpr int kLogoSize = 28;

struct Row {
    SettingPage page;
    const char* title;
    const char* identifier;
};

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
    auto* logo = new QLabel(this);
    logo->setPixmap(ShellIcons::named(QStringLiteral("logo"))
                        .pixmap(QSize(kLogoSize, kLogoSize), devicePixelRatioF()));
    auto* name = new QLabel(QStringLiteral("Qorvex"), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto* header = new QHBoxLayout;
    header->addWidget(logo);
    header->addWidget(name, 1);

    m_list->setStyleSheet(kListStyle);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    for (const Row& row : kRows) {
        m_pages << row.page;
        m_list->addItem(tr(row.title));
    }
    connect(m_list, &QListWidget::currentRowChanged, this,
            &LeftSettingViewController::selectionDidChange);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 18, 12, 12);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
}

QString LeftSettingViewController::identifierOf(SettingPage page) {
    for (const Row& row : kRows) {
        if (row.page == page)
            return QLatin1String(row.identifier);
    }
    return {};
}

void LeftSettingViewController::select(SettingPage page) {
    m_list->setCurrentRow(static_cast<int>(m_pages.indexOf(page)));
}

void LeftSettingViewController::selectionDidChange(int row) {
    if (row >= 0 && row < m_pages.size())
        emit buttonClicked(m_pages.at(row));
}
