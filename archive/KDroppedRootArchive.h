// An opened archive whose entries all sit under one top folder, seen without that folder: the
// engine writes "项目文件/a.txt" as "a.txt", so an archive extracted into a folder named after it
// does not make its own folder a second time inside. The engine's own "-spe" does the same only
// for a top folder named exactly like the destination's last folder, which a destination that
// took a free name ("项目文件 1") never is.
#pragma once

#include <string>
#include <utility>

#include "KForwardingArchive.h"

class CArc;

class KDroppedRootArchive final : public KForwardingArchive {
public:
    Z7_COM7F_IMP(GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value))

    // Puts itself in front of the archive when every entry is the folder `root` or lies below
    // it, and at least one lies below; otherwise leaves the archive as it is.
    static void Apply(CArc& arc, const std::wstring& root);

private:
    KDroppedRootArchive(IInArchive* archive, std::wstring prefix)
        : KForwardingArchive(archive), m_strPrefix(std::move(prefix)) {}

    // "root/": what every path below the root starts with.
    std::wstring m_strPrefix;
};
