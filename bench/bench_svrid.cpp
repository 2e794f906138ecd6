// bench_svrid: wrk against POST /svrid of a real qorvex-server --svrid on loopback, 64
// connections for 20 seconds, with the request frame the client makes (the same key and JSON give
// the same frame), on SQLite and on PostgreSQL (a cluster of the benchmark's own that flushes each
// commit). Prints stored identifiers per second, the 99th percentile latency and every error, and
// compares each rate with a reference run in the same process: the same frame with a broken check
// value, which the service refuses before decrypting it or touching the database.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KSvridFrame.h"
#include "KSvridService.h"
#include "TestSupport.h"
#include "WrkBench.h"

using namespace qorvex::bench;

namespace {

constexpr const char* kKey = "Qx7pL2m9Zr4Kd8Ws";
constexpr const char* kRequestJson = R"({"new_uuid":"","desc":""})";
constexpr int kConnections = 64;
constexpr int kSeconds = 20;
constexpr int kReferenceSeconds = 5;
constexpr const char* kPath = KSvridService::kPath;

// A wrk script that posts the frame kept in a file beside it, with the client's content type.
std::string WriteScript(const std::filesystem::path& dir, const std::string& frame) {
    const std::filesystem::path file = dir / "frame.bin";
    std::ofstream(file, std::ios::binary)
        .write(frame.data(), static_cast<std::streamsize>(frame.size()));
    const std::filesystem::path script = dir / "post.lua";
    std::ofstream(script) << "local f = io.open('" << file.string()
                          << "', 'rb')\n"
                             "local body = f:read('*a')\n"
                             "f:close()\n"
                             "local requests = {wrk.format('POST', '"
                          << kPath
                          << "', {['Content-Type'] = "
                             "'application/x-www-form-urlencoded'}, body)}\n"
                          << kRoundRobinRequests;
    return script.string();
}

} // namespace

int main() {
    const std::optional<std::vector<BenchBackend>> backends = ReadyToBench("bench_svrid");
    if (!backends)
        return 1;
    std::string frame;
    if (KSvridFrame::Pack(kKey, kRequestJson, frame) != KSvridFrame::kFrameOk) {
        std::fprintf(stderr, "bench_svrid: cannot make the request frame\n");
        return 1;
    }
    const qorvex::test::TempDir scratch;
    const std::filesystem::path& dir = scratch.Path();
    for (const char* sub : {"refused", "reference"})
        std::filesystem::create_directories(dir / sub);
    const std::string script = WriteScript(dir, frame);
    std::string broken = frame;
    broken[8] = static_cast<char>(broken[8] ^ 0xFF);
    const std::string referenceScript = WriteScript(dir / "reference", broken);

    BenchServer reference = StartServer(QORVEX_SERVER_PATH, "--svrid", (dir / "refused").string(),
                                        {{KSvridFrame::kKeySetting, kKey}});
    const WrkResult refused =
        RunWrk(reference.port, kPath, referenceScript, kConnections, kReferenceSeconds);
    StopServer(reference);
    if (!refused.ok) {
        std::fprintf(stderr, "bench_svrid: wrk failed\n%s\n", refused.output.c_str());
        return 1;
    }
    std::printf("bench_svrid: POST %s, %d connections, %d s, the client's request frame\n", kPath,
                kConnections, kSeconds);
    std::printf("  reference: refused at the check value (HTTP and CRC, no decryption, no "
                "storage) %10.0f/s  p99 %.2f ms\n",
                refused.requestsPerSecond, refused.p99Milliseconds);

    bool good = true;
    for (const BenchBackend& backend : *backends) {
        const std::filesystem::path data = dir / ("data-" + backend.name);
        std::filesystem::create_directories(data);
        BenchServer server = StartServer(QORVEX_SERVER_PATH, "--svrid", data.string(),
                                         {{KSvridFrame::kKeySetting, kKey}}, backend);
        if (server.port <= 0) {
            std::fprintf(stderr, "bench_svrid: qorvex-server did not start on %s\n",
                         backend.name.c_str());
            StopServer(server);
            return 1;
        }
        const WrkResult issued = RunWrk(server.port, kPath, script, kConnections, kSeconds);
        StopServer(server);
        if (!issued.ok) {
            std::fprintf(stderr, "bench_svrid: wrk failed\n%s\n", issued.output.c_str());
            return 1;
        }
        const std::string database = (data / "svrid.sqlite3").string();
        const long long rows = QueryCount(database, backend, "SELECT count(*) FROM server_ids");
        const long long distinct =
            QueryCount(database, backend, "SELECT count(DISTINCT server_uuid) FROM server_ids");
        const long long errors = issued.non2xx + issued.socketErrors;
        std::printf("  %-10s stored identifiers/s %10.0f   p99 %.2f ms   requests %lld   rows "
                    "%lld   distinct %lld   errors %lld (non-2xx %lld, socket %lld)   ratio "
                    "stored / refused %.2f\n",
                    backend.name.c_str(), issued.requestsPerSecond, issued.p99Milliseconds,
                    issued.requests, rows, distinct, errors, issued.non2xx, issued.socketErrors,
                    refused.requestsPerSecond > 0
                        ? issued.requestsPerSecond / refused.requestsPerSecond
                        : 0.0);
        // A 200 is sent only after the identifier's row committed; wrk counts only the answers it
        // read, so a request cut off at the end may be stored too.
        good = good && errors == 0 && rows >= issued.requests && distinct == rows;
    }
    return good ? 0 : 1;
}
