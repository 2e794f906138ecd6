/*
 * Keeps one password in two line edits, one masked and one plain, and shows one at a time as the
 * checkable eye button says. text reads the field that the button's state selects, and
 * showCharacters copies the text across whenever the button changes state.
 */
#include "PasswordField.h"

#include <QIcon>

namespace {

QIcon eyeIcon(bool on) {
    return QIcon(on ? QStringLiteral(":/qorvex/icons/visible.png")
                    : QStringLiteral(":/qorvex/icons/invisible.png"));
}

} // namespace

PasswordField::PasswordField(QLineEdit* hidden, QLineEdit* plain, QAbstractButton* eye,
                             const QString& name, QLabel* label)
    : m_hidden(hidden), m_plain(plain), m_eye(eye), m_label(label) {
    m_hidden->setEchoMode(QLineEdit::Password);
    m_plain->setEchoMode(QLineEdit::Normal);
    // The masked field is the one on screen first, matching the unchecked button.
    m_plain->hide();
    for (QLineEdit* field : {m_hidden, m_plain})
        field->setAccessibleName(name);
    if (m_label)
        m_label->setBuddy(m_hidden);
    m_eye->setCheckable(true);
    m_eye->setChecked(false);
    showEyeButton(false);
}

QString PasswordField::text() const {
    return m_eye->isChecked() ? m_plain->text() : m_hidden->text();
}

void PasswordField::showCharacters() {
    const bool on = m_eye->isChecked();
    QLineEdit* from = on ? m_hidden : m_plain;
    QLineEdit* to = on ? m_plain : m_hidden;
    // Copying before the swap keeps what was typed: "abc" typed masked appears as "abc" in the
    // plain field once the eye is checked.
    to->setText(from->text());
    from->hide();
    to->show();
    to->setFocus();
    // The label's mnemonic then focuses the field actually on screen.
    if (m_label)
        m_label->setBuddy(to);
    showEyeButton(on);
}

void PasswordField::showEyeButton(bool on) {
    m_eye->setIcon(eyeIcon(on));
    const QString action = on ? tr("隐藏密码") : tr("显示密码");
    m_eye->setAccessibleName(action);
    m_eye->setToolTip(action);
}
