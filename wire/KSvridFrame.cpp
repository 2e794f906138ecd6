/*
 * Builds and parses the exchange frame. Pack encrypts the JSON with KAesCfb128, then prefixes the
 * 12-byte header of length, version and check value. Unpack reverses this, checking the key, the
 * length field and the check value before it hands the ciphertext to the cipher. Both directions
 * use the same CheckValue, so changing it or the header layout changes what the peers exchange.
 * Every failure returns a Result code, which Describe turns into log text.
 */
#include "KSvridFrame.h"

#include <zlib.h>

#include <limits>

#include "KAesCfb128.h"

namespace {

// Little-endian whatever the host's byte order: the bytes 01 00 00 00 read as 1.
uint32_t ReadLE32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void AppendLE32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

} // namespace

bool KSvridFrame::IsUsableKey(const std::string& key) {
    return key.size() == KAesCfb128::kKeySize;
}

uint32_t KSvridFrame::CheckValue(const std::string& key, const uint8_t* cipher, size_t size) {
    // Frames are far below 4 GiB (the length field is 32 bits), so one call per part suffices.
    uLong crc = crc32(0L, cipher, static_cast<uInt>(size));
    // The CRC of the ciphertext is continued over the key bytes, ciphertext first; reversing the
    // order gives a different value, so both peers must keep it.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(key.data()), static_cast<uInt>(key.size()));
    return static_cast<uint32_t>(crc);
}

int KSvridFrame::Pack(const std::string& key, const std::string& json, std::string& frame) {
    // Cleared first so that a failed call never leaves an earlier result in the output.
    frame.clear();
    if (!IsUsableKey(key))
        return kFrameBadKey;
    // Comparing against the maximum less the header avoids overflowing the sum kHeadSize plus
    // size, which the length field must hold.
    if (json.size() > std::numeric_limits<uint32_t>::max() - kHeadSize)
        return kFrameTooLarge;
    std::string cipher;
    if (KAesCfb128::Encrypt(key, key, json, cipher) != KAesCfb128::kCipherOk)
        return kFrameCipherFailed;
    frame.reserve(kHeadSize + cipher.size());
    AppendLE32(frame, static_cast<uint32_t>(kHeadSize + cipher.size()));
    AppendLE32(frame, kVersion);
    AppendLE32(frame,
               CheckValue(key, reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size()));
    frame += cipher;
    return kFrameOk;
}

int KSvridFrame::Unpack(const std::string& key, const uint8_t* data, size_t size,
                        std::string& json) {
    json.clear();
    if (!IsUsableKey(key))
        return kFrameBadKey;
    // Four bytes are enough to read the length. Sizes from 4 to 12 are then caught by the length
    // check, which keeps the read at offset 8 in bounds.
    if (size < 4)
        return kFrameShort;
    const uint32_t length = ReadLE32(data);
    // The frame must be exactly as long as its field says and carry at least one ciphertext byte,
    // so a 12-byte frame is rejected. The version at offset 4 is skipped.
    if (length != size || length <= kHeadSize)
        return kFrameBadLength;
    const uint8_t* cipher = data + kHeadSize;
    const size_t cipherSize = size - kHeadSize;
    if (ReadLE32(data + 8) != CheckValue(key, cipher, cipherSize))
        return kFrameBadCheck;
    const std::string cipherText(reinterpret_cast<const char*>(cipher), cipherSize);
    return KAesCfb128::Decrypt(key, key, cipherText, json) == KAesCfb128::kCipherOk
               ? kFrameOk
               : kFrameCipherFailed;
}

const char* KSvridFrame::Describe(int result) {
    switch (result) {
    case kFrameOk:
        return "ok";
    case kFrameBadKey:
        return "the exchange key is not 16 characters";
    case kFrameShort:
        return "shorter than its length field";
    case kFrameBadLength:
        return "the length field does not match the frame";
    case kFrameBadCheck:
        return "the check value does not match";
    case kFrameTooLarge:
        return "too large";
    case kFrameCipherFailed:
        return "the cipher failed";
    default:
        return "unknown";
    }
}
