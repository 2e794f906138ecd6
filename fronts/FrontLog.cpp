#include "FrontLog.h"

#include "KLog.h"

Q_LOGGING_CATEGORY(lcFronts, "qorvex.archive", QtInfoMsg)

void installEngineLog() {
    KSetLogSink([](const std::string& line) {
        qCDebug(lcFronts).noquote() << QString::fromStdString(line);
    });
}
