// What the engine found wrong with an archive as a whole while opening or reading it, apart from
// any one entry: its error and warning flags. Some leave entries out of a listing or an
// extraction (KFailureDiagnosis::MayLoseData); the others are worth a warning only.
#pragma once

enum class KArchiveProblem {
    HeadersError,
    UnexpectedEnd,
    DataAfterEnd,
    UnavailableStart,
    UnconfirmedStart,
    UnsupportedMethod,
    UnsupportedFeature,
    DataError,
};
