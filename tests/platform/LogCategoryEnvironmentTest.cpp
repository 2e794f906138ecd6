// A QT_LOGGING_RULES that names a former category name still switches the category on under its
// current name once the program starts. Its own binary: rules from the environment override
// every rule set from code for the rest of the process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include "LogCategoryNames.h"

namespace {

TEST(LogCategoryEnvironment, AFormerNameInTheEnvironmentStillEnablesTheCategory) {
    qputenv("QT_LOGGING_RULES", "qorvex.*=false;qorvex.workflows.progress.debug=true");
    platform::LogCategoryNames::acceptFormerNames();
    int argc = 1;
    char name[] = "test_log_environment";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    EXPECT_TRUE(QLoggingCategory("qorvex.shell.progress").isDebugEnabled());
    EXPECT_FALSE(QLoggingCategory("qorvex.shell.requests").isDebugEnabled());
    EXPECT_FALSE(QLoggingCategory("qorvex.workflows.util").isDebugEnabled());
}

} // namespace
