/*
 * Remember only queues a path. Holds first turns the queue into device and inode pairs, then
 * checks the asked path's pair against them.
 */
#include "KWrittenFiles.h"

#include <optional>
#include <sys/stat.h>

namespace {

std::optional<std::pair<uint64_t, uint64_t>> IdentityOf(const std::string& path) {
    struct stat info {};
    // lstat identifies a symbolic link itself, not its target. An empty path or a file that cannot
    // be stat'ed has no identity.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::make_pair(static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino));
}

} // namespace

void KWrittenFiles::Remember(std::string path) {
    if (!path.empty())
        m_unmeasured.push_back(std::move(path));
}

bool KWrittenFiles::Holds(const std::string& path) {
    for (const std::string& written : m_unmeasured)
        if (const auto identity = IdentityOf(written))
            m_identities.insert(*identity);
    m_unmeasured.clear();
    const auto identity = IdentityOf(path);
    return identity && m_identities.count(*identity) != 0;
}

void KWrittenFiles::Clear() {
    m_unmeasured.clear();
    m_identities.clear();
}
