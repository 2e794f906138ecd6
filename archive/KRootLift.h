// A tar read from a compressed stream cannot be looked through before it is written, so its top
// folder cannot be left out on the way as an opened archive's is: it is lifted out
// afterwards instead, when the destination was made for the archive and holds that folder alone.
#pragma once

#include <filesystem>
#include <string>

class KRootLift {
public:
    // Notes whether the destination is there before anything is written into it. An empty root
    // lifts nothing.
    KRootLift(const std::string& outDir, const std::string& root);

    // Moves the root folder's contents up into the destination and the root folder away. Any
    // step that fails puts back what the steps before it moved.
    void Apply() const;

private:
    std::filesystem::path m_outDir;
    std::string m_strRoot;
    bool m_bWasThere = false;
};
