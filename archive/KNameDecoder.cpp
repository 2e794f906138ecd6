/*
 * Turns the engine's escaped names back into their stored bytes (RawBytes) and tries them in
 * charsets through iconv (DecodeIn). For picks one charset for a whole archive, through Guess
 * unless ForceCharset set one for the process. Decode then applies that charset to each name and
 * falls back to "%HH" escapes where decoding fails. The forced charset is a function-local static
 * that every decoder shares.
 */
#include "KNameDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <langinfo.h>

#include "KStringConvert.h"

namespace {

// Where the engine puts a byte that is not UTF-8: U+EF80 to U+EFFF.
constexpr wchar_t kEscapeBase = 0xEF00;

bool IsEscape(wchar_t c) {
    // Only bytes 0x80 to 0xFF are escaped, never ASCII. Example: byte 0xB9 is kept as U+EFB9.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

// The name's bytes as the archive stores them.
std::string RawBytes(const std::wstring& name) {
    std::string bytes;
    for (const wchar_t c : name) {
        if (IsEscape(c))
            bytes.push_back(static_cast<char>(c - kEscapeBase));
        else
            bytes += KToUtf8(std::wstring(1, c));
    }
    return bytes;
}

// The bytes decoded in the charset; nothing when any byte sequence is not valid in it.
std::optional<std::wstring> DecodeIn(const std::string& charset, const std::string& bytes) {
    const iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Four output bytes per input byte, plus four, so one iconv call has room for the whole name.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t converted = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A failed conversion, or input left over such as an incomplete trailing sequence, gives
    // nothing.
    if (converted == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    std::wstring decoded = KFromUtf8(out);
    // Private-use code points are what a code page gives for byte pairs it leaves undefined:
    // no name a person typed.
    if (std::any_of(decoded.begin(), decoded.end(),
                    [](wchar_t c) { return c >= 0xE000 && c <= 0xF8FF; }))
        return std::nullopt;
    return decoded;
}

bool AllDecode(const std::string& charset, const std::vector<std::wstring>& foreign) {
    return std::all_of(foreign.begin(), foreign.end(), [&](const std::wstring& name) {
        return DecodeIn(charset, RawBytes(name)).has_value();
    });
}

std::string LocaleCharset() {
    const std::string codeset = nl_langinfo(CODESET);
    // A UTF-8 or ASCII locale ("ANSI_X3.4-1968" is its ASCII name) gives no charset.
    if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968")
        return std::string();
    return codeset;
}

std::string Guess(const std::vector<std::wstring>& foreign) {
    // Shift-JIS and EUC-KR are tried only when GB18030 fails. When both of them decode, or neither
    // does, the choice falls to the locale.
    if (AllDecode("GB18030", foreign))
        return "GB18030";
    const bool japanese = AllDecode("SHIFT_JIS", foreign);
    const bool korean = AllDecode("EUC-KR", foreign);
    if (japanese != korean)
        return japanese ? "SHIFT_JIS" : "EUC-KR";
    const std::string locale = LocaleCharset();
    if (!locale.empty() && AllDecode(locale, foreign))
        return locale;
    return std::string();
}

std::optional<std::string>& Forced() {
    // Set by ForceCharset and read by ForcedCharset and every For that is passed it.
    static std::optional<std::string> charset;
    return charset;
}

} // namespace

bool KNameDecoder::ForceCharset(const std::string& charset) {
    // The converter is opened only to check that iconv knows the name. An unknown name leaves any
    // earlier forced charset in place.
    const iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    Forced() = charset;
    return true;
}

bool KNameDecoder::NeedsDecoding(std::wstring_view engineName) {
    return std::any_of(engineName.begin(), engineName.end(), IsEscape);
}

const std::optional<std::string>& KNameDecoder::ForcedCharset() {
    return Forced();
}

KNameDecoder KNameDecoder::For(const std::vector<std::wstring>& names,
                               const std::optional<std::string>& forced) {
    std::vector<std::wstring> foreign;
    // Only escaped names reach the guess. A list that is all UTF-8 leaves the decoder inactive
    // with an empty charset.
    std::copy_if(names.begin(), names.end(), std::back_inserter(foreign), NeedsDecoding);
    KNameDecoder decoder;
    decoder.m_bActive = !foreign.empty();
    if (decoder.m_bActive)
        decoder.m_strCharset = forced ? *forced : Guess(foreign);
    return decoder;
}

std::wstring KNameDecoder::Decode(const std::wstring& engineName) const {
    if (!m_bActive || !NeedsDecoding(engineName))
        return engineName;
    // With no charset, the name goes straight to escapes.
    if (!m_strCharset.empty()) {
        if (std::optional<std::wstring> decoded = DecodeIn(m_strCharset, RawBytes(engineName)))
            return *decoded;
    }
    std::wstring shown;
    for (const wchar_t c : engineName) {
        if (!IsEscape(c)) {
            shown.push_back(c);
            continue;
        }
        char hex[4];
        // Example: U+EFB9 is shown as "%B9", which fits hex[4] with its null.
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(c - kEscapeBase));
        shown += KFromUtf8(hex);
    }
    return shown;
}
