// The log category of the fronts ("qorvex.archive"; its debug lines are off unless
// QT_LOGGING_RULES turns them on); the engine bridge's own diagnostic lines are routed into it.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFronts)

// Sends the engine bridge's diagnostic lines (KLog) to the Qt log.
void installEngineLog();
