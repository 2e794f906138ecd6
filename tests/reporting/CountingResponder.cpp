#include "CountingResponder.h"

#include <stdexcept>

CountingResponder::CountingResponder() {
    // The request is stored and waiters are woken before the hold check, so WaitForRequests counts
    // a held request as arrived while its response is still withheld.
    m_server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_vecRequests.push_back({request.path, request.body});
        m_changed.notify_all();
        // The predicate ends the wait as soon as Release clears m_bHolding. The one-minute bound
        // keeps a hold that is never released from parking a server thread indefinitely.
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return !m_bHolding; });
        response.status = 200;
    });
    // One request per connection: a kept-alive connection would hold the stop for seconds.
    m_server.set_keep_alive_max_count(1);
    // bind_to_any_port returns the chosen port, or a value of zero or less when binding failed.
    m_nPort = m_server.bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Stopping a server that is not running yet does nothing; wait, so the destructor can stop it.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Release has to come before stop: handlers parked in Hold must return before the listening thread
// can finish, and join waits for that thread.
CountingResponder::~CountingResponder() {
    Release();
    m_server.stop();
    m_thread.join();
}

QString CountingResponder::Url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_nPort);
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
    // Returns true at once when count requests are already recorded (count 0 included), and false
    // when limit passes first.
    return m_changed.wait_for(lock, limit, [&] { return m_vecRequests.size() >= count; });
}
