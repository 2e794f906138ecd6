// qorvex-server's own accept loop in front of cpp-httplib. Debian's cpp-httplib 0.11 reads a
// chunked or length-less body without any cap, lets every received byte renew its read timeout,
// has no bound on connections and, when stopped, waits for every open connection. So the
// connections are accepted, counted and bounded here, each is read through a KGuardedStream,
// and httplib only parses the requests and runs the routes.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "KConnectionGate.h"
#include "KServerLimits.h"

class KAccessLog;
class KGuardedStream;
class KTlsContext;

class KHttpFront final : public httplib::Server {
public:
    KHttpFront(const KServerLimits& limits, const KAccessLog& log);

    // From then on every connection speaks TLS with this context, which must outlive serving.
    void UseTls(const KTlsContext& tls) { m_pTls = &tls; }
    // Binds and listens; port 0 takes a free port. The bound port, or -1.
    int Bind(const std::string& host, int port);
    // Accepts until Stop, then lets the requests in flight finish for the grace time, closes
    // what is left and returns once every connection has ended. False when accepting failed.
    bool Serve();
    bool IsServing() const { return m_bServing; }
    // Safe from any thread, before or while serving; returns at once.
    void Stop();

private:
    void ServeConnection(int socket, const std::string& client);
    // Runs a TLS connection's handshake, true at once without TLS. A connection whose handshake
    // fails never gets to a request, so it leaves a line of its own.
    bool Secure(KGuardedStream& stream, bool hasSession, const std::string& client) const;
    void RefuseConnection(int socket, const std::string& client) const;
    // True when the connection may go on with a next request.
    bool MarkBusy(int socket, bool busy);
    void Drain();

    const KServerLimits m_limits;
    const KAccessLog& m_log;
    const KTlsContext* m_pTls = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    KConnectionGate m_gate;
    // The open connections by socket, and whether a request is being served on each.
    std::map<int, bool> m_mapConnections;
    bool m_bStopping = false;
    std::atomic<bool> m_bServing{false};
};
