/*
 * The constructor drops a trailing separator from the destination and notes whether it already
 * existed. Apply acts only on a destination the job created that holds nothing but the root
 * folder. It renames that folder to a sibling of the destination, removes the now empty
 * destination, then renames the sibling to the destination's name.
 */
#include "KRootLift.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path WithoutTrailingSeparator(const std::string& path) {
    fs::path normal = fs::path(path).lexically_normal();
    // "out/" normalizes to a path with an empty filename, so its parent "out" is used.
    return normal.has_filename() ? normal : normal.parent_path();
}

bool HoldsOnly(const fs::path& folder, const fs::path& entry) {
    std::error_code error;
    // symlink_status keeps a link to a folder from counting as the root folder.
    if (fs::symlink_status(entry, error).type() != fs::file_type::directory)
        return false;
    size_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    // An error while listing counts as more than one entry, so nothing is lifted.
    return !error && count == 1;
}

} // namespace

KRootLift::KRootLift(const std::string& outDir, const std::string& root)
    : m_outDir(WithoutTrailingSeparator(outDir)), m_strRoot(root) {
    std::error_code error;
    m_bWasThere = fs::exists(fs::symlink_status(m_outDir, error));
}

void KRootLift::Apply() const {
    if (m_strRoot.empty() || m_bWasThere)
        return;
    const fs::path root = m_outDir / m_strRoot;
    if (!HoldsOnly(m_outDir, root))
        return;
    fs::path aside = m_outDir;
    aside += ".qorvex-lift";
    std::error_code error;
    // A sibling name that is already taken stops the lift before anything moves.
    if (fs::exists(fs::symlink_status(aside, error)))
        return;
    fs::rename(root, aside, error);
    if (error)
        return;
    fs::remove(m_outDir, error);
    if (error) {
        fs::rename(aside, root, error);
        return;
    }
    fs::rename(aside, m_outDir, error);
    // When the last rename fails, the destination is made again and the root folder goes back
    // inside it.
    if (error && fs::create_directory(m_outDir, error))
        fs::rename(aside, root, error);
}
