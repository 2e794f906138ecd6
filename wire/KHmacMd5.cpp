/*
 * Computes HMAC-MD5 with OpenSSL's one-shot HMAC call and writes it as, or reads it back from, 32
 * hexadecimal digits. Hex and Verify both go through the private Digest, so signing and checking
 * always hash the same way.
 */
#include "KHmacMd5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>

#include "KHex.h"

bool KHmacMd5::Digest(const std::string& key, const void* data, size_t size,
                      unsigned char (&digest)[kDigestSize]) {
    // OpenSSL takes the key length as an int, so a longer key is refused here rather than cut
    // short by the cast below.
    if (key.size() > static_cast<size_t>(INT_MAX))
        return false;
    unsigned int length = 0;
    // Success needs both a non-null return and exactly 16 bytes written, so any other digest
    // length counts as failure.
    return HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
                static_cast<const unsigned char*>(data), size, digest, &length) != nullptr &&
           length == kDigestSize;
}

std::string KHmacMd5::Hex(const std::string& key, const void* data, size_t size) {
    unsigned char digest[kDigestSize];
    if (!Digest(key, data, size, digest))
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * kDigestSize);
    for (unsigned char byte : digest) {
        // Each byte gives two digits, high nibble first: 0xA7 becomes "a7".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

bool KHmacMd5::Verify(const std::string& key, const void* data, size_t size,
                      const std::string& signature) {
    // Checking the length before decoding lets the loop read index 2*i+1, up to 31, without
    // further bounds checks.
    if (signature.size() != 2 * kDigestSize)
        return false;
    unsigned char given[kDigestSize];
    for (size_t i = 0; i < kDigestSize; ++i) {
        const int high = KHex::Digit(signature[2 * i]);
        const int low = KHex::Digit(signature[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        given[i] = static_cast<unsigned char>(high * 16 + low);
    }
    unsigned char expected[kDigestSize];
    return Digest(key, data, size, expected) && CRYPTO_memcmp(given, expected, kDigestSize) == 0;
}
