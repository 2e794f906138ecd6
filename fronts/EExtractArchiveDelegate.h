// What an extraction front tells and asks its delegate. Every member is optional: the defaults
// are the documented fallbacks (skip the file, the empty password, ignore the notice).
// The questions and the output-folder notice come on the job's worker thread and block it until
// they return, so a delegate waits for the user on the main thread, never on this one.
#pragma once

#include <QString>

#include "KOverwriteAnswer.h"

class EExtractArchiveDelegate {
public:
    virtual ~EExtractArchiveDelegate() = default;
    virtual QString CryptoGetTextPassword(const QString& /*archivePath*/) { return {}; }
    virtual void NotifyProgress(double /*percent*/, const QString& /*speed*/,
                                const QString& /*remain*/) {}
    virtual void NotifyCloseProgress() {}
    virtual void NotifyCurrentExtractOutPath(const QString& /*path*/, bool /*isMultipleFile*/) {}
    virtual KOverwriteAnswer AskOverwrite(const QString& /*existName*/,
                                          const QString& /*existTime*/, quint64 /*existSize*/,
                                          const QString& /*newName*/, const QString& /*newTime*/,
                                          quint64 /*newSize*/) {
        return KOverwriteAnswer::Skip;
    }
};
