/*
 * Forwards an extraction's outcome and its password questions from the worker to the page on the
 * main thread, each posted task keeping the relay alive through shared_from_this.
 */
#include "PreviewRelay.h"

#include <QFileInfo>

#include "BaseWindowController.h"
#include "Dispatch.h"
#include "FileManagerViewController.h"
#include "PasswordExtractDialog.h"
#include "WorkerAnswer.h"

void PreviewRelay::NotifyOutcome(const EJobOutcome& outcome) {
    platform::dispatch::asyncMain([self = shared_from_this(), outcome] {
        // The page is checked on the main thread when the task runs, so an outcome that arrives
        // after the page is gone is dropped.
        if (FileManagerViewController* page = self->m_page)
            page->NotifyOutcome(outcome, self->m_target);
    });
}

std::optional<QString> PreviewRelay::CryptoGetTextPassword(const QString& archivePath,
                                                           KPasswordTry attempt) {
    WorkerAnswer<std::optional<QString>> password{std::nullopt};
    platform::dispatch::asyncMain(
        [self = shared_from_this(), archivePath, attempt, reply = password.reply()] {
            FileManagerViewController* page = self->m_page;
            if (!page)
                return;
            auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
            prompt->setFileName(QFileInfo(archivePath).fileName(), attempt);
            // A closed prompt gives the preview up: an empty password would only be wrong and
            // asked again.
            prompt->showDialogOver(page->window(), [reply](const std::optional<QString>& text) {
                reply->answer(text);
            });
        });
    // Blocks the worker until the prompt's callback answers through the reply.
    return password.wait();
}
