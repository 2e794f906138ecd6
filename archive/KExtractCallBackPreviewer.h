// The extraction job: one worker thread extracts whole archives one after the other, or chosen
// entries of one archive, asking its front about overwrites and passwords, and reporting
// progress and the outcome of each archive, with the cause of a failure. A password typed wrong
// is asked again, a few times, and the archive runs again from its start with the new one. A failed
// archive leaves neither the entry it was writing nor a folder it made and left empty. An entry
// that fails leaves no file and is told to the front; the job goes on with the next one. The same
// job tests archives: every entry is decoded and checked, nothing is written.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IQorArchive.h"
#include "KArchiveCallBackBase.h"
#include "KClock.h"
#include "KCreatedFolders.h"
#include "KExtractFront.h"
#include "KFailureCause.h"
#include "KOverwriteAnswer.h"
#include "KReplacedFile.h"
#include "KSilentOpen.h"
#include "KWrittenFiles.h"

class KExtractCallBackPreviewer final : public KArchiveCallBackBase,
                                        public KSilentOpen<IQorArchive::KisExtractCallBack> {
public:
    KExtractCallBackPreviewer(std::shared_ptr<KExtractFront> front, std::wstring outDir,
                              std::vector<std::wstring> archives, std::vector<std::wstring> items,
                              KClock clock = KMonotonicMilliseconds);
    struct TestOnly {};
    // Tests the archives one after the other; each damaged entry is told to the front and the
    // test goes on with the next one.
    KExtractCallBackPreviewer(std::shared_ptr<KExtractFront> front,
                              std::vector<std::wstring> archives, TestOnly,
                              KClock clock = KMonotonicMilliseconds);
    ~KExtractCallBackPreviewer() override;

    // Whole archives are written without a top folder of this name that holds every entry:
    // set before Start, for archives extracted into a folder made after them.
    void DropRootFolder(std::wstring name) { m_strDroppedRoot = std::move(name); }

    bool Start() override;

    int32_t BeforeOpen(const wchar_t*, bool) override { return 0; }
    int32_t OpenResult(const wchar_t* name, int32_t result) override;
    int32_t ThereAreNoFiles() override;
    int32_t SetTotal(uint64_t total) override;
    int32_t SetCompleted(const uint64_t* completed) override;
    int32_t WaitWhilePaused() override { return HoldWhilePaused(); }
    int32_t AskOverwrite(const wchar_t* existName, const uint64_t* existTime,
                         const uint64_t* existSize, const wchar_t* newName, const uint64_t* newTime,
                         const uint64_t* newSize) override;
    int32_t PrepareOperation(const wchar_t* name, int32_t isFolder, int32_t askExtractMode,
                             const uint64_t* position) override;
    int32_t MessageError(const wchar_t* message) override;
    int32_t SetOperationResult(int32_t opRes, int32_t encrypted) override;
    int32_t ReportExtractResult(int32_t, int32_t, const wchar_t*) override { return 0; }
    int32_t CryptoGetTextPassword(KEngineString* password) override;
    int32_t ExtractResult(int32_t) override { return 0; }
    int32_t ArchiveProblem(const wchar_t* name, KArchiveProblem problem) override;
    int32_t Open_CryptoGetTextPassword(KEngineString* password) override;
    void NotifyQuestionWait(KQuestionWait wait) override { m_front->NotifyQuestionWait(wait); }

private:
    void Work(std::wstring outDir, std::vector<std::wstring> archives,
              std::vector<std::wstring> items);
    void ExtractWholeArchives(IQorArchive& archive, const std::wstring& outDir,
                              const std::vector<std::wstring>& archives);
    void TestArchives(IQorArchive& archive, const std::vector<std::wstring>& archives);
    void ExtractEntries(IQorArchive& archive, const std::wstring& outDir, const std::wstring& path,
                        const std::vector<std::wstring>& items);
    void ResetForArchive(const std::wstring& path);
    // What one run of the archive's command found; what it wrote whole stays known.
    void ResetForRun();
    // Runs the archive's command once, and again with each new password while the password typed
    // for it was wrong, up to kPasswordTries runs in all. The last run's result.
    uint32_t RunAskingPassword(const std::function<uint32_t()>& run);
    bool PasswordWasWrong() const;
    // Gives the failed run's half-written entry up and asks for the password again; false when
    // the user declined or stopped the job meanwhile.
    bool AskPasswordAgain();
    // created: the folders to clear up after a failure; none when nothing was written.
    void NotifyOutcome(uint32_t result, const KCreatedFolders* created);
    // The first failure of an archive is the one reported.
    void NoteFailure(KFailureCause cause, const std::string& entry);
    KFailureCause CauseOf(uint32_t result) const;
    void RemovePartialOutput(const KCreatedFolders& created);
    void DeleteEntryOutput();
    std::string EntryOutput();
    int32_t AnswerPassword(KEngineString* password);
    // The failed entry's output goes and the file it replaced comes back.
    void GiveEntryUp();
    KOverwriteAnswer AnswerOverwrite(const std::string& existName, uint64_t existSize,
                                     const std::string& newName, uint64_t newSize);
    bool FitsInFreeSpace(uint64_t total) const;

    std::shared_ptr<KExtractFront> m_front;
    std::wstring m_strOutDir;
    std::vector<std::wstring> m_vecArchives;
    std::vector<std::wstring> m_vecItems;
    std::wstring m_strDroppedRoot;
    bool m_bTestOnly = false;
    std::wstring m_strArchive;
    std::wstring m_strCachedPassword;
    // The password of this archive came from the user (a question), not from the command.
    bool m_bPasswordTyped = false;
    int32_t m_nResult = 0;
    std::optional<KFailureCause> m_failureCause;
    std::string m_strFailedEntry;
    // The problems of the archive as a whole told to the front, over all runs of the archive.
    std::vector<KArchiveProblem> m_vecToldProblems;
    // The engine found the archive itself damaged in a way that may leave entries out.
    bool m_bEntriesMayBeMissing = false;
    // The entry being extracted, by its path inside the archive.
    std::string m_strEntryName;
    // A password asked while opening is one for encrypted headers: the archive failing to open
    // then means the password was wrong.
    bool m_bOpenPasswordAsked = false;
    // An answer that holds for the rest of the job; empty: ask the front at each conflict.
    std::optional<KOverwriteAnswer> m_rememberedOverwrite;
    // The file this job is writing for the current entry; empty when it writes none (a skipped
    // entry, a folder, a file that existed before and is kept, or one written whole).
    std::string m_strEntryOutput;
    // The destination with its links resolved, once the engine has made it.
    std::string m_strResolvedOutDir;
    // The file the current entry replaces, until the entry is written whole.
    KReplacedFile m_replaced;
    // Each file this archive wrote whole: a later entry of the same path replaces it without
    // asking.
    KWrittenFiles m_writtenFiles;
};
