// The engine bridge against Debian's 7zz on the same ~100 MB folder (half text-like, half
// random), in the same run: compression as zip and 7z at level 5, and extraction of each.
// Prints the wall-time ratio ours/7zz; we run the same engine in process, so the bridge must
// cost nothing visible.
#include <cstdio>
#include <string>

#include "BenchData.h"
#include "KArchive.h"
#include "KStringConvert.h"
#include "TestSupport.h"

using namespace qorvex::test;
using qorvex::bench::BestOf;
using qorvex::bench::BestTimes;

namespace {

bool OursCompress(const fs::path& source, const fs::path& archive) {
    const std::wstring src = KFromUtf8(source.string());
    const std::wstring out = KFromUtf8(archive.string());
    const wchar_t* files[] = {src.c_str()};
    CompressRequest request;
    request.files = files;
    request.count = 1;
    request.archive = out.c_str();
    request.level = 5;
    KArchive bridge;
    return bridge.Compress(request, nullptr) == 0;
}

bool OursExtract(const fs::path& archive, const fs::path& outDir) {
    const std::wstring path = KFromUtf8(archive.string());
    const std::wstring out = KFromUtf8(outDir.string());
    const wchar_t* archives[] = {path.c_str()};
    ExtractRequest request;
    request.archives = archives;
    request.count = 1;
    request.outDir = out.c_str();
    KArchive bridge;
    return bridge.Extract(request, nullptr) == 0;
}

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
                ok = OursCompress(data, oursArc) && ok;
            },
            [&] {
                fs::remove(refArc);
                ok = Run7zz({"a", "-mx5", refArc.string(), data.string()}) == 0 && ok;
            });
        Report((std::string("compress ") + ext + " -mx5").c_str(), compress.ours,
               compress.reference);

        const BestTimes extract = BestOf(
            3, [&] { ok = OursExtract(refArc, dir / "x-ours") && ok; },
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
