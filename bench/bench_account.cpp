// bench_account: wrk against the guest sign-in (POST /account/login/tourist) of a real
// qorvex-server --account on loopback, 64 connections for 20 seconds, with bodies as the client
// builds them, each signed with the shared key. Prints sign-ins per second, the 99th percentile
// latency and every error, and compares the rate with a reference run in the same process: the
// same bodies with a wrong signature, which the service refuses before reading the JSON or
// touching the database.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "KHmacMd5.h"

namespace {

constexpr const char* kKey = "bench/Signing+Key=of-32-chars-00";
constexpr int kConnections = 64;
constexpr int kSeconds = 20;
constexpr int kReferenceSeconds = 5;
constexpr int kDevices = 64;
constexpr const char* kPath = "/account/login/tourist";

struct WrkResult {
    bool ok = false;
    double requestsPerSecond = 0;
    double p99Milliseconds = 0;
    long long requests = 0;
    long long non2xx = 0;
    long long socketErrors = 0;
    std::string output;
};

struct Server {
    pid_t pid = -1;
    int port = 0;
};

struct Signed {
    std::string body;
    std::string signature;
};

// The guest sign-in body of one device, as the client's identity block makes it.
std::vector<Signed> SignedBodies(bool rightKey) {
    std::vector<Signed> bodies;
    for (int device = 0; device < kDevices; ++device) {
        char id[40];
        std::snprintf(id, sizeof id, "%08X0123456789ABCDEF01234567", device * 7919);
        const std::string body =
            std::string(R"({"common":{"app_id":"13","device_id":")") + id +
            R"(","install_time":"1712345678","server_id":"5f0c2a9e8d7b4c1f9a3e6d2b7c8f0e1a",)"
            R"("tid1":5000,"tid2":66,"tryno":"1060","uuid":")" +
            id + R"("}})";
        const std::string key = rightKey ? kKey : "a key the service does not hold";
        bodies.push_back({body, KHmacMd5::Hex(key, body.data(), body.size())});
    }
    return bodies;
}

// A wrk script that cycles through the signed bodies.
std::string WriteScript(const std::filesystem::path& dir, const std::vector<Signed>& bodies) {
    const std::filesystem::path script = dir / "post.lua";
    std::ofstream lua(script);
    lua << "local requests = {}\n";
    for (const Signed& item : bodies)
        lua << "requests[#requests + 1] = wrk.format('POST', '" << kPath
            << "', {['Content-Type'] = 'application/json', ['X-MM-Productid'] = '13', "
               "['Accept'] = 'application/json', ['X-MM-Authorization'] = '"
            << item.signature << "'}, [==[" << item.body << "]==])\n";
    lua << "local n = 0\n"
           "request = function()\n"
           "  n = n + 1\n"
           "  return requests[n % #requests + 1]\n"
           "end\n";
    return script.string();
}

Server StartServer(const std::string& dataDir) {
    Server server;
    int fds[2];
    if (pipe(fds) != 0)
        return server;
    server.pid = fork();
    if (server.pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string log = dataDir + "/server.log";
        if (!std::freopen(log.c_str(), "a", stderr))
            _exit(126);
        setenv(KHmacMd5::kKeySetting, kKey, 1);
        setenv("XDG_CONFIG_HOME", "/nonexistent-qorvex-bench-config", 1);
        execl(QORVEX_SERVER_PATH, QORVEX_SERVER_PATH, "--account", "--listen", "127.0.0.1:0",
              "--data", dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0)
        server.port = std::atoi(line.c_str() + prefix.size());
    return server;
}

void StopServer(Server& server) {
    if (server.pid <= 0)
        return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
}

double Milliseconds(const std::string& text) {
    const double value = std::atof(text.c_str());
    if (text.find("us") != std::string::npos)
        return value / 1000;
    if (text.find("ms") != std::string::npos)
        return value;
    return value * 1000;
}

long long NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + label.size());
}

WrkResult RunWrk(int port, const std::string& script, int seconds) {
    WrkResult result;
    const std::string command = "wrk -t2 -c" + std::to_string(kConnections) + " -d" +
                                std::to_string(seconds) + "s --latency -s " + script +
                                " http://127.0.0.1:" + std::to_string(port) + kPath + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    result.ok = pclose(pipe) == 0;
    const size_t rate = result.output.find("Requests/sec:");
    result.ok = result.ok && rate != std::string::npos;
    if (!result.ok)
        return result;
    result.requestsPerSecond = std::atof(result.output.c_str() + rate + 13);
    const size_t p99 = result.output.find(" 99%");
    if (p99 != std::string::npos)
        result.p99Milliseconds = Milliseconds(result.output.substr(p99 + 4, 16));
    const size_t requests = result.output.find(" requests in ");
    if (requests != std::string::npos) {
        const size_t start = result.output.rfind('\n', requests) + 1;
        result.requests = std::atoll(result.output.c_str() + start);
    }
    result.non2xx = NumberAfter(result.output, "Non-2xx or 3xx responses:");
    const size_t errors = result.output.find("Socket errors:");
    if (errors != std::string::npos) {
        for (const char* label : {"connect ", "read ", "write ", "timeout "})
            result.socketErrors += NumberAfter(result.output.substr(errors), label);
    }
    return result;
}

long long Count(const std::string& database, const char* sql) {
    sqlite3* db = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace

int main() {
    if (std::system("command -v wrk >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "bench_account: wrk is not installed (Debian package wrk)\n");
        return 1;
    }
    char pattern[] = "/tmp/qorvex-bench-account-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path dir = pattern;
    for (const char* sub : {"data", "refused", "reference"})
        std::filesystem::create_directories(dir / sub);
    const std::string script = WriteScript(dir, SignedBodies(true));
    const std::string referenceScript = WriteScript(dir / "reference", SignedBodies(false));

    Server server = StartServer((dir / "data").string());
    if (server.port <= 0) {
        std::fprintf(stderr, "bench_account: qorvex-server did not start\n");
        StopServer(server);
        std::filesystem::remove_all(dir);
        return 1;
    }
    const WrkResult signedIn = RunWrk(server.port, script, kSeconds);
    StopServer(server);
    const std::string database = (dir / "data" / "account.sqlite3").string();
    const long long tokens = Count(database, "SELECT count(*) FROM tokens");
    const long long accounts = Count(database, "SELECT count(*) FROM accounts");

    Server reference = StartServer((dir / "refused").string());
    const WrkResult refused = RunWrk(reference.port, referenceScript, kReferenceSeconds);
    StopServer(reference);
    std::filesystem::remove_all(dir);

    if (!signedIn.ok || !refused.ok) {
        std::fprintf(stderr, "bench_account: wrk failed\n%s\n%s\n", signedIn.output.c_str(),
                     refused.output.c_str());
        return 1;
    }
    const long long errors = signedIn.non2xx + signedIn.socketErrors;
    std::printf("bench_account: POST %s, %d connections, %d s, %d devices, signed bodies\n", kPath,
                kConnections, kSeconds, kDevices);
    std::printf("  guest sign-ins/s  %10.0f   p99 %.2f ms   requests %lld   tokens stored %lld   "
                "accounts %lld   errors %lld (non-2xx %lld, socket %lld)\n",
                signedIn.requestsPerSecond, signedIn.p99Milliseconds, signedIn.requests, tokens,
                accounts, errors, signedIn.non2xx, signedIn.socketErrors);
    std::printf("  reference: refused at the signature (HTTP and HMAC, no JSON, no storage) "
                "%10.0f/s  p99 %.2f ms\n",
                refused.requestsPerSecond, refused.p99Milliseconds);
    std::printf("  ratio signed-in / refused: %.2f\n",
                refused.requestsPerSecond > 0
                    ? signedIn.requestsPerSecond / refused.requestsPerSecond
                    : 0.0);
    return errors == 0 && tokens >= signedIn.requests && accounts == kDevices ? 0 : 1;
}
