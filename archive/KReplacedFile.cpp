/*
 * SetAside renames the file to a hidden, random sibling name without replacing anything there, and
 * tries up to 16 names. Drop deletes the aside copy, PutBack renames it back, and the destructor
 * puts it back. Both Drop and PutBack clear the two paths even when their call fails, so the
 * object is empty afterwards.
 */
#include "KReplacedFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "KLog.h"

namespace {

// A name in the same folder, so that the move and the move back are renames on one file system.
std::string AsideName(const std::string& path, unsigned attempt) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The generator is seeded once per thread, and threads do not share it.
    static thread_local std::mt19937 random(std::random_device{}());
    char suffix[32];
    // For "/d/a.txt" on attempt 2 this gives "/d/.a.txt.", then 8 hex digits, ".2" and a fixed
    // tail.
    std::snprintf(suffix, sizeof suffix, ".%08x.%u", static_cast<unsigned>(random()), attempt);
    return folder + "." + name + suffix + ".qorvex-old";
}

// A name taken meanwhile is never overwritten; a file system without RENAME_NOREPLACE gets the
// same check just before the move.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means the flag is not supported; any other error is final.
    if (errno != EINVAL)
        return false;
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

KReplacedFile::~KReplacedFile() {
    PutBack();
}

bool KReplacedFile::SetAside(const std::string& path) {
    // Only one file is held aside at a time, and an earlier one gets its name back first.
    PutBack();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const std::string aside = AsideName(path, attempt);
        if (MoveWithoutReplacing(path, aside)) {
            m_strPath = path;
            m_strAside = aside;
            return true;
        }
        // EEXIST means the random name is taken, so another is tried; any other error stops the
        // attempts.
        if (errno != EEXIST)
            break;
    }
    KLog("cannot set aside %s (errno=%d)", path.c_str(), errno);
    return false;
}

void KReplacedFile::Drop() {
    if (!IsAside())
        return;
    if (::unlink(m_strAside.c_str()) != 0)
        KLog("cannot remove %s (errno=%d)", m_strAside.c_str(), errno);
    m_strPath.clear();
    m_strAside.clear();
}

void KReplacedFile::PutBack() {
    if (!IsAside())
        return;
    if (::rename(m_strAside.c_str(), m_strPath.c_str()) != 0)
        KLog("cannot put back %s (errno=%d)", m_strPath.c_str(), errno);
    m_strPath.clear();
    m_strAside.clear();
}
