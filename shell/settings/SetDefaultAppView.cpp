/*
 * Lays out the reminder's content: the logo beside a bold title and a word-wrapped message, then
 * one row with the no-reminder box at the left and the later and confirm buttons pushed to the
 * right. It only builds and exposes the controls; SetDefaultAppDialog connects them.
 */
#include "SetDefaultAppView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "PrimaryButton.h"
#include "ShellIcons.h"

namespace {

constexpr int kLogoSize = 48;
constexpr int kTextWidth = 340;

} // namespace

SetDefaultAppView::SetDefaultAppView(QWidget* parent)
    : QWidget(parent), m_confirmButton(new PrimaryButton(tr("设为默认"), this)),
      m_laterButton(new QPushButton(tr("以后再说"), this)),
      m_noReminderButton(new QCheckBox(tr("不再提醒"), this)) {
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_noReminderButton->setObjectName(QStringLiteral("noReminderButton"));
    auto* logo = new QLabel(this);
    // The pixmap is made at the widget's device pixel ratio, so the 48-pixel logo stays sharp on a
    // scaled display.
    logo->setPixmap(ShellIcons::named(QStringLiteral("logo"))
                        .pixmap(QSize(kLogoSize, kLogoSize), devicePixelRatioF()));
    logo->setAlignment(Qt::AlignTop);
    auto* title = new QLabel(tr("将 Qorvex 设为默认解压软件？"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 15% larger than the default font, whatever size the platform uses.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title->setFont(titleFont);
    title->setWordWrap(true);
    auto* message = new QLabel(
        tr("Qorvex 还不是 7z、rar 和 zip 文件的默认打开方式。设为默认后，双击压缩文件即可用 "
           "Qorvex 打开。"),
        this);
    message->setWordWrap(true);
    // A word-wrapped label has no natural width; fixing both labels at 340 gives the layout a
    // definite width and a height to match it.
    message->setFixedWidth(kTextWidth);
    title->setFixedWidth(kTextWidth);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title);
    texts->addWidget(message);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(logo);
    // Stretch 1 hands any extra width to the text column, not to the logo.
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_noReminderButton);
    // The stretch keeps the no-reminder box apart from the two buttons at the right.
    buttons->addStretch();
    buttons->addWidget(m_laterButton);
    buttons->addWidget(m_confirmButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(20);
    layout->addLayout(top);
    layout->addLayout(buttons);
}
