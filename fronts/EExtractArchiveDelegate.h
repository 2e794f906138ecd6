// What an extraction front tells and asks its delegate. Every member is optional: the defaults
// are the documented fallbacks (skip the file, the empty password, ignore the notice).
// The questions and the output-folder notice come on the job's worker thread and block it until
// they return, so a delegate waits for the user on the main thread, never on this one.
#pragma once

#include <QString>
#include <optional>

#include "EJobOutcome.h"
#include "KArchiveProblem.h"
#include "KFailureCause.h"
#include "KOverwriteAnswer.h"
#include "KPasswordTry.h"
#include "KQuestionWait.h"

// Implemented by:
//   shell/progress/ProgressRelay.h     ProgressRelay (the progress window)
//   shell/filemanager/PreviewRelay.h   PreviewRelay (the file manager's preview)
//   app/CliProgress.h                  CliProgress (qorvex-cli)
//   tests/fronts/FrontTest.cpp         ExtractDelegate, SilentDelegate
class EExtractArchiveDelegate {
public:
    virtual ~EExtractArchiveDelegate() = default;
    // None when the user declined to give a password: the archive is then cancelled, or, asked
    // after a wrong password, fails with that cause.
    virtual std::optional<QString> CryptoGetTextPassword(const QString& /*archivePath*/,
                                                         KPasswordTry /*attempt*/) {
        return QString();
    }
    // The job waits behind a question of another window, in the order of its progress, and when
    // that wait is over.
    virtual void NotifyQuestionWait(KQuestionWait /*wait*/) {}
    virtual void NotifyProgress(double /*percent*/, const QString& /*speed*/,
                                const QString& /*remain*/) {}
    virtual void NotifyCloseProgress() {}
    // Once for each archive the job ends, before the percent that closes it: succeeded, or
    // failed or cancelled with its cause and the entry inside it where the job knows one.
    virtual void NotifyOutcome(const EJobOutcome& /*outcome*/) {}
    // Each entry that failed, in the order the job met them, before the archive's outcome.
    virtual void NotifyEntryFailure(KFailureCause /*cause*/, const QString& /*archivePath*/,
                                    const QString& /*entry*/) {}
    // Each problem of an archive as a whole (headers, an unexpected end, data after the end), as
    // the job meets it.
    virtual void NotifyArchiveProblem(KArchiveProblem /*problem*/, const QString& /*archivePath*/) {
    }
    virtual void NotifyCurrentExtractOutPath(const QString& /*path*/, bool /*isMultipleFile*/) {}
    virtual KOverwriteAnswer AskOverwrite(const QString& /*existName*/,
                                          const QString& /*existTime*/, quint64 /*existSize*/,
                                          const QString& /*newName*/, const QString& /*newTime*/,
                                          quint64 /*newSize*/) {
        return KOverwriteAnswer::Skip;
    }
};
