// The log category of the fronts ("qorvex.fronts") and the one the engine bridge's own diagnostic
// lines are routed into ("qorvex.archive", after the folder they come from); their debug lines
// are off unless QT_LOGGING_RULES turns them on.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFronts)

// Sends the engine bridge's diagnostic lines (KLog) to the Qt log.
void installEngineLog();
