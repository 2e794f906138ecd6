// One password entry of a prompt: a field with hidden characters, a plain field with the same
// text, and the eye button that decides which of the two is on screen.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

class PasswordField {
    Q_DECLARE_TR_FUNCTIONS(PasswordField)

public:
    // Starts with the hidden-character field on screen. Both fields go by the name; the label,
    // when there is one, names the field on screen.
    PasswordField(QLineEdit* hidden, QLineEdit* plain, QAbstractButton* eye, const QString& name,
                  QLabel* label = nullptr);

    // The text of the field on screen.
    QString text() const;
    bool isEyeButton(const QObject* sender) const { return sender == m_eye; }
    // Follows the eye button's state: on shows the characters, off hides them.
    void showCharacters();

private:
    // The button's image, name and tooltip say what it does next.
    void showEyeButton(bool on);

    QLineEdit* m_hidden;
    QLineEdit* m_plain;
    QAbstractButton* m_eye;
    QLabel* m_label;
};
