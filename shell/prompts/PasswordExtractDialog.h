// The prompt for the password of an encrypted archive being extracted or previewed.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "BaseWindowController.h"
#include "KPasswordTry.h"

class PasswordExtractView;

class PasswordExtractDialog : public BaseWindowController {
    Q_OBJECT

public:
    explicit PasswordExtractDialog(LayoutResource::Key);

    PasswordExtractView* view() const { return m_view; }

    // The question and the window's title name the archive; a name too long for the question
    // is shortened in its middle there. Asked after a wrong password, the question says so.
    void setFileName(const QString& name, KPasswordTry attempt = KPasswordTry::First);

    using BaseWindowController::showDialog;
    // Runs modally. The completion, when given, is called once before this returns: with the
    // password when the user confirmed, with "" when the window was closed.
    void showDialog(const std::function<void(const QString&)>& completion);
    // Asks on top of the window and returns at once: only that window waits for the answer. The
    // completion gets the password when the user confirmed and none when they closed the prompt
    // (Escape, its close button): a decline, not an empty password. It is never called when this
    // prompt is destroyed unanswered.
    void showDialogOver(QWidget* window,
                        std::function<void(const std::optional<QString>&)> completion);

private:
    PasswordExtractView* m_view;
};
