/*
 * Builds one OpenSSL server context from a certificate chain and a PEM key that must match, then
 * makes a session per socket from it. The context is stored only after every step passes, so
 * IsLoaded stays false after any failure.
 */
#include "KTlsContext.h"

#include <openssl/err.h>

namespace {

// Takes the earliest queued error and clears the rest, so a later message cannot report this one.
std::string LastError() {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    ERR_clear_error();
    return text;
}

} // namespace

bool KTlsContext::Load(const std::string& certificateFile, const std::string& keyFile,
                       std::string& error) {
    // The unique_ptr frees the context on each early return below.
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    if (!context) {
        error = "cannot set up TLS: " + LastError();
        return false;
    }
    // Protocol versions below TLS 1.2 are refused.
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context.get(), certificateFile.c_str()) != 1) {
        error = "cannot read the TLS certificate " + certificateFile + ": " + LastError();
        return false;
    }
    if (SSL_CTX_use_PrivateKey_file(context.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot read the TLS key " + keyFile + ": " + LastError();
        return false;
    }
    if (SSL_CTX_check_private_key(context.get()) != 1) {
        error = "the TLS key " + keyFile + " does not belong to " + certificateFile;
        // This message does not come from the error queue, so the queue is cleared by hand.
        ERR_clear_error();
        return false;
    }
    m_pContext = std::move(context);
    return true;
}

SSL* KTlsContext::NewSession(int socket) const {
    SSL* session = SSL_new(m_pContext.get());
    // On failure the session is freed here; otherwise the caller owns it.
    if (session && SSL_set_fd(session, socket) != 1) {
        SSL_free(session);
        return nullptr;
    }
    return session;
}
