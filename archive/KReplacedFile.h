// The user's file that an entry replaces. It is moved aside under a hidden name in its own folder
// while the engine writes the entry under the real name, and only deleted once the entry is
// complete; an entry that fails or is stopped gets the old file back under its name. Moving it
// aside needs the same right on the folder as deleting it, which the engine would do otherwise.
#pragma once

#include <string>

class KReplacedFile {
public:
    KReplacedFile() = default;
    KReplacedFile(const KReplacedFile&) = delete;
    KReplacedFile& operator=(const KReplacedFile&) = delete;
    // A file still aside when the job ends is one no entry replaced for good.
    ~KReplacedFile();

    // Moves the regular file or link at path aside; false when there is none or it cannot move,
    // and then the engine meets the file as it is.
    bool SetAside(const std::string& path);
    // The entry is complete: the old file goes.
    void Drop();
    // The entry is not: the old file takes its name again.
    void PutBack();
    bool IsAside() const { return !m_strAside.empty(); }

private:
    std::string m_strPath;
    std::string m_strAside;
};
