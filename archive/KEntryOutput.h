// Finds the file the engine is writing for one archive entry.
//
// The engine writes an entry below the destination under the path the entry reports, dropping
// only "." and ".." parts and empty ones; that is the file, unless the engine was told to give
// an entry whose name exists an automatic new name ("name_1.txt"), which it chooses on its own.
// Then the one reliable witness of which file this job created is the file our process holds
// open for writing, so that lookup reads our own open descriptors: a file that only existed
// before is never found.
#pragma once

#include <string>

class KEntryOutput {
public:
    // The destination with every link resolved, or "" when it does not exist.
    static std::string Resolve(const std::string& outDir);
    // The file the engine writes for the entry below the resolved destination, or "" when the
    // entry path is not written as it stands (a leading "/", an empty, "." or ".." part).
    static std::string AsWritten(const std::string& resolvedOutDir, const std::string& entryPath);

    // For an entry the engine may have renamed: the open output file for the entry path inside the
    // archive below outDir, or "" when none is open (skipped, a folder) or the entry path could
    // leave outDir.
    static std::string Find(const std::string& outDir, const std::string& entryPath);

    // True for "name_<digits>.ext" given "name.ext": the engine's automatic new names.
    static bool IsAutoRenamed(const std::string& candidate, const std::string& original);
};
