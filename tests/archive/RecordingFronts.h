// Fronts for the compression and extraction jobs that record every notification and answer
// questions as a test tells them to.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "KClock.h"
#include "KCompressFront.h"
#include "KExtractFront.h"
#include "KOverwriteAnswer.h"

namespace qorvex::test {

struct Progress {
    double percent;
    int32_t speed;
    int32_t remain;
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
        m_changed.wait(guard, [&] {
            for (const Progress& p : m_entries)
                if (condition(p))
                    return true;
            return false;
        });
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Progress> m_entries;
};

class RecordingCompressFront final : public KCompressFront {
public:
    void NotifyProgressWithPercent(double percent, int32_t speed, int32_t remain) override {
        log.Add(percent, speed, remain);
    }
    ProgressLog log;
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
    KOverwriteAnswer AskOverwrite(const std::string& existName, const std::string&, uint64_t,
                                  const std::string&, const std::string&, uint64_t) override {
        std::lock_guard<std::mutex> guard(lock);
        overwriteQuestions.push_back(existName);
        return overwriteAnswer;
    }
    std::string CryptoGetTextPassword(const std::string& archivePath) override {
        std::lock_guard<std::mutex> guard(lock);
        passwordQuestions.push_back(archivePath);
        return password;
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
    KOverwriteAnswer overwriteAnswer = KOverwriteAnswer::Skip;
    std::string password;
    std::vector<std::pair<std::string, bool>> outPaths;
    std::vector<std::string> overwriteQuestions;
    std::vector<std::string> passwordQuestions;
    std::vector<std::string> deleted;
};

// A clock the test moves by hand; a job may read it on another thread (pause, resume).
struct ManualClock {
    std::atomic<uint64_t> now{1000};
    KClock Function() {
        return [this] { return now.load(); };
    }
};

} // namespace qorvex::test
