// The folder tree of an archive whose entries can only be read once, in order (a tar read from a
// compressed stream): gathered entry by entry, then reported in the order of every listing,
// the files of a folder in the archive's order, then its sub-folders by name, each folder after
// its contents.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KListCallBack.h"

class KEntryTree {
public:
    void Add(const std::wstring& path, bool isDir, uint64_t size, uint64_t time);
    HRESULT Report(KListCallBack& callback) const;

private:
    struct File {
        std::wstring name;
        uint64_t size;
        uint64_t time;
    };
    struct Folder {
        std::vector<File> files;
        // Sub-folders by name, the order of every other listing.
        std::map<std::wstring, std::unique_ptr<Folder>> folders;
        uint64_t size = 0;
    };

    static Folder& Child(Folder& parent, const std::wstring& name);
    // Returns the newest time found below the folder, which is the folder's own.
    static HRESULT Walk(const Folder& folder, const std::wstring& prefix, KListCallBack& callback,
                        uint64_t& newest);

    Folder m_root;
};
