#include "KQorvexServer.h"

#include <httplib.h>
#include <sys/socket.h>

namespace {

// Each worker serves one connection at a time, keep-alive included: enough of them that a few
// dozen concurrent clients are not queued behind each other.
constexpr size_t kWorkerThreads = 64;
// A connection is closed after this many requests, so that waiting connections get a worker.
constexpr size_t kRequestsPerConnection = 100;

// Debian's cpp-httplib listens with a backlog of 5. Every client opens a connection for its one
// batch, and a burst of them overflowed that queue: the dropped connections waited a whole second
// for the SYN to be sent again. Listening a second time on the bound socket widens the queue.
class HttpServer final : public httplib::Server {
public:
    bool WidenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

} // namespace

KQorvexServer::KQorvexServer() : m_pHttp(std::make_unique<HttpServer>()) {
    m_pHttp->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    m_pHttp->set_payload_max_length(kMaxBodySize);
    // Headers and body leave in separate writes; with Nagle's algorithm the body waits for the
    // client's delayed acknowledgement, some 40 ms per request.
    m_pHttp->set_tcp_nodelay(true);
    m_pHttp->set_keep_alive_max_count(kRequestsPerConnection);
}

KQorvexServer::~KQorvexServer() = default;

void KQorvexServer::AddService(std::unique_ptr<KServerService> service) {
    m_vecServices.push_back(std::move(service));
}

int KQorvexServer::Start(const KServiceSettings& settings, const std::string& dataDir,
                         const std::string& host, int port, std::string& error) {
    for (const auto& service : m_vecServices) {
        std::string reason;
        if (service->Open(settings, dataDir, reason) != 0) {
            error = std::string(service->Name()) + ": " + reason;
            return 1;
        }
        service->Register(*m_pHttp);
    }
    if (port == 0) {
        m_nBoundPort = m_pHttp->bind_to_any_port(host);
    } else if (m_pHttp->bind_to_port(host, port)) {
        m_nBoundPort = port;
    }
    if (m_nBoundPort <= 0 || !static_cast<HttpServer&>(*m_pHttp).WidenBacklog()) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return 1;
    }
    return 0;
}

bool KQorvexServer::Run() {
    return m_pHttp->listen_after_bind();
}

bool KQorvexServer::IsRunning() const {
    return m_pHttp->is_running();
}

void KQorvexServer::Stop() {
    m_pHttp->stop();
}
