/*
 * Runs qorvex-server as a child on a kernel-chosen loopback port and drives it with wrk.
 * ReadyToBench checks that wrk is on the shell path and gathers the backends. StartServer forks
 * the server and learns its port from the first line it prints. RunWrk shells out to wrk and pulls
 * figures from its text report, StopServer ends the server, and QueryCount then reads a count from
 * the backend's database.
 */
#include "WrkBench.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

#include "KPgConnection.h"
#include "PostgresCluster.h"

namespace qorvex::bench {

namespace {

// Scales a wrk latency figure to milliseconds by its unit: "850.00us" gives 0.85, "2.50ms" gives
// 2.5, and a value with neither unit, such as "1.20s", gives 1200.
double Milliseconds(const std::string& text) {
    const double value = std::atof(text.c_str());
    if (text.find("us") != std::string::npos)
        return value / 1000;
    if (text.find("ms") != std::string::npos)
        return value;
    return value * 1000;
}

// Reads the integer right after label; an absent label gives 0, so a report without that line
// counts as no such errors.
long long NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + label.size());
}

} // namespace

// Lua tables start at 1, so n % #requests + 1 stays within 1..#requests. With three requests,
// successive calls take entries 2, 3, 1, 2 and so on.
const char* const kRoundRobinRequests = "local n = 0\n"
                                        "request = function()\n"
                                        "  n = n + 1\n"
                                        "  return requests[n % #requests + 1]\n"
                                        "end\n";

// SQLite, with an empty URL, is always listed first. PostgreSQL follows only when the shared
// cluster exists and hands out a new database URL; otherwise error says whether the cluster or the
// database was the problem.
std::vector<BenchBackend> Backends(std::string& error) {
    std::vector<BenchBackend> backends = {{"SQLite", {}}};
    PostgresCluster* cluster = PostgresCluster::Shared(PostgresCluster::Flush::kEachCommit);
    const std::string url = cluster ? cluster->CreateDatabase() : std::string();
    if (url.empty())
        error = cluster ? "cannot create a PostgreSQL database" : PostgresCluster::Unavailable();
    else
        backends.push_back({"PostgreSQL", url});
    return backends;
}

std::optional<std::vector<BenchBackend>> ReadyToBench(const char* bench) {
    // command -v exits nonzero when the shell finds no wrk.
    if (std::system("command -v wrk >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "%s: wrk is not installed (Debian package wrk)\n", bench);
        return std::nullopt;
    }
    std::string missing;
    std::vector<BenchBackend> backends = Backends(missing);
    // Any PostgreSQL problem stops the benchmark even though SQLite would work, so every run
    // covers both backends.
    if (!missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", bench, missing.c_str());
        return std::nullopt;
    }
    return backends;
}

BenchServer StartServer(const std::string& server, const std::string& serviceFlag,
                        const std::string& dataDir,
                        const std::vector<std::pair<std::string, std::string>>& settings,
                        const BenchBackend& backend) {
    BenchServer started;
    int fds[2];
    if (pipe(fds) != 0)
        return started;
    started.pid = fork();
    if (started.pid == 0) {
        // Only the server's standard output feeds the pipe that announces the port. Its standard
        // error is appended to the log file; failing to open the log ends the child with 126, and
        // a failed exec ends it with 127.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string log = dataDir + "/server.log";
        if (!std::freopen(log.c_str(), "a", stderr))
            _exit(126);
        // Only the settings given here, never a services.conf of the machine.
        setenv("XDG_CONFIG_HOME", "/nonexistent-qorvex-bench-config", 1);
        // The settings are applied after XDG_CONFIG_HOME, so a setting of that name would replace
        // it.
        for (const auto& [name, value] : settings)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<const char*> argv = {server.c_str(), serviceFlag.c_str(),
                                         "--listen",     "127.0.0.1:0",
                                         "--data",       dataDir.c_str()};
        if (!backend.url.empty())
            argv.insert(argv.end(), {"--db", backend.url.c_str()});
        argv.push_back(nullptr);
        execv(server.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // The parent closes its write end so that, if the server exits without printing a newline,
    // read returns 0 and the loop ends instead of blocking forever.
    close(fds[1]);
    std::string line;
    char c;
    // Reading one byte at a time consumes nothing past the first line; the loop blocks until the
    // server prints it.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0)
        started.port = std::atoi(line.c_str() + prefix.size());
    return started;
}

void StopServer(BenchServer& server) {
    // A pid of -1 or 0 means no server or one already stopped; resetting pid to -1 after reaping
    // makes a second call do nothing.
    if (server.pid <= 0)
        return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
}

WrkResult RunWrk(int port, const std::string& path, const std::string& script, int connections,
                 int seconds) {
    WrkResult result;
    const std::string command = "wrk -t2 -c" + std::to_string(connections) + " -d" +
                                std::to_string(seconds) + "s --latency -s " + script +
                                " http://127.0.0.1:" + std::to_string(port) + path + " 2>&1";
    // With 2>&1, wrk's error messages land in output, which callers print when a run fails.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    // ok needs wrk's exit status 0 and a Requests/sec line; the other figures are read only when
    // both hold.
    result.ok = pclose(pipe) == 0;
    const size_t rate = result.output.find("Requests/sec:");
    result.ok = result.ok && rate != std::string::npos;
    if (!result.ok)
        return result;
    // 13 is the length of "Requests/sec:", so atof starts at the rate itself.
    result.requestsPerSecond = std::atof(result.output.c_str() + rate + 13);
    const size_t p99 = result.output.find(" 99%");
    if (p99 != std::string::npos)
        result.p99Milliseconds = Milliseconds(result.output.substr(p99 + 4, 16));
    const size_t requests = result.output.find(" requests in ");
    if (requests != std::string::npos) {
        // The request total opens the line holding " requests in ", as in "  1280000 requests in
        // 20.00s", and atoll skips the leading spaces. If no newline precedes it, rfind gives npos
        // and adding 1 wraps to 0, the start of output.
        const size_t start = result.output.rfind('\n', requests) + 1;
        result.requests = std::atoll(result.output.c_str() + start);
    }
    result.non2xx = NumberAfter(result.output, "Non-2xx or 3xx responses:");
    // Each label is searched only from "Socket errors:" on, so earlier text such as "Thread "
    // cannot match "read ". The four counts are summed.
    for (const char* label : {"connect ", "read ", "write ", "timeout "}) {
        const size_t errors = result.output.find("Socket errors:");
        if (errors != std::string::npos)
            result.socketErrors += NumberAfter(result.output.substr(errors), label);
    }
    return result;
}

long long QueryCount(const std::string& sqliteFile, const BenchBackend& backend, const char* sql) {
    // A non-empty URL means PostgreSQL; a failed connection or query, or an empty result, gives
    // -1.
    if (!backend.url.empty()) {
        std::string error;
        const auto connection = KPgConnection::Open(backend.url, error);
        const KSqlResult result =
            connection ? connection->Run(KSqlQuery(sql)) : KSqlResult(KSqlStatus::kFailed);
        return result.Ok() && !result.Empty() ? result.Integer(0) : -1;
    }
    sqlite3* db = nullptr;
    long long rows = -1;
    // The SQLite file is opened read-only, so counting cannot change the data.
    if (sqlite3_open_v2(sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    // Close runs whether or not open succeeded, since sqlite3_open_v2 can leave a handle even when
    // it fails.
    sqlite3_close(db);
    return rows;
}

} // namespace qorvex::bench
