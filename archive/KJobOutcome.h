// How one archive of a job ended, told to the front once, right before the archive's closing
// percent. A front that never started a job says Refused itself; no job does.
#pragma once

#include <string>
#include <utility>

#include "KFailureCause.h"

enum class KOutcome {
    Succeeded,
    Failed,
    // Stopped by the user, or given up when the user declined a question the archive needed.
    Cancelled,
    // The front turned the request down before any job was made.
    Refused,
};

struct KJobOutcome {
    KOutcome m_kind = KOutcome::Succeeded;
    // Why a failed or cancelled archive ended; Unknown otherwise.
    KFailureCause m_cause = KFailureCause::Unknown;
    // UTF-8: the archive's path, and the entry that failed where the job knows one (its path
    // inside the archive, or the source file of a compression).
    std::string m_strArchive;
    std::string m_strEntry;

    static KJobOutcome Succeeded(std::string archive) {
        return {KOutcome::Succeeded, KFailureCause::Unknown, std::move(archive), {}};
    }
    // A cancel is a cause of its own: the user's, not the archive's.
    static KJobOutcome Ended(KFailureCause cause, std::string archive, std::string entry) {
        return {cause == KFailureCause::Cancelled ? KOutcome::Cancelled : KOutcome::Failed, cause,
                std::move(archive), std::move(entry)};
    }
};
