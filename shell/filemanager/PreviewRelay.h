// What the file manager's preview extractions hold as their delegate. The fronts call it from
// the global queue and from the extraction's worker thread; it brings the outcome to the page on
// the main thread and makes the worker wait there for the archive's password. It outlives its
// page safely: once the page is gone, the outcome is dropped and a password question gets "".
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "EExtractArchiveDelegate.h"

class FileManagerViewController;

class PreviewRelay final : public EExtractArchiveDelegate,
                           public std::enable_shared_from_this<PreviewRelay> {
public:
    // On the main thread.
    // The relay of one extraction, which writes the copy at target.
    PreviewRelay(FileManagerViewController* page, const QString& target)
        : m_page(page), m_target(target) {}

    void NotifyOutcome(const EJobOutcome& outcome) override;
    // Waits on the calling worker thread for the prompt over the page: the typed password, or
    // "" when the prompt was closed, so the extraction then fails as a wrong password does.
    std::optional<QString> CryptoGetTextPassword(const QString& archivePath,
                                                 KPasswordTry attempt) override;

private:
    // Read on the main thread only.
    QPointer<FileManagerViewController> m_page;
    const QString m_target;
};
