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
using qorvex::bench::BestOf;
using qorvex::bench::BestTimes;

namespace {

void Report(const char* what, double ours, double reference) {
    std::printf("%-22s ours %7.2f s   7zz %7.2f s   ratio %.3f (target <= 1.03)\n", what, ours,
                reference, ours / reference);
    std::fflush(stdout);
}

} // namespace

int main() {
    TempDir dir;
    std::puts("bench_bridge: generating 100 MB of data");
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
                KArchive bridge;
                ok = Compress(bridge, {data}, oursArc, 5, nullptr) == 0 && ok;
            },
            [&] {
                fs::remove(refArc);
                ok = Run7zz({"a", "-mx5", refArc.string(), data.string()}) == 0 && ok;
            });
        Report((std::string("compress ") + ext + " -mx5").c_str(), compress.ours,
               compress.reference);

        const BestTimes extract = BestOf(
            3,
            [&] {
                KArchive bridge;
                ok = Extract(bridge, refArc, dir / "x-ours", nullptr) == 0 && ok;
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
    if (!ok)
        std::puts("bench_bridge: an operation failed");
    return ok ? 0 : 1;
}
