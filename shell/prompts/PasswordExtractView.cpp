#include "PasswordExtractView.h"

#include "ElidedLabel.h"
#include "ui_PasswordExtractView.h"

namespace {
constexpr int kWidestQuestion = 600;

// The field is made from the Ui members, which exist only after setupUi.
std::unique_ptr<Ui::PasswordExtractView> setUp(QWidget* view) {
    auto ui = std::make_unique<Ui::PasswordExtractView>();
    ui->setupUi(view);
    return ui;
}
} // namespace

PasswordExtractView::PasswordExtractView(QWidget* parent)
    : QWidget(parent), m_ui(setUp(this)),
      m_field(m_ui->password, m_ui->passwordvisible, m_ui->passwrodButton, tr("密码")) {
    // A long name may widen the prompt this far before it is shortened.
    m_ui->fileName->setWidestHint(kWidestQuestion);
    connect(m_ui->passwrodButton, &QToolButton::clicked, this,
            [this] { passwordButtonClicked(m_ui->passwrodButton); });
    // No check: whether the password is right is for the engine to find out.
    connect(m_ui->confirmButton, &QPushButton::clicked, this, &PasswordExtractView::confirmed);
    m_ui->password->setFocus();
}

void PasswordExtractView::passwordButtonClicked(QObject* sender) {
    if (m_field.isEyeButton(sender))
        m_field.showCharacters();
}

PasswordExtractView::~PasswordExtractView() = default;

ElidedLabel* PasswordExtractView::fileName() const {
    return m_ui->fileName;
}

QLineEdit* PasswordExtractView::passwordField() const {
    return m_ui->password;
}

QLineEdit* PasswordExtractView::passwordvisible() const {
    return m_ui->passwordvisible;
}

QToolButton* PasswordExtractView::passwrodButton() const {
    return m_ui->passwrodButton;
}

QPushButton* PasswordExtractView::confirmButton() const {
    return m_ui->confirmButton;
}
