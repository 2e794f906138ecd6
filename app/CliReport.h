// What qorvex-cli says about the end of a job, in the user's language: each entry that failed
// and each archive that failed, with its cause, on stderr; a tested archive that is whole on
// stdout.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <vector>

#include "CliProgress.h"

class CliReport {
    Q_DECLARE_TR_FUNCTIONS(CliReport)

public:
    CliReport() = delete;

    static void entryFailures(const std::vector<CliFailure>& failures);
    static void testPassed(const QString& archive);
    static void testFailed(const CliFailure& failure);
    static void notAnArchiveFile(const QString& path);
};
