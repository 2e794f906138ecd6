// The HTTP front of qorvex-server: one listening socket, the routes of every service it was
// given, and the bounds that hold for all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KServerService.h"

namespace httplib {
class Server;
}

class KServiceSettings;

class KQorvexServer {
public:
    // No request body of any service may be larger.
    static constexpr size_t kMaxBodySize = 64 * 1024;

    KQorvexServer();
    ~KQorvexServer();
    KQorvexServer(const KQorvexServer&) = delete;
    KQorvexServer& operator=(const KQorvexServer&) = delete;

    void AddService(std::unique_ptr<KServerService> service);
    // Opens every service and binds; port 0 takes a free port. Non-zero with a reason on error.
    int Start(const KServiceSettings& settings, const std::string& dataDir, const std::string& host,
              int port, std::string& error);
    int BoundPort() const { return m_nBoundPort; }
    // Serves until Stop; false when serving failed.
    bool Run();
    // Both safe from another thread; Stop does nothing before Run has started serving.
    bool IsRunning() const;
    void Stop();

private:
    // Declared first so that they outlive the HTTP server, whose handlers call them.
    std::vector<std::unique_ptr<KServerService>> m_vecServices;
    std::unique_ptr<httplib::Server> m_pHttp;
    int m_nBoundPort = 0;
};
