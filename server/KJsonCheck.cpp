/*
 * Checks, without building anything, that a byte range is exactly one JSON object with optional
 * whitespace around it, using recursive descent over two pointers. Each grammar method starts at
 * the current position, moves past what it accepts, and returns false at the first byte it cannot
 * accept. Only the overall result matters, so the position left after a failure is never used.
 * Depth counts opening braces and brackets and is capped at kMaxDepth.
 */
#include "KJsonCheck.h"

namespace {

class Reader {
public:
    Reader(const char* data, size_t size) : m_pPos(data), m_pEnd(data + size) {}

    // Examples: " {} " passes; "{}x" fails on the final end check; "[]" fails because the top
    // level must be an object.
    bool Document() {
        SkipSpace();
        if (m_pPos == m_pEnd || *m_pPos != '{' || !Value(0))
            return false;
        SkipSpace();
        return m_pPos == m_pEnd;
    }

private:
    bool Value(int depth) {
        SkipSpace();
        if (m_pPos == m_pEnd)
            return false;
        switch (*m_pPos) {
        case '{':
            // The outermost object enters at depth 1, so at most kMaxDepth containers nest; the
            // 65th opening brace or bracket fails before any recursion.
            return depth < KJsonCheck::kMaxDepth && Object(depth + 1);
        case '[':
            return depth < KJsonCheck::kMaxDepth && Array(depth + 1);
        case '"':
            return String();
        case 't':
            return Word("true");
        case 'f':
            return Word("false");
        case 'n':
            return Word("null");
        default:
            // Anything that cannot start another kind of value goes to Number, which fails unless
            // it finds a digit.
            return Number();
        }
    }

    bool Object(int depth) {
        ++m_pPos;
        SkipSpace();
        if (Take('}'))
            return true;
        for (;;) {
            SkipSpace();
            // Keys are only checked to be strings; a repeated name passes this check.
            if (m_pPos == m_pEnd || *m_pPos != '"' || !String())
                return false;
            SkipSpace();
            if (!Take(':') || !Value(depth))
                return false;
            SkipSpace();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool Array(int depth) {
        ++m_pPos;
        SkipSpace();
        if (Take(']'))
            return true;
        for (;;) {
            if (!Value(depth))
                return false;
            SkipSpace();
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool String() {
        ++m_pPos;
        while (m_pPos != m_pEnd) {
            const unsigned char c = static_cast<unsigned char>(*m_pPos++);
            if (c == '"')
                return true;
            // Raw bytes below 0x20 must be escaped; bytes from 0x80 up are not examined here.
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (m_pPos == m_pEnd)
                return false;
            const char escape = *m_pPos++;
            if (escape == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (m_pPos == m_pEnd || !IsHexDigit(*m_pPos++))
                        return false;
                }
            } else if (escape != '"' && escape != '\\' && escape != '/' && escape != 'b' &&
                       escape != 'f' && escape != 'n' && escape != 'r' && escape != 't') {
                return false;
            }
        }
        return false;
    }

    bool Number() {
        Take('-');
        // A leading zero stands alone: the digits after it are left over and fail the caller.
        if (!Take('0') && !Digits())
            return false;
        // A dot or exponent needs at least one digit after it: "1." and "1e" fail, "1.5e-3"
        // passes.
        if (Take('.') && !Digits())
            return false;
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        return true;
    }

    bool Digits() {
        const char* start = m_pPos;
        while (m_pPos != m_pEnd && *m_pPos >= '0' && *m_pPos <= '9')
            ++m_pPos;
        return m_pPos != start;
    }

    bool Word(const char* word) {
        // Compares letter by letter: "tru" at the end of input fails here, while "trueX" passes
        // here and fails at the caller's next check.
        for (; *word; ++word) {
            if (!Take(*word))
                return false;
        }
        return true;
    }

    bool Take(char c) {
        if (m_pPos == m_pEnd || *m_pPos != c)
            return false;
        ++m_pPos;
        return true;
    }

    void SkipSpace() {
        while (m_pPos != m_pEnd &&
               (*m_pPos == ' ' || *m_pPos == '\t' || *m_pPos == '\n' || *m_pPos == '\r'))
            ++m_pPos;
    }

    static bool IsHexDigit(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    const char* m_pPos;
    const char* const m_pEnd;
};

} // namespace

bool KJsonCheck::IsObject(const char* data, size_t size) {
    return Reader(data, size).Document();
}
