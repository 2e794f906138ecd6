// A stand-in for the account service, in the test process on 127.0.0.1 with a free port: it
// answers each path with the body the test chose (200, or 404 for a path without one) and keeps
// every request it got.
#pragma once

#include <httplib.h>

#include <QString>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"

class TestResponder {
public:
    struct Received {
        std::string path;
        httplib::Headers headers;
        std::string body;

        bool Has(const std::string& header) const { return headers.count(header) > 0; }
        std::string Header(const std::string& header) const;
    };

    TestResponder();
    ~TestResponder();
    TestResponder(const TestResponder&) = delete;
    TestResponder& operator=(const TestResponder&) = delete;

    void Answer(const std::string& path, const std::string& body);
    // http://127.0.0.1:PORT
    QString Url() const;
    std::vector<Received> Requests() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_mapAnswers;
    std::vector<Received> m_vecRequests;
    LoopbackServer m_http;
};
