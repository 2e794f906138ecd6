// One TCP connection to the test's server, byte by byte as a hostile or slow client would use
// it: from any loopback address, sending what it likes and reading the status of an answer.
#pragma once

#include <chrono>
#include <string>

class RawConnection {
public:
    // Connects to 127.0.0.1:port from the loopback address from (127.0.0.0/8).
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsOpen() const { return m_nSocket >= 0; }
    // False once the server has closed or reset the connection.
    bool Send(const std::string& bytes);
    // Whether an answer or the end of the connection is waiting, after at most wait.
    bool Readable(std::chrono::milliseconds wait) const;
    // The status of the answer whose headers arrive within wait; -1 when none did.
    int ReadStatus(std::chrono::milliseconds wait);
    // Whether the server ends the connection within wait (reading and dropping any answer).
    bool EndsWithin(std::chrono::milliseconds wait);

private:
    int m_nSocket = -1;
};

// The resident memory of a process in KiB, from /proc; -1 when unreadable.
long ResidentKiB(int pid);
