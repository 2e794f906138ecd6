// A strict check (RFC 8259) that a text is one JSON object, for request bodies that come from
// anyone. Nesting is bounded, so no input can exhaust the stack.
#pragma once

#include <cstddef>

class KJsonCheck {
public:
    static constexpr int kMaxDepth = 64;

    static bool IsObject(const char* data, size_t size);
};
