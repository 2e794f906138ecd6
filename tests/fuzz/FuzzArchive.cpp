// Lists, tests and extracts one archive held in memory, as the jobs do: any format the engine
// reads (and RAR through libarchive), chosen by content since the name has no extension. The
// extraction goes to a folder of this process in memory and is emptied after every input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzCallBacks.h"
#include "KArchive.h"

namespace {

namespace fs = std::filesystem;

const fs::path& OutDir() {
    static const fs::path dir = fs::path("/dev/shm") / ("qorvex-fuzz-" + std::to_string(getpid()));
    return dir;
}

// A memory file whose descriptor stays open for the whole input; its /proc path is what the
// bridge opens.
class MemoryArchive {
public:
    MemoryArchive(const uint8_t* data, size_t size) : m_fd(memfd_create("archive", 0)) {
        size_t done = 0;
        while (m_fd >= 0 && done < size) {
            const ssize_t wrote = write(m_fd, data + done, size - done);
            if (wrote <= 0)
                break;
            done += static_cast<size_t>(wrote);
        }
    }
    ~MemoryArchive() {
        if (m_fd >= 0)
            close(m_fd);
    }
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    std::wstring Path() const {
        const std::string path = "/proc/self/fd/" + std::to_string(m_fd);
        return std::wstring(path.begin(), path.end());
    }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryArchive memory(data, size);
    if (!memory.IsOpen())
        return 0;
    const std::wstring path = memory.Path();
    const fs::path out = OutDir();
    const std::wstring outDir = out.wstring();
    const wchar_t* archives[] = {path.c_str()};

    KArchive archive;
    FuzzListTarget lister;
    archive.List(path.c_str(), &lister);

    FuzzExtractTarget extractor;
    ExtractRequest request;
    request.archives = archives;
    request.count = 1;
    archive.Test(request, &extractor);

    request.outDir = outDir.c_str();
    archive.Extract(request, &extractor);
    std::error_code ignored;
    fs::remove_all(out, ignored);
    return 0;
}
