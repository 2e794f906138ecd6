// A stand-in for the server-identifier service, in the test process on 127.0.0.1 with a free
// port: it answers every POST /svrid with the body the test chose and counts the requests.
#pragma once

#include <httplib.h>

#include <QString>
#include <atomic>
#include <mutex>
#include <string>

#include "LoopbackServer.h"

class FakeSvridServer {
public:
    explicit FakeSvridServer(std::string answer);
    ~FakeSvridServer();
    FakeSvridServer(const FakeSvridServer&) = delete;
    FakeSvridServer& operator=(const FakeSvridServer&) = delete;

    // http://127.0.0.1:PORT
    QString Url() const;
    int Requests() const { return m_nRequests; }
    std::string LastContentType() const;

private:
    const std::string m_strAnswer;
    std::atomic<int> m_nRequests{0};
    mutable std::mutex m_mutex;
    std::string m_strContentType;
    LoopbackServer m_http;
};
