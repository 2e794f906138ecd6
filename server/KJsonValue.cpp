#include "KJsonValue.h"

#include <cstdlib>
#include <set>

#include "KUtf8.h"

// The reader behind KJsonValue::ParseObject: a recursive descent bounded by kMaxDepth.
class KJsonReader {
public:
    KJsonReader(const char* data, size_t size) : m_pPos(data), m_pEnd(data + size) {}

    bool Document(KJsonValue& out) {
        SkipSpace();
        if (m_pPos == m_pEnd || *m_pPos != '{' || !Value(0, out))
            return false;
        SkipSpace();
        return m_pPos == m_pEnd;
    }

private:
    bool Value(int depth, KJsonValue& out) {
        SkipSpace();
        if (m_pPos == m_pEnd)
            return false;
        switch (*m_pPos) {
        case '{':
            // The outermost object is depth 1, so an opening brace or bracket met at depth
            // kMaxDepth fails.
            return depth < KJsonValue::kMaxDepth && Object(depth + 1, out);
        case '[':
            return depth < KJsonValue::kMaxDepth && Array(depth + 1, out);
        case '"':
            out.m_nType = KJsonValue::kString;
            return String(out.m_strText);
        case 't':
            out.m_nType = KJsonValue::kBool;
            return Word("true");
        case 'f':
            out.m_nType = KJsonValue::kBool;
            return Word("false");
        case 'n':
            // null sets no type, so the node keeps the type it was constructed with.
            return Word("null");
        default:
            out.m_nType = KJsonValue::kNumber;
            return Number(out.m_dNumber);
        }
    }

    bool Object(int depth, KJsonValue& out) {
        out.m_nType = KJsonValue::kObject;
        ++m_pPos;
        SkipSpace();
        if (Take('}'))
            return true;
        std::set<std::string> names;
        for (;;) {
            SkipSpace();
            std::string name;
            if (m_pPos == m_pEnd || *m_pPos != '"' || !String(name) || !names.insert(name).second)
                return false;
            SkipSpace();
            if (!Take(':'))
                return false;
            // The member is added before its value is parsed, so the value is filled in place; if
            // parsing fails, ParseObject drops the half-built tree.
            out.m_vecMembers.emplace_back(std::move(name), KJsonValue());
            if (!Value(depth, out.m_vecMembers.back().second))
                return false;
            SkipSpace();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool Array(int depth, KJsonValue& out) {
        out.m_nType = KJsonValue::kArray;
        ++m_pPos;
        SkipSpace();
        if (Take(']'))
            return true;
        for (;;) {
            out.m_vecItems.emplace_back();
            if (!Value(depth, out.m_vecItems.back()))
                return false;
            SkipSpace();
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool String(std::string& text) {
        ++m_pPos;
        while (m_pPos != m_pEnd) {
            // The current byte is only looked at, not consumed, because Utf8 needs the sequence
            // from its first byte.
            const unsigned char c = static_cast<unsigned char>(*m_pPos);
            if (c == '"') {
                ++m_pPos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++m_pPos;
                if (!Escape(text))
                    return false;
            } else if (!Utf8(text)) {
                return false;
            }
        }
        return false;
    }

    bool Escape(std::string& text) {
        if (m_pPos == m_pEnd)
            return false;
        const char escape = *m_pPos++;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            text += escape;
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        unsigned int point = 0;
        if (!Hex4(point))
            return false;
        // A low surrogate with no high surrogate before it is refused.
        if (point >= 0xDC00 && point <= 0xDFFF)
            return false;
        if (point >= 0xD800 && point <= 0xDBFF) {
            unsigned int low = 0;
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(text, point);
        return true;
    }

    bool Hex4(unsigned int& value) {
        for (int i = 0; i < 4; ++i) {
            if (m_pPos == m_pEnd)
                return false;
            const char c = *m_pPos++;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return false;
            // Each caller passes value as 0, so four digits give at most 0xFFFF.
            value = value * 16 + static_cast<unsigned int>(digit);
        }
        return true;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates) copied to the text.
    bool Utf8(std::string& text) {
        const size_t length = KUtf8::SequenceLength({m_pPos, static_cast<size_t>(m_pEnd - m_pPos)});
        // A length of 0 means no acceptable sequence starts here, and the whole string fails.
        if (length == 0)
            return false;
        text.append(m_pPos, length);
        m_pPos += length;
        return true;
    }

    static void AppendUtf8(std::string& text, unsigned int point) {
        // Example: U+00E9 is below 0x800, so it becomes 0xC0 | 0x03 = 0xC3 followed by 0x80 | 0x29
        // = 0xA9.
        if (point < 0x80) {
            text += static_cast<char>(point);
        } else if (point < 0x800) {
            text += static_cast<char>(0xC0 | (point >> 6));
            text += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            text += static_cast<char>(0xE0 | (point >> 12));
            text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (point >> 18));
            text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (point & 0x3F));
        }
    }

    bool Number(double& value) {
        const char* start = m_pPos;
        Take('-');
        // A leading zero stands alone: the digits after it are left over and fail the caller.
        if (!Take('0') && !Digits())
            return false;
        if (Take('.') && !Digits())
            return false;
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        // strtod reads exactly the span the grammar accepted. It is copied into a string first
        // because the input need not end in a NUL. A value out of range becomes plus or minus
        // HUGE_VAL.
        value = std::strtod(std::string(start, m_pPos).c_str(), nullptr);
        return true;
    }

    bool Digits() {
        const char* start = m_pPos;
        while (m_pPos != m_pEnd && *m_pPos >= '0' && *m_pPos <= '9')
            ++m_pPos;
        return m_pPos != start;
    }

    bool Word(const char* word) {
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

    const char* m_pPos;
    const char* const m_pEnd;
};

bool KJsonValue::ParseObject(const char* data, size_t size, KJsonValue& out) {
    KJsonValue value;
    if (!KJsonReader(data, size).Document(value))
        return false;
    out = std::move(value);
    return true;
}

std::string KJsonValue::Quote(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += kDigits[byte >> 4];
            quoted += kDigits[byte & 0x0F];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

const KJsonValue* KJsonValue::Member(const std::string& name) const {
    // Linear search in member order; since parsing refuses duplicate names, at most one member of
    // a parsed object can match.
    for (const auto& [memberName, value] : m_vecMembers) {
        if (memberName == name)
            return &value;
    }
    return nullptr;
}

std::string KJsonValue::MemberText(const std::string& name) const {
    const KJsonValue* member = Member(name);
    // A missing member and a member that is not a string both give an empty text, the same as an
    // empty string member.
    return member && member->IsString() ? member->Text() : std::string();
}
