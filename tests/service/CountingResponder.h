// A stand-in collection service in the test process on 127.0.0.1 with a free port: it answers
// every POST, on any path, with 200, and keeps what came. It can hold its answers back until the
// test lets them go, to show that senders do not wait for them.
#pragma once

#include <httplib.h>

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"

class CountingResponder {
public:
    struct Request {
        std::string path;
        std::string body;
    };

    CountingResponder();
    ~CountingResponder();
    CountingResponder(const CountingResponder&) = delete;
    CountingResponder& operator=(const CountingResponder&) = delete;

    // http://127.0.0.1:PORT
    QString Url() const;
    std::vector<Request> Requests() const;

    // Answers wait from now on until Release (or, so that no test hangs, for a minute).
    void Hold();
    void Release();
    // Until count requests have come; false at the limit.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Request> m_vecRequests;
    bool m_bHolding = false;
    LoopbackServer m_http;
};
