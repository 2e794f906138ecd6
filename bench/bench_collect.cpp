// bench_collect: wrk against POST /c/v2/ of a real qorvex-server on loopback, 64 connections
// for 20 seconds, with batches made by the client's code, on SQLite and on PostgreSQL (a cluster
// of the benchmark's own that flushes each commit). Prints stored batches per second, the 99th
// percentile latency and every error, and compares each rate with a reference run in the same
// process: batches the server refuses at the checksum, which costs HTTP and parsing but no
// storage.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KInstallReport.h"
#include "RavikRecords.h"
#include "TestSupport.h"
#include "WrkBench.h"

using namespace qorvex::bench;

namespace {

// The client code builds every record and batch with kMask, while kMaskSetting is the text each
// server receives as QORVEX_REPORT_MASK; the two must name the same value.
constexpr uint8_t kMask = 0x5A;
constexpr const char* kMaskSetting = "0x5A";
constexpr int kConnections = 64;
constexpr int kSeconds = 20;
// The reference run is shorter than the timed runs; only its rate per second enters the ratios.
constexpr int kReferenceSeconds = 5;

// Wraps one record into a composed batch, with the variant changing the device identifier and the
// install time so the batches differ. For variant 1 the identifier starts with 00001EEF (1 × 7919
// in eight hex digits) and is followed by the fixed 24 characters, 32 in all, within the 40-byte
// buffer.
std::vector<uint8_t> BatchOf(Reporter::ReportRavikData& record, int variant) {
    KDirectRavik::KPublicValues values;
    char device[40];
    std::snprintf(device, sizeof device, "%08X0123456789ABCDEF01234567", variant * 7919);
    values.SetDeviceId(device);
    values.SetInstallTime(1712345678 + variant);
    return KDirectRavik::KInstallReport::FromRecord(record, values, kMask)->Compose();
}

// Twelve batches: for each of four variants an install, a startup and a feedback record, with the
// variant in the startup arguments and in the feedback text.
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
        // The unnamed stream is closed at the end of the statement, so each file is complete
        // before wrk reads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(batches[i].data()),
                   static_cast<std::streamsize>(batches[i].size()));
        // Every path is followed by a comma; Lua accepts the trailing one in a table constructor.
        paths += "\"" + file.string() + "\", ";
    }
    const std::filesystem::path script = dir / "post.lua";
    // The script reads every file once when wrk loads it and formats one POST per batch; the rest
    // of the request logic comes from kRoundRobinRequests.
    std::ofstream(script) << "local paths = {" << paths
                          << "}\n"
                             "local requests = {}\n"
                             "for i, p in ipairs(paths) do\n"
                             "  local f = io.open(p, 'rb')\n"
                             "  requests[i] = wrk.format('POST', '/c/v2/', nil, f:read('*a'))\n"
                             "  f:close()\n"
                             "end\n"
                          << kRoundRobinRequests;
    return script.string();
}

} // namespace

int main() {
    // Without backends to bench, the run stops with status 1 before any file is written.
    const std::optional<std::vector<BenchBackend>> backends = ReadyToBench("bench_collect");
    if (!backends)
        return 1;
    const qorvex::test::TempDir scratch;
    const std::filesystem::path& dir = scratch.Path();
    std::vector<std::vector<uint8_t>> batches = RealBatches();
    const std::string script = WriteScript(dir, batches);
    // Flips every bit of one byte of each batch after the stored runs' files are already written,
    // so only the reference copies differ from what the client makes.
    for (auto& batch : batches)
        batch[9] ^= 0xFF;
    std::filesystem::create_directories(dir / "reference");
    const std::string referenceScript = WriteScript(dir / "reference", batches);

    std::filesystem::create_directories(dir / "refused");
    // The reference server gets its own data directory, apart from every backend's, so nothing it
    // keeps is counted in a backend's rows.
    BenchServer reference = StartServer(QORVEX_SERVER_PATH, "--collect", (dir / "refused").string(),
                                        {{"QORVEX_REPORT_MASK", kMaskSetting}});
    const WrkResult refused =
        RunWrk(reference.port, "/c/v2/", referenceScript, kConnections, kReferenceSeconds);
    StopServer(reference);
    if (!refused.ok) {
        std::fprintf(stderr, "bench_collect: wrk failed\n%s\n", refused.output.c_str());
        return 1;
    }
    std::printf("bench_collect: POST /c/v2/, %d connections, %d s, %zu different real batches\n",
                kConnections, kSeconds, batches.size());
    std::printf("  reference: refused at the checksum (HTTP and parsing, no storage) %10.0f/s  "
                "p99 %.2f ms\n",
                refused.requestsPerSecond, refused.p99Milliseconds);

    // A failed check does not stop the loop, so every backend is still run and printed; a server
    // that does not start or a failed wrk ends the run at once with status 1.
    bool good = true;
    for (const BenchBackend& backend : *backends) {
        const std::filesystem::path data = dir / ("data-" + backend.name);
        std::filesystem::create_directories(data);
        BenchServer server = StartServer(QORVEX_SERVER_PATH, "--collect", data.string(),
                                         {{"QORVEX_REPORT_MASK", kMaskSetting}}, backend);
        if (server.port <= 0) {
            std::fprintf(stderr, "bench_collect: qorvex-server did not start on %s\n",
                         backend.name.c_str());
            StopServer(server);
            return 1;
        }
        const WrkResult stored = RunWrk(server.port, "/c/v2/", script, kConnections, kSeconds);
        StopServer(server);
        if (!stored.ok) {
            std::fprintf(stderr, "bench_collect: wrk failed\n%s\n", stored.output.c_str());
            return 1;
        }
        // Rows of the three record tables, summed in one query on the server's database.
        const long long rows =
            QueryCount((data / "collect.sqlite3").string(), backend,
                       "SELECT (SELECT count(*) FROM kelb_install) + (SELECT count(*) FROM "
                       "kelb_startup) + (SELECT count(*) FROM kelb_feedback)");
        // Refused answers and socket errors both count as errors, and they must total zero.
        const long long errors = stored.non2xx + stored.socketErrors;
        // The ratio is printed as 0 when the reference rate is 0, instead of dividing by zero.
        std::printf("  %-10s stored batches/s %10.0f   p99 %.2f ms   requests %lld   rows %lld   "
                    "errors %lld (non-2xx %lld, socket %lld)   ratio stored / refused %.2f\n",
                    backend.name.c_str(), stored.requestsPerSecond, stored.p99Milliseconds,
                    stored.requests, rows, errors, stored.non2xx, stored.socketErrors,
                    refused.requestsPerSecond > 0
                        ? stored.requestsPerSecond / refused.requestsPerSecond
                        : 0.0);
        // wrk counts only the answers it read: a request cut off at the end may be stored too.
        good = good && errors == 0 && rows >= stored.requests;
    }
    // Status 0 only when every backend had no errors and at least one row per answered request.
    return good ? 0 : 1;
}
