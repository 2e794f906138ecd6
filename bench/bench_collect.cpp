// bench_collect: wrk against POST /c/v2/ of a real qorvex-server on loopback, 64 connections
// for 20 seconds, with batches made by the client's code. Prints stored batches per second, the
// 99th percentile latency and every error, and compares the rate with a reference run in the
// same process: batches the server refuses at the checksum, which costs HTTP and parsing but no
// storage.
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

#include "KInstallReport.h"
#include "RavikRecords.h"

namespace {

constexpr uint8_t kMask = 0x5A;
constexpr const char* kMaskSetting = "0x5A";
constexpr int kConnections = 64;
constexpr int kSeconds = 20;
constexpr int kReferenceSeconds = 5;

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

std::vector<uint8_t> BatchOf(Reporter::ReportRavikData& record, int variant) {
    KDirectRavik::KPublicValues values;
    char device[40];
    std::snprintf(device, sizeof device, "%08X0123456789ABCDEF01234567", variant * 7919);
    values.SetDeviceId(device);
    values.SetInstallTime(1712345678 + variant);
    return KDirectRavik::KInstallReport::FromRecord(record, values, kMask)->Compose();
}

std::vector<std::vector<uint8_t>> RealBatches() {
    std::vector<std::vector<uint8_t>> batches;
    for (int variant = 0; variant < 4; ++variant) {
        batches.push_back(BatchOf(*Reporter::RavikRecords::Install(kMask, "CN"), variant));
        batches.push_back(BatchOf(
            *Reporter::RavikRecords::Startup(kMask, variant * 30, variant % 2, "CN"), variant));
        batches.push_back(
            BatchOf(*Reporter::RavikRecords::Feedback(
                        kMask, "解压大文件时进度条不动，请看一下 " + std::to_string(variant),
                        "微信 qorvex", "CN"),
                    variant));
    }
    return batches;
}

// A wrk script that cycles through the batch files.
std::string WriteScript(const std::filesystem::path& dir,
                        const std::vector<std::vector<uint8_t>>& batches) {
    std::string paths;
    for (size_t i = 0; i < batches.size(); ++i) {
        const std::filesystem::path file = dir / ("batch" + std::to_string(i) + ".bin");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(batches[i].data()),
                   static_cast<std::streamsize>(batches[i].size()));
        paths += "\"" + file.string() + "\", ";
    }
    const std::filesystem::path script = dir / "post.lua";
    std::ofstream(script) << "local paths = {" << paths
                          << "}\n"
                             "local requests = {}\n"
                             "for i, p in ipairs(paths) do\n"
                             "  local f = io.open(p, 'rb')\n"
                             "  requests[i] = wrk.format('POST', '/c/v2/', nil, f:read('*a'))\n"
                             "  f:close()\n"
                             "end\n"
                             "local n = 0\n"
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
        setenv("QORVEX_REPORT_MASK", kMaskSetting, 1);
        execl(QORVEX_SERVER_PATH, QORVEX_SERVER_PATH, "--collect", "--listen", "127.0.0.1:0",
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
                                " http://127.0.0.1:" + std::to_string(port) + "/c/v2/ 2>&1";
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
    for (const char* label : {"connect ", "read ", "write ", "timeout "}) {
        const size_t errors = result.output.find("Socket errors:");
        if (errors != std::string::npos)
            result.socketErrors += NumberAfter(result.output.substr(errors), label);
    }
    return result;
}

long long StoredRows(const std::string& database) {
    sqlite3* db = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const char* sql = "SELECT (SELECT count(*) FROM kelb_install) + (SELECT count(*) FROM "
                          "kelb_startup) + (SELECT count(*) FROM kelb_feedback)";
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
        std::fprintf(stderr, "bench_collect: wrk is not installed (Debian package wrk)\n");
        return 1;
    }
    char pattern[] = "/tmp/qorvex-bench-collect-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "refused");

    std::vector<std::vector<uint8_t>> batches = RealBatches();
    const std::string script = WriteScript(dir, batches);
    for (auto& batch : batches)
        batch[9] ^= 0xFF;
    std::filesystem::create_directories(dir / "reference");
    const std::string referenceScript = WriteScript(dir / "reference", batches);

    Server server = StartServer((dir / "data").string());
    if (server.port <= 0) {
        std::fprintf(stderr, "bench_collect: qorvex-server did not start\n");
        StopServer(server);
        return 1;
    }
    const WrkResult stored = RunWrk(server.port, script, kSeconds);
    StopServer(server);
    const long long rows = StoredRows((dir / "data" / "collect.sqlite3").string());

    Server reference = StartServer((dir / "refused").string());
    const WrkResult refused = RunWrk(reference.port, referenceScript, kReferenceSeconds);
    StopServer(reference);
    std::filesystem::remove_all(dir);

    if (!stored.ok || !refused.ok) {
        std::fprintf(stderr, "bench_collect: wrk failed\n%s\n%s\n", stored.output.c_str(),
                     refused.output.c_str());
        return 1;
    }
    const long long errors = stored.non2xx + stored.socketErrors;
    std::printf("bench_collect: POST /c/v2/, %d connections, %d s, %zu different real batches\n",
                kConnections, kSeconds, batches.size());
    std::printf("  stored batches/s  %10.0f   p99 %.2f ms   requests %lld   rows %lld   "
                "errors %lld (non-2xx %lld, socket %lld)\n",
                stored.requestsPerSecond, stored.p99Milliseconds, stored.requests, rows, errors,
                stored.non2xx, stored.socketErrors);
    std::printf("  reference: refused at the checksum (HTTP and parsing, no storage) %10.0f/s  "
                "p99 %.2f ms\n",
                refused.requestsPerSecond, refused.p99Milliseconds);
    std::printf("  ratio stored / refused: %.2f\n",
                refused.requestsPerSecond > 0 ? stored.requestsPerSecond / refused.requestsPerSecond
                                              : 0.0);
    return errors == 0 && rows >= stored.requests ? 0 : 1;
}
