#include "KHttpFront.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "KAccessLog.h"
#include "KGuardedStream.h"
#include "KTlsContext.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ClientOf(const KGuardedStream& stream) {
    std::string ip;
    int port = 0;
    stream.get_remote_ip_and_port(ip, port);
    return ip;
}

KAccessLog::Handshake Logged(KGuardedStream::HandshakeEnd end) {
    switch (end) {
    case KGuardedStream::HandshakeEnd::kTimedOut:
        return KAccessLog::Handshake::kTimedOut;
    case KGuardedStream::HandshakeEnd::kFailed:
        return KAccessLog::Handshake::kFailed;
    case KGuardedStream::HandshakeEnd::kCompleted:
        break;
    }
    return KAccessLog::Handshake::kCompleted;
}

} // namespace

KHttpFront::KHttpFront(const KServerLimits& limits, const KAccessLog& log)
    : m_limits(limits), m_log(log), m_gate(limits.maxConnections, limits.maxConnectionsPerClient) {
    set_payload_max_length(m_limits.maxBody);
}

int KHttpFront::Bind(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a backlog of 5: a burst of clients would wait a second each for their
    // SYN to be sent again. Listening a second time on the bound socket widens the queue.
    if (bound <= 0 || ::listen(svr_sock_, SOMAXCONN) != 0)
        return -1;
    return bound;
}

bool KHttpFront::Serve() {
    m_bServing = true;
    bool stopped = false;
    while (!stopped) {
        const int socket = ::accept4(svr_sock_, nullptr, nullptr, SOCK_CLOEXEC);
        const int acceptError = errno;
        std::unique_lock lock(m_mutex);
        stopped = m_bStopping;
        if (socket < 0) {
            if (stopped)
                break;
            lock.unlock();
            // Out of descriptors or memory for a moment: the connections being served free them.
            if (acceptError == EMFILE || acceptError == ENFILE || acceptError == ENOBUFS ||
                acceptError == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            else if (acceptError != EINTR && acceptError != ECONNABORTED && acceptError != EPROTO)
                break;
            continue;
        }
        if (stopped) {
            ::close(socket);
            break;
        }
        const std::string client = ClientOf(KGuardedStream(socket, m_limits));
        const KConnectionGate::Admission admission = m_gate.Enter(client);
        if (admission != KConnectionGate::Admission::kAdmitted) {
            lock.unlock();
            RefuseConnection(socket, client);
            continue;
        }
        m_mapConnections[socket] = false;
        lock.unlock();
        // Headers and body leave in separate writes; with Nagle's algorithm the body waits for
        // the client's delayed acknowledgement, some 40 ms per request.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        try {
            std::thread([this, socket, client] { ServeConnection(socket, client); }).detach();
        } catch (const std::system_error&) {
            std::lock_guard again(m_mutex);
            m_mapConnections.erase(socket);
            m_gate.Leave(client);
            ::close(socket);
        }
    }
    Drain();
    ::close(svr_sock_);
    m_bServing = false;
    return stopped;
}

void KHttpFront::Stop() {
    std::lock_guard lock(m_mutex);
    if (m_bStopping)
        return;
    m_bStopping = true;
    ::shutdown(svr_sock_, SHUT_RDWR);
    // A connection waiting for its next request has nothing in flight.
    for (const auto& [socket, busy] : m_mapConnections) {
        if (!busy)
            ::shutdown(socket, SHUT_RDWR);
    }
}

void KHttpFront::ServeConnection(int socket, const std::string& client) {
    SSL* session = m_pTls ? m_pTls->NewSession(socket) : nullptr;
    KGuardedStream stream(socket, m_limits, session);
    const bool secured = Secure(stream, session != nullptr, client);
    for (size_t served = 0; secured && served < m_limits.requestsPerConnection; ++served) {
        if (!stream.WaitForRequest() || !MarkBusy(socket, true))
            break;
        const Clock::time_point started = Clock::now();
        KAccessLog::BeginRequest();
        stream.BeginRequest();
        std::string route;
        bool closed = false;
        const bool last = served + 1 == m_limits.requestsPerConnection;
        const bool answered =
            process_request(stream, last, closed, [&route, &stream](httplib::Request& request) {
                route = request.path;
                stream.BeginBody(request);
            });
        if (stream.Status() != 0)
            m_log.Write(
                {client, route, stream.Status(), stream.BodyBytes(), stream.BytesOut(),
                 std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started)});
        if (!MarkBusy(socket, false) || !answered || closed ||
            stream.Refused() != KGuardedStream::Refusal::kNone)
            break;
    }
    stream.Close();
    // All under the lock: Serve may return, and this object go, as soon as the map is empty.
    // The socket is closed before another connection can be given its number.
    std::lock_guard lock(m_mutex);
    m_mapConnections.erase(socket);
    m_gate.Leave(client);
    ::close(socket);
    m_ended.notify_all();
}

bool KHttpFront::Secure(KGuardedStream& stream, bool hasSession, const std::string& client) const {
    if (!m_pTls)
        return true;
    const Clock::time_point started = Clock::now();
    const KAccessLog::Handshake end =
        hasSession ? Logged(stream.Handshake()) : KAccessLog::Handshake::kFailed;
    if (end == KAccessLog::Handshake::kCompleted)
        return true;
    KAccessLog::BeginRequest();
    KAccessLog::Entry entry{
        client, {}, 0,
        0,      0,  std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started)};
    entry.handshake = end;
    m_log.Write(entry);
    return false;
}

void KHttpFront::RefuseConnection(int socket, const std::string& client) const {
    // Best effort and never blocking: the accepting thread must not wait for this client.
    static constexpr char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                    "Retry-After: 1\r\nConnection: close\r\n\r\n";
    // A TLS client could not read a plain answer, and a handshake here would hold up accepting:
    // it only sees the connection close.
    const ssize_t sent =
        m_pTls ? 0 : ::send(socket, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(socket);
    KAccessLog::BeginRequest();
    m_log.Write({client, {}, 503, 0, sent > 0 ? static_cast<size_t>(sent) : 0, {}});
}

bool KHttpFront::MarkBusy(int socket, bool busy) {
    std::lock_guard lock(m_mutex);
    if (m_bStopping)
        return false;
    m_mapConnections[socket] = busy;
    return true;
}

void KHttpFront::Drain() {
    std::unique_lock lock(m_mutex);
    if (!m_ended.wait_for(lock, m_limits.stopGrace, [this] { return m_mapConnections.empty(); })) {
        for (const auto& [socket, busy] : m_mapConnections)
            ::shutdown(socket, SHUT_RDWR);
        m_ended.wait(lock, [this] { return m_mapConnections.empty(); });
    }
}
