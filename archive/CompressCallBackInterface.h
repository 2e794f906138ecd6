// The compression job: one worker thread compresses the inputs into one archive, or into one
// archive per input, and reports rate-limited percent, speed and remaining time to its front, and
// why an archive failed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KClock.h"
#include "KCompressFront.h"
#include "UpdateCallBackInterface.h"

class CompressCallBackInterface final : public UpdateCallBackInterface {
public:
    CompressCallBackInterface(std::shared_ptr<KCompressFront> front, std::wstring outPath,
                              std::vector<std::wstring> files, std::wstring password,
                              uint64_t level, std::wstring volume, bool alone,
                              bool encryptNames = false, KClock clock = KMonotonicMilliseconds);
    ~CompressCallBackInterface() override;

    int32_t SetTotal(uint64_t total) override;
    int32_t SetCompleted(const uint64_t* completed) override;
    int32_t WaitWhilePaused() override { return HoldWhilePaused(); }
    int32_t OpenFileError(const wchar_t* path, uint32_t systemError) override;
    int32_t ScanError(const wchar_t* path, uint32_t systemError) override;
    void Run() override;
    // The archive already at the output path is replaced once the new one is complete, instead
    // of having the sources added into it (the engine's way, and the command line's). Only for
    // one archive, set before the job starts.
    void SetReplaceExisting(bool replace) { m_bReplace = replace; }

    // ".zip" for level 1, ".7z" otherwise.
    static std::wstring ExtensionFor(uint64_t level);
    // The archive path of normal mode: the output path, with the extension added when the whole
    // path has no ".".
    static std::wstring ArchivePathFor(const std::wstring& outPath, uint64_t level);
    // The archive path of one-archive-per-file mode for one input.
    static std::wstring AloneArchivePathFor(const std::wstring& outDir, const std::wstring& input,
                                            uint64_t level);

private:
    uint32_t CompressOne(const std::wstring& archivePath, const std::vector<std::wstring>& files);
    void CompressReplacing(const std::wstring& archivePath);
    // A failure goes with its cause, the archive and the source file the engine names.
    void NotifyOutcome(uint32_t result, const std::wstring& archivePath);
    // A source named by the caller that cannot be read fails the archive; one found inside a
    // named folder is left out with a warning.
    int32_t SkipUnlessNamed(const wchar_t* path, uint32_t systemError);
    bool IsNamed(const std::string& path) const;

    std::shared_ptr<KCompressFront> m_front;
    // The archive being written, for the warnings of its left-out sources.
    std::wstring m_strArchivePath;
    std::wstring m_strOutPath;
    std::vector<std::wstring> m_vecFiles;
    uint64_t m_nLevel;
    std::wstring m_strPassword;
    bool m_bAlone;
    bool m_bReplace = false;
    std::wstring m_strVolume;
    bool m_bEncryptNames;
};
