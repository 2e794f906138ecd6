// The 13-byte envelope of an upload batch, shared by the writer and the collection service:
// total length (2 bytes), the byte 2, the 32-bit value 3, the block count (2 bytes) and the
// CRC-32 of all block bytes (4 bytes), all little-endian, then the blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KDirectRavik {

inline constexpr size_t kBatchHeaderSize = 13;
inline constexpr size_t kBatchLengthOffset = 0;
inline constexpr size_t kBatchVersionByteOffset = 2;
inline constexpr size_t kBatchVersionOffset = 3;
inline constexpr size_t kBatchCountOffset = 7;
inline constexpr size_t kBatchCrcOffset = 9;
inline constexpr uint8_t kBatchVersionByte = 2;
inline constexpr uint32_t kBatchVersion = 3;

} // namespace KDirectRavik
