// Finds the file the engine is writing for one archive entry.
//
// The engine creates an entry's output file before it announces the entry, and may give it an
// automatic new name ("name_1.txt") when a file of that name already exists. The one reliable
// witness of which file this job created is the file our process holds open for writing, so the
// lookup reads our own open descriptors. A file that only existed before is never found.
#pragma once

#include <string>

class KEntryOutput {
public:
    // The open output file for the entry path inside the archive below outDir, or "" when none
    // is open (skipped, a folder) or the entry path could leave outDir.
    static std::string Find(const std::string& outDir, const std::string& entryPath);

    // True for "name_<digits>.ext" given "name.ext": the engine's automatic new names.
    static bool IsAutoRenamed(const std::string& candidate, const std::string& original);
};
