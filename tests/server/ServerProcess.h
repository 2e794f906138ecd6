// A real qorvex-server for a test: started on 127.0.0.1 with a free port and a fresh data
// folder, stopped (or killed) by the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"

class ServerProcess {
public:
    // dataDir: an existing folder; empty makes a temporary one that the object removes.
    explicit ServerProcess(std::string dataDir = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts with the given mask setting and extra arguments, its stderr appended to server.log
    // in the data folder; false when it did not report its port (its exit status is then in
    // ExitStatus).
    bool Start(const std::string& mask, const std::vector<std::string>& arguments = {"--collect"});
    // SIGTERM and wait; the exit status.
    int Stop();
    // SIGTERM and wait at most bound; the exit status, or -1 when it had not ended by then (it
    // is killed then).
    int StopWithin(std::chrono::seconds bound);
    // SIGKILL and wait.
    void Kill();

    int Port() const { return m_nPort; }
    pid_t Pid() const { return m_nPid; }
    int ExitStatus() const { return m_nExitStatus; }
    const std::string& DataDir() const { return m_strDataDir; }
    std::string Database() const { return m_strDataDir + "/collect.sqlite3"; }

    // Runs the server program to completion with arguments; its stdout and stderr together, and
    // its exit status.
    static int RunToEnd(const std::vector<std::string>& arguments, std::string& output,
                        const std::string& mask = {});

private:
    int Wait();

    std::optional<qorvex::test::TempDir> m_ownDir;
    std::string m_strDataDir;
    pid_t m_nPid = -1;
    int m_nPort = 0;
    int m_nExitStatus = -1;
};
