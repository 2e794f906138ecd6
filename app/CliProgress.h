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
#include "EJobOutcome.h"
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
    // A password from the switches is not asked again after it was wrong: the archive fails.
    std::optional<QString> CryptoGetTextPassword(const QString& archivePath,
                                                 KPasswordTry attempt) override;
    KOverwriteAnswer AskOverwrite(const QString& existName, const QString& existTime,
                                  quint64 existSize, const QString& newName, const QString& newTime,
                                  quint64 newSize) override;
    void NotifyEntryFailure(KFailureCause cause, const QString& archivePath,
                            const QString& entry) override;
    void NotifyOutcome(const EJobOutcome& outcome) override;
    void NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath) override;
    void NotifySkippedSource(KFailureCause cause, const QString& archivePath,
                             const QString& source) override;

    // The outcome of each archive in the order the job ran them.
    std::vector<EJobOutcome> outcomes() const;
    // Every entry that failed, in the order the job met them.
    std::vector<CliFailure> entryFailures() const;
    // Every source a compression left out, in the order the job met them.
    std::vector<CliFailure> skippedSources() const;
    // The failure of each failed or cancelled archive, in the order the job ran them.
    std::vector<CliFailure> archiveFailures() const;
    std::vector<CliProblem> archiveProblems() const;
    // True when a password was needed with neither a terminal nor a password to give.
    bool passwordUnavailable() const { return m_passwordUnavailable; }
    // Ends the progress line so later output starts on a line of its own.
    void finish();

private:
    // The outcome whose closing percent is the next progress, if it has not come yet.
    std::optional<KOutcome> takeClosingOutcome();
    // plainStep: the whole percent a line without a terminal stands for, printed once each;
    // none for a line printed whatever came before.
    void draw(double filled, const QString& state, const QString& speed, const QString& remain,
              bool closesLine, std::optional<int> plainStep);

    std::optional<KOverwriteAnswer> m_overwriteAnswer;
    std::optional<QString> m_password;
    mutable std::mutex m_outcomeLock;
    std::vector<EJobOutcome> m_outcomes;
    std::optional<KOutcome> m_closingOutcome;
    std::vector<CliFailure> m_entryFailures;
    std::vector<CliFailure> m_skippedSources;
    std::vector<CliProblem> m_archiveProblems;
    std::atomic<bool> m_passwordUnavailable{false};
    bool m_lineOpen = false;
    std::optional<int> m_lastPlainStep;
};
