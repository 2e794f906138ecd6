/*
 * Serves canned HTTP answers inside the test process and records every request it receives. The
 * constructor registers a single POST route matching every path before starting the loopback
 * server. Its handler runs on the server's thread and, under m_mutex, appends the request and then
 * looks up the answer that Answer stored for that exact path. Answer and Requests take the same
 * lock, so the test may set answers after start and read a copy of the requests at any time.
 */
#include "TestResponder.h"

#include <chrono>

// An absent header gives an empty string, which cannot be told apart from a header sent with an
// empty value; Has separates the two.
std::string TestResponder::Received::Header(const std::string& header) const {
    const auto found = headers.find(header);
    return found == headers.end() ? std::string() : found->second;
}

TestResponder::TestResponder() {
    // The pattern matches every path, so requests to paths without an answer are still recorded
    // before the 404.
    m_http.Routes().Post(R"(/.*)",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             std::lock_guard<std::mutex> lock(m_mutex);
                             m_vecRequests.push_back({request.path, request.headers, request.body});
                             const auto answer = m_mapAnswers.find(request.path);
                             // A path with no answer set gets status 404 and an empty body.
                             if (answer == m_mapAnswers.end()) {
                                 response.status = 404;
                                 return;
                             }
                             response.set_content(answer->second, "application/json");
                         });
    // Started only after the route exists, so no request can arrive before there is a handler to
    // record it.
    m_http.Start();
}

TestResponder::~TestResponder() {
    m_http.Stop();
}

void TestResponder::Answer(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A later call for the same path replaces the earlier body.
    m_mapAnswers[path] = body;
}

QString TestResponder::Url() const {
    return QString::fromStdString(m_http.Url());
}

std::vector<TestResponder::Received> TestResponder::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while the handler keeps
    // appending.
    return m_vecRequests;
}
