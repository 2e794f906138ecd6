// The growing byte buffer of the report blocks and the upload batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace KDirectRavik {

class KGrowBuffer {
public:
    static constexpr size_t kInitialCapacity = 1024;

    KGrowBuffer();
    KGrowBuffer(const KGrowBuffer&) = delete;
    KGrowBuffer& operator=(const KGrowBuffer&) = delete;

    void Append(const uint8_t* data, size_t size);
    // The low `width` bytes of value, least significant first.
    void AppendLittleEndian(uint64_t value, size_t width);
    // Rewrites bytes already appended (the batch header's length and CRC); false outside them.
    bool PutLittleEndian(size_t offset, uint64_t value, size_t width);

    const uint8_t* Data() const { return m_pData.get(); }
    size_t Size() const { return m_nUsed; }
    size_t Capacity() const { return m_nCapacity; }

private:
    void Reserve(size_t extra);

    std::unique_ptr<uint8_t[]> m_pData;
    size_t m_nCapacity;
    size_t m_nUsed = 0;
};

} // namespace KDirectRavik
