// The bounds that hold on every route of qorvex-server, whatever the client sends: how much it
// may send, how long it may take, and how many connections it may hold.
#pragma once

#include <chrono>
#include <cstddef>

struct KServerLimits {
    // No request body of any service may be larger; a chunked body counts its framing too.
    size_t maxBody = 64 * 1024;
    // The request line and every header line together.
    size_t maxHeader = 16 * 1024;
    // From a request's first byte to the end of its headers, then from there to the end of its
    // body: fixed when the phase begins, so a trickle of bytes cannot push them out.
    std::chrono::milliseconds headerDeadline = std::chrono::seconds(10);
    std::chrono::milliseconds bodyDeadline = std::chrono::seconds(20);
    // How long a connection may wait for its next request, and how long one write may block.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(5);
    std::chrono::milliseconds writeTimeout = std::chrono::seconds(5);
    // Open connections, all together and from one client address. Many users may share one
    // address behind a carrier's NAT; the overall bound keeps every socket below FD_SETSIZE,
    // which cpp-httplib's request parser needs.
    size_t maxConnections = 512;
    size_t maxConnectionsPerClient = 128;
    // After SIGTERM, how long requests already being read or answered may take to finish.
    std::chrono::milliseconds stopGrace = std::chrono::seconds(2);
    // A connection is closed after this many requests, so that it cannot be held for ever.
    size_t requestsPerConnection = 100;
};
