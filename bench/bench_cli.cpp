// qorvex-cli against Debian's 7zz on the same ~100 MB folder, in the same run: compression as
// zip and 7z at level 5 and extraction of each, as wall-time ratios ours/7zz; then how long a
// long compression takes to end after a stop request.
#include <cstdio>
#include <string>
#include <thread>

#include "BenchData.h"
#include "BridgeTestSupport.h"
#include "CompressCallBackInterface.h"

using namespace qorvex::test;
using qorvex::bench::BestOf;
using qorvex::bench::BestTimes;
using qorvex::bench::Seconds;

namespace {

// Waits for the first progress notification after the start, then records nothing.
class FirstProgress final : public KCompressFront {
public:
    void NotifyProgressWithPercent(double percent, int32_t, int32_t) override {
        if (percent > 0 && percent < 100)
            m_bSeen = true;
    }
    bool Seen() const { return m_bSeen; }

private:
    std::atomic<bool> m_bSeen{false};
};

void Report(const char* what, double ours, double reference) {
    std::printf("%-24s qorvex-cli %7.2f s   7zz %7.2f s   ratio %.3f (target <= 1.05)\n", what,
                ours, reference, ours / reference);
    std::fflush(stdout);
}

bool Cli(const std::vector<std::string>& args) {
    return RunProgram(QORVEX_CLI, args).status == 0;
}

double StopLatencySeconds(const fs::path& data, const fs::path& archive) {
    auto front = std::make_shared<FirstProgress>();
    auto job = std::make_unique<CompressCallBackInterface>(
        front, W(archive), std::vector<std::wstring>{W(data)}, L"", 9, L"", false);
    job->Start();
    while (!front->Seen())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Seconds([&] {
        job->Stop();
        job->WaitAll();
    });
}

} // namespace

int main() {
    TempDir dir;
    std::puts("bench_cli: generating 100 MB of data");
    const fs::path data = qorvex::bench::MakeHalfTextHalfRandom(dir);
    bool ok = true;
    for (const char* ext : {"zip", "7z"}) {
        const fs::path oursArc = dir / (std::string("ours.") + ext);
        const fs::path refArc = dir / (std::string("ref.") + ext);
        const int rounds = std::string(ext) == "7z" ? 2 : 3;
        // Each run writes a new archive: "a" on an existing one would only update it.
        const BestTimes compress = BestOf(
            rounds,
            [&] {
                fs::remove(oursArc);
                ok = Cli({"a", "--level", "5", oursArc.string(), data.string()}) && ok;
            },
            [&] {
                fs::remove(refArc);
                ok = Run7zz({"a", "-mx5", refArc.string(), data.string()}) == 0 && ok;
            });
        Report((std::string("compress ") + ext + " level 5").c_str(), compress.ours,
               compress.reference);

        const BestTimes extract = BestOf(
            3,
            [&] {
                ok = Cli({"x", refArc.string(), "-o", (dir / "x-ours").string()}) && ok;
            },
            [&] {
                ok = Run7zz({"x", "-o" + (dir / "x-ref").string(), refArc.string()}) == 0 && ok;
            },
            [&] {
                fs::remove_all(dir / "x-ours");
                fs::remove_all(dir / "x-ref");
            });
        Report((std::string("extract ") + ext).c_str(), extract.ours, extract.reference);
    }
    double worst = 0;
    for (int i = 0; i < 5; ++i)
        worst = std::max(worst,
                         StopLatencySeconds(data, dir / ("stopped" + std::to_string(i) + ".7z")));
    std::printf("%-24s worst of 5: %.0f ms (target < 200 ms)\n", "stop to worker end",
                worst * 1000);
    if (!ok)
        std::puts("bench_cli: an operation failed");
    return ok ? 0 : 1;
}
