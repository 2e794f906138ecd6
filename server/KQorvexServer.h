// The HTTP front of qorvex-server: one listening socket, the routes of every service it was
// given, the bounds that hold for all of them and the access log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KAccessLog.h"
#include "KServerLimits.h"
#include "KServerService.h"
#include "KTlsContext.h"

class KHttpFront;
class KServiceSettings;
class KStorage;

class KQorvexServer {
public:
    // The access log's name in the data folder.
    static constexpr const char* kAccessLogName = "access.log";

    explicit KQorvexServer(const KServerLimits& limits = {});
    ~KQorvexServer();
    KQorvexServer(const KQorvexServer&) = delete;
    KQorvexServer& operator=(const KQorvexServer&) = delete;

    void AddService(std::unique_ptr<KServerService> service);
    // Serves HTTPS instead of HTTP; before Start. False with a reason when the files are unusable.
    bool UseTls(const std::string& certificateFile, const std::string& keyFile, std::string& error);
    // Opens every service on the storage, the access log in its data folder, and binds; port 0
    // takes a free port. Non-zero with a reason on error.
    int Start(const KServiceSettings& settings, const KStorage& storage, const std::string& host,
              int port, std::string& error);
    int BoundPort() const { return m_nBoundPort; }
    // Serves until Stop, then ends what is in flight within the limits' grace time; false when
    // serving failed.
    bool Run();
    // Both safe from another thread.
    bool IsRunning() const;
    void Stop();

private:
    // Declared first so that they outlive the HTTP front, whose handlers call them.
    std::vector<std::unique_ptr<KServerService>> m_vecServices;
    KAccessLog m_log;
    KTlsContext m_tls;
    std::unique_ptr<KHttpFront> m_pHttp;
    int m_nBoundPort = 0;
};
