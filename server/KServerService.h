// One back-end service of qorvex-server: it prepares its storage, a SQLite file in the data
// folder or the shared database, and registers its routes. The server runs the services chosen on
// its command line side by side.
#pragma once

#include <string>

namespace httplib {
class Server;
}

class KServiceSettings;
class KStorage;

class KServerService {
public:
    virtual ~KServerService() = default;

    virtual const char* Name() const = 0;
    // Non-zero (with a reason in error) keeps the server from starting.
    virtual int Open(const KServiceSettings& settings, const KStorage& storage,
                     std::string& error) = 0;
    virtual void Register(httplib::Server& server) = 0;
};
