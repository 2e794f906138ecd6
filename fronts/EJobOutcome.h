// How one archive of a front's job ended, or that the front never started one: what the progress
// window, the preview and the command line act on. The percent that closes each archive only
// fills the bar.
#pragma once

#include <QString>

#include "KFailureCause.h"
#include "KJobOutcome.h"

struct EJobOutcome {
    KOutcome kind = KOutcome::Succeeded;
    // Why a failed or cancelled archive ended; Unknown otherwise.
    KFailureCause cause = KFailureCause::Unknown;
    QString archivePath;
    // The entry that failed where the job named one (inside the archive, or a compression's
    // source file).
    QString entry;

    static EJobOutcome of(const KJobOutcome& outcome) {
        return {outcome.m_kind, outcome.m_cause, QString::fromStdString(outcome.m_strArchive),
                QString::fromStdString(outcome.m_strEntry)};
    }
    // What the starter of a request the front turned down tells its own delegate: the front
    // itself tells nobody, as no job ever ran.
    static EJobOutcome refused() { return {KOutcome::Refused, KFailureCause::Unknown, {}, {}}; }
};
