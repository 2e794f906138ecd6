// The engine bridge against Debian's 7zz on the same ~100 MB folder (half text-like, half
// random), in the same run: compression as zip and 7z at level 5, and extraction of each.
// Prints the wall-time ratio ours/7zz; we run the same engine in process, so the bridge must
// cost nothing visible.
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "KArchive.h"
#include "KStringConvert.h"
#include "TestSupport.h"

using namespace qorvex::test;

namespace {

constexpr size_t kFileSize = 1 << 20;
constexpr int kFilesPerHalf = 50;

std::string TextLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"archive", "文件", "compress", "level", "volume", "password",
                                         "the", "of", "进度", "extract", "a", "folder", "speed"};
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += kWords[random() % (sizeof kWords / sizeof *kWords)];
        text += (random() % 12 == 0) ? '\n' : ' ';
    }
    text.resize(size);
    return text;
}

fs::path MakeData(const TempDir& dir) {
    const fs::path root = dir / "data";
    for (int i = 0; i < kFilesPerHalf; ++i) {
        WriteFile(root / "text" / ("part" + std::to_string(i / 10)) / ("t" + std::to_string(i) + ".txt"),
                  TextLike(kFileSize, static_cast<uint32_t>(i)));
        WriteFile(root / "random" / ("r" + std::to_string(i) + ".bin"),
                  RandomBytes(kFileSize, static_cast<uint32_t>(1000 + i)));
    }
    return root;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    std::printf("bench_bridge: generating %d MB of data\n", 2 * kFilesPerHalf);
    const fs::path data = MakeData(dir);
    bool ok = true;
    for (const char* ext : {"zip", "7z"}) {
        const fs::path oursArc = dir / (std::string("ours.") + ext);
        const fs::path refArc = dir / (std::string("ref.") + ext);
        const double ours = Seconds([&] { ok = OursCompress(data, oursArc) && ok; });
        const double reference =
            Seconds([&] { ok = Run7zz({"a", "-mx5", refArc.string(), data.string()}) == 0 && ok; });
        Report((std::string("compress ") + ext + " -mx5").c_str(), ours, reference);

        const double oursX = Seconds([&] { ok = OursExtract(refArc, dir / "x-ours") && ok; });
        const double referenceX = Seconds(
            [&] { ok = Run7zz({"x", "-o" + (dir / "x-ref").string(), refArc.string()}) == 0 && ok; });
        Report((std::string("extract ") + ext).c_str(), oursX, referenceX);
        fs::remove_all(dir / "x-ours");
        fs::remove_all(dir / "x-ref");
    }
    if (!ok)
        std::puts("bench_bridge: an operation failed");
    return ok ? 0 : 1;
}
