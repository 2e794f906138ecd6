// The fixture of the shell's window tests: a registry (the application delegate) for the test,
// and nothing left running when it ends.
#pragma once

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "BaseWindowController.h"
#include "ElidedLabel.h"
#include "PasswordExtractDialog.h"
#include "PasswordExtractView.h"
#include "ShellTestSupport.h"

namespace qorvex::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { delegate.applicationWillFinishLaunching(); }
    void TearDown() override {
        for (BaseWindowController* dialog : delegate.dialogArray())
            dialog->closeDialog();
        CloseAllAndDrain();
        EXPECT_TRUE(delegate.dialogArray().isEmpty());
    }

    AppDelegate delegate;
};

// The password prompt on screen once it says the text, or null when none does in time.
inline PasswordExtractDialog* WaitForPasswordPrompt(const QString& text) {
    PasswordExtractDialog* prompt = nullptr;
    WaitFor([&] {
        const QList<PasswordExtractDialog*> prompts = VisibleWindows<PasswordExtractDialog>();
        prompt = prompts.isEmpty() ? nullptr : prompts.constFirst();
        return prompt && prompt->view()->fileName()->text() == text;
    });
    return prompt && prompt->view()->fileName()->text() == text ? prompt : nullptr;
}

} // namespace qorvex::test
