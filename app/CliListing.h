// What qorvex-cli l and i print on stdout: the entries of an archive, flat (path, D for a folder,
// size, time; no time for an entry without one) or as a tree below the archive, and the formats
// of the engine.
#pragma once

#include <QString>

#include "QorFileData.h"

class CliListing {
public:
    CliListing() = delete;

    static void printFlat(const QorFileList& entries);
    static void printTree(const QString& archivePath, const QorFileList& entries);
    // False, after a message, when the engine has no formats.
    static bool printFormats();
};
