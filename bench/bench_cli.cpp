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
using qorvex::bench::BestTimes;
using qorvex::bench::FormatTimes;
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

void Report(const std::string& what, const BestTimes& times) {
    std::printf("%-24s qorvex-cli %7.2f s   7zz %7.2f s   ratio %.3f (target <= 1.05)\n",
                what.c_str(), times.ours, times.reference, times.ours / times.reference);
    std::fflush(stdout);
}

bool Cli(const std::vector<std::string>& args) {
    return RunProgram(QORVEX_CLI, args).status == 0;
}

bool CliCompress(const fs::path& data, const fs::path& archive) {
    return Cli({"a", "--level", "5", archive.string(), data.string()});
}

bool CliExtract(const fs::path& archive, const fs::path& outDir) {
    return Cli({"x", archive.string(), "-o", outDir.string()});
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
        const FormatTimes times =
            qorvex::bench::CompareWith7zz(dir, data, ext, {CliCompress, CliExtract});
        Report(std::string("compress ") + ext + " level 5", times.compress);
        Report(std::string("extract ") + ext, times.extract);
        ok = times.ok && ok;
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
