#include "KExtractCallBackPreviewer.h"

#include <algorithm>
#include <filesystem>
#include <sys/statvfs.h>

#include "KCallBackLocks.h"
#include "KEntryOutput.h"
#include "KFailureDiagnosis.h"
#include "KLog.h"
#include "KStringConvert.h"

namespace {

constexpr int32_t kExtractMode = 0;
constexpr int32_t kOpenFailed = 1;
// The runs of one archive with passwords the user typed: the first and two more after a wrong one.
constexpr int kPasswordTries = 3;
// Every tenth of a second, in whole percents; no time left shows as one second.
constexpr KArchiveCallBackBase::ProgressRule kProgressRule{100, true, 1};

bool IsRemembered(KOverwriteAnswer answer) {
    return answer == KOverwriteAnswer::OverwriteAll || answer == KOverwriteAnswer::SkipAll ||
           answer == KOverwriteAnswer::KeepBoth;
}

bool Replaces(KOverwriteAnswer answer) {
    return answer == KOverwriteAnswer::Overwrite || answer == KOverwriteAnswer::OverwriteAll;
}

// The code of IQorArchive::KisExtractCallBack::AskOverwrite. The job remembers an answer for all
// files itself: the engine, told so, would replace later files without asking, leaving the job
// no chance to set the old one aside or to tell a file of this archive from the user's.
int32_t EngineCode(KOverwriteAnswer answer) {
    switch (answer) {
    case KOverwriteAnswer::Overwrite:
    case KOverwriteAnswer::OverwriteAll:
        return 0;
    case KOverwriteAnswer::Skip:
    case KOverwriteAnswer::SkipAll:
        return 1;
    case KOverwriteAnswer::KeepBoth:
        return 4;
    case KOverwriteAnswer::Cancel:
        break;
    }
    // Cancel, like any value the enumeration does not name, ends the archive.
    return 5;
}

struct ArchiveDeleter {
    void operator()(IQorArchive* archive) const { DestroyArchive(archive); }
};

} // namespace

KExtractCallBackPreviewer::KExtractCallBackPreviewer(std::shared_ptr<KExtractFront> front,
                                                     std::wstring outDir,
                                                     std::vector<std::wstring> archives,
                                                     std::vector<std::wstring> items, KClock clock)
    : KArchiveCallBackBase(std::move(clock)), m_front(std::move(front)),
      m_strOutDir(std::move(outDir)), m_vecArchives(std::move(archives)),
      m_vecItems(std::move(items)) {}

KExtractCallBackPreviewer::KExtractCallBackPreviewer(std::shared_ptr<KExtractFront> front,
                                                     std::vector<std::wstring> archives, TestOnly,
                                                     KClock clock)
    : KExtractCallBackPreviewer(std::move(front), {}, std::move(archives), {}, std::move(clock)) {
    m_bTestOnly = true;
}

KExtractCallBackPreviewer::~KExtractCallBackPreviewer() {
    // The worker uses every member below; it must be gone before they are.
    WaitAll();
    KLog("extraction job ended: worker gone");
}

bool KExtractCallBackPreviewer::Start() {
    m_threads.create_thread(
        [this, outDir = m_strOutDir, archives = m_vecArchives, items = m_vecItems]() mutable {
            Work(std::move(outDir), std::move(archives), std::move(items));
        });
    return true;
}

void KExtractCallBackPreviewer::Work(std::wstring outDir, std::vector<std::wstring> archives,
                                     std::vector<std::wstring> items) {
    std::unique_ptr<IQorArchive, ArchiveDeleter> archive(CreateArchive());
    if (m_bTestOnly)
        TestArchives(*archive, archives);
    else if (items.empty())
        ExtractWholeArchives(*archive, outDir, archives);
    else if (archives.size() == 1)
        ExtractEntries(*archive, outDir, archives.front(), items);
    archive.reset();
    m_front->NotifyJobEnded();
}

void KExtractCallBackPreviewer::ExtractWholeArchives(IQorArchive& archive,
                                                     const std::wstring& outDir,
                                                     const std::vector<std::wstring>& archives) {
    for (const std::wstring& path : archives) {
        if (IsStopped())
            return;
        ResetForArchive(path);
        m_front->NotifyOutPath(KToUtf8(outDir), archives.size() >= 2);
        const KCreatedFolders created(KToUtf8(outDir));
        const wchar_t* one[] = {path.c_str()};
        ExtractRequest request;
        request.archives = one;
        request.count = 1;
        request.outDir = outDir.c_str();
        request.droppedRoot = m_strDroppedRoot.empty() ? nullptr : m_strDroppedRoot.c_str();
        NotifyOutcome(RunAskingPassword([&] { return archive.Extract(request, this); }), &created);
    }
}

void KExtractCallBackPreviewer::TestArchives(IQorArchive& archive,
                                             const std::vector<std::wstring>& archives) {
    for (const std::wstring& path : archives) {
        if (IsStopped())
            return;
        ResetForArchive(path);
        const wchar_t* one[] = {path.c_str()};
        ExtractRequest request;
        request.archives = one;
        request.count = 1;
        NotifyOutcome(RunAskingPassword([&] { return archive.Test(request, this); }), nullptr);
    }
}

void KExtractCallBackPreviewer::ExtractEntries(IQorArchive& archive, const std::wstring& outDir,
                                               const std::wstring& path,
                                               const std::vector<std::wstring>& items) {
    ResetForArchive(path);
    m_front->NotifyOutPath(KToUtf8(outDir), false);
    const KCreatedFolders created(KToUtf8(outDir));
    std::vector<const wchar_t*> names;
    for (const std::wstring& item : items)
        names.push_back(item.c_str());
    ExtractItemsRequest request;
    request.archive = path.c_str();
    request.items = names.data();
    request.count = static_cast<uint32_t>(names.size());
    request.outDir = outDir.c_str();
    NotifyOutcome(RunAskingPassword([&] { return archive.ExtractItems(request, this); }), &created);
}

// An answer for all files carries over to the next archive of the same job; nothing else does.
void KExtractCallBackPreviewer::ResetForArchive(const std::wstring& path) {
    m_strArchive = path;
    m_strCachedPassword.clear();
    m_bPasswordTyped = false;
    m_strResolvedOutDir.clear();
    m_writtenFiles.Clear();
    m_vecToldProblems.clear();
    ResetForRun();
}

void KExtractCallBackPreviewer::ResetForRun() {
    m_nResult = 0;
    m_failureCause.reset();
    m_strFailedEntry.clear();
    m_bEntriesMayBeMissing = false;
    m_strEntryName.clear();
    m_strEntryOutput.clear();
    m_bOpenPasswordAsked = false;
}

// The engine learns that a password is wrong only from the data it decrypts, in a zip entry by
// entry: the archive runs again whole. What the failed run wrote whole is this archive's own and
// is replaced without asking; the user's files keep their protection as in any run.
uint32_t KExtractCallBackPreviewer::RunAskingPassword(const std::function<uint32_t()>& run) {
    for (int tries = 1;; ++tries) {
        const uint32_t result = run();
        if (tries == kPasswordTries || !PasswordWasWrong() || !AskPasswordAgain())
            return result;
        KLog("password for %s was wrong: running it again", KToUtf8(m_strArchive).c_str());
    }
}

bool KExtractCallBackPreviewer::PasswordWasWrong() const {
    return m_bPasswordTyped && !IsStopped() && m_failureCause == KFailureCause::WrongPassword;
}

// Asked as the engine's questions are, under the lock they share: one question at a time.
bool KExtractCallBackPreviewer::AskPasswordAgain() {
    GiveEntryUp();
    std::optional<std::string> answer;
    {
        const auto lock = KTakeExtractLock(this);
        answer = m_front->CryptoGetTextPassword(KToUtf8(m_strArchive), KPasswordTry::AfterWrong);
    }
    if (!answer || IsStopped())
        return false;
    ResetForRun();
    m_strCachedPassword = KFromUtf8(*answer);
    return true;
}

void KExtractCallBackPreviewer::NotifyOutcome(uint32_t result, const KCreatedFolders* created) {
    if (result == 0 && m_nResult == 0) {
        KLog("extracted %s", KToUtf8(m_strArchive).c_str());
        m_front->NotifyOutcome(KJobOutcome::Succeeded(KToUtf8(m_strArchive)));
        m_front->NotifyProgressWithPercent(100.0, 0, 0);
        return;
    }
    KLog("extraction of %s failed: engine result %u", KToUtf8(m_strArchive).c_str(), result);
    const KFailureCause cause = CauseOf(result);
    // An archive that ends while an entry is being written (a full disk) failed in that entry.
    if (!m_failureCause && cause != KFailureCause::Cancelled && !m_strEntryOutput.empty())
        m_strFailedEntry = m_strEntryName;
    if (created)
        RemovePartialOutput(*created);
    m_front->NotifyOutcome(KJobOutcome::Ended(cause, KToUtf8(m_strArchive), m_strFailedEntry));
    m_front->NotifyProgressWithPercent(-1.0, 0, 0);
}

void KExtractCallBackPreviewer::NoteFailure(KFailureCause cause, const std::string& entry) {
    if (m_failureCause)
        return;
    m_failureCause = cause;
    m_strFailedEntry = entry;
}

// A stop is the user's, whatever the engine made of it; a cause seen on the way says more than
// the command's result, which is often a plain "failed".
KFailureCause KExtractCallBackPreviewer::CauseOf(uint32_t result) const {
    if (IsStopped())
        return KFailureCause::Cancelled;
    if (m_failureCause && *m_failureCause != KFailureCause::Unknown)
        return *m_failureCause;
    if (m_bEntriesMayBeMissing)
        return KFailureCause::DamagedData;
    return KFailureDiagnosis::OfResult(result);
}

// The entry being written when the archive ended (an abort or a full disk never reaches its
// operation result), and the folders made for nothing.
void KExtractCallBackPreviewer::RemovePartialOutput(const KCreatedFolders& created) {
    GiveEntryUp();
    created.RemoveEmpty();
}

void KExtractCallBackPreviewer::GiveEntryUp() {
    DeleteEntryOutput();
    m_replaced.PutBack();
}

void KExtractCallBackPreviewer::DeleteEntryOutput() {
    if (m_strEntryOutput.empty())
        return;
    KLog("removing the partial output %s", m_strEntryOutput.c_str());
    m_front->DeleteFileW(m_strEntryOutput);
    m_strEntryOutput.clear();
}

int32_t KExtractCallBackPreviewer::OpenResult(const wchar_t*, int32_t result) {
    m_nResult = result;
    if (result == 0)
        return 0;
    if (m_bOpenPasswordAsked)
        NoteFailure(KFailureCause::WrongPassword, "");
    else if (result == kOpenFailed)
        NoteFailure(KFailureCause::DamagedData, "");
    else
        NoteFailure(KFailureDiagnosis::OfResult(static_cast<uint32_t>(result)), "");
    return 0;
}

// The archive goes on with what can be read, but fails: what it lost is nobody's to see.
int32_t KExtractCallBackPreviewer::ArchiveProblem(const wchar_t*, KArchiveProblem problem) {
    // A run again with another password finds the same problems: the front hears of each once.
    if (std::find(m_vecToldProblems.begin(), m_vecToldProblems.end(), problem) ==
        m_vecToldProblems.end()) {
        m_vecToldProblems.push_back(problem);
        m_front->NotifyArchiveProblem(problem, KToUtf8(m_strArchive));
    }
    if (KFailureDiagnosis::MayLoseData(problem)) {
        m_bEntriesMayBeMissing = true;
        if (m_nResult == 0)
            m_nResult = 1;
    }
    return 0;
}

// Chosen entries of which the archive has none: nothing was extracted, which is no success.
int32_t KExtractCallBackPreviewer::ThereAreNoFiles() {
    if (m_vecItems.empty())
        return 0;
    if (m_nResult == 0)
        m_nResult = 1;
    NoteFailure(KFailureCause::MissingFile, "");
    return 0;
}

int32_t KExtractCallBackPreviewer::SetTotal(uint64_t total) {
    BeginProgress(total);
    if (m_bTestOnly || FitsInFreeSpace(total))
        return 0;
    m_nResult = 1;
    NoteFailure(KFailureCause::NoSpace, "");
    return static_cast<int32_t>(KFailureDiagnosis::kAborted);
}

// Measured on the destination, or on its nearest folder that exists when the engine has still to
// make it. A destination that cannot be measured is left to the writes themselves.
bool KExtractCallBackPreviewer::FitsInFreeSpace(uint64_t total) const {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(KToUtf8(m_strOutDir), error);
    if (error)
        return true;
    while (!std::filesystem::exists(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    struct statvfs space {};
    // Some network and FUSE file systems report no size at all rather than no space.
    if (::statvfs(folder.c_str(), &space) != 0 || space.f_blocks == 0)
        return true;
    const uint64_t available = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
    return total <= available;
}

int32_t KExtractCallBackPreviewer::SetCompleted(const uint64_t* completed) {
    return AdvanceProgress(completed, kProgressRule, *m_front) ? 0 : 1;
}

int32_t KExtractCallBackPreviewer::AskOverwrite(const wchar_t* existName, const uint64_t*,
                                                const uint64_t* existSize, const wchar_t* newName,
                                                const uint64_t*, const uint64_t* newSize) {
    // The names cross into the front's UTF-8 here, once.
    const std::string existing = KToUtf8(existName);
    const KOverwriteAnswer answer = m_writtenFiles.Holds(existing)
                                        ? KOverwriteAnswer::Overwrite
                                        : AnswerOverwrite(existing, existSize ? *existSize : 0,
                                                          KToUtf8(newName), newSize ? *newSize : 0);
    if (Replaces(answer))
        m_replaced.SetAside(existing);
    return EngineCode(answer);
}

KOverwriteAnswer KExtractCallBackPreviewer::AnswerOverwrite(const std::string& existName,
                                                            uint64_t existSize,
                                                            const std::string& newName,
                                                            uint64_t newSize) {
    if (m_rememberedOverwrite)
        return *m_rememberedOverwrite;
    const KOverwriteAnswer answer =
        m_front->AskOverwrite(existName, "", existSize, newName, "", newSize);
    if (IsRemembered(answer))
        m_rememberedOverwrite = answer;
    return answer;
}

int32_t KExtractCallBackPreviewer::PrepareOperation(const wchar_t* name, int32_t isFolder,
                                                    int32_t askExtractMode, const uint64_t*) {
    m_strEntryOutput.clear();
    m_strEntryName = name ? KToUtf8(name) : std::string();
    if (name && !isFolder && askExtractMode == kExtractMode)
        m_strEntryOutput = EntryOutput();
    return 0;
}

// The engine opened the entry's file before announcing it. Told to keep both files of a
// conflict, it renames the entry on its own for every later conflict, so only then is the file
// looked up among those this process holds open.
std::string KExtractCallBackPreviewer::EntryOutput() {
    if (m_rememberedOverwrite != KOverwriteAnswer::KeepBoth) {
        if (m_strResolvedOutDir.empty())
            m_strResolvedOutDir = KEntryOutput::Resolve(KToUtf8(m_strOutDir));
        std::string written = KEntryOutput::AsWritten(m_strResolvedOutDir, m_strEntryName);
        if (!written.empty())
            return written;
    }
    return KEntryOutput::Find(KToUtf8(m_strOutDir), m_strEntryName);
}

// The engine reports an entry it could not write (a file below a link that leaves the
// destination, a full disk) as a message and goes on; the archive must still end as a failure.
int32_t KExtractCallBackPreviewer::MessageError(const wchar_t* message) {
    const std::wstring text = message ? message : L"";
    KLog("extract error: %s", KToUtf8(text).c_str());
    m_nResult = 1;
    NoteFailure(KFailureDiagnosis::OfMessage(text), "");
    return 0;
}

int32_t KExtractCallBackPreviewer::SetOperationResult(int32_t opRes, int32_t encrypted) {
    // A failure already seen in this archive stays.
    if (m_nResult == 0)
        m_nResult = opRes;
    if (opRes != 0) {
        const KFailureCause cause = KFailureDiagnosis::OfOperationResult(opRes, encrypted != 0);
        NoteFailure(cause, m_strEntryName);
        // A typed password that is wrong fails every entry it locks: the archive ends at the
        // first, says so once in its outcome, and may run again with another password.
        if (cause == KFailureCause::WrongPassword && m_bPasswordTyped) {
            GiveEntryUp();
            return static_cast<int32_t>(KFailureDiagnosis::kAborted);
        }
        m_front->NotifyEntryFailure(cause, KToUtf8(m_strArchive), m_strEntryName);
    }
    if (IsStopped())
        return 1;
    if (opRes == 0) {
        // Written whole: it stays, whatever happens to the rest of the archive.
        m_writtenFiles.Remember(std::move(m_strEntryOutput));
        m_strEntryOutput.clear();
        m_replaced.Drop();
        return 0;
    }
    // The engine goes on with the next entry: one bad entry costs only itself, and the archive
    // still ends as a failure.
    GiveEntryUp();
    return 0;
}

int32_t KExtractCallBackPreviewer::AnswerPassword(KEngineString* password) {
    if (!m_bPasswordTyped) {
        const std::optional<std::string> answer =
            m_front->CryptoGetTextPassword(KToUtf8(m_strArchive), KPasswordTry::First);
        if (!answer) {
            NoteFailure(KFailureCause::Cancelled, "");
            // A password question the user declined ends the archive.
            return static_cast<int32_t>(KFailureDiagnosis::kAborted);
        }
        m_strCachedPassword = KFromUtf8(*answer);
        m_bPasswordTyped = true;
    }
    *password = KAllocEngineString(m_strCachedPassword);
    return 0;
}

int32_t KExtractCallBackPreviewer::CryptoGetTextPassword(KEngineString* password) {
    return AnswerPassword(password);
}

int32_t KExtractCallBackPreviewer::Open_CryptoGetTextPassword(KEngineString* password) {
    m_bOpenPasswordAsked = true;
    return AnswerPassword(password);
}
