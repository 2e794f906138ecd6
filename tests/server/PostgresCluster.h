// A PostgreSQL server of the tests' own, from Debian's postgresql package: one cluster per test
// program in a temporary folder, run as the postgres user when the tests run as root (initdb
// refuses root), reachable only through a Unix socket in that folder, started on first use and
// stopped when the program ends (or dies).
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"

class PostgresCluster {
public:
    enum class Flush {
        // Nothing is flushed to disk: a cluster thrown away at the end, whose tests kill the
        // services, never the database.
        kNever,
        // PostgreSQL's own setting: each commit flushed, for figures that mean something.
        kEachCommit,
    };

    // The program's cluster, started on the first call with its flush setting; null when
    // PostgreSQL is not installed or would not start, with the reason in Unavailable.
    static PostgresCluster* Shared(Flush flush = Flush::kNever);
    static const std::string& Unavailable();
    // Only a machine without PostgreSQL is a reason to skip: a cluster that would not start is
    // a failure.
    static bool Installed();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database; its URL (empty on failure). password, when given, goes into the
    // URL: the cluster trusts its local users and ignores it.
    std::string CreateDatabase(const std::string& password = {});
    // Stops the server, ending every session, and starts it again on the same data; false with
    // the reason in error when it did not come back.
    bool Restart(std::string& error);

private:
    PostgresCluster() = default;
    bool Start(Flush flush, std::string& error);
    // Starts the server with m_vecCommand and waits until it accepts connections.
    bool Launch(std::string& error);
    void Stop();

    std::optional<qorvex::test::TempDir> m_dir;
    std::string m_strBin;
    std::string m_strSocketDir;
    std::vector<std::string> m_vecCommand;
    pid_t m_nPid = -1;
    int m_nDatabases = 0;
};
