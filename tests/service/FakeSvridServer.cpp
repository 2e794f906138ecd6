#include "FakeSvridServer.h"

#include <chrono>
#include <stdexcept>

FakeSvridServer::FakeSvridServer(std::string answer) : m_strAnswer(std::move(answer)) {
    m_server.Post("/svrid", [this](const httplib::Request& request, httplib::Response& response) {
        ++m_nRequests;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strContentType = request.get_header_value("Content-Type");
        }
        response.set_content(m_strAnswer, "application/octet-stream");
    });
    m_nPort = m_server.bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Stopping a server that is not running yet does nothing; wait, so the destructor can stop it.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeSvridServer::~FakeSvridServer() {
    m_server.stop();
    m_thread.join();
}

QString FakeSvridServer::Url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_nPort);
}

std::string FakeSvridServer::LastContentType() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strContentType;
}
