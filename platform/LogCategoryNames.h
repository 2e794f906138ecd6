// The log categories are named after the folder of their code ("qorvex.shell.progress"). Some were
// once named otherwise, and a user's QT_LOGGING_RULES may still name them: every rule that matches
// a former name is followed by the same rule for the current name, so both spellings keep working.
#pragma once

#include <QString>

namespace platform {

class LogCategoryNames {
public:
    LogCategoryNames() = delete;

    // The rules (QT_LOGGING_RULES' syntax, ";" or a line break between rules) with the rule for
    // the current name added after each rule that matches a former one.
    static QString withCurrentNames(const QString& rules);
    // Rewrites $QT_LOGGING_RULES that way. QCoreApplication reads it when it is constructed, so
    // each main() calls this before it makes its application object.
    static void acceptFormerNames();
};

} // namespace platform
