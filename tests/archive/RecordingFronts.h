// Fronts for the compression and extraction jobs that record every notification and answer
// questions as a test tells them to.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "KClock.h"
#include "KCompressFront.h"
#include "KExtractFront.h"
#include "KFailureCause.h"
#include "KJobOutcome.h"
#include "KOverwriteAnswer.h"

namespace qorvex::test {

struct Progress {
    double percent;
    int32_t speed;
    int32_t remain;
};

struct Failure {
    KFailureCause cause;
    std::string archive;
    std::string entry;
    bool operator==(const Failure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << "{cause " << static_cast<int>(failure.cause) << ", " << failure.archive << ", "
               << failure.entry << "}";
}

// The outcomes a job reported; of its failures and cancels, where each came among its progress
// notifications.
class FailureLog {
public:
    void Add(const KJobOutcome& outcome, size_t notificationsBefore) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_kinds.push_back(outcome.m_kind);
        if (outcome.m_kind == KOutcome::Succeeded)
            return;
        m_failures.push_back({outcome.m_cause, outcome.m_strArchive, outcome.m_strEntry});
        m_positions.push_back(notificationsBefore);
    }
    std::vector<Failure> Entries() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_failures;
    }
    // Every outcome, successes included, in the order the job reported them.
    std::vector<KOutcome> Kinds() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_kinds;
    }
    // True when every failure came right before a -1.0 of the log, and every -1.0 had one.
    bool EachPrecedesItsOutcome(const std::vector<double>& percents) const {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<size_t> outcomes;
        for (size_t i = 0; i < percents.size(); ++i) {
            if (percents[i] == -1.0)
                outcomes.push_back(i);
        }
        return outcomes == m_positions;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Failure> m_failures;
    std::vector<size_t> m_positions;
    std::vector<KOutcome> m_kinds;
};

// The notifications of one job, safe to read while its worker runs.
class ProgressLog {
public:
    void Add(double percent, int32_t speed, int32_t remain) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back({percent, speed, remain});
        m_changed.notify_all();
    }
    std::vector<Progress> Entries() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    std::vector<double> Percents() const {
        std::vector<double> percents;
        for (const Progress& p : Entries())
            percents.push_back(p.percent);
        return percents;
    }
    // Blocks until a notification satisfies the condition.
    void WaitFor(const std::function<bool(const Progress&)>& condition) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return Holds(condition); });
    }
    // The same, giving up after the timeout: false when no notification satisfied it by then.
    bool WaitFor(const std::function<bool(const Progress&)>& condition,
                 std::chrono::seconds timeout) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, timeout, [&] { return Holds(condition); });
    }

private:
    bool Holds(const std::function<bool(const Progress&)>& condition) const {
        for (const Progress& p : m_entries)
            if (condition(p))
                return true;
        return false;
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Progress> m_entries;
};

class RecordingCompressFront final : public KCompressFront {
public:
    void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) override {
        log.Add(percent, speed, remain);
    }
    void NotifyOutcome(const KJobOutcome& outcome) override {
        failures.Add(outcome, log.Entries().size());
    }
    void NotifySkippedSource(KFailureCause cause, const std::string& archive,
                             const std::string& source) override {
        std::lock_guard<std::mutex> guard(lock);
        skipped.push_back({cause, archive, source});
    }
    ProgressLog log;
    FailureLog failures;
    std::mutex lock;
    std::vector<Failure> skipped;
};

class RecordingExtractFront final : public KExtractFront {
public:
    void NotifyOutPath(const std::string& outDir, bool isMultipleFile) override {
        std::lock_guard<std::mutex> guard(lock);
        outPaths.push_back({outDir, isMultipleFile});
    }
    void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) override {
        log.Add(percent, speed, remain);
    }
    void NotifyOutcome(const KJobOutcome& outcome) override {
        failures.Add(outcome, log.Entries().size());
    }
    KOverwriteAnswer AskOverwrite(const std::string& existName, const std::string&, uint64_t,
                                  const std::string&, const std::string&, uint64_t) override {
        std::lock_guard<std::mutex> guard(lock);
        overwriteQuestions.push_back(existName);
        if (whenAskedToOverwrite)
            whenAskedToOverwrite();
        return overwriteAnswer;
    }
    std::optional<std::string> CryptoGetTextPassword(const std::string& archivePath,
                                                     KPasswordTry attempt) override {
        std::lock_guard<std::mutex> guard(lock);
        passwordQuestions.push_back(archivePath);
        passwordTries.push_back(attempt);
        if (attempt == KPasswordTry::First)
            return password;
        if (passwordsAfterWrong.empty())
            return std::nullopt;
        std::string next = passwordsAfterWrong.front();
        passwordsAfterWrong.erase(passwordsAfterWrong.begin());
        return next;
    }
    void NotifyQuestionWait(KQuestionWait wait) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            questionWaits.push_back(wait);
        }
        questionWaitChanged.notify_all();
    }
    // True once the job has told as many waits as expected, false after the timeout.
    bool WaitForQuestionWaits(size_t count, std::chrono::seconds timeout) {
        std::unique_lock<std::mutex> guard(lock);
        return questionWaitChanged.wait_for(guard, timeout,
                                            [&] { return questionWaits.size() >= count; });
    }
    void NotifyEntryFailure(KFailureCause cause, const std::string& archive,
                            const std::string& entry) override {
        std::lock_guard<std::mutex> guard(lock);
        entryFailures.push_back({cause, archive, entry});
    }
    void NotifyArchiveProblem(KArchiveProblem problem, const std::string& archive) override {
        std::lock_guard<std::mutex> guard(lock);
        problems.push_back({problem, archive});
    }
    void DeleteFileW(const std::string& path) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            deleted.push_back(path);
        }
        std::remove(path.c_str());
    }

    std::mutex lock;
    ProgressLog log;
    FailureLog failures;
    KOverwriteAnswer overwriteAnswer = KOverwriteAnswer::Skip;
    // Runs on the worker as the question is answered (a user who stops the job right then).
    std::function<void()> whenAskedToOverwrite;
    // None: the user declines.
    std::optional<std::string> password = std::string();
    // The answers after a wrong password, in turn; once they are used up the user declines.
    std::vector<std::string> passwordsAfterWrong;
    std::vector<KPasswordTry> passwordTries;
    std::vector<KQuestionWait> questionWaits;
    std::condition_variable questionWaitChanged;
    std::vector<std::pair<std::string, bool>> outPaths;
    std::vector<std::string> overwriteQuestions;
    std::vector<std::string> passwordQuestions;
    std::vector<std::string> deleted;
    std::vector<Failure> entryFailures;
    std::vector<std::pair<KArchiveProblem, std::string>> problems;
};

// A clock the test moves by hand; a job may read it on another thread (pause, resume).
struct ManualClock {
    std::atomic<uint64_t> now{1000};
    KClock Function() {
        return [this] { return now.load(); };
    }
};

} // namespace qorvex::test
