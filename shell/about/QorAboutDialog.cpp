/*
 * Builds the about window as one column: logo, name, version, then two link buttons that open the
 * user agreement and the privacy policy through AboutPages. The constructor takes LayoutResource's
 * key, whose constructor only LayoutResource can call. windowDidLoad runs the base controller's
 * own step first and then hides the miniaturize button.
 */
#include "QorAboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AboutPages.h"
#include "OCUtil.h"
#include "ShellIcons.h"

namespace {

constexpr int kLogoSize = 64;

} // namespace

// The three member widgets are parented to the dialog in the initialiser list, so the dialog
// deletes them.
QorAboutDialog::QorAboutDialog(LayoutResource::Key)
    : m_versionLabel(new QLabel(OCUtil::GenerateVersion(), this)),
      m_licenseButton(new QPushButton(tr("用户协议"), this)),
      m_privacyButton(new QPushButton(tr("隐私政策"), this)) {
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(tr("关于我们")));
    auto* logo = new QLabel(this);
    logo->setPixmap(ShellIcons::named(QStringLiteral("logo"))
                        .pixmap(QSize(kLogoSize, kLogoSize), devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QStringLiteral("Qorvex"), this);
    QFont nameFont = name->font();
    // The name is one and a half times the dialog's font size.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_licenseButton->setFlat(true);
    m_privacyButton->setFlat(true);
    // Flat buttons without a border in a link blue read as text links.
    for (QPushButton* button : {m_licenseButton, m_privacyButton})
        button->setStyleSheet(QStringLiteral("QPushButton { color: #3478f6; border: none; }"));
    // Each click calls AboutPages::open afresh, which reads the site setting again, so a changed
    // setting applies to the next click.
    connect(m_licenseButton, &QPushButton::clicked, this,
            [] { AboutPages::open(AboutPages::Page::License); });
    connect(m_privacyButton, &QPushButton::clicked, this,
            [] { AboutPages::open(AboutPages::Page::Privacy); });

    auto* links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(m_licenseButton);
    links->addWidget(m_privacyButton);
    links->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 24);
    layout->setSpacing(12);
    layout->addWidget(logo);
    layout->addWidget(name);
    layout->addWidget(m_versionLabel);
    layout->addLayout(links);
    // With a fixed size constraint, the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void QorAboutDialog::windowDidLoad() {
    // The base step runs first; the button is hidden after it.
    BaseWindowController::windowDidLoad();
    hideMiniaturizeButton();
}
