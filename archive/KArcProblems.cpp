/*
 * Collects the error and warning flags of every archive in an opened link, both those recorded
 * when it was opened and those each handler reports now. Their union is turned into a list of
 * problems.
 */
#include "KArcProblems.h"

#include <algorithm>

#include "CPP/7zip/UI/Common/OpenArchive.h"
#include "CPP/Windows/PropVariant.h"
#include "KFailureDiagnosis.h"

namespace {

uint32_t CurrentFlags(IInArchive* archive, PROPID id) {
    NWindows::NCOM::CPropVariant prop;
    // A null handler or a failed property read adds no flags.
    if (!archive || archive->GetArchiveProperty(id, &prop) != S_OK)
        return 0;
    return GetOpenArcErrorFlags(prop);
}

} // namespace

std::vector<KArchiveProblem> KArcProblems::Of(const CArchiveLink& link) {
    uint32_t flags = 0;
    for (unsigned i = 0; i < link.Arcs.Size(); ++i) {
        const CArc& arc = link.Arcs[i];
        flags |= arc.ErrorInfo.GetErrorFlags() | arc.ErrorInfo.GetWarningFlags();
        flags |= CurrentFlags(arc.Archive, kpidErrorFlags);
        flags |= CurrentFlags(arc.Archive, kpidWarningFlags);
    }
    return KFailureDiagnosis::OfArchiveFlags(flags);
}
