#include "CountingResponder.h"

CountingResponder::CountingResponder() {
    m_http.Routes().Post(
        ".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_vecRequests.push_back({request.path, request.body});
            m_changed.notify_all();
            // wait_for drops the mutex while it waits, so Requests, Release and WaitForRequests
            // can still proceed.
            m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return !m_bHolding; });
            response.status = 200;
        });
    m_http.Start();
}

CountingResponder::~CountingResponder() {
    Release();
    m_http.Stop();
}

QString CountingResponder::Url() const {
    return QString::fromStdString(m_http.Url());
}

std::vector<CountingResponder::Request> CountingResponder::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRequests;
}

void CountingResponder::Hold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHolding = true;
}

void CountingResponder::Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHolding = false;
    m_changed.notify_all();
}

bool CountingResponder::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_vecRequests.size() >= count; });
}
