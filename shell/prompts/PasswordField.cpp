#include "PasswordField.h"

#include <QIcon>

namespace {

QIcon eyeIcon(bool on) {
    return QIcon(on ? QStringLiteral(":/qorvex/icons/visible.png")
                    : QStringLiteral(":/qorvex/icons/invisible.png"));
}

} // namespace

PasswordField::PasswordField(QLineEdit* hidden, QLineEdit* plain, QAbstractButton* eye)
    : m_hidden(hidden), m_plain(plain), m_eye(eye) {
    m_hidden->setEchoMode(QLineEdit::Password);
    m_plain->setEchoMode(QLineEdit::Normal);
    m_plain->hide();
    m_eye->setCheckable(true);
    m_eye->setChecked(false);
    m_eye->setIcon(eyeIcon(false));
}

QString PasswordField::text() const {
    return m_eye->isChecked() ? m_plain->text() : m_hidden->text();
}

void PasswordField::showCharacters() {
    const bool on = m_eye->isChecked();
    QLineEdit* from = on ? m_hidden : m_plain;
    QLineEdit* to = on ? m_plain : m_hidden;
    to->setText(from->text());
    from->hide();
    to->show();
    to->setFocus();
    m_eye->setIcon(eyeIcon(on));
}
