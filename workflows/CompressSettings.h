// How one compression is to be made, as an options window or the command line chose it. It goes
// unchanged from there through the progress window and the compression front to the job: numbers
// and sizes, never the labels they were chosen by, so no translation can change the archive.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct CompressSettings {
    // The engine's level, 0 to 9.
    uint level = 5;
    // The size of every volume but the last; none writes one archive.
    std::optional<quint64> volumeBytes;
    // Empty for none.
    QString password;
    // One archive per item, each named after its item, in the output folder.
    bool alone = false;
    // The names are encrypted with the password too, so that listing the archive asks for it.
    // Only a 7z archive with a password has headers to encrypt; elsewhere it changes nothing.
    bool encryptNames = false;
    // What becomes of an archive already at the path: the sources go into it (the command
    // line's way), or it is replaced once the new archive is complete (the windows ask first).
    enum class Existing { AddInto, Replace };
    Existing existing = Existing::AddInto;
};
