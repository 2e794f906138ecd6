// The content of the prompt for an encrypted archive's password: the question naming the
// archive, the password with its eye button, and confirm.
#pragma once

#include <QWidget>
#include <memory>

#include "PasswordField.h"

class ElidedLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class PasswordExtractView;
}

class PasswordExtractView : public QWidget {
    Q_OBJECT

public:
    explicit PasswordExtractView(QWidget* parent = nullptr);
    ~PasswordExtractView() override;

    ElidedLabel* fileName() const;
    QLineEdit* passwordField() const;
    QLineEdit* passwordvisible() const;
    QToolButton* passwrodButton() const;
    QPushButton* confirmButton() const;

    // The entry as it is on screen.
    QString password() const { return m_field.text(); }

    void passwordButtonClicked(QObject* sender);

signals:
    void confirmed();

private:
    std::unique_ptr<Ui::PasswordExtractView> m_ui;
    PasswordField m_field;
};
