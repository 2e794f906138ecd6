// The frame of the server-identifier exchange, the same in both directions (integers 32-bit
// little-endian):
//
//   0   total length of the frame: the ciphertext's length + 12
//   4   1 (not examined when read)
//   8   check value: CRC-32 of the ciphertext, continued over the exchange key
//   12  the JSON text, AES-128-CFB with the exchange key as both key and vector
//
// The client and qorvex-server share this one codec so that they cannot drift apart. The check
// value is a CRC, not a signature, and the key doubles as the vector: that is what the peers
// speak, so a reader treats every frame as untrusted input all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class KSvridFrame {
public:
    static constexpr size_t kHeadSize = 12;
    static constexpr uint32_t kVersion = 1;
    // The setting (services.conf or the environment) that holds the exchange key, on the client
    // and in the service alike.
    static constexpr const char* kKeySetting = "QORVEX_EXCHANGE_KEY";

    enum Result {
        kFrameOk = 0,
        kFrameBadKey,
        kFrameShort,
        kFrameBadLength,
        kFrameBadCheck,
        kFrameTooLarge,
        kFrameCipherFailed,
    };

    // The exchange key is 16 characters: the AES key and vector at once.
    static bool IsUsableKey(const std::string& key);

    static int Pack(const std::string& key, const std::string& json, std::string& frame);
    // Checks the length field, then the check value, and only then decrypts.
    static int Unpack(const std::string& key, const uint8_t* data, size_t size, std::string& json);

    static uint32_t CheckValue(const std::string& key, const uint8_t* cipher, size_t size);
    // A short English reason for a result code, for logs.
    static const char* Describe(int result);
};
