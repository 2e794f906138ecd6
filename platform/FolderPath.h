// Path texts as the walks up a folder tree need them, without touching the disk.
#pragma once

#include <QString>

namespace platform {

class FolderPath {
public:
    // The folder that holds `path` ("/" for a top-level entry); "" for a relative name without a
    // folder. Trailing slashes are ignored.
    static QString parentOf(const QString& path);
};

} // namespace platform
