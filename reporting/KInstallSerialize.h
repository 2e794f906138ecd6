// The block writer of the usage reports: the body of the non-bit fields, the bit area and the
// finished block (table id, bit area, body), all integers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KGrowBuffer.h"

namespace KDirectRavik {

class KInstallSerialize {
public:
    // Every text of every block is XORed with the same mask byte, which the collection service
    // shares; it is a setting, so the writer is given it rather than knowing it.
    explicit KInstallSerialize(uint8_t nStringMask);
    virtual ~KInstallSerialize();
    KInstallSerialize(const KInstallSerialize&) = delete;
    KInstallSerialize& operator=(const KInstallSerialize&) = delete;

    void WriteBit(bool value);
    void WriteByte(uint8_t value);
    void WriteShort(uint16_t value);
    void WriteInt(int32_t value);
    void WriteInt64(int64_t value);
    // The text ends at its first NUL byte; its length is taken modulo 65536 and exactly that
    // many leading bytes are written, masked.
    void WriteString(const std::string& text);
    void WriteBinary(const uint8_t* data, uint16_t size);

    // Appends the table id, the bit area and the body to the output.
    void Finish();

    const uint8_t* Block() const { return m_output.Data(); }
    size_t BlockSize() const { return m_output.Size(); }
    uint16_t TableId() const { return m_nTableId; }

protected:
    void SetTableId(uint16_t tableId) { m_nTableId = tableId; }

private:
    KGrowBuffer m_body;
    KGrowBuffer m_output;
    std::vector<uint8_t> m_vecBits;
    uint16_t m_nTableId = 0;
    uint8_t m_nStringMask;
};

} // namespace KDirectRavik
