/*
 * Builds the frame shared by the pages: a white background, and a title bar with the bold title,
 * an add-file button kept hidden, and a more button. Below the bar sits an empty content widget
 * that takes the remaining height. The title bar's widgets are made on first request and the same
 * one is returned afterwards, so a page may ask for them at any time after construction. The more
 * button opens a menu with settings and about entries.
 */
#include "TitleViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "AlertBox.h"
#include "BaseWindowController.h"
#include "PrimaryButton.h"
#include "QorAboutDialog.h"
#include "SettingWindowController.h"
#include "ShellIcons.h"

namespace {

constexpr int kIconSize = 16;

} // namespace

TitleViewController::TitleViewController(LayoutResource::Key) : TitleViewController() {}

TitleViewController::TitleViewController() {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without auto-fill, the white window colour set in the palette would not be painted.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    buildTitleBar();
}

// The page asks for its designed size rather than what its layout would want.
QSize TitleViewController::sizeHint() const {
    return kPageSize;
}

void TitleViewController::buildTitleBar() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 30);
    layout->setSpacing(20);
    auto* bar = new QHBoxLayout;
    bar->addWidget(mainTitle(), 1);
    bar->addWidget(addFile());
    bar->addWidget(more());
    layout->addLayout(bar);
    m_content = new QWidget(this);
    layout->addWidget(m_content, 1);
}

QLabel* TitleViewController::mainTitle() {
    if (!m_mainTitle) {
        m_mainTitle = new QLabel(this);
        m_mainTitle->setObjectName(QStringLiteral("mainTitle"));
        QFont font = m_mainTitle->font();
        font.setPointSizeF(font.pointSizeF() * 1.25);
        font.setBold(true);
        m_mainTitle->setFont(font);
    }
    return m_mainTitle;
}

QPushButton* TitleViewController::addFile() {
    if (!m_addFile) {
        m_addFile = new PrimaryButton(tr("添加文件"), this);
        m_addFile->setIcon(ShellIcons::named(QStringLiteral("addFile")));
        m_addFile->setObjectName(QStringLiteral("addFile"));
        m_addFile->setIconSize(QSize(kIconSize, kIconSize));
        m_addFile->hide();
    }
    return m_addFile;
}

QToolButton* TitleViewController::more() {
    if (!m_more) {
        m_more = new QToolButton(this);
        m_more->setObjectName(QStringLiteral("more"));
        m_more->setIcon(ShellIcons::named(QStringLiteral("more")));
        m_more->setIconSize(QSize(kIconSize, kIconSize));
        m_more->setAutoRaise(true);
        m_more->setToolTip(tr("更多"));
        m_more->setAccessibleName(tr("更多"));
        connect(m_more, &QToolButton::clicked, this, &TitleViewController::moreButtonClicked);
    }
    return m_more;
}

QMenu* TitleViewController::moreMenu() {
    if (!m_moreMenu) {
        m_moreMenu = new QMenu(this);
        m_moreMenu->addAction(tr("设置中心"));
        m_moreMenu->addAction(tr("关于我们"));
        connect(m_moreMenu, &QMenu::triggered, this, &TitleViewController::menuItemClicked);
    }
    return m_moreMenu;
}

void TitleViewController::moreButtonClicked() {
    // Mapped from the button's bottom-left corner, so the menu opens just below it.
    moreMenu()->popup(more()->mapToGlobal(QPoint(0, more()->height())));
}

void TitleViewController::menuItemClicked(QAction* item) {
    // Actions are told apart by their translated text; any action other than settings opens the
    // about dialog.
    if (item->text() == tr("设置中心")) {
        SettingWindowController::showSettings();
        return;
    }
    BaseWindowController::initWithDialogName<QorAboutDialog>()->showDialog();
}

void TitleViewController::showAlertMessage(const QString& message) {
    showAlertMessage(message, QString());
}

void TitleViewController::showAlertMessage(const QString& message, const QString& detail) {
    AlertBox alert(window());
    alert.setText(message);
    alert.setInformativeText(detail);
    alert.addButton(tr("确定"), QMessageBox::AcceptRole);
    // exec runs a modal loop and returns once the single button is pressed; the one-argument form
    // passes an empty detail.
    alert.exec();
}
