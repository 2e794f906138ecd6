// Callback targets that answer every question as a user who declines would: no password,
// skip every existing file. They only count, so that the work cannot be optimised away.
#pragma once

#include "KSilentOpen.h"
#include "KStringConvert.h"

// Declines every file check with 0 and counts only entries that come with a path, so a null item
// or a null path is never read further.
class FuzzListTarget final : public KSilentOpen<IQorArchive::KisListCallBack> {
public:
    int32_t CheckFile(const wchar_t*, uint32_t, const wchar_t*) override { return 0; }
    int32_t ListItem(const KListItem* item) override {
        m_nItems += item && item->path ? 1 : 0;
        return 0;
    }

    uint64_t m_nItems = 0;
};

// Every progress and report call returns 0; only the overwrite question and the password differ.
class FuzzExtractTarget final : public KSilentOpen<IQorArchive::KisExtractCallBack> {
public:
    int32_t BeforeOpen(const wchar_t*, bool) override { return 0; }
    int32_t OpenResult(const wchar_t*, int32_t) override { return 0; }
    int32_t ThereAreNoFiles() override { return 0; }
    int32_t SetTotal(uint64_t) override { return 0; }
    int32_t SetCompleted(const uint64_t*) override { return 0; }
    int32_t AskOverwrite(const wchar_t*, const uint64_t*, const uint64_t*, const wchar_t*,
                         const uint64_t*, const uint64_t*) override {
        // Every file that already exists is skipped rather than overwritten.
        return kSkip;
    }
    int32_t PrepareOperation(const wchar_t*, int32_t, int32_t, const uint64_t*) override {
        return 0;
    }
    int32_t MessageError(const wchar_t*) override { return 0; }
    // Any nonzero result counts as one failure; the count is kept but never read here.
    int32_t SetOperationResult(int32_t opRes, int32_t) override {
        m_nFailures += opRes != 0 ? 1 : 0;
        return 0;
    }
    int32_t ReportExtractResult(int32_t, int32_t, const wchar_t*) override { return 0; }
    // Gives the engine an engine-allocated empty string, so an encrypted archive ends without a
    // usable password.
    int32_t CryptoGetTextPassword(KEngineString* password) override {
        *password = KAllocEngineString(L"");
        return 0;
    }
    int32_t ExtractResult(int32_t) override { return 0; }

    uint64_t m_nFailures = 0;

private:
    static constexpr int32_t kSkip = 1;
};
