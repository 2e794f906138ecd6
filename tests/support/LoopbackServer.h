// A cpp-httplib server inside a test, on 127.0.0.1 with a free port, serving on its own thread.
// One request per connection: a connection a client keeps open would hold up the stop for the
// whole keep-alive time.
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Where the routes go, before Start.
    httplib::Server& Routes() { return m_server; }
    // Binds and serves; throws when no port can be had. Returns once the server answers.
    void Start();
    // Waits for the requests being answered; idempotent.
    void Stop();
    int Port() const { return m_nPort; }
    // http://127.0.0.1:PORT
    std::string Url() const;

private:
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
};
