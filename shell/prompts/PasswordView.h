// The content of the prompt that sets an archive's password: the password, its repetition, an
// eye button for each, the check box that hides the names where the format can, and confirm.
#pragma once

#include <QWidget>
#include <memory>

#include "PasswordField.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class PasswordView;
}

class PasswordView : public QWidget {
    Q_OBJECT

public:
    explicit PasswordView(QWidget* parent = nullptr);
    ~PasswordView() override;

    QLineEdit* password1() const;
    QLineEdit* password1visible() const;
    QLineEdit* password2() const;
    QLineEdit* password2visible() const;
    QToolButton* passwrod1Button() const;
    QToolButton* passwrod2Button() const;
    QLabel* password1Label() const;
    QLabel* password2Label() const;
    QPushButton* confirmButton() const;
    QCheckBox* encryptNamesBox() const;

    // The first entry as it is on screen.
    QString password() const { return m_field1.text(); }
    // The check box is shown, in the given state, only for a format that can hide its names.
    void offerNameEncryption(bool offered, bool on);
    // Ticked and offered.
    bool encryptNames() const;

    void passwordButtonClicked(QObject* sender);
    // Confirms when both entries are the same text, else says "密码不一致" and stays.
    void confirmButtonClicked();

signals:
    void confirmed();

private:
    std::unique_ptr<Ui::PasswordView> m_ui;
    PasswordField m_field1;
    PasswordField m_field2;
};
