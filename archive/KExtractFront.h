// What an extraction job tells and asks the object that started it (EExtractArchive in the
// programs). Every call comes from the job's worker thread and blocks it until it returns.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KArchiveProblem.h"
#include "KJobFront.h"
#include "KOverwriteAnswer.h"
#include "KPasswordTry.h"
#include "KQuestionWait.h"

// Implemented by:
//   fronts/EExtractArchive.h          EExtractArchive
//   tests/archive/RecordingFronts.h   RecordingExtractFront
class KExtractFront : public KJobFront {
public:
    virtual void NotifyOutPath(const std::string& outDir, bool isMultipleFile) = 0;
    virtual KOverwriteAnswer AskOverwrite(const std::string& existName,
                                          const std::string& existTime, uint64_t existSize,
                                          const std::string& newName, const std::string& newTime,
                                          uint64_t newSize) = 0;
    // The password, or none when the user declined to give one: the archive is then cancelled,
    // or, declined after a wrong one, fails with the wrong password.
    virtual std::optional<std::string> CryptoGetTextPassword(const std::string& archivePath,
                                                             KPasswordTry attempt) = 0;
    virtual void DeleteFileW(const std::string& path) = 0;
    // One entry that failed, as it fails (its path inside the archive, UTF-8); the archive's
    // outcome still follows at its end. A front that does not care has that alone.
    virtual void NotifyEntryFailure(KFailureCause /*cause*/, const std::string& /*archive*/,
                                    const std::string& /*entry*/) {}
    // A problem of the archive as a whole, as the engine finds it (the archive's path, UTF-8).
    // One that may leave entries out fails the archive.
    virtual void NotifyArchiveProblem(KArchiveProblem /*problem*/, const std::string& /*archive*/) {
    }
    // The job waits behind a question another job keeps open, and when that wait is over.
    virtual void NotifyQuestionWait(KQuestionWait /*wait*/) {}
};
