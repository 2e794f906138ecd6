// Small helpers of the report tests: blocks as byte vectors and as "2C 01 ..." text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "KInstallSerialize.h"

using Bytes = std::vector<uint8_t>;

// Copies the block's bytes into an owned vector, so a test can compare, slice and index it like
// any other byte list.
inline Bytes BlockOf(const KDirectRavik::KInstallSerialize& block) {
    return Bytes(block.Block(), block.Block() + block.BlockSize());
}

inline std::string HexOf(const uint8_t* data, size_t size) {
    std::string text;
    char part[4];
    for (size_t i = 0; i < size; ++i) {
        // The first byte gets no leading space, so the text reads like "2C 01 FF". The buffer
        // holds at most " FF" plus the terminator, which is why four characters suffice.
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", data[i]);
        text += part;
    }
    return text;
}

inline std::string HexOf(const Bytes& bytes) {
    return HexOf(bytes.data(), bytes.size());
}

// Reads width bytes from offset with the lowest byte first. For example, 2C 01 at offset 0 with
// width 2 gives 0x012C = 300. at() throws std::out_of_range when the range passes the end of the
// vector.
inline uint64_t LittleEndian(const Bytes& bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(bytes.at(offset + i)) << (8 * i);
    return value;
}
