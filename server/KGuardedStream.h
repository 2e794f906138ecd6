// One client connection as cpp-httplib reads and answers it, with the bounds of KServerLimits
// enforced where the bytes arrive: a request that passes its header or body cap or its deadline
// is answered at once and nothing more of it is read. With a TLS session the socket is
// non-blocking and every read and write goes through OpenSSL under the same deadlines, the
// handshake under the header deadline.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "KServerLimits.h"

class KGuardedStream final : public httplib::Stream {
public:
    enum class Refusal {
        kNone,
        kLengthRequired,
        kHeaderTooLarge,
        kBodyTooLarge,
        kTooSlow,
    };

    enum class HandshakeEnd {
        kCompleted,
        kFailed,
        kTimedOut,
    };

    // With a session, the stream owns it and speaks TLS on the socket.
    KGuardedStream(int socket, const KServerLimits& limits, SSL* tls = nullptr);

    // Runs the TLS handshake within the header deadline; completed at once without TLS.
    HandshakeEnd Handshake();
    // Waits up to the idle timeout for the first byte of a next request; false when none came.
    bool WaitForRequest() const;
    // A new request starts: its header phase and deadline begin now.
    void BeginRequest();
    // The request's headers have been read: refuses a body without a length or above the cap,
    // else starts the body phase and its deadline.
    void BeginBody(const httplib::Request& request);
    // Refused connections are closed gently, so that the client can still read the refusal.
    void Close();

    Refusal Refused() const { return m_refusal; }
    // The status of the last response written on this request; 0 before any.
    int Status() const { return m_nStatus; }
    size_t BodyBytes() const { return m_nBodyBytes; }
    size_t BytesOut() const { return m_nBytesOut; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_nSocket; }

    static int StatusOf(Refusal refusal);

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { kHeader, kBody };

    // Answers the refusal; from then on every read fails and writes are dropped.
    void Refuse(Refusal refusal);
    bool WaitFor(short events, Clock::time_point deadline) const;
    // Waits for what OpenSSL asked for after a call that could not go on; false on any other
    // error or when the deadline passes.
    bool WaitForTls(int result, Clock::time_point deadline, bool& timedOut) const;
    bool HasBuffered() const;
    // Bytes received, 0 when the peer closed, -1 on an error; timedOut tells a passed deadline.
    ssize_t Receive(char* data, size_t size, Clock::time_point deadline, bool& timedOut);
    bool SendAll(const char* data, size_t size);

    struct SessionFree {
        void operator()(SSL* session) const { SSL_free(session); }
    };

    int m_nSocket;
    const KServerLimits& m_limits;
    std::unique_ptr<SSL, SessionFree> m_pTls;
    char m_buffer[4096];
    size_t m_nBufferStart = 0;
    size_t m_nBufferEnd = 0;
    Phase m_phase = Phase::kHeader;
    Clock::time_point m_deadline;
    size_t m_nPhaseBytes = 0;
    Refusal m_refusal = Refusal::kNone;
    int m_nStatus = 0;
    size_t m_nBodyBytes = 0;
    size_t m_nBytesOut = 0;
};
