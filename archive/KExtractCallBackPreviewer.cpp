#include "KExtractCallBackPreviewer.h"

#include "KEntryOutput.h"
#include "KLog.h"
#include "KStringConvert.h"

namespace {

constexpr int32_t kExtractMode = 0;
// Every tenth of a second, in whole percents; no time left shows as one second.
constexpr KArchiveCallBackBase::ProgressRule kProgressRule{100, true, 1};

bool IsRemembered(KOverwriteAnswer answer) {
    return answer == KOverwriteAnswer::OverwriteAll || answer == KOverwriteAnswer::SkipAll ||
           answer == KOverwriteAnswer::KeepBoth;
}

// The code of IQorArchive::KisExtractCallBack::AskOverwrite.
int32_t EngineCode(KOverwriteAnswer answer) {
    switch (answer) {
    case KOverwriteAnswer::Overwrite:
        return 0;
    case KOverwriteAnswer::Skip:
        return 1;
    case KOverwriteAnswer::OverwriteAll:
        return 2;
    case KOverwriteAnswer::SkipAll:
        return 3;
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

KExtractCallBackPreviewer::~KExtractCallBackPreviewer() {
    // The worker uses every member below; it must be gone before they are.
    WaitAll();
    KLog("~ExtractCallbackInterface");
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
    if (items.empty())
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
        m_nResult = 0;
        m_strCachedPassword.clear();
        m_front->NotifyOutPath(KToUtf8(outDir), archives.size() >= 2);
        m_strArchive = path;
        const wchar_t* one[] = {path.c_str()};
        ExtractRequest request;
        request.archives = one;
        request.count = 1;
        request.outDir = outDir.c_str();
        NotifyOutcome(archive.Extract(request, this));
    }
}

void KExtractCallBackPreviewer::ExtractEntries(IQorArchive& archive, const std::wstring& outDir,
                                               const std::wstring& path,
                                               const std::vector<std::wstring>& items) {
    m_strArchive = path;
    m_front->NotifyOutPath(KToUtf8(outDir), false);
    std::vector<const wchar_t*> names;
    for (const std::wstring& item : items)
        names.push_back(item.c_str());
    ExtractItemsRequest request;
    request.archive = path.c_str();
    request.items = names.data();
    request.count = static_cast<uint32_t>(names.size());
    request.outDir = outDir.c_str();
    NotifyOutcome(archive.ExtractItems(request, this));
}

void KExtractCallBackPreviewer::NotifyOutcome(uint32_t result) {
    if (result != 0 || m_nResult != 0) {
        KLog("解压: faild(%d)", static_cast<int>(result));
        m_front->NotifyProgressWithPercent(-1.0, 0, 0);
    } else {
        KLog("解压: success");
        m_front->NotifyProgressWithPercent(100.0, 0, 0);
    }
}

int32_t KExtractCallBackPreviewer::OpenResult(const wchar_t*, int32_t result) {
    m_nResult = result;
    return 0;
}

int32_t KExtractCallBackPreviewer::SetTotal(uint64_t total) {
    BeginProgress(total);
    return 0;
}

int32_t KExtractCallBackPreviewer::SetCompleted(const uint64_t* completed) {
    return AdvanceProgress(completed, kProgressRule, *m_front) ? 0 : 1;
}

int32_t KExtractCallBackPreviewer::AskOverwrite(const wchar_t* existName, const uint64_t*,
                                                const uint64_t* existSize, const wchar_t* newName,
                                                const uint64_t*, const uint64_t* newSize) {
    if (m_rememberedOverwrite)
        return EngineCode(*m_rememberedOverwrite);
    const KOverwriteAnswer answer =
        m_front->AskOverwrite(KToUtf8(existName), "", existSize ? *existSize : 0, KToUtf8(newName),
                              "", newSize ? *newSize : 0);
    if (IsRemembered(answer))
        m_rememberedOverwrite = answer;
    return EngineCode(answer);
}

int32_t KExtractCallBackPreviewer::PrepareOperation(const wchar_t* name, int32_t isFolder,
                                                    int32_t askExtractMode, const uint64_t*) {
    m_strEntryOutput.clear();
    if (name && !isFolder && askExtractMode == kExtractMode)
        m_strEntryOutput = KEntryOutput::Find(KToUtf8(m_strOutDir), KToUtf8(name));
    return 0;
}

// The engine reports an entry it could not write (a file below a link that leaves the
// destination, a full disk) as a message and goes on; the archive must still end as a failure.
int32_t KExtractCallBackPreviewer::MessageError(const wchar_t* message) {
    KLog("extract error: %s", KToUtf8(message).c_str());
    m_nResult = 1;
    return 0;
}

int32_t KExtractCallBackPreviewer::SetOperationResult(int32_t opRes, int32_t) {
    // A failure already seen in this archive stays.
    if (m_nResult == 0)
        m_nResult = opRes;
    if (IsStopped())
        return 1;
    if (opRes == 0)
        return 0;
    if (!m_strEntryOutput.empty()) {
        KLog("delete file:%s", m_strEntryOutput.c_str());
        m_front->DeleteFileW(m_strEntryOutput);
        m_strEntryOutput.clear();
    }
    return 1;
}

int32_t KExtractCallBackPreviewer::AnswerPassword(KEngineString* password) {
    if (m_strCachedPassword.empty()) {
        const std::wstring answer =
            KFromUtf8(m_front->CryptoGetTextPassword(KToUtf8(m_strArchive)));
        if (!answer.empty())
            m_strCachedPassword = answer;
    }
    *password = KAllocEngineString(m_strCachedPassword);
    return 0;
}

int32_t KExtractCallBackPreviewer::CryptoGetTextPassword(KEngineString* password) {
    return AnswerPassword(password);
}

int32_t KExtractCallBackPreviewer::Open_CryptoGetTextPassword(KEngineString* password) {
    return AnswerPassword(password);
}
