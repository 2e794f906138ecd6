// The delegate of qorvex-cli's fronts: draws the progress line, counts the outcomes, and answers
// the overwrite and password questions from the switches or on the terminal.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "EECompressArchiveDelegate.h"
#include "EExtractArchiveDelegate.h"
#include "KFailureCause.h"
#include "KOverwriteAnswer.h"

// A problem of an archive as a whole that a job reported.
struct CliProblem {
    KArchiveProblem problem;
    QString archive;
};

// A failure a job reported: the archive, and the entry inside it where the job named one.
struct CliFailure {
    KFailureCause cause;
    QString archive;
    QString entry;
};

class CliProgress final : public EECompressArchiveDelegate, public EExtractArchiveDelegate {
    Q_DECLARE_TR_FUNCTIONS(CliProgress)

public:
    // overwriteAnswer: the answer for every conflict, or nothing to ask (or skip without a
    // terminal). password: the answer for every password question, or nothing to ask.
    CliProgress(std::optional<KOverwriteAnswer> overwriteAnswer, std::optional<QString> password);

    void NotifyProgress(double percent, const QString& speed, const QString& remain) override;
    void NotifyCloseProgress() override {}
    std::optional<QString> CryptoGetTextPassword(const QString& archivePath) override;
    KOverwriteAnswer AskOverwrite(const QString& existName, const QString& existTime,
                                  quint64 existSize, const QString& newName, const QString& newTime,
                                  quint64 newSize) override;
    void NotifyEntryFailure(KFailureCause cause, const QString& archivePath,
                            const QString& entry) override;
    void NotifyFailure(KFailureCause cause, const QString& archivePath,
                       const QString& entry) override;
    void NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath) override;
    void NotifySkippedSource(KFailureCause cause, const QString& archivePath,
                             const QString& source) override;

    // The outcome of each archive in the order the job ran them: true for success.
    std::vector<bool> outcomes() const;
    // Every entry that failed, in the order the job met them.
    std::vector<CliFailure> entryFailures() const;
    // Every source a compression left out, in the order the job met them.
    std::vector<CliFailure> skippedSources() const;
    // The failure of each failed archive, in the order the job ran them.
    std::vector<CliFailure> archiveFailures() const;
    std::vector<CliProblem> archiveProblems() const;
    // True when a password was needed with neither a terminal nor a password to give.
    bool passwordUnavailable() const { return m_passwordUnavailable; }
    // Ends the progress line so later output starts on a line of its own.
    void finish();

private:
    void draw(double percent, const QString& speed, const QString& remain);

    std::optional<KOverwriteAnswer> m_overwriteAnswer;
    std::optional<QString> m_password;
    mutable std::mutex m_outcomeLock;
    std::vector<bool> m_outcomes;
    std::vector<CliFailure> m_entryFailures;
    std::vector<CliFailure> m_skippedSources;
    std::vector<CliFailure> m_archiveFailures;
    std::vector<CliProblem> m_archiveProblems;
    std::atomic<bool> m_passwordUnavailable{false};
    bool m_lineOpen = false;
    int m_lastPlainPercent = -1;
};
