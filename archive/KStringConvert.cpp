#include "KStringConvert.h"

#include <string_view>

#include "CPP/Common/MyWindows.h"

namespace {

bool IsEncodable(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Bytes of the code point in UTF-8, 0 for one that UTF-8 cannot carry.
size_t EncodedLength(char32_t c) {
    if (!IsEncodable(c))
        return 0;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the code point's bytes at out, as many as EncodedLength counted.
char* PutUtf8(char* out, char32_t c, size_t length) {
    switch (length) {
    case 1:
        *out++ = static_cast<char>(c);
        break;
    case 2:
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        break;
    case 3:
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        break;
    case 4:
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        break;
    default:
        break;
    }
    return out;
}

// Measured first, then written in place: every entry name of an extraction passes here, and a
// string grown byte by byte was the largest part of the job's own work per entry.
std::string ToUtf8(std::wstring_view text) {
    size_t size = 0;
    for (const wchar_t ch : text)
        size += EncodedLength(static_cast<char32_t>(ch));
    std::string out(size, '\0');
    char* next = out.data();
    for (const wchar_t ch : text) {
        const char32_t c = static_cast<char32_t>(ch);
        next = PutUtf8(next, c, EncodedLength(c));
    }
    return out;
}

// Length of the sequence a lead byte announces, 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::string KToUtf8(const std::wstring& text) {
    return ToUtf8(text);
}

std::string KToUtf8(const wchar_t* text) {
    return text ? ToUtf8(text) : std::string();
}

std::wstring KFromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t len = SequenceLength(lead);
        if (len == 0 || i + len > text.size()) {
            ++i;
            continue;
        }
        char32_t c = len == 1 ? lead : (lead & (0x7F >> len));
        bool valid = true;
        for (size_t k = 1; k < len && valid; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            valid = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms and surrogates are as undecodable as a broken sequence.
        static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < kMinimum[len] || !IsEncodable(c)) {
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += len;
    }
    return out;
}

KEngineString KAllocEngineString(const std::wstring& text) {
    return ::SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
}
