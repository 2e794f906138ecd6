// A bounded little-endian reader over untrusted bytes: every read checks what is left first and
// a failed read consumes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KDirectRavik {

class KByteCursor {
public:
    KByteCursor(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}

    bool ReadLittleEndian(size_t width, uint64_t& value);
    // Points bytes at the next count bytes.
    bool ReadBytes(size_t count, const uint8_t*& bytes);

    size_t Remaining() const { return m_nSize - m_nOffset; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nOffset = 0;
};

} // namespace KDirectRavik
