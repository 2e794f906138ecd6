/*
 * Checks UTF-8 one sequence at a time: SequenceLength decodes the lead byte's range and the
 * continuation bytes and rejects overlong forms, surrogates and values above U+10FFFF; IsText
 * fails on a NUL or any zero length.
 */
#include "KUtf8.h"

namespace KUtf8 {

bool IsText(std::string_view bytes) {
    while (!bytes.empty()) {
        // A NUL is well-formed UTF-8, so it is refused here rather than in SequenceLength.
        const size_t length = bytes.front() == '\0' ? 0 : SequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

size_t SequenceLength(std::string_view bytes) {
    if (bytes.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80)
        return 1;
    size_t more = 0;
    unsigned int point = 0;
    // 0xC0 and 0xC1 are left out, as they could only start overlong forms; C3 A9 decodes to (0x03
    // << 6) | 0x29 = 0xE9, length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        point = lead & 0x07;
    } else {
        return 0;
    }
    // The sequence needs more + 1 bytes; a truncated one gives 0.
    if (bytes.size() <= more)
        return 0;
    for (size_t k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800; ED A0 80 to 0xD800, a surrogate; F4 90 80 80 to
    // 0x110000, above the range: each gives 0.
    if ((more == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
        (more == 3 && (point < 0x10000 || point > 0x10FFFF)))
        return 0;
    return more + 1;
}

} // namespace KUtf8
