// What a compression job tells the object that started it (ECompressArchive in the programs):
// what every job does, and the sources it had to leave out.
#pragma once

#include <string>

#include "KFailureCause.h"
#include "KJobFront.h"

// Implemented by:
//   fronts/ECompressArchive.h         ECompressArchive
//   bench/bench_cli.cpp               FirstProgress
//   tests/archive/RecordingFronts.h   RecordingCompressFront
class KCompressFront : public KJobFront {
public:
    // Called on the worker thread for a source found inside a folder that could not be read (a
    // broken link, a link loop, a file gone meanwhile): the archive is written without it and
    // still succeeds. The cause, the archive's path and the source's path, UTF-8.
    virtual void NotifySkippedSource(KFailureCause /*cause*/, const std::string& /*archive*/,
                                     const std::string& /*source*/) {}
};
