// The engine bridge against Debian's 7zz on the same ~100 MB folder (half text-like, half
// random), in the same run: compression as zip and 7z at level 5, and extraction of each.
// Prints the wall-time ratio ours/7zz; we run the same engine in process, so the bridge must
// cost nothing visible.
#include <cstdio>
#include <string>

#include "BenchData.h"
#include "BridgeTestSupport.h"
#include "KArchive.h"

using namespace qorvex::test;
using qorvex::bench::BestTimes;
using qorvex::bench::FormatTimes;

namespace {

bool BridgeCompress(const fs::path& data, const fs::path& archive) {
    KArchive bridge;
    return Compress(bridge, {data}, archive, 5, nullptr) == 0;
}

bool BridgeExtract(const fs::path& archive, const fs::path& outDir) {
    KArchive bridge;
    return Extract(bridge, archive, outDir, nullptr) == 0;
}

void Report(const std::string& what, const BestTimes& times) {
    std::printf("%-22s ours %7.2f s   7zz %7.2f s   ratio %.3f (target <= 1.03)\n", what.c_str(),
                times.ours, times.reference, times.ours / times.reference);
    std::fflush(stdout);
}

} // namespace

int main() {
    TempDir dir;
    std::puts("bench_bridge: generating 100 MB of data");
    const fs::path data = qorvex::bench::MakeHalfTextHalfRandom(dir);
    bool ok = true;
    for (const char* ext : {"zip", "7z"}) {
        const FormatTimes times =
            qorvex::bench::CompareWith7zz(dir, data, ext, {BridgeCompress, BridgeExtract});
        Report(std::string("compress ") + ext + " -mx5", times.compress);
        Report(std::string("extract ") + ext, times.extract);
        ok = times.ok && ok;
    }
    if (!ok)
        std::puts("bench_bridge: an operation failed");
    return ok ? 0 : 1;
}
