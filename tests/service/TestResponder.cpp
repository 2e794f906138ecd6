#include "TestResponder.h"

#include <chrono>
#include <stdexcept>

std::string TestResponder::Received::Header(const std::string& header) const {
    const auto found = headers.find(header);
    return found == headers.end() ? std::string() : found->second;
}

TestResponder::TestResponder() {
    // One request per connection: a connection the client keeps open would hold up stop() for
    // the whole keep-alive time.
    m_server.set_keep_alive_max_count(1);
    m_server.Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecRequests.push_back({request.path, request.headers, request.body});
        const auto answer = m_mapAnswers.find(request.path);
        if (answer == m_mapAnswers.end()) {
            response.status = 404;
            return;
        }
        response.set_content(answer->second, "application/json");
    });
    m_nPort = m_server.bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestResponder::~TestResponder() {
    m_server.stop();
    m_thread.join();
}

void TestResponder::Answer(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapAnswers[path] = body;
}

QString TestResponder::Url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_nPort);
}

std::vector<TestResponder::Received> TestResponder::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRequests;
}
