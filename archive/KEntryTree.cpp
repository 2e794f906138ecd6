/*
 * Add splits each path on '/', creates the folders along the way on demand, and appends a file to
 * its folder in arrival order. Report walks the tree depth first: a folder's files come first,
 * then each sub-folder by name, each reported after its own contents. A folder's time is the
 * newest file time below it.
 */
#include "KEntryTree.h"

#include <algorithm>

namespace {

// Empty parts are dropped, so "a//b/" gives "a" and "b".
std::vector<std::wstring> PartsOf(const std::wstring& path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= path.size()) {
        // min turns npos into the end of the path, so the last part is taken too.
        const size_t end = std::min(path.find(L'/', start), path.size());
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

KEntryTree::Folder& KEntryTree::Child(Folder& parent, const std::wstring& name) {
    // The first lookup of a name inserts a null pointer, and it is filled here.
    std::unique_ptr<Folder>& child = parent.folders[name];
    if (!child)
        child = std::make_unique<Folder>();
    return *child;
}

void KEntryTree::Add(const std::wstring& path, bool isDir, uint64_t size, uint64_t time) {
    const std::vector<std::wstring> parts = PartsOf(path);
    if (parts.empty())
        return;
    Folder* folder = &m_root;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        folder = &Child(*folder, parts[i]);
    // A folder entry sets the size of its node, creating it if needed. A folder implied only by
    // file paths keeps size 0. A repeated file path is stored and reported twice.
    if (isDir)
        Child(*folder, parts.back()).size = size;
    else
        folder->files.push_back(File{parts.back(), size, time});
}

HRESULT KEntryTree::Report(KListCallBack& callback) const {
    uint64_t newest = 0;
    // The root's own newest time is not used.
    return Walk(m_root, std::wstring(), callback, newest);
}

HRESULT KEntryTree::Walk(const Folder& folder, const std::wstring& prefix, KListCallBack& callback,
                         uint64_t& newest) {
    for (const File& file : folder.files) {
        const std::wstring path = prefix + file.name;
        const HRESULT answer =
            callback.ListItem(KListItem{path.c_str(), false, file.size, file.size, file.time});
        if (answer != S_OK)
            return answer;
        newest = std::max(newest, file.time);
    }
    for (const auto& [name, sub] : folder.folders) {
        const std::wstring path = prefix + name;
        // Starts at 0, so a folder with no files below it reports time 0 whatever time its entry
        // had.
        uint64_t time = 0;
        HRESULT answer = Walk(*sub, path + L'/', callback, time);
        // The first answer other than S_OK ends the whole walk and is returned.
        if (answer != S_OK)
            return answer;
        answer = callback.ListItem(KListItem{path.c_str(), true, sub->size, sub->size, time});
        if (answer != S_OK)
            return answer;
        newest = std::max(newest, time);
    }
    return S_OK;
}
