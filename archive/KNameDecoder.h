// Names of an archive that are not UTF-8 (zip entries from Windows tools without the UTF-8 flag,
// mostly GBK): the engine keeps each byte it cannot read as UTF-8 as an escape code point, so the
// name's own bytes come back exactly and are decoded here in the archive's likely code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KNameDecoder {
public:
    // GB18030 when every such name decodes cleanly in it; otherwise Shift-JIS or EUC-KR when
    // exactly one of them does; otherwise the code page of the user's locale when it does; else
    // none. A forced charset (any name iconv knows) replaces the guess.
    static KNameDecoder For(const std::vector<std::wstring>& names,
                            const std::optional<std::string>& forced);

    // The charset every archive of this process is read with instead of the guess (a program's
    // command-line choice, made once before any job runs); false when iconv does not know it.
    static bool ForceCharset(const std::string& charset);
    static const std::optional<std::string>& ForcedCharset();

    // True for a name with bytes that are not UTF-8: the only names a guess looks at.
    static bool NeedsDecoding(std::wstring_view engineName);

    // True when some name needs decoding.
    bool Active() const { return m_bActive; }
    // The name to show and to write: names that are UTF-8 as they stand; others decoded, or,
    // without a charset that decodes them, with each byte that is not UTF-8 written as "%HH".
    std::wstring Decode(const std::wstring& engineName) const;
    const std::string& Charset() const { return m_strCharset; }

private:
    std::string m_strCharset;
    bool m_bActive = false;
};
