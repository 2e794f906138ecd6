#include "KQorvexServer.h"

#include <httplib.h>

namespace {

// Each worker serves one connection at a time, keep-alive included: enough of them that a few
// dozen concurrent clients are not queued behind each other.
constexpr size_t kWorkerThreads = 64;

} // namespace

KQorvexServer::KQorvexServer() : m_pHttp(std::make_unique<httplib::Server>()) {
    m_pHttp->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    m_pHttp->set_payload_max_length(kMaxBodySize);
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
    if (m_nBoundPort <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return 1;
    }
    return 0;
}

bool KQorvexServer::Run() {
    return m_pHttp->listen_after_bind();
}

void KQorvexServer::Stop() {
    m_pHttp->stop();
}
