// One TLS connection to the test's server over loopback, for requests a well-behaved HTTP
// library would never send: the server's certificate is checked against the test authority.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <string>

class TlsConnection {
public:
    TlsConnection(int port, const std::string& authorityFile);
    ~TlsConnection();
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;

    // Whether the handshake succeeded and the certificate holds for "localhost".
    bool IsOpen() const { return m_pSession != nullptr; }
    // False once the server has closed or reset the connection.
    bool Send(const std::string& bytes);
    // Whether an answer or the end of the connection is waiting, after at most wait.
    bool Readable(std::chrono::milliseconds wait) const;
    // The status of the answer whose headers arrive within wait; -1 when none did.
    int ReadStatus(std::chrono::milliseconds wait);

private:
    int m_nSocket = -1;
    SSL_CTX* m_pContext = nullptr;
    SSL* m_pSession = nullptr;
};
