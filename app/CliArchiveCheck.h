// Tests that a path opens as an archive and says what is wrong when it does not: the listing
// tells an unreadable archive from an empty one with it.
#pragma once

#include <QString>

class CliArchiveCheck {
public:
    // 0 when the archive opens, 1 (after a message on stderr) when it does not.
    static int run(const QString& path);
};
