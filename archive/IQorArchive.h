// The one interface through which all archive work of Qorvex reaches the 7-Zip engine.
//
// Engine style: plain C++, no Qt, results as integer codes. Texts are NUL-terminated wide strings
// (wchar_t is a 32-bit code point on Linux, exactly the engine's wide string) borrowed from the
// caller for the duration of a call. The declaration order of every interface below is its slot
// order and must not change.
#pragma once

#include <cstdint>

#include "KArchiveProblem.h"
#include "KQuestionWait.h"

// Statistics records of the engine, passed through untouched to update callbacks.
struct CDirItemsStat;
struct CFinishArchiveStat;
struct CArcToDoStat;

// A wide string allocated with the engine's string allocator (SysAllocString); the engine frees
// it. Use KAllocEngineString (KStringConvert.h) to fill one.
using KEngineString = wchar_t*;

// One entry of a listing, in the order the runner reports it.
struct KListItem {
    const wchar_t* path; // inside the archive, folders joined by "/", no leading "/"
    bool isDir;
    uint64_t size;
    uint64_t packSize; // kept in the listing record; no per-entry packed size, so equals size
    uint64_t time;     // 100 ns units since 1601-01-01 UTC, 0 when unknown
};

struct ExtractRequest {
    const wchar_t* const* archives = nullptr;
    uint32_t count = 0;
    const wchar_t* outDir = nullptr;
    const wchar_t* password = nullptr;
    // A top folder not to make inside outDir: when every entry of an archive lies in a folder
    // of this name, the entries go straight into outDir.
    const wchar_t* droppedRoot = nullptr;
};

struct ExtractItemsRequest {
    const wchar_t* archive = nullptr;
    const wchar_t* const* items = nullptr;
    uint32_t count = 0;
    const wchar_t* outDir = nullptr;
    const wchar_t* password = nullptr;
};

struct CompressRequest {
    const wchar_t* const* files = nullptr;
    uint32_t count = 0;
    const wchar_t* archive = nullptr;
    const wchar_t* password = nullptr;
    const wchar_t* type = nullptr;
    // 0 stores, 1 to 9 as the engine's -mx; any other value leaves the engine's default.
    int32_t level = -1;
    bool recurse = false;
    const wchar_t* volume = nullptr;
    // The 7z headers, and with them the entries' names, are encrypted with the password, so the
    // archive cannot even be listed without it. Only the 7z format has such headers.
    bool encryptNames = false;
};

struct DeleteRequest {
    const wchar_t* archive = nullptr;
    const wchar_t* const* items = nullptr;
    uint32_t count = 0;
    const wchar_t* password = nullptr;
};

struct RenameRequest {
    const wchar_t* archive = nullptr;
    uint32_t count = 0;
    const wchar_t* const* oldNames = nullptr;
    const wchar_t* const* newNames = nullptr;
    const wchar_t* password = nullptr;
};

// Implemented by:
//   archive/CompressCallBackInterface.cpp  KLastError
//   tests/archive/RecordingTargets.h       RecordingErrors
class KisErrorCallBack {
public:
    virtual void OnErrorCode(uint32_t code) = 0;
    virtual void OnErrorMessage(const char* message) = 0;
    virtual void OnErrorFile(const char* path) = 0;

protected:
    ~KisErrorCallBack() = default;
};

class IQorArchive {
public:
    // The opening of an archive, shared by the three interfaces below.
    // Implemented by:
    //   archive/KSilentOpen.h  KSilentOpen (go on, no progress, the empty password), from which
    //                          every implementer of the three interfaces below derives
    // Called by: archive/KOpenCallBack.h KOpenCallBack, the open callback of all four adapters.
    class KisOpenCallBack {
    public:
        virtual int32_t Open_CheckBreak() = 0;
        virtual int32_t Open_SetTotal(const uint64_t* files, const uint64_t* bytes) = 0;
        virtual int32_t Open_SetCompleted(const uint64_t* files, const uint64_t* bytes) = 0;
        virtual int32_t Open_Finished() = 0;
        virtual int32_t Open_CryptoGetTextPassword(KEngineString* password) = 0;

    protected:
        ~KisOpenCallBack() = default;
    };

    // Implemented by:
    //   fronts/ListCallBackInterface.h    ListCallBackInterface (the listing front's records)
    //   app/CliArchiveCheck.cpp           Reporter (qorvex-cli t)
    //   tests/archive/RecordingTargets.h  RecordingList
    //   tests/fuzz/FuzzCallBacks.h        FuzzListTarget
    // Called by: archive/KListCallBack.h KListCallBack (List), archive/KCheckCallBack.h
    // KCheckCallBack (Check).
    class KisListCallBack : public KisOpenCallBack {
    public:
        virtual int32_t CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message) = 0;
        virtual int32_t ListItem(const KListItem* item) = 0;
        // Once for each problem of an opened archive, after its entries.
        virtual int32_t ArchiveProblem(const wchar_t* /*path*/, KArchiveProblem /*problem*/) {
            return 0;
        }

    protected:
        ~KisListCallBack() = default;
    };

    // Implemented by:
    //   archive/KExtractCallBackPreviewer.h  KExtractCallBackPreviewer (the extraction job)
    //   tests/archive/RecordingTargets.h     RecordingExtract
    //   tests/fuzz/FuzzCallBacks.h           FuzzExtractTarget
    // Called by: archive/KExtractCallBack.h KExtractCallBack (Extract, ExtractItems, Test).
    class KisExtractCallBack : public KisOpenCallBack {
    public:
        virtual int32_t BeforeOpen(const wchar_t* name, bool testMode) = 0;
        virtual int32_t OpenResult(const wchar_t* name, int32_t result) = 0;
        virtual int32_t ThereAreNoFiles() = 0;
        virtual int32_t SetTotal(uint64_t total) = 0;
        virtual int32_t SetCompleted(const uint64_t* completed) = 0;
        // Returns the answer code: 0 overwrite, 1 skip, 2 overwrite all, 3 skip all,
        // 4 keep both under a new name, 5 or 6 cancel. Above the engine the answer is a
        // KOverwriteAnswer; the extraction job turns it into this code.
        virtual int32_t AskOverwrite(const wchar_t* existName, const uint64_t* existTime,
                                     const uint64_t* existSize, const wchar_t* newName,
                                     const uint64_t* newTime, const uint64_t* newSize) = 0;
        virtual int32_t PrepareOperation(const wchar_t* name, int32_t isFolder,
                                         int32_t askExtractMode, const uint64_t* position) = 0;
        virtual int32_t MessageError(const wchar_t* message) = 0;
        virtual int32_t SetOperationResult(int32_t opRes, int32_t encrypted) = 0;
        virtual int32_t ReportExtractResult(int32_t opRes, int32_t encrypted,
                                            const wchar_t* name) = 0;
        virtual int32_t CryptoGetTextPassword(KEngineString* password) = 0;
        virtual int32_t ExtractResult(int32_t result) = 0;
        // Once for each problem of the archive: those of the open right after OpenResult, those
        // found while reading the entries before ExtractResult.
        virtual int32_t ArchiveProblem(const wchar_t* /*name*/, KArchiveProblem /*problem*/) {
            return 0;
        }
        // Called right before each SetCompleted, outside the lock that every job of its kind
        // shares: a paused job holds its worker here, so that its pause holds no other job.
        // Nonzero once the job is stopped, which the progress call then answers.
        virtual int32_t WaitWhilePaused() { return 0; }
        // Called by a callback that finds the shared lock kept by another job's question: Waiting
        // before it waits on, Over once it has the lock.
        virtual void NotifyQuestionWait(KQuestionWait /*wait*/) {}

    protected:
        ~KisExtractCallBack() = default;
    };

    // Implemented by:
    //   archive/UpdateCallBackInterface.h    UpdateCallBackInterface (the generic update job)
    //   archive/CompressCallBackInterface.h  CompressCallBackInterface (the compression job)
    //   tests/archive/RecordingTargets.h     RecordingUpdate
    // Called by: archive/KUpdateCallBack.h KUpdateCallBack (Compress, Delete, Rename).
    class KisUpdateCallBack : public KisOpenCallBack {
    public:
        virtual int32_t OpenResult(const wchar_t* name, int32_t result) = 0;
        virtual int32_t StartScanning() = 0;
        virtual int32_t FinishScanning(const CDirItemsStat& stat) = 0;
        virtual int32_t StartOpenArchive(const wchar_t* name) = 0;
        virtual int32_t StartArchive(const wchar_t* name, bool updating) = 0;
        virtual int32_t FinishArchive(const CFinishArchiveStat& stat) = 0;
        virtual int32_t DeletingAfterArchiving(const wchar_t* path, bool isFolder) = 0;
        virtual int32_t FinishDeletingAfterArchiving() = 0;
        virtual int32_t ReservedSlot13() = 0;
        virtual int32_t WriteSfx(const wchar_t* name, uint64_t size) = 0;
        virtual int32_t SetTotal(uint64_t total) = 0;
        virtual int32_t SetCompleted(const uint64_t* completed) = 0;
        virtual int32_t SetRatioInfo(const uint64_t* inSize, const uint64_t* outSize) = 0;
        virtual int32_t CheckBreak() = 0;
        virtual int32_t SetNumItems(const CArcToDoStat& stat) = 0;
        virtual int32_t GetStream(const wchar_t* name, bool isFolder, bool isAnti,
                                  uint32_t mode) = 0;
        // A source that cannot be opened (OpenFileError) or scanned (ScanError): 0 fails the
        // command, kSkipSource leaves the source out of the archive and goes on.
        static constexpr int32_t kSkipSource = 1;
        virtual int32_t OpenFileError(const wchar_t* path, uint32_t systemError) = 0;
        virtual int32_t ReadingFileError(const wchar_t* path, uint32_t systemError) = 0;
        virtual int32_t SetOperationResult(int32_t opRes) = 0;
        virtual int32_t ReportExtractResult(int32_t opRes, int32_t isEncrypted,
                                            const wchar_t* name) = 0;
        virtual int32_t ReportUpdateOperation(uint32_t operation, const wchar_t* name,
                                              bool isFolder) = 0;
        virtual int32_t CryptoGetTextPassword2(int32_t* passwordIsDefined,
                                               KEngineString* password) = 0;
        virtual int32_t CryptoGetTextPassword(KEngineString* password) = 0;
        virtual int32_t ShowDeleteFile(const wchar_t* name, bool isFolder) = 0;
        virtual int32_t ScanError(const wchar_t* path, uint32_t systemError) = 0;
        virtual int32_t ScanProgress(const CDirItemsStat& stat, const wchar_t* path,
                                     bool isFolder) = 0;
        // Called right before each SetCompleted, outside the lock that every job of its kind
        // shares: a paused job holds its worker here, so that its pause holds no other job.
        // Nonzero once the job is stopped, which the progress call then answers.
        virtual int32_t WaitWhilePaused() { return 0; }

    protected:
        ~KisUpdateCallBack() = default;
    };

    virtual uint32_t Extract(const ExtractRequest& request, KisExtractCallBack* callback) = 0;
    virtual uint32_t ExtractItems(const ExtractItemsRequest& request,
                                  KisExtractCallBack* callback) = 0;
    virtual uint32_t Compress(const CompressRequest& request, KisUpdateCallBack* callback) = 0;
    virtual uint32_t List(const wchar_t* archive, KisListCallBack* callback) = 0;
    virtual uint32_t Delete(const DeleteRequest& request, KisUpdateCallBack* callback) = 0;
    virtual uint32_t Release() = 0;
    virtual uint32_t IsReady() = 0;
    virtual uint32_t Check(const wchar_t* archive, KisListCallBack* callback) = 0;
    virtual uint32_t Rename(const RenameRequest& request, KisUpdateCallBack* callback) = 0;
    virtual uint32_t GetLastError(KisErrorCallBack* callback) = 0;
    // Decodes every entry of the archives without writing anything: each entry's CRC and data
    // reach the callback's SetOperationResult. Check only opens the archive.
    virtual uint32_t Test(const ExtractRequest& request, KisExtractCallBack* callback) = 0;

protected:
    virtual ~IQorArchive() = default;
};

// A new archive object owned by the caller; free it with DestroyArchive or its Release.
IQorArchive* CreateArchive();
void DestroyArchive(IQorArchive* archive);
