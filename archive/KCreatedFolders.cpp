#include "KCreatedFolders.h"

#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

// The first component of path that does not exist yet; empty when all of it exists.
fs::path FirstMissing(const fs::path& path) {
    fs::path existing;
    for (const fs::path& part : path) {
        const fs::path next = existing / part;
        std::error_code error;
        if (!fs::exists(fs::symlink_status(next, error)))
            return next;
        existing = next;
    }
    return {};
}

} // namespace

KCreatedFolders::KCreatedFolders(const std::string& outDir)
    : m_outDir(fs::path(outDir).lexically_normal()), m_firstMade(FirstMissing(m_outDir)) {
    if (!m_firstMade.empty() || !IsRealFolder(m_outDir))
        return;
    std::error_code error;
    for (fs::directory_iterator it(m_outDir, error), end; !error && it != end; it.increment(error))
        m_namesBefore.insert(it->path().filename().string());
}

void KCreatedFolders::RemoveEmpty() const {
    if (!m_firstMade.empty()) {
        RemoveEmptyTree(m_firstMade);
        return;
    }
    if (!IsRealFolder(m_outDir))
        return;
    std::error_code error;
    for (fs::directory_iterator it(m_outDir, error), end; !error && it != end;
         it.increment(error)) {
        if (m_namesBefore.count(it->path().filename().string()) == 0)
            RemoveEmptyTree(it->path());
    }
}

// rmdir(2) refuses a folder that holds anything and anything that is not a folder, so no check
// made here can be outrun by a file appearing meanwhile.
void KCreatedFolders::RemoveEmptyTree(const fs::path& folder) {
    if (!IsRealFolder(folder))
        return;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        RemoveEmptyTree(it->path());
    ::rmdir(folder.c_str());
}
