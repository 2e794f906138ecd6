/*
 * Implements the two bounded reads. Each compares the request with what remains before touching
 * memory, and advances the offset only on success.
 */
#include "KByteCursor.h"

namespace KDirectRavik {

// Widths above 8 cannot fit a uint64_t and are refused; a width of 0 succeeds with value 0.
bool KByteCursor::ReadLittleEndian(size_t width, uint64_t& value) {
    if (width > 8 || width > Remaining())
        return false;
    value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(m_pData[m_nOffset + i]) << (8 * i);
    m_nOffset += width;
    return true;
}

bool KByteCursor::ReadBytes(size_t count, const uint8_t*& bytes) {
    if (count > Remaining())
        return false;
    bytes = m_pData + m_nOffset;
    m_nOffset += count;
    return true;
}

} // namespace KDirectRavik
