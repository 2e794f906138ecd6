// The archive formats the engine registers, for diagnostics and the command-line tool.
#pragma once

#include <string>
#include <vector>

struct KFormatInfo {
    std::string name;
    std::vector<std::string> extensions;
    bool canWrite;
};

class KFormatRegistry {
public:
    // Empty when the registry cannot be loaded.
    static std::vector<KFormatInfo> Formats();
};
