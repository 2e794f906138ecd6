// Whether bytes are text the clients could have sent: well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF) without a NUL. Every client text is UTF-8 from a QString
// and none can hold a NUL, so anything else is refused rather than stored as it came.
#pragma once

#include <string_view>

namespace KUtf8 {

bool IsText(std::string_view bytes);

} // namespace KUtf8
