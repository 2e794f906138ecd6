/*
 * Tests whether a path opens as an archive by running IQorArchive::Check with a Reporter. The
 * Reporter ignores listed items, prints one stderr line for each file check that returns a nonzero
 * code, and remembers whether any check failed. run creates the archive, checks the path, and
 * destroys the archive before reading the result, so the Reporter is the only state that outlives
 * the call. Verdict turns the two named codes into text and falls back to a general message.
 */
#include "CliArchiveCheck.h"

#include <cstdio>

#include "KSilentOpen.h"
#include "KStringConvert.h"

namespace {

constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kNotAFile = 267;

// The test reports the path itself as its message; the code tells what is wrong.
const char* Verdict(uint32_t code) {
    switch (code) {
    case kFileNotFound:
        return "no such file";
    case kNotAFile:
        return "is a folder, not an archive";
    default:
        return "cannot open the file as an archive";
    }
}

class Reporter final : public KSilentOpen<IQorArchive::KisListCallBack> {
public:
    int32_t CheckFile(const wchar_t* path, uint32_t code, const wchar_t*) override {
        if (code != 0)
            std::fprintf(stderr, "qorvex-cli: %s: %s\n", KToUtf8(path).c_str(), Verdict(code));
        // Once set, the flag stays set: a later check with code 0 cannot clear an earlier failure.
        m_failed = m_failed || code != 0;
        return 0;
    }
    int32_t ListItem(const KListItem*) override { return 0; }

    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

} // namespace

int CliArchiveCheck::run(const QString& path) {
    const std::wstring wide = path.toStdWString();
    IQorArchive* archive = CreateArchive();
    Reporter reporter;
    const uint32_t result = archive->Check(wide.c_str(), &reporter);
    DestroyArchive(archive);
    // Either signal fails the run: a failed file check, or a nonzero result from Check with no
    // failed file check.
    return reporter.failed() || result != 0 ? 1 : 0;
}
