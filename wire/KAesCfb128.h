// AES-128 in 128-bit cipher feedback mode (CFB-128 of NIST SP 800-38A), without padding: the
// output is exactly as long as the input, as the server-identifier frame needs.
#pragma once

#include <cstddef>
#include <string>

class KAesCfb128 {
public:
    static constexpr size_t kKeySize = 16;

    enum Result {
        kCipherOk = 0,
        kCipherBadKey,
        kCipherFailed,
    };

    // key and iv: 16 bytes each.
    static int Encrypt(const std::string& key, const std::string& iv, const std::string& input,
                       std::string& output);
    static int Decrypt(const std::string& key, const std::string& iv, const std::string& input,
                       std::string& output);

private:
    static int Run(bool encrypt, const std::string& key, const std::string& iv,
                   const std::string& input, std::string& output);
};
