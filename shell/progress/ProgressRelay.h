// What the fronts of one progress window hold as their delegate. The fronts call it from the
// global queue and from the engine's worker thread; it brings every notification to the main
// thread, and it makes the worker wait there for the user's answer to a question. It outlives
// its window safely: once the window is gone, notifications are dropped and questions get their
// fallback at once.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "EECompressArchiveDelegate.h"
#include "EExtractArchiveDelegate.h"
#include "KOverwriteAnswer.h"

class ProgressDialog;

class ProgressRelay final : public EECompressArchiveDelegate,
                            public EExtractArchiveDelegate,
                            public std::enable_shared_from_this<ProgressRelay> {
public:
    // On the main thread.
    explicit ProgressRelay(ProgressDialog* dialog) : m_dialog(dialog) {}

    void NotifyProgress(double percent, const QString& speed, const QString& remain) override;
    void NotifyCloseProgress() override;
    void NotifyOutcome(const EJobOutcome& outcome) override;
    void NotifyEntryFailure(KFailureCause cause, const QString& archivePath,
                            const QString& entry) override;
    void NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath) override;
    void NotifySkippedSource(KFailureCause cause, const QString& archivePath,
                             const QString& source) override;
    void NotifyCurrentExtractOutPath(const QString& path, bool isMultipleFile) override;
    void NotifyQuestionWait(KQuestionWait wait) override;
    // Both wait on the calling worker thread until the user has answered. A password question
    // whose window is gone is declined.
    std::optional<QString> CryptoGetTextPassword(const QString& archivePath,
                                                 KPasswordTry attempt) override;
    KOverwriteAnswer AskOverwrite(const QString& existName, const QString& existTime,
                                  quint64 existSize, const QString& newName, const QString& newTime,
                                  quint64 newSize) override;

private:
    // Runs the work on the main thread while the window exists.
    void onMain(std::function<void(ProgressDialog&)> work);

    // Read on the main thread only.
    QPointer<ProgressDialog> m_dialog;
};
