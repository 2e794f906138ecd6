// qorvex-cli: the engine bridge from a terminal.
//
//   qorvex-cli l ARCHIVE   list the entries of an archive
//   qorvex-cli i           the formats the engine registers
//
// Exit status: 0 success, 1 the archive could not be read, 2 bad usage.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "IQorArchive.h"
#include "KFormatRegistry.h"
#include "KStringConvert.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintUsage(FILE* out) {
    std::fputs("usage: qorvex-cli l ARCHIVE   list an archive (path, D for a folder, size, time)\n"
               "       qorvex-cli i           show the archive formats and their extensions\n",
               out);
}

std::string LocalTimeText(uint64_t ticks) {
    if (ticks == 0)
        return "-";
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000ULL) - 11644473600LL;
    std::tm parts{};
    if (!localtime_r(&seconds, &parts))
        return "-";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Prints every entry as one tab-separated line and remembers what went wrong.
class ListPrinter final : public IQorArchive::KisListCallBack {
public:
    int32_t Open_CheckBreak() override { return 0; }
    int32_t Open_SetTotal(const uint64_t*, const uint64_t*) override { return 0; }
    int32_t Open_SetCompleted(const uint64_t*, const uint64_t*) override { return 0; }
    int32_t Open_Finished() override { return 0; }
    int32_t Open_CryptoGetTextPassword(KEngineString* password) override {
        *password = KAllocEngineString(L"");
        return 0;
    }
    int32_t CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message) override {
        if (code != 0 && !m_bQuiet) {
            std::fprintf(stderr, "qorvex-cli: %s: %s\n", KToUtf8(path).c_str(),
                         KToUtf8(message).c_str());
            m_bFailed = true;
        }
        return 0;
    }
    int32_t ListItem(const KListItem* item) override {
        std::printf("%s\t%s\t%llu\t%s\n", KToUtf8(item->path).c_str(), item->isDir ? "D" : "-",
                    static_cast<unsigned long long>(item->size), LocalTimeText(item->time).c_str());
        ++m_nEntries;
        return 0;
    }

    bool m_bQuiet = false;
    bool m_bFailed = false;
    uint64_t m_nEntries = 0;
};

int List(const char* archivePath) {
    const std::wstring path = KFromUtf8(archivePath);
    IQorArchive* archive = CreateArchive();
    ListPrinter printer;
    archive->List(path.c_str(), &printer);
    int status = printer.m_bFailed ? kExitFailed : kExitOk;
    // An archive that cannot be opened lists nothing, like an empty one; a test tells them apart.
    if (status == kExitOk && printer.m_nEntries == 0) {
        ListPrinter checker;
        checker.m_bQuiet = true;
        const uint32_t result = archive->Check(path.c_str(), &checker);
        if (result != 0) {
            std::fprintf(stderr, "qorvex-cli: %s: cannot open the file as an archive\n",
                         archivePath);
            status = kExitFailed;
        }
    }
    DestroyArchive(archive);
    return status;
}

int Info() {
    const std::vector<KFormatInfo> formats = KFormatRegistry::Formats();
    if (formats.empty()) {
        std::fputs("qorvex-cli: the archive engine has no formats\n", stderr);
        return kExitFailed;
    }
    for (const KFormatInfo& format : formats) {
        std::string extensions;
        for (const std::string& ext : format.extensions)
            extensions += (extensions.empty() ? "" : " ") + ext;
        std::printf("%-10s %s  %s\n", format.name.c_str(), format.canWrite ? "rw" : "r-",
                    extensions.c_str());
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (argc == 3 && !std::strcmp(argv[1], "l"))
        return List(argv[2]);
    if (argc == 2 && !std::strcmp(argv[1], "i"))
        return Info();
    PrintUsage(stderr);
    return kExitUsage;
}
