/*
 * Runs the httplib stream over one client socket, either plain or through an OpenSSL session.
 * Reads go through a 4096-byte buffer and are counted against the header or body cap of the
 * current phase, under that phase's deadline. The caller drives the phases: Handshake once, then
 * for each request WaitForRequest, BeginRequest, and BeginBody once the headers are parsed;
 * httplib calls read, write and is_readable in between. When a cap or deadline is crossed inside
 * read, Refuse sends a bodiless error answer and sets m_refusal. After that, reads fail, writes
 * are swallowed, and Close drains what the client still sends.
 */
#include "KGuardedStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// How long a refused client may go on sending before the connection is reset, and how much of
// it is read into one small buffer and dropped meanwhile. A client that writes its whole body
// before it reads (cpp-httplib's does) only sees the refusal if the body is taken; a body of a
// few megabytes is, one that goes on for ever is cut off.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 12 * 1024 * 1024;

// Gives the reason phrase for the statuses StatusOf produces; any other status falls back to the
// 400 phrase, so the text is never empty.
const char* ReasonOf(int status) {
    switch (status) {
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Bad Request";
    }
}

// Writes an IPv4 or IPv6 address as text and the port in host order. For any other family the
// buffer stays zeroed, so ip becomes empty and port keeps what the caller set; both callers set it
// to 0 first.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// httplib's own test for a chunked body: anything else is read as a body without a length.
bool IsChunked(const httplib::Request& request) {
    // An absent header yields an empty value here, which does not match, so a missing
    // Transfer-Encoding counts as not chunked.
    return strcasecmp(request.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
}

// The methods whose body httplib reads.
bool ExpectsBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" ||
           method == "PRI";
}

} // namespace

// limits is kept by reference, so the KServerLimits must outlive the stream.
KGuardedStream::KGuardedStream(int socket, const KServerLimits& limits, SSL* tls)
    : m_nSocket(socket), m_limits(limits), m_pTls(tls) {
    // A blocking socket would let OpenSSL wait inside a read for the rest of a record that a
    // slow client never sends, past every deadline.
    if (m_pTls)
        ::fcntl(m_nSocket, F_SETFL, ::fcntl(m_nSocket, F_GETFL) | O_NONBLOCK);
}

KGuardedStream::HandshakeEnd KGuardedStream::Handshake() {
    if (!m_pTls)
        return HandshakeEnd::kCompleted;
    // One deadline covers the whole handshake, however many round trips OpenSSL needs; each
    // unfinished SSL_accept waits only for the direction it asked for.
    const Clock::time_point deadline = Clock::now() + m_limits.headerDeadline;
    for (;;) {
        // A stale error on this thread's OpenSSL queue would make SSL_get_error in WaitForTls
        // misjudge this call's result.
        ERR_clear_error();
        const int result = SSL_accept(m_pTls.get());
        if (result == 1)
            return HandshakeEnd::kCompleted;
        bool timedOut = false;
        // Any error other than want-read or want-write ends the handshake as failed; only a passed
        // deadline makes it timed out.
        if (!WaitForTls(result, deadline, timedOut))
            return timedOut ? HandshakeEnd::kTimedOut : HandshakeEnd::kFailed;
    }
}

// kNone maps to 0, the same value Status() reports before any response is written.
int KGuardedStream::StatusOf(Refusal refusal) {
    switch (refusal) {
    case Refusal::kLengthRequired:
        return 411;
    case Refusal::kHeaderTooLarge:
        return 431;
    case Refusal::kBodyTooLarge:
        return 413;
    case Refusal::kTooSlow:
        return 408;
    case Refusal::kNone:
        break;
    }
    return 0;
}

bool KGuardedStream::WaitForRequest() const {
    // Bytes already taken off the socket, into m_buffer or inside OpenSSL, may hold a pipelined
    // next request that poll cannot report, so they count as a request arriving.
    return HasBuffered() || WaitFor(POLLIN, Clock::now() + m_limits.idleTimeout);
}

void KGuardedStream::BeginRequest() {
    // Every per-request counter starts again here, but the read buffer and m_refusal do not:
    // buffered bytes may already belong to this request.
    m_phase = Phase::kHeader;
    m_deadline = Clock::now() + m_limits.headerDeadline;
    m_nPhaseBytes = 0;
    m_nStatus = 0;
    m_nBodyBytes = 0;
    m_nBytesOut = 0;
}

void KGuardedStream::BeginBody(const httplib::Request& request) {
    // For other methods no body phase starts, so any further read still counts against the header
    // cap and deadline.
    if (!ExpectsBody(request.method))
        return;
    const bool hasLength = request.has_header("Content-Length");
    // Example: a POST with neither Content-Length nor chunked encoding is answered 411 before any
    // body byte is read.
    if (!hasLength && !IsChunked(request)) {
        Refuse(Refusal::kLengthRequired);
        return;
    }
    // A declared length above the cap is refused before reading. A chunked body has no declared
    // length, so its cap is enforced byte by byte in read. Example: with maxBody at 1 MiB, a
    // Content-Length of 2 MiB gets 413 at once.
    if (hasLength && !IsChunked(request) &&
        request.get_header_value<uint64_t>("Content-Length") > m_limits.maxBody) {
        Refuse(Refusal::kBodyTooLarge);
        return;
    }
    // m_nPhaseBytes starts again at 0, so the header bytes do not count toward the body cap.
    m_phase = Phase::kBody;
    m_deadline = Clock::now() + m_limits.bodyDeadline;
    m_nPhaseBytes = 0;
}

void KGuardedStream::Close() {
    if (m_pTls) {
        // One close_notify, best effort: the peer's answer to it is not waited for.
        ERR_clear_error();
        SSL_shutdown(m_pTls.get());
    }
    // A connection that was not refused needs no lingering.
    if (m_refusal == Refusal::kNone)
        return;
    // Closing with unread bytes would reset the connection and could take the refusal with it.
    ::shutdown(m_nSocket, SHUT_WR);
    // With the constants above, a client that keeps sending has up to one second or 12 MiB
    // dropped, whichever comes first. The socket itself is left for its owner to close.
    const Clock::time_point until = Clock::now() + kLingerTime;
    size_t dropped = 0;
    while (dropped < kLingerBytes && WaitFor(POLLIN, until)) {
        // recv is used directly even with TLS, because these bytes are discarded unread; m_buffer
        // no longer matters after a refusal. A result of 0 or -1 means there is nothing more to
        // wait for.
        const ssize_t n = ::recv(m_nSocket, m_buffer, sizeof m_buffer, 0);
        if (n <= 0)
            break;
        dropped += static_cast<size_t>(n);
    }
}

bool KGuardedStream::is_readable() const {
    // A refused stream reports nothing readable. The wait runs against the phase deadline rather
    // than a fresh timeout, so waiting here cannot stretch the phase.
    return m_refusal == Refusal::kNone && (HasBuffered() || WaitFor(POLLIN, m_deadline));
}

bool KGuardedStream::is_writable() const {
    // Every write wait gets a fresh write timeout, unlike reads, which share the phase deadline.
    return WaitFor(POLLOUT, Clock::now() + m_limits.writeTimeout);
}

ssize_t KGuardedStream::read(char* ptr, size_t size) {
    if (m_refusal != Refusal::kNone)
        return -1;
    // The cap belongs to the phase: header bytes are counted from BeginRequest on, body bytes from
    // BeginBody on.
    const size_t cap = m_phase == Phase::kHeader ? m_limits.maxHeader : m_limits.maxBody;
    // Only a read made after the cap is reached refuses; the read that reaches it still succeeds.
    // Example: with maxHeader 8192 and 8000 counted, the next read returns at most 192 bytes, and
    // the one after that refuses with 431.
    if (m_nPhaseBytes >= cap) {
        Refuse(m_phase == Phase::kHeader ? Refusal::kHeaderTooLarge : Refusal::kBodyTooLarge);
        return -1;
    }
    // The buffer is refilled only when empty, by one receive of up to 4096 bytes under the phase
    // deadline.
    if (m_nBufferStart == m_nBufferEnd) {
        bool timedOut = false;
        const ssize_t received = Receive(m_buffer, sizeof m_buffer, m_deadline, timedOut);
        if (timedOut) {
            Refuse(Refusal::kTooSlow);
            return -1;
        }
        // A 0 (peer closed) or -1 (error) goes to httplib unchanged and without a refusal, so
        // nothing is answered.
        if (received <= 0)
            return received;
        m_nBufferStart = 0;
        m_nBufferEnd = static_cast<size_t>(received);
    }
    // The count is bounded three ways: by what httplib asked for, by what the cap still allows,
    // and by what the buffer holds. Because of the second bound, m_nPhaseBytes never exceeds cap.
    const size_t count = std::min({size, cap - m_nPhaseBytes, m_nBufferEnd - m_nBufferStart});
    std::memcpy(ptr, m_buffer + m_nBufferStart, count);
    m_nBufferStart += count;
    m_nPhaseBytes += count;
    if (m_phase == Phase::kBody)
        m_nBodyBytes += count;
    return static_cast<ssize_t>(count);
}

ssize_t KGuardedStream::write(const char* ptr, size_t size) {
    // httplib goes on to answer a request whose reading failed; the refusal has been sent.
    if (m_refusal != Refusal::kNone)
        return static_cast<ssize_t>(size);
    // The status is taken from any write that begins with the status line, by turning the three
    // bytes after the prefix into digits. Example: "HTTP/1.1 404 Not Found" gives 4*100 + 0*10 + 4
    // = 404.
    static constexpr char kStatusLine[] = "HTTP/1.1 ";
    constexpr size_t kPrefix = sizeof kStatusLine - 1;
    if (size >= kPrefix + 3 && std::memcmp(ptr, kStatusLine, kPrefix) == 0)
        m_nStatus =
            (ptr[kPrefix] - '0') * 100 + (ptr[kPrefix + 1] - '0') * 10 + (ptr[kPrefix + 2] - '0');
    // A partial send counts as failure: -1 tells httplib the response did not go out.
    return SendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
}

void KGuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // port is cleared first, so a failed lookup reports 0 and leaves ip as it was.
    port = 0;
    if (::getpeername(m_nSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

void KGuardedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    port = 0;
    if (::getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

void KGuardedStream::Refuse(Refusal refusal) {
    // The status is set before the answer is sent, so Status() reports the refusal whether or not
    // the send succeeds.
    m_nStatus = StatusOf(refusal);
    char answer[160];
    // Every answer this format can produce fits well within 160 bytes, so length is the full
    // answer.
    const int length = std::snprintf(
        answer, sizeof answer, "HTTP/1.1 %d %s\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
        m_nStatus, ReasonOf(m_nStatus));
    SendAll(answer, static_cast<size_t>(length));
    m_refusal = refusal;
}

bool KGuardedStream::WaitFor(short events, Clock::time_point deadline) const {
    for (;;) {
        // The time left is recomputed on every pass, so an interrupted poll does not restart the
        // full wait. A deadline already past gives a zero timeout, which is a single check that
        // does not block.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd descriptor{m_nSocket, events, 0};
        const int ready =
            ::poll(&descriptor, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        // A hangup or error on the socket also counts as ready; the recv or send that follows
        // reports it.
        if (ready > 0)
            return true;
        // A timeout or a real error ends the wait with false; only EINTR retries.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool KGuardedStream::WaitForTls(int result, Clock::time_point deadline, bool& timedOut) const {
    short events = 0;
    // SSL_get_error must be given the result of the call that just stopped, with the queue cleared
    // before that call.
    switch (SSL_get_error(m_pTls.get(), result)) {
    case SSL_ERROR_WANT_READ:
        events = POLLIN;
        break;
    case SSL_ERROR_WANT_WRITE:
        events = POLLOUT;
        break;
    default:
        return false;
    }
    timedOut = !WaitFor(events, deadline);
    return !timedOut;
}

bool KGuardedStream::HasBuffered() const {
    // SSL_pending counts decrypted bytes OpenSSL still holds, which poll cannot see.
    return m_nBufferStart < m_nBufferEnd || (m_pTls && SSL_pending(m_pTls.get()) > 0);
}

ssize_t KGuardedStream::Receive(char* data, size_t size, Clock::time_point deadline,
                                bool& timedOut) {
    // Without TLS there is one poll, then one recv. If recv itself fails, timedOut stays false, so
    // read passes on an error rather than refusing the client as slow.
    if (!m_pTls) {
        if (!WaitFor(POLLIN, deadline)) {
            timedOut = true;
            return -1;
        }
        return ::recv(m_nSocket, data, size, 0);
    }
    for (;;) {
        ERR_clear_error();
        // The socket is non-blocking, so SSL_read returns at once on an incomplete record, and the
        // wait happens in WaitForTls under the deadline.
        const int received = SSL_read(m_pTls.get(), data, static_cast<int>(size));
        if (received > 0)
            return received;
        // A close_notify from the peer reads as end of stream, the same as recv returning 0.
        if (SSL_get_error(m_pTls.get(), received) == SSL_ERROR_ZERO_RETURN)
            return 0;
        if (!WaitForTls(received, deadline, timedOut))
            return -1;
    }
}

bool KGuardedStream::SendAll(const char* data, size_t size) {
    // One write timeout covers the whole buffer across all partial writes.
    const Clock::time_point deadline = Clock::now() + m_limits.writeTimeout;
    // With TLS, this loop runs until size is 0, so the plain loop below is skipped; without TLS,
    // only the plain loop runs.
    while (m_pTls && size > 0) {
        ERR_clear_error();
        const int sent = SSL_write(m_pTls.get(), data, static_cast<int>(size));
        bool timedOut = false;
        if (sent <= 0) {
            if (!WaitForTls(sent, deadline, timedOut))
                return false;
            continue;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
        // With TLS, m_nBytesOut counts plaintext bytes accepted by SSL_write, not bytes on the
        // wire.
        m_nBytesOut += static_cast<size_t>(sent);
    }
    while (size > 0) {
        if (!WaitFor(POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t sent = ::send(m_nSocket, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            // EAGAIN can follow a poll that reported writable; the loop polls again under the same
            // deadline.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
        m_nBytesOut += static_cast<size_t>(sent);
    }
    return true;
}
