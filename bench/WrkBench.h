// What the service benchmarks share: a real qorvex-server started on a free loopback port, and a
// wrk run against it with its figures read from wrk's report.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorvex::bench {

struct WrkResult {
    bool ok = false;
    double requestsPerSecond = 0;
    double p99Milliseconds = 0;
    long long requests = 0;
    long long non2xx = 0;
    long long socketErrors = 0;
    std::string output;
};

struct BenchServer {
    pid_t pid = -1;
    // 0 when the server did not start.
    int port = 0;
};

// Where a benchmark's server keeps its data.
struct BenchBackend {
    // "SQLite" or "PostgreSQL".
    std::string name;
    // The database URL; empty for SQLite files in the data folder.
    std::string url;
};

// SQLite, and PostgreSQL in a cluster of the benchmark's own with a new database for each call;
// error names what is missing when PostgreSQL cannot be used.
std::vector<BenchBackend> Backends(std::string& error);

// What every wrk benchmark needs first: wrk, and the backends; nothing when one is missing, with
// the reason printed under the benchmark's name.
std::optional<std::vector<BenchBackend>> ReadyToBench(const char* bench);

// Runs `server` with the service flag on 127.0.0.1:0 and the data folder (and the backend's
// database), with the settings in its environment; its log goes to dataDir/server.log.
BenchServer StartServer(const std::string& server, const std::string& serviceFlag,
                        const std::string& dataDir,
                        const std::vector<std::pair<std::string, std::string>>& settings,
                        const BenchBackend& backend = {"SQLite", {}});
void StopServer(BenchServer& server);

// The end of a wrk script whose "requests" table is filled: each request takes the next one.
extern const char* const kRoundRobinRequests;

// wrk with two threads, `connections` connections for `seconds` seconds, and the Lua script
// that makes the requests, against http://127.0.0.1:port + path.
WrkResult RunWrk(int port, const std::string& path, const std::string& script, int connections,
                 int seconds);

// The one number a SELECT count(...) gives on the database (a SQLite file, or the backend's URL
// when it has one); -1 when it cannot.
long long QueryCount(const std::string& sqliteFile, const BenchBackend& backend, const char* sql);

} // namespace qorvex::bench
