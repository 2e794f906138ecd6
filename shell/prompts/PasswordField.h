// One password entry of a prompt: a field with hidden characters, a plain field with the same
// text, and the eye button that decides which of the two is on screen.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>

class PasswordField {
public:
    // Starts with the hidden-character field on screen.
    PasswordField(QLineEdit* hidden, QLineEdit* plain, QAbstractButton* eye);

    // The text of the field on screen.
    QString text() const;
    bool isEyeButton(const QObject* sender) const { return sender == m_eye; }
    // Follows the eye button's state: on shows the characters, off hides them.
    void showCharacters();

private:
    QLineEdit* m_hidden;
    QLineEdit* m_plain;
    QAbstractButton* m_eye;
};
