/*
 * Forwards each call from an engine front to the progress window on the main thread. Notifications
 * are posted and return at once. The two questions post the prompt and then block the calling
 * thread on a WorkerAnswer until its reply is given. The relay must be owned by a shared_ptr,
 * since each post keeps it alive through shared_from_this.
 */
#include "ProgressRelay.h"

#include "Dispatch.h"
#include "ProgressDialog.h"
#include "WorkerAnswer.h"

void ProgressRelay::onMain(std::function<void(ProgressDialog&)> work) {
    // Capturing self keeps the relay, and so m_dialog, alive until the posted work runs, even if
    // its last owner lets go in the meantime.
    platform::dispatch::asyncMain([self = shared_from_this(), work = std::move(work)] {
        // The QPointer is read only here, on the main thread. A window destroyed between the post
        // and the run makes it null, and the work is dropped.
        if (ProgressDialog* dialog = self->m_dialog)
            work(*dialog);
    });
}

void ProgressRelay::NotifyProgress(double percent, const QString& speed, const QString& remain) {
    // [=] copies the strings into the closure, so the caller's values need not outlive this call.
    onMain([=](ProgressDialog& dialog) { dialog.NotifyProgress(percent, speed, remain); });
}

void ProgressRelay::NotifyCloseProgress() {
    onMain([](ProgressDialog& dialog) { dialog.NotifyCloseProgress(); });
}

void ProgressRelay::NotifyOutcome(const EJobOutcome& outcome) {
    onMain([outcome](ProgressDialog& dialog) { dialog.NotifyOutcome(outcome); });
}

void ProgressRelay::NotifyEntryFailure(KFailureCause cause, const QString& archivePath,
                                       const QString& entry) {
    onMain([=](ProgressDialog& dialog) { dialog.NotifyEntryFailure(cause, archivePath, entry); });
}

void ProgressRelay::NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath) {
    onMain([=](ProgressDialog& dialog) { dialog.NotifyArchiveProblem(problem, archivePath); });
}

void ProgressRelay::NotifySkippedSource(KFailureCause cause, const QString& archivePath,
                                        const QString& source) {
    onMain([=](ProgressDialog& dialog) { dialog.NotifySkippedSource(cause, archivePath, source); });
}

void ProgressRelay::NotifyCurrentExtractOutPath(const QString& path, bool isMultipleFile) {
    onMain(
        [=](ProgressDialog& dialog) { dialog.NotifyCurrentExtractOutPath(path, isMultipleFile); });
}

void ProgressRelay::NotifyQuestionWait(KQuestionWait wait) {
    onMain([wait](ProgressDialog& dialog) { dialog.NotifyQuestionWait(wait); });
}

std::optional<QString> ProgressRelay::CryptoGetTextPassword(const QString& archivePath,
                                                            KPasswordTry attempt) {
    // The reply is called only by the window; a post dropped because the window is gone never
    // calls it.
    WorkerAnswer<std::optional<QString>> password{std::nullopt};
    onMain([archivePath, attempt, reply = password.reply()](ProgressDialog& dialog) {
        dialog.CryptoGetTextPassword(
            archivePath, [reply](const std::optional<QString>& text) { reply->answer(text); },
            attempt);
    });
    return password.wait();
}

// Only the existing name reaches the window; the times, the sizes and the new name are ignored.
KOverwriteAnswer ProgressRelay::AskOverwrite(const QString& existName, const QString&, quint64,
                                             const QString&, const QString&, quint64) {
    // Skip is the value given to the constructor, for a window that never answers.
    WorkerAnswer<KOverwriteAnswer> decision{KOverwriteAnswer::Skip};
    onMain([existName, reply = decision.reply()](ProgressDialog& dialog) {
        dialog.AskOverwrite(existName, [reply](KOverwriteAnswer answer) { reply->answer(answer); });
    });
    return decision.wait();
}
