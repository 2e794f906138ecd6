/*
 * Builds two PasswordFields from the generated UI, sends each eye button's click to its own field,
 * and emits confirmed only when both entries match, which lets the holding dialog accept. The
 * name-encryption box stays hidden until offerNameEncryption shows it, and encryptNames counts it
 * only while shown.
 */
#include "PasswordView.h"

#include <QCheckBox>

#include "QorAlert.h"
#include "ui_PasswordView.h"

namespace {
// The fields are made from the Ui members, which exist only after setupUi.
std::unique_ptr<Ui::PasswordView> setUp(QWidget* view) {
    auto ui = std::make_unique<Ui::PasswordView>();
    ui->setupUi(view);
    return ui;
}
} // namespace

// m_ui is declared before both fields, so setUp has run and the fields can take its widgets; each
// label's text also becomes its field's accessible name.
PasswordView::PasswordView(QWidget* parent)
    : QWidget(parent), m_ui(setUp(this)),
      m_field1(m_ui->password1, m_ui->password1visible, m_ui->passwrod1Button,
               m_ui->password1Label->text(), m_ui->password1Label),
      m_field2(m_ui->password2, m_ui->password2visible, m_ui->passwrod2Button,
               m_ui->password2Label->text(), m_ui->password2Label) {
    for (QToolButton* eye : {m_ui->passwrod1Button, m_ui->passwrod2Button})
        connect(eye, &QToolButton::clicked, this, [this, eye] { passwordButtonClicked(eye); });
    connect(m_ui->confirmButton, &QPushButton::clicked, this, &PasswordView::confirmButtonClicked);
    // Offered by the place that knows the format.
    m_ui->encryptNamesBox->hide();
    m_ui->password1->setFocus();
}

void PasswordView::passwordButtonClicked(QObject* sender) {
    if (m_field1.isEyeButton(sender))
        m_field1.showCharacters();
    else if (m_field2.isEyeButton(sender))
        m_field2.showCharacters();
}

void PasswordView::confirmButtonClicked() {
    // Both texts are read from the fields on screen, whatever their mode; two empty entries are
    // equal and confirm.
    if (m_field1.text() == m_field2.text())
        emit confirmed();
    else
        QorAlert::alertMessage(tr("密码不一致"), window());
}

void PasswordView::offerNameEncryption(bool offered, bool on) {
    m_ui->encryptNamesBox->setVisible(offered);
    m_ui->encryptNamesBox->setChecked(on);
}

bool PasswordView::encryptNames() const {
    // isHidden follows only explicit hide and show, while isVisible is false until the window
    // itself appears, so this answer holds before, during and after the prompt is on screen.
    return !m_ui->encryptNamesBox->isHidden() && m_ui->encryptNamesBox->isChecked();
}

PasswordView::~PasswordView() = default;

QLineEdit* PasswordView::password1() const {
    return m_ui->password1;
}

QLineEdit* PasswordView::password1visible() const {
    return m_ui->password1visible;
}

QLineEdit* PasswordView::password2() const {
    return m_ui->password2;
}

QLineEdit* PasswordView::password2visible() const {
    return m_ui->password2visible;
}

QToolButton* PasswordView::passwrod1Button() const {
    return m_ui->passwrod1Button;
}

QToolButton* PasswordView::passwrod2Button() const {
    return m_ui->passwrod2Button;
}

QLabel* PasswordView::password1Label() const {
    return m_ui->password1Label;
}

QLabel* PasswordView::password2Label() const {
    return m_ui->password2Label;
}

QPushButton* PasswordView::confirmButton() const {
    return m_ui->confirmButton;
}

QCheckBox* PasswordView::encryptNamesBox() const {
    return m_ui->encryptNamesBox;
}
