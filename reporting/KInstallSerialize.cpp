/*
 * Accumulates a block in two parts: bit fields go to a list of flags, and every other field is
 * appended to the body in call order. Finish packs the flags into a bit area and writes table id,
 * area and body to the output. It must therefore run once, after all writes and before Block is
 * read.
 */
#include "KInstallSerialize.h"

#include <cstring>

namespace KDirectRavik {

KInstallSerialize::KInstallSerialize(uint8_t nStringMask) : m_nStringMask(nStringMask) {}

KInstallSerialize::~KInstallSerialize() = default;

void KInstallSerialize::WriteBit(bool value) {
    m_vecBits.push_back(value ? 1 : 0);
}

void KInstallSerialize::WriteByte(uint8_t value) {
    m_body.AppendLittleEndian(value, 1);
}

void KInstallSerialize::WriteShort(uint16_t value) {
    m_body.AppendLittleEndian(value, 2);
}

void KInstallSerialize::WriteInt(int32_t value) {
    m_body.AppendLittleEndian(static_cast<uint32_t>(value), 4);
}

void KInstallSerialize::WriteInt64(int64_t value) {
    m_body.AppendLittleEndian(static_cast<uint64_t>(value), 8);
}

void KInstallSerialize::WriteString(const std::string& text) {
    // strlen stops at an embedded NUL, dropping what follows. A length of 70000 is written as
    // 4464, and only that many bytes follow.
    const size_t length = std::strlen(text.c_str());
    const uint16_t written = static_cast<uint16_t>(length);
    m_body.AppendLittleEndian(written, 2);
    std::vector<uint8_t> masked(text.begin(), text.begin() + written);
    for (uint8_t& byte : masked)
        byte ^= m_nStringMask;
    m_body.Append(masked.data(), masked.size());
}

void KInstallSerialize::WriteBinary(const uint8_t* data, uint16_t size) {
    m_body.AppendLittleEndian(size, 2);
    if (size != 0)
        m_body.Append(data, size);
}

void KInstallSerialize::Finish() {
    m_output.AppendLittleEndian(m_nTableId, 2);
    // Bit i goes to byte i / 8 at position i % 8. For example, 10 bits take 2 bytes, with bit 9 as
    // bit 1 of the second byte. The six unused high bits stay 0, and the reader rejects the block
    // if they are set.
    std::vector<uint8_t> area((m_vecBits.size() + 7) / 8, 0);
    for (size_t i = 0; i < m_vecBits.size(); ++i) {
        if (m_vecBits[i] != 0)
            area[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    m_output.Append(area.data(), area.size());
    m_output.Append(m_body.Data(), m_body.Size());
}

} // namespace KDirectRavik
