// qorvex-cli against Debian's 7zz extracting 10,000 small files from one zip and one 7z, in the
// same run: what each entry costs the job beyond the engine's own work shows here, where the
// data is too small to hide it.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "BenchData.h"
#include "TestSupport.h"

using namespace qorvex::test;
using qorvex::bench::BestOf;
using qorvex::bench::BestTimes;

namespace {

constexpr int kFiles = 10000;
constexpr int kFolders = 100;

fs::path MakeSmallFiles(const TempDir& dir) {
    const fs::path root = dir / "many";
    for (int i = 0; i < kFiles; ++i) {
        const std::string text = "file " + std::to_string(i) + "\n";
        WriteFile(root / ("d" + std::to_string(i % kFolders)) / ("f" + std::to_string(i) + ".txt"),
                  std::string(static_cast<size_t>(200 + i % 800), 'x') + text);
    }
    return root;
}

} // namespace

int main() {
    TempDir dir;
    std::printf("bench_many_files: %d small files in %d folders\n", kFiles, kFolders);
    const fs::path data = MakeSmallFiles(dir);
    bool ok = true;
    for (const char* ext : {"zip", "7z"}) {
        const fs::path archive = dir / (std::string("many.") + ext);
        ok = Run7zz({"a", "-mx5", archive.string(), data.string()}) == 0 && ok;
        const fs::path oursOut = dir / "x-ours";
        const fs::path refOut = dir / "x-ref";
        const BestTimes times = BestOf(
            5,
            [&] {
                ok = RunProgram(QORVEX_CLI, {"x", archive.string(), "-o", oursOut.string()})
                             .status == 0 &&
                     ok;
            },
            [&] {
                ok = Run7zz({"x", "-o" + refOut.string(), archive.string()}) == 0 && ok;
            },
            // The removed trees are written back before the next run, not during it.
            [&] {
                fs::remove_all(oursOut);
                fs::remove_all(refOut);
                ::sync();
            });
        std::printf("extract %-16s qorvex-cli %6.2f s   7zz %6.2f s   ratio %.3f (target <= 1.1)\n",
                    ext, times.ours, times.reference, times.ours / times.reference);
        std::fflush(stdout);
    }
    if (!ok)
        std::puts("bench_many_files: an operation failed");
    return ok ? 0 : 1;
}
