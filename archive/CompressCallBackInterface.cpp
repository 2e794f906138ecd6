/*
 * Compresses the caller's inputs through the engine, either into one archive at the output path or
 * into one archive per input in the output folder. Run takes each archive through CompressOne,
 * which records the archive being written and hands the request to the engine with this object as
 * its callback. While Compress runs, the engine calls back here for progress and for unreadable
 * sources, and both report to the same front. NotifyOutcome then tells the front the result, and a
 * failure's cause comes from the stop state, the engine's result or the system error the engine
 * kept. Replacing an existing archive takes a separate path that sets the old file aside first.
 */
#include "CompressCallBackInterface.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "KFailureDiagnosis.h"
#include "KLog.h"
#include "KReplacedFile.h"
#include "KStringConvert.h"

namespace {

// Every half second, with the fraction of the percent; no time left shows as none.
constexpr KArchiveCallBackBase::ProgressRule kProgressRule{500, false, 0};

// What the facade kept of the failed command: its system error and the first file it names.
class KLastError final : public KisErrorCallBack {
public:
    // Only the last code reported is kept; messages are dropped.
    void OnErrorCode(uint32_t code) override { m_nCode = code; }
    void OnErrorMessage(const char*) override {}
    void OnErrorFile(const char* path) override {
        // The first file named wins; later ones and null paths are ignored.
        if (m_strFile.empty() && path)
            m_strFile = path;
    }

    uint32_t m_nCode = 0;
    std::string m_strFile;
};

} // namespace

CompressCallBackInterface::CompressCallBackInterface(std::shared_ptr<KCompressFront> front,
                                                     std::wstring outPath,
                                                     std::vector<std::wstring> files,
                                                     std::wstring password, uint64_t level,
                                                     std::wstring volume, bool alone,
                                                     bool encryptNames, KClock clock)
    : UpdateCallBackInterface(std::move(clock)), m_front(std::move(front)),
      m_strOutPath(std::move(outPath)), m_vecFiles(std::move(files)), m_nLevel(level),
      m_strPassword(std::move(password)), m_bAlone(alone), m_strVolume(std::move(volume)),
      m_bEncryptNames(encryptNames) {}

CompressCallBackInterface::~CompressCallBackInterface() {
    KLog("compression job ending: waiting for its worker");
    // The worker uses every member below; it must be gone before they are.
    WaitAll();
}

std::wstring CompressCallBackInterface::ExtensionFor(uint64_t level) {
    return level == 1 ? L".zip" : L".7z";
}

std::wstring CompressCallBackInterface::ArchivePathFor(const std::wstring& outPath,
                                                       uint64_t level) {
    // A dot anywhere in the path counts, even in a folder name: "/tmp/a.b/out" is kept as it is,
    // while "/tmp/out" at level 1 becomes "/tmp/out.zip".
    if (outPath.find(L'.') != std::wstring::npos)
        return outPath;
    return outPath + ExtensionFor(level);
}

std::wstring CompressCallBackInterface::AloneArchivePathFor(const std::wstring& outDir,
                                                            const std::wstring& input,
                                                            uint64_t level) {
    // Example: outDir "/out", input "/home/u/docs", level 5 gives "/out/docs.7z"; an empty outDir
    // gives just "docs.7z".
    std::wstring path = outDir;
    if (!path.empty() && path.back() != L'/')
        path += L'/';
    const size_t slash = input.find_last_of(L"/\\");
    path += slash == std::wstring::npos ? input : input.substr(slash + 1);
    return path + ExtensionFor(level);
}

uint32_t CompressCallBackInterface::CompressOne(const std::wstring& archivePath,
                                                const std::vector<std::wstring>& files) {
    // The pointers borrow from files, which must outlive the Compress call below.
    std::vector<const wchar_t*> names;
    for (const std::wstring& file : files)
        names.push_back(file.c_str());
    CompressRequest request;
    request.files = names.data();
    request.count = static_cast<uint32_t>(names.size());
    request.archive = archivePath.c_str();
    request.password = m_strPassword.c_str();
    // Narrowed to the engine's int32; values outside 0 to 9 leave the engine's default level.
    request.level = static_cast<int32_t>(m_nLevel);
    request.volume = m_strVolume.c_str();
    request.encryptNames = m_bEncryptNames;
    // Set before the engine runs, because SkipUnlessNamed is called during Compress and names this
    // archive in its warning.
    m_strArchivePath = archivePath;
    // Progress restarts at zero for each archive, so in one-per-file mode it restarts for every
    // input.
    m_front->NotifyProgressWithPercent(0, 0, 0);
    return m_pArchive->Compress(request, this);
}

void CompressCallBackInterface::NotifyOutcome(uint32_t result, const std::wstring& archivePath) {
    if (result == 0) {
        KLog("compressed %s", KToUtf8(archivePath).c_str());
        m_front->NotifyOutcome(KJobOutcome::Succeeded(KToUtf8(archivePath)));
        m_front->NotifyProgressWithPercent(100.0, 0, 0);
        return;
    }
    KLog("compression of %s failed: engine result %u", KToUtf8(archivePath).c_str(), result);
    KLastError error;
    m_pArchive->GetLastError(&error);
    // A stop wins over any engine result. Otherwise the result is diagnosed, and only an Unknown
    // cause falls back to the system error the engine recorded.
    KFailureCause cause =
        IsStopped() ? KFailureCause::Cancelled : KFailureDiagnosis::OfResult(result);
    if (cause == KFailureCause::Unknown && error.m_nCode != 0)
        cause = KFailureDiagnosis::OfErrno(static_cast<int>(error.m_nCode));
    m_front->NotifyOutcome(KJobOutcome::Ended(cause, KToUtf8(archivePath), error.m_strFile));
    // A percent of -1 goes with every failure, as 100 goes with every success.
    m_front->NotifyProgressWithPercent(-1.0, 0, 0);
}

void CompressCallBackInterface::Run() {
    if (!m_bAlone) {
        const std::wstring archivePath = ArchivePathFor(m_strOutPath, m_nLevel);
        if (m_bReplace)
            CompressReplacing(archivePath);
        else
            NotifyOutcome(CompressOne(archivePath, m_vecFiles), archivePath);
    } else {
        // Each input gets its own archive and outcome. A stop breaks out before NotifyOutcome, so
        // the stopped archive's outcome is not told.
        for (const std::wstring& file : m_vecFiles) {
            const std::wstring archivePath = AloneArchivePathFor(m_strOutPath, file, m_nLevel);
            const uint32_t result = CompressOne(archivePath, {file});
            if (IsStopped())
                break;
            NotifyOutcome(result, archivePath);
        }
    }
    // Sent once at the end of every path, including a stop or an archive that could not be set
    // aside.
    m_front->NotifyJobEnded();
}

// The old archive is set aside, not deleted, while the new one is written, so that the engine
// makes a new archive rather than adding into it; it takes its name back when the compression
// fails or is stopped, before the failure is told, and goes only once the new one is complete.
// One that cannot be set aside fails the archive: the sources must not go into it.
void CompressCallBackInterface::CompressReplacing(const std::wstring& archivePath) {
    const std::string path = KToUtf8(archivePath);
    KReplacedFile replaced;
    struct stat existing {};
    // lstat looks at the entry itself, so a symlink is set aside rather than its target; when
    // nothing exists at the path, compression starts straight away.
    if (::lstat(path.c_str(), &existing) == 0 && !replaced.SetAside(path)) {
        // A directory at the archive path is reported as EISDIR rather than as the errno SetAside
        // left.
        const int error = S_ISDIR(existing.st_mode) ? EISDIR : errno;
        KLog("cannot replace %s (errno=%d)", path.c_str(), error);
        m_front->NotifyOutcome(KJobOutcome::Ended(KFailureDiagnosis::OfErrno(error), path, {}));
        m_front->NotifyProgressWithPercent(-1.0, 0, 0);
        return;
    }
    const uint32_t result = CompressOne(archivePath, m_vecFiles);
    if (result == 0)
        replaced.Drop();
    else
        replaced.PutBack();
    NotifyOutcome(result, archivePath);
}

int32_t CompressCallBackInterface::OpenFileError(const wchar_t* path, uint32_t systemError) {
    return SkipUnlessNamed(path, systemError);
}

int32_t CompressCallBackInterface::ScanError(const wchar_t* path, uint32_t systemError) {
    return SkipUnlessNamed(path, systemError);
}

int32_t CompressCallBackInterface::SkipUnlessNamed(const wchar_t* path, uint32_t systemError) {
    const std::string source = path ? KToUtf8(path) : std::string();
    KLog("cannot read source %s (errno=%u)", source.c_str(), systemError);
    // Returning 0 fails the whole command, both for an empty path and for a source the caller
    // named. Only sources found inside named folders are skipped.
    if (source.empty() || IsNamed(source))
        return 0;
    m_front->NotifySkippedSource(KFailureDiagnosis::OfErrno(static_cast<int>(systemError)),
                                 KToUtf8(m_strArchivePath), source);
    return kSkipSource;
}

bool CompressCallBackInterface::IsNamed(const std::string& path) const {
    // The match is lexical only: "a/./b" equals "a/b", and symlinks are not resolved. The engine's
    // path is compared as given, while each named file is made absolute against the current
    // directory.
    const std::filesystem::path source = std::filesystem::path(path).lexically_normal();
    std::error_code error;
    for (const std::wstring& file : m_vecFiles) {
        // A named file whose absolute path cannot be formed matches nothing.
        const std::filesystem::path named =
            std::filesystem::absolute(KToUtf8(file), error).lexically_normal();
        if (!error && named == source)
            return true;
    }
    return false;
}

int32_t CompressCallBackInterface::SetTotal(uint64_t total) {
    BeginProgress(total);
    return 0;
}

int32_t CompressCallBackInterface::SetCompleted(const uint64_t* completed) {
    // AdvanceProgress returns false once the job is stopped, and the nonzero answer below makes
    // the engine stop.
    if (AdvanceProgress(completed, kProgressRule, *m_front))
        return 0;
    KLog("compression stopped by the user");
    return 1;
}
