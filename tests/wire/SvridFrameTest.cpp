// The server-identifier frame: its exact head, the order of its checks (length before check
// value before decryption), and any byte string read without harm.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>

#include "KAesCfb128.h"
#include "KSvridFrame.h"

namespace {

// Packs a JSON text into the server-identifier frame and unpacks it again. The tests check the
// head layout, the error each broken frame gets, the key-size check, and thousands of random or
// mutated frames. As the head test shows, a frame is a 4-byte total length, a 4-byte version of 1,
// a 4-byte CRC-32 taken over the cipher and then the key, and finally the CFB cipher of the JSON
// with the key also used as vector. Unpack and Packed wrap KSvridFrame with the fixed 16-character
// kKey, and Packed also expects success.
const std::string kKey = "Qx7pL2m9Zr4Kd8Ws";
const std::string kJson = R"({"desc":"","new_uuid":""})";

// Reads four bytes with the least significant byte first, so the bytes 25 00 00 00 give 0x25, that
// is 37.
uint32_t Field(const std::string& frame, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(frame[offset + i]);
    return value;
}

// Writes the value back in the same little-endian order that Field reads.
void SetField(std::string& frame, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        frame[offset + i] = static_cast<char>(value >> (8 * i));
}

int Unpack(const std::string& frame, std::string& json) {
    return KSvridFrame::Unpack(kKey, reinterpret_cast<const uint8_t*>(frame.data()), frame.size(),
                               json);
}

std::string Packed(const std::string& json) {
    std::string frame;
    EXPECT_EQ(KSvridFrame::Pack(kKey, json, frame), KSvridFrame::kFrameOk);
    return frame;
}

TEST(SvridFrame, HeadHoldsLengthVersionAndCrcOfCipherThenKey) {
    const std::string frame = Packed(kJson);
    ASSERT_EQ(kJson.size(), 25u);
    // 37 bytes is the 12-byte head plus 25 cipher bytes, since CFB adds no padding.
    ASSERT_EQ(frame.size(), 37u);
    EXPECT_EQ(frame.substr(0, 8), std::string("\x25\0\0\0\x01\0\0\0", 8));

    const std::string cipher = frame.substr(12);
    // The CRC over the cipher is carried on over the key, so a frame made with another key fails
    // the check even if its cipher is intact.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(cipher.data()), cipher.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(kKey.data()), kKey.size());
    EXPECT_EQ(Field(frame, 8), static_cast<uint32_t>(crc));

    std::string expectedCipher;
    ASSERT_EQ(KAesCfb128::Encrypt(kKey, kKey, kJson, expectedCipher), KAesCfb128::kCipherOk);
    EXPECT_EQ(cipher, expectedCipher);

    std::string json;
    ASSERT_EQ(Unpack(frame, json), KSvridFrame::kFrameOk);
    EXPECT_EQ(json, kJson);
}

TEST(SvridFrame, RefusesBrokenFramesInOrderOfTheirChecks) {
    const std::string good = Packed(kJson);
    struct Case {
        const char* name;
        std::string frame;
        int result;
    };
    std::string longer = good;
    // Only the length field changes and the stored check value is left alone, so the length check
    // alone must catch these frames.
    SetField(longer, 0, static_cast<uint32_t>(good.size() + 1));
    std::string shorter = good;
    SetField(shorter, 0, static_cast<uint32_t>(good.size() - 1));
    std::string badCheck = good;
    badCheck[8] ^= 0x01;
    std::string badCipher = good;
    // Byte 20 lies inside the cipher, which starts at 12, so the check value catches the change
    // before any decryption.
    badCipher[20] ^= 0x40;
    std::string headOnly = good.substr(0, 12);
    // The length field matches the 12 bytes, so this refusal shows that a frame with no cipher
    // byte fails the length check.
    SetField(headOnly, 0, 12);
    const Case cases[] = {
        {"empty", "", KSvridFrame::kFrameShort},
        {"three bytes", good.substr(0, 3), KSvridFrame::kFrameShort},
        // The check value does not cover the length field, so it alone fails these frames.
        {"length field one more", longer, KSvridFrame::kFrameBadLength},
        {"length field one less", shorter, KSvridFrame::kFrameBadLength},
        {"one byte appended", good + "x", KSvridFrame::kFrameBadLength},
        {"last byte cut", good.substr(0, good.size() - 1), KSvridFrame::kFrameBadLength},
        {"head without cipher", headOnly, KSvridFrame::kFrameBadLength},
        {"check value changed", badCheck, KSvridFrame::kFrameBadCheck},
        {"cipher changed", badCipher, KSvridFrame::kFrameBadCheck},
    };
    for (const Case& c : cases) {
        // The output starts non-empty so that every refusal is shown to clear it.
        std::string json = "left over";
        EXPECT_EQ(Unpack(c.frame, json), c.result) << c.name;
        EXPECT_TRUE(json.empty()) << c.name << ": nothing is decrypted";
    }
    std::string wrongVersion = good;
    // Writing 7 into the version field still opens the frame.
    SetField(wrongVersion, 4, 7);
    std::string json;
    EXPECT_EQ(Unpack(wrongVersion, json), KSvridFrame::kFrameOk) << "bytes 4 to 7 are not read";
}

TEST(SvridFrame, RefusesAnExchangeKeyThatIsNot16Characters) {
    std::string frame;
    // 15 characters are refused when packing, and 17 characters are refused below when unpacking.
    EXPECT_EQ(KSvridFrame::Pack("0123456789abcde", kJson, frame), KSvridFrame::kFrameBadKey);
    std::string json;
    const std::string good = Packed(kJson);
    EXPECT_EQ(KSvridFrame::Unpack("0123456789abcdefg",
                                  reinterpret_cast<const uint8_t*>(good.data()), good.size(), json),
              KSvridFrame::kFrameBadKey);
}

TEST(SvridFrame, ReadsThousandsOfRandomAndMutatedFramesWithoutHarm) {
    // A fixed seed keeps the 4000 frames the same on every run.
    std::mt19937 random(20240517);
    const std::string good = Packed(kJson);
    int opened = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string frame;
        if (round % 2 == 0) {
            // Random frames are 0 to 63 bytes long. Only one round in four gets a matching length
            // field, so most are expected to fail early.
            frame.resize(random() % 64);
            for (char& c : frame)
                c = static_cast<char>(random());
            // Half of them get a matching length field, so the check value is reached.
            if (frame.size() >= 12 && round % 4 == 0)
                SetField(frame, 0, static_cast<uint32_t>(frame.size()));
        } else {
            frame = good;
            // One to four bytes change anywhere in the frame, head included.
            const int changes = 1 + random() % 4;
            for (int i = 0; i < changes; ++i)
                frame[random() % frame.size()] = static_cast<char>(random());
            // Most keep a consistent head, so the cipher is decrypted to garbage.
            if (round % 3 != 0 && frame.size() > 12) {
                // Rewriting the length and the check value after the mutation makes the frame pass
                // both checks, so decryption runs on the altered cipher.
                SetField(frame, 0, static_cast<uint32_t>(frame.size()));
                const std::string cipher = frame.substr(12);
                SetField(frame, 8,
                         KSvridFrame::CheckValue(
                             kKey, reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size()));
            }
        }
        std::string json;
        if (Unpack(frame, json) == KSvridFrame::kFrameOk) {
            ++opened;
            // Decryption gives exactly one byte for each cipher byte, whatever the content.
            EXPECT_EQ(json.size(), frame.size() - 12);
        }
    }
    // About two thirds of the 2000 odd rounds get a repaired head, which is why more than 1000
    // frames are expected to open.
    EXPECT_GT(opened, 1000) << "the mutations reach the decryption";
}

} // namespace
