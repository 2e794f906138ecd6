// The signature of account-service requests: HMAC-MD5 (RFC 2104) over the exact body bytes,
// keyed with the signing key's bytes, written as 32 lower-case hexadecimal digits. The client and
// qorvex-server share this one function so that their signatures cannot drift apart.
#pragma once

#include <cstddef>
#include <string>

class KHmacMd5 {
public:
    static constexpr size_t kDigestSize = 16;
    // The setting (services.conf or the environment) that holds the signing key, on the client
    // and in the service alike.
    static constexpr const char* kKeySetting = "QORVEX_SIGNING_KEY";

    // "" only when OpenSSL fails.
    static std::string Hex(const std::string& key, const void* data, size_t size);
    // Whether signature is the hexadecimal signature of the data (either case), compared in time
    // that does not depend on where the first difference lies.
    static bool Verify(const std::string& key, const void* data, size_t size,
                       const std::string& signature);

private:
    static bool Digest(const std::string& key, const void* data, size_t size,
                       unsigned char (&digest)[kDigestSize]);
};
