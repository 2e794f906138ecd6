/*
 * Gives the path an entry is written to when its path is plain, by joining it to the resolved
 * destination. Otherwise Find scans this process's descriptors under /proc/self/fd. It looks for a
 * file in the entry's resolved folder whose name matches exactly or as an automatic rename, and
 * prefers the exact match. Entry paths are split on '/' by the helpers, and links are followed
 * with realpath and readlink.
 */
#include "KEntryOutput.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace {

// Every part a name of its own: nothing the engine drops or changes.
bool IsPlain(const std::string& entryPath) {
    // "a/b" is plain. "a//b", "./a", "a/.." and "a/" are not, because of an empty, "." or ".."
    // part.
    if (entryPath.empty() || entryPath[0] == '/')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = entryPath.find('/', start);
        const size_t length = (end == std::string::npos ? entryPath.size() : end) - start;
        const std::string_view part(entryPath.data() + start, length);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Only a leading "/" or a ".." part counts as leaving, so "a//b" and "a/./b" stay inside.
bool LeavesItsFolder(const std::string& entryPath) {
    if (entryPath.empty() || entryPath[0] == '/')
        return true;
    size_t start = 0;
    while (start <= entryPath.size()) {
        const size_t end = entryPath.find('/', start);
        const std::string part =
            entryPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, and the empty result means nothing was found.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string LinkTarget(const std::string& link) {
    char target[PATH_MAX];
    // readlink does not add a terminator, so n bounds the string. A failed or empty read gives "".
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::string KEntryOutput::Resolve(const std::string& outDir) {
    return RealPath(outDir);
}

std::string KEntryOutput::AsWritten(const std::string& resolvedOutDir,
                                    const std::string& entryPath) {
    if (resolvedOutDir.empty() || !IsPlain(entryPath))
        return {};
    return resolvedOutDir + "/" + entryPath;
}

bool KEntryOutput::IsAutoRenamed(const std::string& candidate, const std::string& original) {
    // dot > 0 makes a name with only a leading dot, such as ".cfg", a name with no extension.
    const size_t dot = original.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string base = hasExtension ? original.substr(0, dot) : original;
    const std::string extension = hasExtension ? original.substr(dot) : std::string();
    const std::string prefix = base + "_";
    // For "a.txt" the prefix is "a_" and the extension ".txt". "a_12.txt" passes, while "a_.txt"
    // fails the length check because it has no digits.
    if (candidate.size() <= prefix.size() + extension.size() ||
        candidate.compare(0, prefix.size(), prefix) != 0 ||
        candidate.compare(candidate.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string digits =
        candidate.substr(prefix.size(), candidate.size() - prefix.size() - extension.size());
    return digits.find_first_not_of("0123456789") == std::string::npos;
}

std::string KEntryOutput::Find(const std::string& outDir, const std::string& entryPath) {
    if (LeavesItsFolder(entryPath))
        return {};
    const std::string candidate = outDir + "/" + entryPath;
    const size_t slash = candidate.rfind('/');
    // The folder is resolved so that it can be compared with the descriptors' link targets.
    const std::string folder = RealPath(candidate.substr(0, slash));
    const std::string name = candidate.substr(slash + 1);
    if (folder.empty() || name.empty())
        return {};

    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return {};
    std::string renamed;
    std::string exact;
    while (const dirent* entry = ::readdir(descriptors)) {
        // Skips "." and ".." in the descriptor folder.
        if (entry->d_name[0] == '.')
            continue;
        const std::string target = LinkTarget(std::string("/proc/self/fd/") + entry->d_name);
        const size_t cut = target.rfind('/');
        // The target's folder must equal the entry's folder exactly. A file in a subfolder, or in
        // a folder whose name merely starts the same, is skipped.
        if (cut == std::string::npos || target.compare(0, cut, folder) != 0 || cut != folder.size())
            continue;
        const std::string openName = target.substr(cut + 1);
        // If several renamed files are open, the last one read wins.
        if (openName == name)
            exact = target;
        else if (IsAutoRenamed(openName, name))
            renamed = target;
    }
    ::closedir(descriptors);
    // An exact name is preferred over an automatic rename.
    return exact.empty() ? renamed : exact;
}
