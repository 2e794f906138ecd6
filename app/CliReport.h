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
    static void skippedSources(const std::vector<CliFailure>& skipped);
    // Errors for the problems that may leave entries out, warnings for the others; true when
    // there was an error.
    static bool archiveProblems(const std::vector<CliProblem>& problems);
    static void testPassed(const QString& archive);
    static void testFailed(const CliFailure& failure);
    static void extractionFailed(const CliFailure& failure);
    static void compressionFailed(const CliFailure& failure);
    static void notAnArchiveFile(const QString& path);
    static void missingEntry(const QString& archive, const QString& entry);
    static void emptyPasswordFile(const QString& path);
    // An archive that needs a password where none can be asked (no terminal, no file).
    static void passwordNeeded(const QString& archive);
    static void wrongPassword(const QString& archive);
    static QString passwordPrompt(const QString& archive);
    // The question asked again after the password given for the archive was wrong.
    static QString wrongPasswordPrompt(const QString& archive);
};
