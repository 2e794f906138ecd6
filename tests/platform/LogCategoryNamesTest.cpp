// Logging rules written for the former category names still reach the categories under their
// current names, and rules for other categories keep their meaning and their order.
#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "LogCategoryNames.h"

using platform::LogCategoryNames;

namespace {

struct RuleCase {
    const char* rules;
    const char* category;
    QtMsgType type;
    bool enabled;
};

// Each case starts from everything of ours switched off (or on) so that the system's own rules
// (a distribution's qtlogging.ini) cannot decide it.
const RuleCase kCases[] = {
    {"qorvex.*=false;qorvex.workflows.progress.debug=true", "qorvex.shell.progress", QtDebugMsg,
     true},
    {"qorvex.*=false;qorvex.workflows.progress.debug=true", "qorvex.shell.requests", QtDebugMsg,
     false},
    {"qorvex.*=false;qorvex.workflows.*=true", "qorvex.platform.translations", QtWarningMsg, true},
    {"qorvex.*=false;qorvex.workflows.*=true", "qorvex.shell.dialogs", QtDebugMsg, true},
    {"qorvex.*=false;qorvex.workflows.*=true", "qorvex.shell.launch", QtDebugMsg, false},
    {"qorvex.*=false\nqorvex.launch.info = true", "qorvex.shell.launch", QtInfoMsg, true},
    {"qorvex.*=false\nqorvex.launch.info = true", "qorvex.shell.launch", QtDebugMsg, false},
    {"qorvex.*=true;qorvex.settings.warning=false", "qorvex.shell.settings", QtWarningMsg, false},
    {"qorvex.*=true;qorvex.settings.warning=false", "qorvex.shell.settings", QtCriticalMsg, true},
    {"qorvex.*=false;qorvex.report*=true", "qorvex.service.reporting", QtDebugMsg, true},
    {"qorvex.*=false;qorvex.archive.debug=true", "qorvex.fronts", QtDebugMsg, true},
    {"qorvex.*=false;qorvex.archive.debug=true", "qorvex.archive", QtDebugMsg, true},
    {"qorvex.*=false;qorvex.archive.debug=true", "qorvex.fronts.list", QtDebugMsg, false},
    {"qorvex.*=false;qorvex.archive*=true", "qorvex.fronts.list", QtDebugMsg, true},
    // A later rule for the current name still overrides an earlier one for the former name.
    {"qorvex.workflows.progress=true;qorvex.shell.progress=false", "qorvex.shell.progress",
     QtDebugMsg, false},
    {"qorvex.shell.progress=false;qorvex.workflows.progress=true", "qorvex.shell.progress",
     QtDebugMsg, true},
    // Rules that name no former category mean what they meant.
    {"qorvex.*=false;qorvex.shell.*.debug=true", "qorvex.shell.progress", QtDebugMsg, true},
    {"qorvex.*=false;qorvex.shell.*.debug=true", "qorvex.workflows.util", QtDebugMsg, false},
};

TEST(LogCategoryNames, FormerNamesInRulesReachTheCurrentCategories) {
    for (const RuleCase& c : kCases) {
        // The environment also takes ";" between rules; setFilterRules takes lines only.
        QLoggingCategory::setFilterRules(
            LogCategoryNames::withCurrentNames(c.rules).replace(u';', u'\n'));
        const QLoggingCategory category(c.category);
        EXPECT_EQ(category.isEnabled(c.type), c.enabled)
            << c.rules << " for " << c.category << " at level " << c.type;
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(LogCategoryNames, RulesWithoutFormerNamesAndLinesThatAreNoRulesStayAsTheyAre) {
    for (const char* rules : {"", "*.debug=false", "[Rules];qorvex.shell.launch=true",
                              "qorvex.*=true", "qorvex.workflows.util.debug=true", "no rule"})
        EXPECT_EQ(LogCategoryNames::withCurrentNames(rules), QString::fromUtf8(rules)) << rules;
}

} // namespace
