// The access log of qorvex-server: one JSON object per line and per request, with what an
// operator needs to see who did what and how it went. It never holds a body, a header, a token,
// a code, a key or a phone number: only the facts below and what an operation notes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class KAccessLog {
public:
    // How a TLS connection's handshake ended; a connection whose handshake failed has no
    // request, so its line has status 0 and an empty route.
    enum class Handshake {
        kCompleted,
        kFailed,
        kTimedOut,
    };

    struct Entry {
        std::string client;
        // The path without its query; "" for a connection refused before any request.
        std::string route;
        int status = 0;
        size_t bytesIn = 0;
        size_t bytesOut = 0;
        std::chrono::microseconds duration{0};
        Handshake handshake = Handshake::kCompleted;
    };

    KAccessLog() = default;
    ~KAccessLog();
    KAccessLog(const KAccessLog&) = delete;
    KAccessLog& operator=(const KAccessLog&) = delete;

    // Appends to path, creating it readable by its owner only; false with a reason.
    bool Open(const std::string& path, std::string& error);
    // One line, with what the operation served on this thread has noted since BeginRequest.
    // Safe from several threads: each line is one append.
    void Write(const Entry& entry) const;

    // The request served next on this thread starts with nothing noted.
    static void BeginRequest();
    // An account operation names itself (a static text) and the account it acted for.
    static void NoteOperation(const char* operation);
    static void NoteAccount(int64_t accountId);

    // The line Write appends, without its newline.
    static std::string Line(const Entry& entry, std::chrono::system_clock::time_point time);

private:
    int m_nFd = -1;
};
