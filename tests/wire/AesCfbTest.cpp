// AES-128-CFB against the published vector (NIST SP 800-38A, F.3.13 and F.3.14, CFB128-AES128),
// also for lengths that end inside a block, and round trips of odd lengths.
#include <gtest/gtest.h>

#include <string>

#include "KAesCfb128.h"

namespace {

// Checks the CFB-128 wrapper three ways: the hex-decoded vectors are encrypted and decrypted at
// lengths that end before, at and after block edges; self-made texts of odd lengths make round
// trips; and keys or vectors of the wrong size are refused. FromHex turns each pair of hex digits
// into one byte. Because the loop needs i + 1 < size, a trailing lone digit is dropped, so "0a1"
// gives the single byte 0x0a.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Key and vector are 16 bytes each, the only size Run accepts. The plain and cipher texts are 64
// bytes each, that is four blocks.
const std::string kKey = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const std::string kIv = FromHex("000102030405060708090a0b0c0d0e0f");
const std::string kPlain = FromHex("6bc1bee22e409f96e93d7e117393172a"
                                   "ae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52ef"
                                   "f69f2445df4f9b17ad2b417be66c3710");
const std::string kCipher = FromHex("3b3fd92eb72dad20333449f8e83cfb4a"
                                    "c8a64537a0b3a93fcde3cdad9f1ce58b"
                                    "26751f67a3cbb140b1808cf187a4f4df"
                                    "c04b05357c5d1c0eeac4c66f9ff7f2e6");

// Length 0 takes the path where the update step is skipped. Lengths 15, 16 and 17 end just before,
// at and after the first block edge. Lengths 25 and 33 end inside the second and third blocks.
TEST(AesCfb128, MatchesThePublishedVectorAtEveryLength) {
    // CFB is a stream: every prefix of the plain text encrypts to the same prefix of the vector.
    for (size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(25),
                          size_t(33), kPlain.size()}) {
        std::string cipher;
        ASSERT_EQ(KAesCfb128::Encrypt(kKey, kIv, kPlain.substr(0, length), cipher),
                  KAesCfb128::kCipherOk);
        // Streaming is checked by comparing prefixes, so a cipher that padded or held back a
        // partial block would fail here.
        EXPECT_EQ(cipher, kCipher.substr(0, length)) << length << " bytes";
        std::string plain;
        ASSERT_EQ(KAesCfb128::Decrypt(kKey, kIv, kCipher.substr(0, length), plain),
                  KAesCfb128::kCipherOk);
        EXPECT_EQ(plain, kPlain.substr(0, length)) << length << " bytes";
    }
}

// The key also serves as the vector, as the server-identifier frame uses it. No length is a
// multiple of 16, so every run ends in a partial block; for example, 1001 bytes is 62 full blocks
// plus 9 bytes.
TEST(AesCfb128, RoundTripsOddLengthsWithTheKeyAsVector) {
    const std::string key = "Qx7pL2m9Zr4Kd8Ws";
    for (size_t length : {1, 3, 13, 25, 31, 127, 1001}) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>((i * 37 + length) & 0xFF);
        std::string cipher;
        std::string back;
        ASSERT_EQ(KAesCfb128::Encrypt(key, key, text, cipher), KAesCfb128::kCipherOk);
        EXPECT_EQ(cipher.size(), text.size());
        EXPECT_NE(cipher, text);
        ASSERT_EQ(KAesCfb128::Decrypt(key, key, cipher, back), KAesCfb128::kCipherOk);
        EXPECT_EQ(back, text) << length << " bytes";
    }
}

TEST(AesCfb128, RefusesKeysAndVectorsThatAreNot16Bytes) {
    // The output starts non-empty, so the check below shows that the output is cleared even when
    // the key is refused.
    std::string out = "left over";
    EXPECT_EQ(KAesCfb128::Encrypt("short", kIv, "text", out), KAesCfb128::kCipherBadKey);
    EXPECT_TRUE(out.empty());
    // A 17-byte vector is refused even though the key is valid, because key and vector are checked
    // separately.
    EXPECT_EQ(KAesCfb128::Decrypt(kKey, kIv + "x", "text", out), KAesCfb128::kCipherBadKey);
}

} // namespace
