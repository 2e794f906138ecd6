// The folders an extraction makes in its destination, so that a failed one takes away those it
// left empty. Only folders that were not there before the job are candidates, and a folder is
// only ever removed while it is empty: nothing the user had, and nothing written, goes.
#pragma once

#include <filesystem>
#include <set>
#include <string>

class KCreatedFolders {
public:
    // Notes what exists at the destination before anything is written there.
    explicit KCreatedFolders(const std::string& outDir);

    // Removes the empty folders made since: the destination's first missing folder when it did
    // not exist, otherwise the new folders directly in it; each with its empty subfolders.
    void RemoveEmpty() const;

private:
    static void RemoveEmptyTree(const std::filesystem::path& folder);

    std::filesystem::path m_outDir;
    // The first folder on the way to the destination that did not exist; empty when it did.
    std::filesystem::path m_firstMade;
    std::set<std::string> m_namesBefore;
};
