// What a compression front tells its delegate (the progress window). All are called from a
// global background queue, never from the worker thread; the delegate hops to the main thread.
#pragma once

#include <QString>

#include "EJobOutcome.h"
#include "KFailureCause.h"

// Implemented by:
//   shell/progress/ProgressRelay.h   ProgressRelay (the progress window)
//   app/CliProgress.h                CliProgress (qorvex-cli)
//   tests/fronts/FrontTest.cpp       CompressDelegate
class EECompressArchiveDelegate {
public:
    virtual ~EECompressArchiveDelegate() = default;
    virtual void NotifyProgress(double percent, const QString& speed, const QString& remain) = 0;
    virtual void NotifyCloseProgress() = 0;
    // Once for each archive the job ends, before the percent that closes it: succeeded, or
    // failed or cancelled with its cause and the source file that failed where the job knows one.
    virtual void NotifyOutcome(const EJobOutcome& /*outcome*/) {}
    // A source inside a chosen folder that could not be read and is not in the archive, which
    // still succeeds: a warning, with its cause.
    virtual void NotifySkippedSource(KFailureCause /*cause*/, const QString& /*archivePath*/,
                                     const QString& /*source*/) {}
};
