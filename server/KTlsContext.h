// The server's TLS certificate and key, loaded once and shared by every connection. Each accepted
// socket gets a session of its own; the handshake itself is driven by KGuardedStream, under the
// request deadlines.
#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

class KTlsContext {
public:
    KTlsContext() = default;
    KTlsContext(const KTlsContext&) = delete;
    KTlsContext& operator=(const KTlsContext&) = delete;

    // The certificate file may hold the chain after the server's own certificate. False with a
    // reason when either file cannot be read or the key does not belong to the certificate.
    bool Load(const std::string& certificateFile, const std::string& keyFile, std::string& error);
    bool IsLoaded() const { return m_pContext != nullptr; }
    // A server session on the socket, or null when OpenSSL cannot make one.
    SSL* NewSession(int socket) const;

private:
    struct ContextFree {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    std::unique_ptr<SSL_CTX, ContextFree> m_pContext;
};
