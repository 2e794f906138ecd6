// A generic update job: owns its archive object and its worker thread, and answers every update
// callback with "go on". Compression derives from it.
#pragma once

#include <memory>

#include "IQorArchive.h"
#include "KArchiveCallBackBase.h"
#include "KSilentOpen.h"

// Each callback returns 0. A derived job overrides Run and only the callbacks it needs.
class UpdateCallBackInterface : public KSilentOpen<IQorArchive::KisUpdateCallBack>,
                                public KArchiveCallBackBase {
public:
    // The clock defaults to KMonotonicMilliseconds and is passed on to KArchiveCallBackBase.
    explicit UpdateCallBackInterface(KClock clock = KMonotonicMilliseconds);
    ~UpdateCallBackInterface() override;

    int32_t OpenResult(const wchar_t*, int32_t) override { return 0; }
    int32_t StartScanning() override { return 0; }
    int32_t FinishScanning(const CDirItemsStat&) override { return 0; }
    int32_t StartOpenArchive(const wchar_t*) override { return 0; }
    int32_t StartArchive(const wchar_t*, bool) override { return 0; }
    int32_t FinishArchive(const CFinishArchiveStat&) override { return 0; }
    int32_t DeletingAfterArchiving(const wchar_t*, bool) override { return 0; }
    int32_t FinishDeletingAfterArchiving() override { return 0; }
    int32_t ReservedSlot13() override { return 0; }
    int32_t WriteSfx(const wchar_t*, uint64_t) override { return 0; }
    int32_t SetTotal(uint64_t) override { return 0; }
    // Returning 0 here means a job that does not override it can never be paused or stopped
    // through progress.
    int32_t SetCompleted(const uint64_t*) override { return 0; }
    int32_t SetRatioInfo(const uint64_t*, const uint64_t*) override { return 0; }
    int32_t CheckBreak() override { return 0; }
    int32_t SetNumItems(const CArcToDoStat&) override { return 0; }
    int32_t GetStream(const wchar_t*, bool, bool, uint32_t) override { return 0; }
    int32_t OpenFileError(const wchar_t*, uint32_t) override { return 0; }
    int32_t ReadingFileError(const wchar_t*, uint32_t) override { return 0; }
    int32_t SetOperationResult(int32_t) override { return 0; }
    int32_t ReportExtractResult(int32_t, int32_t, const wchar_t*) override { return 0; }
    int32_t ReportUpdateOperation(uint32_t, const wchar_t*, bool) override { return 0; }
    int32_t CryptoGetTextPassword2(int32_t* passwordIsDefined, KEngineString* password) override;
    int32_t CryptoGetTextPassword(KEngineString* password) override;
    int32_t ShowDeleteFile(const wchar_t*, bool) override { return 0; }
    int32_t ScanError(const wchar_t*, uint32_t) override { return 0; }
    int32_t ScanProgress(const CDirItemsStat&, const wchar_t*, bool) override { return 0; }

    // Starts the worker thread that runs Run(); false when there is no archive object.
    bool Start() override;
    // This default does nothing, so the thread Start creates ends at once unless a derived class
    // overrides Run.
    virtual void Run() {}

protected:
    // Null until Start, then a borrowed view of m_archiveHolder's object. Derived jobs use this
    // pointer, never the holder.
    IQorArchive* m_pArchive = nullptr;

private:
    // Hands the archive back through DestroyArchive rather than delete, pairing with the
    // CreateArchive call in the constructor.
    struct ArchiveDeleter {
        void operator()(IQorArchive* archive) const { DestroyArchive(archive); }
    };
    // Filled in the constructor. Start fails when it is null.
    std::unique_ptr<IQorArchive, ArchiveDeleter> m_archiveHolder;
};
