/*
 * Wraps OpenSSL's EVP AES-128-CFB128 cipher so that Encrypt and Decrypt share one routine, Run,
 * which differs only in the direction flag passed when the cipher is set up. Run clears the output
 * first, so every failure leaves it empty. The result is assigned only after both the update step
 * and the final step succeed.
 */
#include "KAesCfb128.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

int KAesCfb128::Encrypt(const std::string& key, const std::string& iv, const std::string& input,
                        std::string& output) {
    return Run(true, key, iv, input, output);
}

int KAesCfb128::Decrypt(const std::string& key, const std::string& iv, const std::string& input,
                        std::string& output) {
    return Run(false, key, iv, input, output);
}

int KAesCfb128::Run(bool encrypt, const std::string& key, const std::string& iv,
                    const std::string& input, std::string& output) {
    output.clear();
    // Both key and vector must be exactly 16 bytes, and this is checked before any OpenSSL call.
    if (key.size() != kKeySize || iv.size() != kKeySize)
        return kCipherBadKey;
    // The update call takes an int length, so inputs above INT_MAX are refused before the cast.
    if (input.size() > static_cast<size_t>(INT_MAX))
        return kCipherFailed;
    // The context is owned by unique_ptr, so it is freed on every return path, including the early
    // failures.
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return kCipherFailed;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cfb128(), nullptr, keyBytes, ivBytes,
                          encrypt ? 1 : 0) != 1)
        return kCipherFailed;
    // A stream mode: every input byte gives one output byte, and the final step adds nothing.
    std::string result(input.size(), '\0');
    int written = 0;
    // An empty input skips the update step and leaves written at 0. The final step still runs, so
    // 0 bytes in give empty output with kCipherOk.
    if (!input.empty() &&
        EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(result.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return kCipherFailed;
    int tail = 0;
    // The final step writes after the updated bytes. The sum of both counts must equal the input
    // size, which catches any mode that would pad or hold bytes back.
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(result.data()) + written,
                           &tail) != 1 ||
        static_cast<size_t>(written + tail) != input.size())
        return kCipherFailed;
    output = std::move(result);
    return kCipherOk;
}
