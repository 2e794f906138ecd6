// bench_account: wrk against the guest sign-in (POST /account/login/tourist) of a real
// qorvex-server --account on loopback, 64 connections for 20 seconds, with bodies as the client
// builds them, each signed with the shared key, on SQLite and on PostgreSQL (a cluster of the
// benchmark's own that flushes each commit). Prints sign-ins per second, the 99th percentile
// latency and every error, and compares each rate with a reference run in the same process: the
// same bodies with a wrong signature, which the service refuses before reading the JSON or
// touching the database.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KAccountStore.h"
#include "KHmacMd5.h"
#include "TestSupport.h"
#include "WrkBench.h"

using namespace qorvex::bench;

namespace {

constexpr const char* kKey = "bench/Signing+Key=of-32-chars-00";
constexpr int kConnections = 64;
constexpr int kSeconds = 20;
constexpr int kReferenceSeconds = 5;
constexpr int kDevices = 64;
constexpr const char* kPath = "/account/login/tourist";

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
    lua << kRoundRobinRequests;
    return script.string();
}

} // namespace

int main() {
    const std::optional<std::vector<BenchBackend>> backends = ReadyToBench("bench_account");
    if (!backends)
        return 1;
    const qorvex::test::TempDir scratch;
    const std::filesystem::path& dir = scratch.Path();
    for (const char* sub : {"refused", "reference"})
        std::filesystem::create_directories(dir / sub);
    const std::string script = WriteScript(dir, SignedBodies(true));
    const std::string referenceScript = WriteScript(dir / "reference", SignedBodies(false));

    BenchServer reference = StartServer(QORVEX_SERVER_PATH, "--account", (dir / "refused").string(),
                                        {{KHmacMd5::kKeySetting, kKey}});
    const WrkResult refused =
        RunWrk(reference.port, kPath, referenceScript, kConnections, kReferenceSeconds);
    StopServer(reference);
    if (!refused.ok) {
        std::fprintf(stderr, "bench_account: wrk failed\n%s\n", refused.output.c_str());
        return 1;
    }
    std::printf("bench_account: POST %s, %d connections, %d s, %d devices, signed bodies\n", kPath,
                kConnections, kSeconds, kDevices);
    std::printf("  reference: refused at the signature (HTTP and HMAC, no JSON, no storage) "
                "%10.0f/s  p99 %.2f ms\n",
                refused.requestsPerSecond, refused.p99Milliseconds);

    bool good = true;
    for (const BenchBackend& backend : *backends) {
        const std::filesystem::path data = dir / ("data-" + backend.name);
        std::filesystem::create_directories(data);
        BenchServer server = StartServer(QORVEX_SERVER_PATH, "--account", data.string(),
                                         {{KHmacMd5::kKeySetting, kKey}}, backend);
        if (server.port <= 0) {
            std::fprintf(stderr, "bench_account: qorvex-server did not start on %s\n",
                         backend.name.c_str());
            StopServer(server);
            return 1;
        }
        const WrkResult signedIn = RunWrk(server.port, kPath, script, kConnections, kSeconds);
        StopServer(server);
        if (!signedIn.ok) {
            std::fprintf(stderr, "bench_account: wrk failed\n%s\n", signedIn.output.c_str());
            return 1;
        }
        const std::string database = (data / "account.sqlite3").string();
        const long long tokens = QueryCount(database, backend, "SELECT count(*) FROM tokens");
        const long long accounts = QueryCount(database, backend, "SELECT count(*) FROM accounts");
        const long long errors = signedIn.non2xx + signedIn.socketErrors;
        std::printf(
            "  %-10s guest sign-ins/s %10.0f   p99 %.2f ms   requests %lld   tokens live "
            "%lld   accounts %lld   errors %lld (non-2xx %lld, socket %lld)   ratio "
            "signed-in / refused %.2f\n",
            backend.name.c_str(), signedIn.requestsPerSecond, signedIn.p99Milliseconds,
            signedIn.requests, tokens, accounts, errors, signedIn.non2xx, signedIn.socketErrors,
            refused.requestsPerSecond > 0 ? signedIn.requestsPerSecond / refused.requestsPerSecond
                                          : 0.0);
        // Each device's account keeps its newest tokens live and revokes the older ones.
        const long long live =
            std::min<long long>(signedIn.requests, kDevices * KAccountStore::kMaxLiveTokens);
        good = good && errors == 0 && tokens == live && accounts == kDevices;
    }
    return good ? 0 : 1;
}
