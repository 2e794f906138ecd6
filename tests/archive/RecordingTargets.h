// Targets of the system's callback interfaces that record every call, with configurable
// answers, for tests of the facade, the runner and the adapters.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "KSilentOpen.h"
#include "KStringConvert.h"

namespace qorvex::test {

// One ListItem call, copied out of the engine's KListItem with the path converted to UTF-8, so
// tests compare it with plain std::string values; time stays the raw number the engine gave and is
// only compared between items.
struct RecordedItem {
    std::string path;
    bool isDir;
    uint64_t size;
    uint64_t packSize;
    uint64_t time;
};

// One reported problem. CheckFile fills all three fields; OpenFileError, ReadingFileError and
// ScanError fill only path and code and leave message empty.
struct RecordedCheck {
    std::string path;
    uint32_t code;
    std::string message;
};

// The password question of the opening, counted and answered with password_, or declined as a
// user who closes the prompt.
template <class CallBack> class RecordingOpen : public KSilentOpen<CallBack> {
public:
    // The answer that declines the open question; the cast keeps the bit pattern of the unsigned
    // constant inside a signed int32_t.
    static constexpr int32_t kAborted = static_cast<int32_t>(0x80004004);

    // The question is counted before the answer is chosen, so a test can prove the engine asked
    // even when the answer was a refusal; otherwise password_ goes back in a string made by
    // KAllocEngineString, with result 0.
    int32_t Open_CryptoGetTextPassword(KEngineString* password) override {
        ++openPasswordQuestions;
        if (declineOpenPassword)
            return kAborted;
        *password = KAllocEngineString(password_);
        return 0;
    }

    // Empty unless a test sets it, so an open question that is not declined is answered with the
    // empty text.
    std::wstring password_;
    bool declineOpenPassword = false;
    int openPasswordQuestions = 0;

protected:
    // Protected, so a recorder is destroyed as its derived type and never through a RecordingOpen
    // pointer.
    ~RecordingOpen() = default;
};

class RecordingList final : public RecordingOpen<IQorArchive::KisListCallBack> {
public:
    // Every check is recorded, and checkAnswer goes back to the engine, so a test can make a
    // non-zero answer end a listing, as RunnerTest does with 5.
    int32_t CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message) override {
        checks.push_back({KToUtf8(path), code, KToUtf8(message)});
        return checkAnswer;
    }
    // Items are kept in the order the engine reports them; Paths and the tests that index items by
    // position rely on that order.
    int32_t ListItem(const KListItem* item) override {
        items.push_back({KToUtf8(item->path), item->isDir, item->size, item->packSize, item->time});
        return 0;
    }

    // A folder gets a trailing "/" and a file does not: folder a gives "a/", file a/d.txt stays
    // "a/d.txt". One vector of strings thus tells files from folders.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const RecordedItem& item : items)
            paths.push_back(item.path + (item.isDir ? "/" : ""));
        return paths;
    }

    int32_t checkAnswer = 0;
    std::vector<RecordedItem> items;
    std::vector<RecordedCheck> checks;
};

class RecordingExtract final : public RecordingOpen<IQorArchive::KisExtractCallBack> {
public:
    int32_t BeforeOpen(const wchar_t*, bool) override { return 0; }
    int32_t OpenResult(const wchar_t*, int32_t result) override {
        openResults.push_back(result);
        return 0;
    }
    int32_t ThereAreNoFiles() override { return 0; }
    int32_t SetTotal(uint64_t total) override {
        ++setTotalCalls;
        lastTotal = total;
        return 0;
    }
    // Keeps the largest completed value seen rather than the last, and ignores a null pointer, so
    // a test can compare the furthest progress with lastTotal.
    int32_t SetCompleted(const uint64_t* completed) override {
        ++setCompletedCalls;
        if (completed)
            mostCompleted = std::max(mostCompleted, *completed);
        return 0;
    }
    // Records the name, runs the onOverwrite hook if set, then returns overwriteAnswer; RunnerTest
    // maps the numbers 0 to 7 to the answers its cases name.
    int32_t AskOverwrite(const wchar_t* existName, const uint64_t*, const uint64_t*, const wchar_t*,
                         const uint64_t*, const uint64_t*) override {
        overwriteQuestions.push_back(KToUtf8(existName));
        if (onOverwrite)
            onOverwrite();
        return overwriteAnswer;
    }
    int32_t PrepareOperation(const wchar_t* name, int32_t, int32_t, const uint64_t*) override {
        prepared.push_back(KToUtf8(name));
        return 0;
    }
    int32_t MessageError(const wchar_t*) override { return 0; }
    int32_t SetOperationResult(int32_t opRes, int32_t) override {
        operationResults.push_back(opRes);
        return 0;
    }
    int32_t ReportExtractResult(int32_t, int32_t, const wchar_t*) override { return 0; }
    // Unlike the open question, this one is never declined: it is always answered with password_.
    int32_t CryptoGetTextPassword(KEngineString* password) override {
        ++passwordQuestions;
        *password = KAllocEngineString(password_);
        return 0;
    }
    int32_t ExtractResult(int32_t result) override {
        extractResults.push_back(result);
        return 0;
    }

    // 1 is the answer RunnerTest's case calls "skip this file asks again".
    int32_t overwriteAnswer = 1;
    std::function<void()> onOverwrite;
    int passwordQuestions = 0;
    int setTotalCalls = 0;
    int setCompletedCalls = 0;
    uint64_t lastTotal = 0;
    uint64_t mostCompleted = 0;
    std::vector<int32_t> openResults;
    std::vector<std::string> overwriteQuestions;
    std::vector<std::string> prepared;
    std::vector<int32_t> operationResults;
    std::vector<int32_t> extractResults;
};

class RecordingUpdate final : public RecordingOpen<IQorArchive::KisUpdateCallBack> {
public:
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
    int32_t SetTotal(uint64_t total) override {
        ++setTotalCalls;
        lastTotal = total;
        return 0;
    }
    // The reply is completedAnswer, so a non-zero value turns a progress report into the target's
    // request to stop, as StopAnsweredByTheTargetEndsTheCommand relies on.
    int32_t SetCompleted(const uint64_t* completed) override {
        ++setCompletedCalls;
        if (completed)
            lastCompleted = *completed;
        return completedAnswer;
    }
    int32_t SetRatioInfo(const uint64_t*, const uint64_t*) override { return 0; }
    int32_t CheckBreak() override { return 0; }
    int32_t SetNumItems(const CArcToDoStat&) override { return 0; }
    int32_t GetStream(const wchar_t* name, bool, bool, uint32_t) override {
        streams.push_back(KToUtf8(name));
        return 0;
    }
    int32_t OpenFileError(const wchar_t* path, uint32_t error) override {
        fileErrors.push_back({KToUtf8(path), error, ""});
        return 0;
    }
    int32_t ReadingFileError(const wchar_t* path, uint32_t error) override {
        fileErrors.push_back({KToUtf8(path), error, ""});
        return 0;
    }
    int32_t SetOperationResult(int32_t) override { return 0; }
    int32_t ReportExtractResult(int32_t, int32_t, const wchar_t*) override { return 0; }
    int32_t ReportUpdateOperation(uint32_t, const wchar_t*, bool) override { return 0; }
    // Answers "not defined" with the empty text; the counter lets a test show that a password
    // given in the command is never asked for.
    int32_t CryptoGetTextPassword2(int32_t* defined, KEngineString* password) override {
        ++password2Questions;
        *defined = 0;
        *password = KAllocEngineString(L"");
        return 0;
    }
    int32_t CryptoGetTextPassword(KEngineString* password) override {
        *password = KAllocEngineString(L"");
        return 0;
    }
    int32_t ShowDeleteFile(const wchar_t*, bool) override { return 0; }
    int32_t ScanError(const wchar_t* path, uint32_t error) override {
        scanErrors.push_back({KToUtf8(path), error, ""});
        return 0;
    }
    int32_t ScanProgress(const CDirItemsStat&, const wchar_t*, bool) override { return 0; }

    int32_t completedAnswer = 0;
    int setTotalCalls = 0;
    int setCompletedCalls = 0;
    int password2Questions = 0;
    uint64_t lastTotal = 0;
    uint64_t lastCompleted = 0;
    std::vector<std::string> streams;
    std::vector<RecordedCheck> fileErrors;
    std::vector<RecordedCheck> scanErrors;
};

// code and message keep only the last report, files keeps every one, and calls counts all three
// kinds, so a test can tell how many reports GetLastError made.
class RecordingErrors final : public KisErrorCallBack {
public:
    void OnErrorCode(uint32_t c) override {
        code = c;
        ++calls;
    }
    void OnErrorMessage(const char* m) override {
        message = m;
        ++calls;
    }
    void OnErrorFile(const char* f) override {
        files.push_back(f);
        ++calls;
    }

    uint32_t code = 0;
    std::string message;
    std::vector<std::string> files;
    int calls = 0;
};

} // namespace qorvex::test
