/*
 * Defines the fronts' log category and routes the engine bridge's log lines into a second category
 * at debug level.
 */
#include "FrontLog.h"

#include "KLog.h"

Q_LOGGING_CATEGORY(lcFronts, "qorvex.fronts", QtInfoMsg)

namespace {

Q_LOGGING_CATEGORY(lcEngine, "qorvex.archive", QtInfoMsg)

} // namespace

void installEngineLog() {
    KSetLogSink([](const std::string& line) {
        // noquote keeps the engine's lines as written, without the quotes QDebug adds around
        // strings.
        qCDebug(lcEngine).noquote() << QString::fromStdString(line);
    });
}
