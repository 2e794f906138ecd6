// The files one archive's extraction wrote whole, so that a later entry of the same path replaces
// them without asking. A file is known by device and inode, whatever name the engine shows for
// it; those are read only when a conflict asks, since nearly every extraction meets none and a
// stat per entry cost 4 % of extracting 10,000 small files.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KWrittenFiles {
public:
    void Remember(std::string path);
    // True when the file at path is one remembered.
    bool Holds(const std::string& path);
    void Clear();

private:
    // Paths written since the last conflict: the files still stand under them, as nothing of the
    // job moves a file it wrote whole except to put it back.
    std::vector<std::string> m_unmeasured;
    std::set<std::pair<uint64_t, uint64_t>> m_identities;
};
