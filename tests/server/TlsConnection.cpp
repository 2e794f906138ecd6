#include "TlsConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "TestCertificates.h"

TlsConnection::TlsConnection(int port, const std::string& authorityFile) {
    // OpenSSL writes with write(2): a connection the server has closed must fail the Send, as
    // RawConnection's do, rather than end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (m_nSocket < 0 ||
        ::connect(m_nSocket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
        return;
    m_pContext = SSL_CTX_new(TLS_client_method());
    if (!m_pContext ||
        SSL_CTX_load_verify_locations(m_pContext, authorityFile.c_str(), nullptr) != 1)
        return;
    SSL_CTX_set_verify(m_pContext, SSL_VERIFY_PEER, nullptr);
    SSL* session = SSL_new(m_pContext);
    SSL_set_fd(session, m_nSocket);
    SSL_set_tlsext_host_name(session, TestCertificates::kHostName);
    SSL_set1_host(session, TestCertificates::kHostName);
    if (SSL_connect(session) == 1)
        m_pSession = session;
    else
        SSL_free(session);
}

TlsConnection::~TlsConnection() {
    SSL_free(m_pSession);
    SSL_CTX_free(m_pContext);
    if (m_nSocket >= 0)
        ::close(m_nSocket);
}

bool TlsConnection::Send(const std::string& bytes) {
    return m_pSession && SSL_write(m_pSession, bytes.data(), static_cast<int>(bytes.size())) ==
                             static_cast<int>(bytes.size());
}

bool TlsConnection::Readable(std::chrono::milliseconds wait) const {
    if (m_pSession && SSL_pending(m_pSession) > 0)
        return true;
    pollfd descriptor{m_nSocket, POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(wait.count())) <= 0)
        return false;
    if (!m_pSession)
        return true;
    // The bytes may be TLS's own (the session tickets that follow a handshake): only data or
    // the connection's end count. Peeking without blocking takes TLS's records in.
    const int flags = ::fcntl(m_nSocket, F_GETFL);
    ::fcntl(m_nSocket, F_SETFL, flags | O_NONBLOCK);
    char byte = 0;
    const int peeked = SSL_peek(m_pSession, &byte, 1);
    const bool waiting = peeked > 0 || SSL_get_error(m_pSession, peeked) != SSL_ERROR_WANT_READ;
    ::fcntl(m_nSocket, F_SETFL, flags);
    return waiting;
}

int TlsConnection::ReadStatus(std::chrono::milliseconds wait) {
    if (!m_pSession)
        return -1;
    timeval limit{static_cast<time_t>(wait.count() / 1000),
                  static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    ::setsockopt(m_nSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    while (answer.find("\r\n\r\n") == std::string::npos) {
        char buffer[4096];
        const int n = SSL_read(m_pSession, buffer, sizeof buffer);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        return -1;
    return std::atoi(answer.substr(9, 3).c_str());
}
