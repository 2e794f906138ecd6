/*
 * Adapts the engine's extraction callbacks to the target. Progress, question and result calls run
 * while holding the process-wide extraction lock, and a missing target gets a neutral answer. For
 * each archive, OpenResult puts the name decoder and the dropped-root view in place and remembers
 * the opened link. Each problem is reported once per archive. ExtractResult then reports late
 * problems and keeps the engine's own failure.
 */
#include "KExtractCallBack.h"

#include <algorithm>

#include "KArcProblems.h"
#include "KCallBackLocks.h"
#include "KDroppedRootArchive.h"
#include "KNamedArchive.h"
#include "KStreamFeed.h"

namespace {

const uint64_t* AsTicks(const FILETIME* time, uint64_t& storage) {
    if (!time)
        return nullptr;
    // Joins the two 32-bit halves into one 64-bit count held in the caller's storage. A null time
    // gives a null pointer.
    storage = (static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
    return &storage;
}

} // namespace

// Once set, totals and progress report the feed's packed bytes instead of the engine's counts. A
// feed set after SetTotal changes only the progress calls.
void KExtractCallBack::CountPackedBytes(const KStreamFeed* feed, uint64_t total) {
    m_pPackedFeed = feed;
    m_nPackedTotal = total;
}

Z7_COM7F_IMF(KExtractCallBack::SetTotal(UInt64 total)) {
    const auto guard = KTakeExtractLock(m_pTarget);
    if (m_pPackedFeed)
        total = m_nPackedTotal;
    return m_pTarget ? m_pTarget->SetTotal(total) : S_OK;
}

Z7_COM7F_IMF(KExtractCallBack::SetCompleted(const UInt64* completed)) {
    if (m_pTarget) {
        // A nonzero pause result goes to the engine as it is, before the lock is taken.
        if (const int32_t stopped = m_pTarget->WaitWhilePaused())
            return stopped;
    }
    const auto guard = KTakeExtractLock(m_pTarget);
    uint64_t packed = 0;
    // A null completed value stays null even with a feed.
    if (m_pPackedFeed && completed) {
        packed = m_pPackedFeed->PackedDone();
        completed = &packed;
    }
    return m_pTarget ? m_pTarget->SetCompleted(completed) : S_OK;
}

Z7_COM7F_IMF(KExtractCallBack::AskOverwrite(const wchar_t* existName, const FILETIME* existTime,
                                            const UInt64* existSize, const wchar_t* newName,
                                            const FILETIME* newTime, const UInt64* newSize,
                                            Int32* answer)) {
    const auto guard = KTakeExtractLock(m_pTarget);
    // With no target, every existing file is kept by answering no to all.
    if (!m_pTarget) {
        *answer = NOverwriteAnswer::kNoToAll;
        return S_OK;
    }
    uint64_t existTicks = 0;
    uint64_t newTicks = 0;
    const int32_t code =
        m_pTarget->AskOverwrite(existName, AsTicks(existTime, existTicks), existSize, newName,
                                AsTicks(newTime, newTicks), newSize);
    // 0 is yes, 1 no, 2 yes to all, 3 no to all and 4 auto-rename. 5 and 6 abort the job, and any
    // other value fails it.
    switch (code) {
    case 0:
        *answer = NOverwriteAnswer::kYes;
        return S_OK;
    case 1:
        *answer = NOverwriteAnswer::kNo;
        return S_OK;
    case 2:
        *answer = NOverwriteAnswer::kYesToAll;
        return S_OK;
    case 3:
        *answer = NOverwriteAnswer::kNoToAll;
        return S_OK;
    case 4:
        *answer = NOverwriteAnswer::kAutoRename;
        return S_OK;
    case 5:
    case 6:
        return E_ABORT;
    default:
        return E_FAIL;
    }
}

Z7_COM7F_IMF(KExtractCallBack::PrepareOperation(const wchar_t* name, Int32 isFolder,
                                                Int32 askExtractMode, const UInt64* position)) {
    const auto guard = KTakeExtractLock(m_pTarget);
    return m_pTarget ? m_pTarget->PrepareOperation(name, isFolder, askExtractMode, position) : S_OK;
}

Z7_COM7F_IMF(KExtractCallBack::MessageError(const wchar_t* message)) {
    const auto guard = KTakeExtractLock(m_pTarget);
    return m_pTarget ? m_pTarget->MessageError(message) : S_OK;
}

Z7_COM7F_IMF(KExtractCallBack::SetOperationResult(Int32 opRes, Int32 encrypted)) {
    const auto guard = KTakeExtractLock(m_pTarget);
    return m_pTarget ? m_pTarget->SetOperationResult(opRes, encrypted) : S_OK;
}

HRESULT KExtractCallBack::BeforeOpen(const wchar_t* name, bool testMode) {
    return m_pTarget ? m_pTarget->BeforeOpen(name, testMode) : S_OK;
}

HRESULT KExtractCallBack::OpenResult(const CCodecs* codecs, const CArchiveLink& link,
                                     const wchar_t* name, HRESULT result) {
    // Reset for each archive, so a problem reported for an earlier archive is reported again for
    // this one.
    m_vecReported.clear();
    m_pOpenLink = nullptr;
    // The engine hands over the link it has just opened, its own object, before it reads a single
    // name for the choice of entries or the files it writes: the one moment to put the names'
    // decoder, and the view without a dropped top folder, in front of the archive.
    if (result == S_OK && codecs && link.IsOpen) {
        // The link belongs to the engine and comes in as const. Only its last archive is wrapped,
        // by the decoder first and then the root view.
        KNamedArchive::Apply(*codecs, const_cast<CArc&>(link.Arcs.Back()));
        KDroppedRootArchive::Apply(const_cast<CArc&>(link.Arcs.Back()), m_strDroppedRoot);
    }
    if (!m_pTarget)
        return S_OK;
    const HRESULT answer = m_pTarget->OpenResult(name, result);
    // The link is remembered only after a successful open. The target's answer is returned either
    // way.
    if (result == S_OK) {
        m_pOpenLink = &link;
        m_strOpenName = name ? name : L"";
        ReportProblems(link);
    }
    return answer;
}

void KExtractCallBack::ReportProblems(const CArchiveLink& link) {
    for (const KArchiveProblem problem : KArcProblems::Of(link))
        ReportProblem(problem);
}

void KExtractCallBack::ReportProblem(KArchiveProblem problem) {
    // A problem already reported for this archive is skipped.
    if (!m_pTarget ||
        std::find(m_vecReported.begin(), m_vecReported.end(), problem) != m_vecReported.end())
        return;
    m_vecReported.push_back(problem);
    m_pTarget->ArchiveProblem(m_strOpenName.c_str(), problem);
}

HRESULT KExtractCallBack::ThereAreNoFiles() {
    return m_pTarget ? m_pTarget->ThereAreNoFiles() : S_OK;
}

HRESULT KExtractCallBack::ExtractResult(HRESULT result) {
    const auto guard = KTakeExtractLock(m_pTarget);
    // Problems found only during extraction are reported now, and those seen at open are skipped.
    if (m_pTarget && m_pOpenLink)
        ReportProblems(*m_pOpenLink);
    m_pOpenLink = nullptr;
    const HRESULT answer = m_pTarget ? m_pTarget->ExtractResult(result) : S_OK;
    // The engine takes this answer as the archive's result: a target that only listens must not
    // turn a cancelled or failed archive into a success.
    return result != S_OK ? result : answer;
}

// The password given here is ignored.
HRESULT KExtractCallBack::SetPassword(const UString&) {
    return S_OK;
}

Z7_COM7F_IMF(KExtractCallBack::ReportExtractResult(Int32 opRes, Int32 encrypted,
                                                   const wchar_t* name)) {
    // Runs without taking the extraction lock.
    return m_pTarget ? m_pTarget->ReportExtractResult(opRes, encrypted, name) : S_OK;
}

Z7_COM7F_IMF(KExtractCallBack::CryptoGetTextPassword(BSTR* password)) {
    const auto guard = KTakeExtractLock(m_pTarget);
    try {
        // A defined password answers without asking the target, and with no target the password is
        // empty.
        if (m_bPasswordIsDefined)
            return StringToBstr(m_strPassword, password);
        if (m_pTarget)
            return m_pTarget->CryptoGetTextPassword(password);
        return StringToBstr(UString(), password);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
