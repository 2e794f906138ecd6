/*
 * Gathers the services, the access log and optional TLS around one HTTP front, and drives that
 * front. Services are added first and UseTls comes before Start. Start opens and registers each
 * service in the order they were added, then opens the log and binds. Run, IsRunning and Stop only
 * pass through to the front.
 */
#include "KQorvexServer.h"

#include <filesystem>

#include "KHttpFront.h"
#include "KStorage.h"

// The front keeps a reference to m_log, which is declared earlier and so already exists when the
// front is built.
KQorvexServer::KQorvexServer(const KServerLimits& limits)
    : m_pHttp(std::make_unique<KHttpFront>(limits, m_log)) {}

KQorvexServer::~KQorvexServer() = default;

void KQorvexServer::AddService(std::unique_ptr<KServerService> service) {
    m_vecServices.push_back(std::move(service));
}

bool KQorvexServer::UseTls(const std::string& certificateFile, const std::string& keyFile,
                           std::string& error) {
    if (!m_tls.Load(certificateFile, keyFile, error))
        return false;
    m_pHttp->UseTls(m_tls);
    return true;
}

int KQorvexServer::Start(const KServiceSettings& settings, const KStorage& storage,
                         const std::string& host, int port, std::string& error) {
    for (const auto& service : m_vecServices) {
        std::string reason;
        // The first service that fails stops Start; services opened and registered before it are
        // left as they are.
        if (service->Open(settings, storage, reason) != 0) {
            error = std::string(service->Name()) + ": " + reason;
            return 1;
        }
        service->Register(*m_pHttp);
    }
    // The log goes into the storage's data folder and is opened only once every service is open.
    if (!m_log.Open((std::filesystem::path(storage.DataDir()) / kAccessLogName).string(), error))
        return 1;
    m_nBoundPort = m_pHttp->Bind(host, port);
    // Bind's answer becomes BoundPort; zero or below means nothing is listening.
    if (m_nBoundPort <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return 1;
    }
    return 0;
}

bool KQorvexServer::Run() {
    return m_pHttp->Serve();
}

bool KQorvexServer::IsRunning() const {
    return m_pHttp->IsServing();
}

void KQorvexServer::Stop() {
    m_pHttp->Stop();
}
