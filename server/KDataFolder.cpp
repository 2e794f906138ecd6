/*
 * Readies the data folder and each database file so that only the server's user can read them. The
 * folder is created and set to 0700. Each database file, and any existing SQLite journal, WAL and
 * shared-memory companion, is set to 0600.
 */
#include "KDataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

std::string Reason(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

} // namespace

bool KDataFolder::Prepare(const std::string& dir, std::string& error) {
    std::error_code fsError;
    std::filesystem::create_directories(dir, fsError);
    if (fsError) {
        error = "cannot create " + dir + ": " + fsError.message();
        return false;
    }
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) {
        error = Reason(dir);
        return false;
    }
    // Never tighten a folder that others share, such as /tmp: the data folder is our own.
    if (info.st_uid != ::geteuid()) {
        error = dir + " belongs to another user";
        return false;
    }
    // Applied even to an existing folder whose mode is looser.
    if (::chmod(dir.c_str(), kFolderMode) != 0) {
        error = Reason(dir);
        return false;
    }
    return true;
}

bool KDataFolder::PrepareDatabase(const std::string& path, std::string& error) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The mode
    // argument applies only to a newly created file, so fchmod also tightens an existing one.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0 || ::fchmod(fd, kFileMode) != 0) {
        error = Reason(path);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    for (const char* companion : kCompanions) {
        const std::string other = path + companion;
        // A companion that does not exist yet is not an error.
        if (::chmod(other.c_str(), kFileMode) != 0 && errno != ENOENT) {
            error = Reason(other);
            return false;
        }
    }
    return true;
}
