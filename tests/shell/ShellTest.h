// The fixture of the shell's window tests: a registry (the application delegate) for the test,
// and nothing left running when it ends.
#pragma once

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "BaseWindowController.h"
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

} // namespace qorvex::test
