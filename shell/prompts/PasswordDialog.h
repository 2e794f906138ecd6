// The modal prompt that sets the password of an archive about to be made.
#pragma once

#include <QString>
#include <functional>

#include "BaseWindowController.h"

class PasswordView;

class PasswordDialog : public BaseWindowController {
    Q_OBJECT

public:
    explicit PasswordDialog(LayoutResource::Key);

    PasswordView* view() const { return m_view; }

    using BaseWindowController::showDialog;
    // Runs modally. The completion, when given, is called once before this returns: with the
    // password when the user confirmed, with "" when the window was closed.
    void showDialog(const std::function<void(const QString&)>& completion);

private:
    PasswordView* m_view;
};
