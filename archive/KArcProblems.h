// Reads the problems the engine noted for an opened archive: the flags of the open and, because
// some formats only find their end while the entries are read, the archive's flags as they are
// now.
#pragma once

#include <vector>

#include "KArchiveProblem.h"

class CArchiveLink;

class KArcProblems {
public:
    KArcProblems() = delete;

    static std::vector<KArchiveProblem> Of(const CArchiveLink& link);
};
