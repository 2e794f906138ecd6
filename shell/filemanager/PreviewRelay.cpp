#include "PreviewRelay.h"

#include <QFileInfo>

#include "BaseWindowController.h"
#include "Dispatch.h"
#include "FileManagerViewController.h"
#include "PasswordExtractDialog.h"
#include "WorkerAnswer.h"

void PreviewRelay::NotifyOutcome(const EJobOutcome& outcome) {
    platform::dispatch::asyncMain([self = shared_from_this(), outcome] {
        if (FileManagerViewController* page = self->m_page)
            page->NotifyOutcome(outcome, self->m_target);
    });
}

std::optional<QString> PreviewRelay::CryptoGetTextPassword(const QString& archivePath) {
    WorkerAnswer<QString> password{QString()};
    platform::dispatch::asyncMain(
        [self = shared_from_this(), archivePath, reply = password.reply()] {
            FileManagerViewController* page = self->m_page;
            if (!page)
                return;
            auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
            prompt->setFileName(QFileInfo(archivePath).fileName());
            prompt->showDialogOver(page->window(), [reply](const std::optional<QString>& text) {
                reply->answer(text.value_or(QString()));
            });
        });
    return password.wait();
}
