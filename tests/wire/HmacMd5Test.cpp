// The request signature shared by the client and the account service.
#include <gtest/gtest.h>

#include <string>

#include "KHmacMd5.h"

namespace {

// Tests the hex HMAC-MD5 signer against known vectors. It also checks that Verify accepts exactly
// the signed hex in either letter case, and rejects any other string or a changed body. Sign
// passes the string's bytes and length to KHmacMd5::Hex.
std::string Sign(const std::string& key, const std::string& data) {
    return KHmacMd5::Hex(key, data.data(), data.size());
}

TEST(HmacMd5, MatchesTheRfc2202Vectors) {
    EXPECT_EQ(Sign(std::string(16, '\x0b'), "Hi There"), "9294727a3638bb1c13f48ef8158bfc9d");
    EXPECT_EQ(Sign("Jefe", "what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_EQ(
        Sign(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
        "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd");
    // The result is 32 hex digits, two for each byte of the 16-byte digest, even when the body is
    // empty.
    EXPECT_EQ(Sign("key", "").size(), 32u) << "an empty body is signed too";
}

TEST(HmacMd5, VerifiesOnlyTheExactSignature) {
    const std::string key = "signing key";
    const std::string body = R"({"common":{"app_id":"13"}})";
    const std::string good = Sign(key, body);
    std::string upper = good;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string flipped = good;
    // Swapping between '0' and '1' always changes the last digit, whatever it was.
    flipped[31] = flipped[31] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string signature;
        bool valid;
    };
    const Case cases[] = {
        {"as signed", good, true},
        {"upper-case digits", upper, true},
        {"last digit changed", flipped, false},
        {"truncated", good.substr(0, 31), false},
        {"one digit more", good + "0", false},
        {"empty", "", false},
        {"not hexadecimal", "g" + good.substr(1), false},
        {"another key", Sign("other key", body), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KHmacMd5::Verify(key, body.data(), body.size(), c.signature), c.valid) << c.name;
    // The closing brace is replaced by a space, which keeps the length the same, so only the
    // content differs from what was signed.
    const std::string changed = body.substr(0, body.size() - 1) + " ";
    EXPECT_FALSE(KHmacMd5::Verify(key, changed.data(), changed.size(), good));
}

} // namespace
