// The answer to "this file already exists", from the delegate that asked the user down to the
// extraction job. The job alone turns it into the integer code of the engine-facing callback.
#pragma once

enum class KOverwriteAnswer {
    Overwrite,
    Skip,
    OverwriteAll,
    SkipAll,
    // Writes the new file under a free name beside the old one.
    KeepBoth,
    // Ends the archive as a failure.
    Cancel,
};
