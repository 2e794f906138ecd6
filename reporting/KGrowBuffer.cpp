/*
 * Keeps the appended bytes in one heap array, which is reallocated and copied when an append would
 * overflow it. PutLittleEndian later patches bytes already written without moving the end.
 */
#include "KGrowBuffer.h"

#include <cstring>

namespace KDirectRavik {

KGrowBuffer::KGrowBuffer()
    : m_pData(std::make_unique<uint8_t[]>(kInitialCapacity)), m_nCapacity(kInitialCapacity) {}

// Growing by the request plus a whole initial capacity keeps a run of small appends from
// copying the buffer every time.
void KGrowBuffer::Reserve(size_t extra) {
    if (m_nUsed + extra <= m_nCapacity)
        return;
    // For example, capacity 1024 with 1000 bytes used and 100 more requested becomes 1024 + 100 +
    // 1024 = 2148.
    const size_t capacity = m_nCapacity + extra + kInitialCapacity;
    auto data = std::make_unique<uint8_t[]>(capacity);
    if (m_nUsed != 0)
        std::memcpy(data.get(), m_pData.get(), m_nUsed);
    m_pData = std::move(data);
    m_nCapacity = capacity;
}

void KGrowBuffer::Append(const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    Reserve(size);
    std::memcpy(m_pData.get() + m_nUsed, data, size);
    m_nUsed += size;
}

void KGrowBuffer::AppendLittleEndian(uint64_t value, size_t width) {
    uint8_t bytes[8];
    // Widths above 8 are cut to 8, so at most the whole value is appended.
    for (size_t i = 0; i < width && i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Append(bytes, width < sizeof bytes ? width : sizeof bytes);
}

bool KGrowBuffer::PutLittleEndian(size_t offset, uint64_t value, size_t width) {
    // offset is checked first, so width > m_nUsed - offset cannot underflow, and offset + width is
    // never computed.
    if (width > 8 || offset > m_nUsed || width > m_nUsed - offset)
        return false;
    for (size_t i = 0; i < width; ++i)
        m_pData[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return true;
}

} // namespace KDirectRavik
