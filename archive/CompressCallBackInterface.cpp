#include "CompressCallBackInterface.h"

#include "KLog.h"

namespace {

// Every half second, with the fraction of the percent; no time left shows as none.
constexpr KArchiveCallBackBase::ProgressRule kProgressRule{500, false, 0};

} // namespace

CompressCallBackInterface::CompressCallBackInterface(std::shared_ptr<KCompressFront> front,
                                                     std::wstring outPath,
                                                     std::vector<std::wstring> files,
                                                     std::wstring password, uint64_t level,
                                                     std::wstring volume, bool alone, KClock clock)
    : UpdateCallBackInterface(std::move(clock)), m_front(std::move(front)),
      m_strOutPath(std::move(outPath)), m_vecFiles(std::move(files)), m_nLevel(level),
      m_strPassword(std::move(password)), m_bAlone(alone), m_strVolume(std::move(volume)) {}

CompressCallBackInterface::~CompressCallBackInterface() {
    KLog("~CompressCallBackInterface");
    // The worker uses every member below; it must be gone before they are.
    WaitAll();
}

std::wstring CompressCallBackInterface::ExtensionFor(uint64_t level) {
    return level == 1 ? L".zip" : L".7z";
}

std::wstring CompressCallBackInterface::ArchivePathFor(const std::wstring& outPath,
                                                       uint64_t level) {
    if (outPath.find(L'.') != std::wstring::npos)
        return outPath;
    return outPath + ExtensionFor(level);
}

std::wstring CompressCallBackInterface::AloneArchivePathFor(const std::wstring& outDir,
                                                            const std::wstring& input,
                                                            uint64_t level) {
    std::wstring path = outDir;
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    const size_t slash = input.find_last_of(L"/\\");
    path += slash == std::wstring::npos ? input : input.substr(slash + 1);
    return path + ExtensionFor(level);
}

uint32_t CompressCallBackInterface::CompressOne(const std::wstring& archivePath,
                                                const std::vector<std::wstring>& files) {
    std::vector<const wchar_t*> names;
    for (const std::wstring& file : files)
        names.push_back(file.c_str());
    CompressRequest request;
    request.files = names.data();
    request.count = static_cast<uint32_t>(names.size());
    request.archive = archivePath.c_str();
    request.password = m_strPassword.c_str();
    request.level = static_cast<int32_t>(m_nLevel);
    request.volume = m_strVolume.c_str();
    m_front->NotifyProgressWithPercent(0, 0, 0);
    return m_pArchive->Compress(request, this);
}

void CompressCallBackInterface::NotifyOutcome(uint32_t result) {
    if (result != 0) {
        KLog("压缩: faild(%d)", static_cast<int>(result));
        m_front->NotifyProgressWithPercent(-1.0, 0, 0);
    } else {
        KLog("压缩: success");
        m_front->NotifyProgressWithPercent(100.0, 0, 0);
    }
}

void CompressCallBackInterface::Run() {
    if (!m_bAlone) {
        NotifyOutcome(CompressOne(ArchivePathFor(m_strOutPath, m_nLevel), m_vecFiles));
    } else {
        for (const std::wstring& file : m_vecFiles) {
            const uint32_t result =
                CompressOne(AloneArchivePathFor(m_strOutPath, file, m_nLevel), {file});
            if (IsStopped())
                break;
            NotifyOutcome(result);
        }
    }
    m_front->NotifyJobEnded();
}

int32_t CompressCallBackInterface::SetTotal(uint64_t total) {
    BeginProgress(total);
    return 0;
}

int32_t CompressCallBackInterface::SetCompleted(const uint64_t* completed) {
    if (AdvanceProgress(completed, kProgressRule, *m_front))
        return 0;
    KLog("compress stop");
    return 1;
}
