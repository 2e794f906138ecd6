// The exchange key of the frame seeds and the frame target: a fuzzed frame passes the check
// only when made with the same key.
#pragma once

inline constexpr const char* kFuzzExchangeKey = "qorvex-fuzz-key!";
