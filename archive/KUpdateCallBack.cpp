/*
 * Passes each update callback of the engine on to the target, and answers S_OK when no target is
 * set. It keeps a little state of its own: the archive link and name from a successful open, which
 * decide whether the archive counts as .7z; whether the entry being deleted is encrypted, which
 * decides whether the target is asked for a password; and the last source file that failed, for
 * the runner. SetTotal, SetCompleted and SetOperationResult reach the target under KUpdateLock, so
 * callers that take the same lock reach it one at a time.
 */
#include "KUpdateCallBack.h"

#include <boost/thread/lock_guard.hpp>

#include "CPP/Common/StringConvert.h"
#include "KArchive.h"
#include "KCallBackLocks.h"

namespace {

using Guard = boost::lock_guard<boost::mutex>;

// Turns a file-system path into the wide string the target's calls take.
UString Wide(const FString& path) {
    return fs2us(path);
}

} // namespace

// Clearing first keeps at most one path in the vector, so it always names the latest failure
// together with m_nLastFileError.
void KUpdateCallBack::RecordFileError(const FString& path, DWORD systemError) {
    m_vecLastErrorFile.Clear();
    m_vecLastErrorFile.Add(path);
    m_nLastFileError = systemError;
}

// The link and name are kept only when the open succeeds. The target hears of every open either
// way.
HRESULT KUpdateCallBack::OpenResult(const CCodecs*, const CArchiveLink& arcLink,
                                    const wchar_t* name, HRESULT result) {
    if (result == S_OK) {
        // Only the address is kept, so ShowDeleteFile may use it only while the engine's link
        // object lives.
        m_pArchiveLink = &arcLink;
        m_strArchiveName = name;
        // The extension is compared exactly with ".7z": "a.7z" gives true and "a.zip" false.
        m_b7z = KArchive::ExtensionOf(name) == L".7z";
    }
    return m_pTarget ? m_pTarget->OpenResult(name, result) : S_OK;
}

HRESULT KUpdateCallBack::StartScanning() {
    return m_pTarget ? m_pTarget->StartScanning() : S_OK;
}

HRESULT KUpdateCallBack::FinishScanning(const CDirItemsStat& st) {
    return m_pTarget ? m_pTarget->FinishScanning(st) : S_OK;
}

HRESULT KUpdateCallBack::StartOpenArchive(const wchar_t* name) {
    return m_pTarget ? m_pTarget->StartOpenArchive(name) : S_OK;
}

HRESULT KUpdateCallBack::StartArchive(const wchar_t* name, bool updating) {
    return m_pTarget ? m_pTarget->StartArchive(name, updating) : S_OK;
}

HRESULT KUpdateCallBack::FinishArchive(const CFinishArchiveStat& st) {
    return m_pTarget ? m_pTarget->FinishArchive(st) : S_OK;
}

HRESULT KUpdateCallBack::DeletingAfterArchiving(const FString& path, bool isDir) {
    return m_pTarget ? m_pTarget->DeletingAfterArchiving(Wide(path), isDir) : S_OK;
}

HRESULT KUpdateCallBack::FinishDeletingAfterArchiving() {
    return m_pTarget ? m_pTarget->FinishDeletingAfterArchiving() : S_OK;
}

// Moving the archive is answered here with S_OK and is never passed to the target.
HRESULT KUpdateCallBack::MoveArc_Start(const wchar_t*, const wchar_t*, UInt64, Int32) {
    return S_OK;
}

HRESULT KUpdateCallBack::MoveArc_Progress(UInt64, UInt64) {
    return S_OK;
}

HRESULT KUpdateCallBack::MoveArc_Finish() {
    return S_OK;
}

HRESULT KUpdateCallBack::WriteSfx(const wchar_t* name, UInt64 size) {
    return m_pTarget ? m_pTarget->WriteSfx(name, size) : S_OK;
}

HRESULT KUpdateCallBack::SetTotal(UInt64 size) {
    Guard guard(KUpdateLock());
    return m_pTarget ? m_pTarget->SetTotal(size) : S_OK;
}

// The pause is waited out before the lock is taken, so a paused job does not hold the lock other
// progress calls need. A nonzero answer from the wait becomes the callback's result.
HRESULT KUpdateCallBack::SetCompleted(const UInt64* completeValue) {
    if (m_pTarget) {
        if (const int32_t stopped = m_pTarget->WaitWhilePaused())
            return stopped;
    }
    Guard guard(KUpdateLock());
    return m_pTarget ? m_pTarget->SetCompleted(completeValue) : S_OK;
}

HRESULT KUpdateCallBack::SetRatioInfo(const UInt64* inSize, const UInt64* outSize) {
    return m_pTarget ? m_pTarget->SetRatioInfo(inSize, outSize) : S_OK;
}

HRESULT KUpdateCallBack::CheckBreak() {
    return m_pTarget ? m_pTarget->CheckBreak() : S_OK;
}

HRESULT KUpdateCallBack::SetNumItems(const CArcToDoStat& stat) {
    return m_pTarget ? m_pTarget->SetNumItems(stat) : S_OK;
}

HRESULT KUpdateCallBack::GetStream(const wchar_t* name, bool isDir, bool isAnti, UInt32 mode) {
    return m_pTarget ? m_pTarget->GetStream(name, isDir, isAnti, mode) : S_OK;
}

// With no target, S_OK lets the engine go on as if nothing failed.
HRESULT KUpdateCallBack::OpenFileError(const FString& path, DWORD systemError) {
    if (!m_pTarget)
        return S_OK;
    RecordFileError(path, systemError);
    // kSkipSource gives S_FALSE, so the engine leaves this source out. Any other answer fails the
    // command.
    if (m_pTarget->OpenFileError(Wide(path), systemError) ==
        IQorArchive::KisUpdateCallBack::kSkipSource)
        return S_FALSE;
    // The system code becomes an HRESULT: code 2 gives 0x80070002. Code 0 carries no reason, so it
    // gives E_FAIL.
    return systemError != 0 ? HRESULT_FROM_WIN32(systemError) : E_FAIL;
}

HRESULT KUpdateCallBack::ReadingFileError(const FString& path, DWORD systemError) {
    if (!m_pTarget)
        return S_OK;
    RecordFileError(path, systemError);
    // The target's answer goes back to the engine unchanged.
    return m_pTarget->ReadingFileError(Wide(path), systemError);
}

HRESULT KUpdateCallBack::SetOperationResult(Int32 opRes) {
    Guard guard(KUpdateLock());
    return m_pTarget ? m_pTarget->SetOperationResult(opRes) : S_OK;
}

HRESULT KUpdateCallBack::ReportExtractResult(Int32 opRes, Int32 isEncrypted, const wchar_t* name) {
    return m_pTarget ? m_pTarget->ReportExtractResult(opRes, isEncrypted, name) : S_OK;
}

HRESULT KUpdateCallBack::ReportUpdateOperation(UInt32 op, const wchar_t* name, bool isDir) {
    return m_pTarget ? m_pTarget->ReportUpdateOperation(op, name, isDir) : S_OK;
}

// The command's password comes first. The target is asked only when ShowDeleteFile found the entry
// encrypted. Otherwise the answer is "not defined" with an empty string rather than no string.
HRESULT KUpdateCallBack::CryptoGetTextPassword2(Int32* passwordIsDefined, BSTR* password) {
    if (m_bPasswordIsDefined) {
        *passwordIsDefined = 1;
        return StringToBstr(m_strPassword, password);
    }
    if (m_bEncrypted && m_pTarget)
        return m_pTarget->CryptoGetTextPassword2(passwordIsDefined, password);
    *passwordIsDefined = 0;
    return StringToBstr(UString(), password);
}

HRESULT KUpdateCallBack::CryptoGetTextPassword(BSTR* password) {
    if (m_bPasswordIsDefined)
        return StringToBstr(m_strPassword, password);
    // Unlike CryptoGetTextPassword2, this asks any target, whatever m_bEncrypted says.
    if (m_pTarget)
        return m_pTarget->CryptoGetTextPassword(password);
    return StringToBstr(UString(), password);
}

HRESULT KUpdateCallBack::ShowDeleteFile(const wchar_t* name, bool isDir) {
    // Only a .7z archive is searched. Any other kind resets the flag, so CryptoGetTextPassword2
    // never asks the target for it.
    if (!m_b7z) {
        m_bEncrypted = false;
    } else if (!m_bEncrypted && !isDir && m_pArchiveLink && m_pArchiveLink->IsOpen) {
        const CArc& arc = *m_pArchiveLink->GetArc();
        UInt32 count = 0;
        if (arc.Archive->GetNumberOfItems(&count) == S_OK) {
            // This is a linear scan over all items, stopping at the first one whose path equals
            // name exactly.
            for (UInt32 i = 0; i < count; ++i) {
                UString path;
                if (arc.GetItem_Path(i, path) != S_OK || path != name)
                    continue;
                bool encrypted = false;
                // If the property cannot be read, the flag keeps its old value.
                if (Archive_GetItemBoolProp(arc.Archive, i, kpidEncrypted, encrypted) == S_OK)
                    m_bEncrypted = encrypted;
                break;
            }
        }
    }
    return m_pTarget ? m_pTarget->ShowDeleteFile(name, isDir) : S_OK;
}

HRESULT KUpdateCallBack::ScanError(const FString& path, DWORD systemError) {
    // A source left out is the target's decision, which then tells of it; otherwise the command
    // stops before anything is written rather than succeed without the source.
    if (m_pTarget && m_pTarget->ScanError(Wide(path), systemError) ==
                         IQorArchive::KisUpdateCallBack::kSkipSource)
        return S_OK;
    // A skipped source is not recorded, so the runner reports only the failure that stopped the
    // command.
    RecordFileError(path, systemError);
    return systemError != 0 ? HRESULT_FROM_WIN32(systemError) : E_FAIL;
}

HRESULT KUpdateCallBack::ScanProgress(const CDirItemsStat& st, const FString& path, bool isDir) {
    return m_pTarget ? m_pTarget->ScanProgress(st, Wide(path), isDir) : S_OK;
}
