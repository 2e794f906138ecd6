#include "FakeSvridServer.h"

#include <chrono>

FakeSvridServer::FakeSvridServer(std::string answer) : m_strAnswer(std::move(answer)) {
    m_http.Routes().Post("/svrid",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             ++m_nRequests;
                             {
                                 std::lock_guard<std::mutex> lock(m_mutex);
                                 m_strContentType = request.get_header_value("Content-Type");
                             }
                             response.set_content(m_strAnswer, "application/octet-stream");
                         });
    m_http.Start();
}

FakeSvridServer::~FakeSvridServer() {
    m_http.Stop();
}

QString FakeSvridServer::Url() const {
    return QString::fromStdString(m_http.Url());
}

std::string FakeSvridServer::LastContentType() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strContentType;
}
