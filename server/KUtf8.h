// Whether bytes are text the clients could have sent: well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF) without a NUL. Every client text is UTF-8 from a QString
// and none can hold a NUL, so anything else is refused rather than stored as it came.
#pragma once

#include <cstddef>
#include <string_view>

namespace KUtf8 {

bool IsText(std::string_view bytes);

// The length of the well-formed sequence that starts the bytes (1 to 4); 0 when there is none.
size_t SequenceLength(std::string_view bytes);

} // namespace KUtf8
