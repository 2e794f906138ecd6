#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

// This returns the milliseconds left, clamped at 0. Once the deadline has passed, poll then
// returns at once instead of getting a negative timeout, which would wait forever.
int Left(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

RawConnection::RawConnection(int port, const std::string& from) {
    m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Binding to from with port 0 picks the source address and lets the kernel choose the port.
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // If bind or connect fails, the socket is closed and marked -1. A failed socket call leaves it
    // at -1 already.
    if (m_nSocket >= 0 &&
        (::bind(m_nSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
         ::connect(m_nSocket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)) {
        ::close(m_nSocket);
        m_nSocket = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_nSocket >= 0)
        ::close(m_nSocket);
}

bool RawConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(m_nSocket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawConnection::Readable(std::chrono::milliseconds wait) const {
    pollfd descriptor{m_nSocket, POLLIN, 0};
    // poll also reports ready on hangup, so the end of the connection counts as readable.
    return ::poll(&descriptor, 1, static_cast<int>(wait.count())) > 0;
}

int RawConnection::ReadStatus(std::chrono::milliseconds wait) {
    const Clock::time_point until = Clock::now() + wait;
    std::string answer;
    for (;;) {
        // A "100 Continue" may come before the answer itself.
        size_t end = answer.find("\r\n\r\n");
        // Complete header blocks that begin with "HTTP/1.1 100" are erased. For example, "HTTP/1.1
        // 100 Continue\r\n\r\n" is 25 bytes, and whatever follows it becomes the answer to parse.
        while (end != std::string::npos && answer.rfind("HTTP/1.1 100", 0) == 0) {
            answer.erase(0, end + 4);
            end = answer.find("\r\n\r\n");
        }
        if (end != std::string::npos)
            break;
        pollfd descriptor{m_nSocket, POLLIN, 0};
        // A timeout or poll error means no full headers arrived within the wait.
        if (::poll(&descriptor, 1, Left(until)) <= 0)
            return -1;
        char buffer[4096];
        const ssize_t n = ::recv(m_nSocket, buffer, sizeof buffer, 0);
        // An end of stream stops reading, and whatever arrived is still parsed below.
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        return -1;
    // The three status digits sit at offset 9, after "HTTP/1.1 ". The size check before this
    // guarantees they are present.
    return std::atoi(answer.substr(9, 3).c_str());
}

// Answers are read and dropped. A recv of 0 or an error means the server ended the connection, and
// running out of time means it did not.
bool RawConnection::EndsWithin(std::chrono::milliseconds wait) {
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
        pollfd descriptor{m_nSocket, POLLIN, 0};
        if (::poll(&descriptor, 1, Left(until)) <= 0)
            return false;
        char buffer[4096];
        if (::recv(m_nSocket, buffer, sizeof buffer, 0) <= 0)
            return true;
    }
}

// The status file is scanned word by word up to "VmRSS:", and the number after it is the size in
// KiB.
long ResidentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    }
    return -1;
}
