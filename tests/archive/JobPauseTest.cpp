// Two jobs of one kind at once: a pause holds that job alone, while the other runs to its end;
// the paused one resumes to its success, or ends cancelled when stopped while paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "CompressCallBackInterface.h"
#include "KExtractCallBackPreviewer.h"
#include "RecordingFronts.h"

namespace qorvex::test {
namespace {

// Long enough for a machine busy with other builds; the waits end as soon as their condition holds.
constexpr std::chrono::seconds kGenerous{120};

// One job with what its front heard.
struct Job {
    std::shared_ptr<void> front;
    ProgressLog* log;
    FailureLog* failures;
    std::unique_ptr<KArchiveCallBackBase> job;
    // The job has begun its archive: a stop from then on ends that archive as cancelled, where
    // a stop before it would let the archive never start.
    std::function<bool()> begun;

    bool Begun() const {
        const auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (!begun()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool Ended(double percent) const {
        return log->WaitFor([percent](const Progress& p) { return p.percent == percent; },
                            kGenerous);
    }
    bool Outcome() const {
        const std::vector<double> percents = log->Percents();
        return std::any_of(percents.begin(), percents.end(),
                           [](double p) { return p == 100.0 || p == -1.0; });
    }
};

// Stops every job on the way out, so that a failed wait cannot leave a paused worker behind for
// the destructor to join forever.
struct StopAll {
    std::vector<Job*> jobs;
    ~StopAll() {
        for (Job* job : jobs)
            job->job->Stop();
    }
};

Job Extraction(const fs::path& dir, const std::string& tag) {
    const fs::path archive = dir / (tag + ".7z");
    WriteFile(dir / tag / "big.bin", RandomBytes(3000000, 7));
    EXPECT_EQ(Run7zz({"a", "-mx1", archive.string(), (dir / tag / "big.bin").string()}), 0);
    auto front = std::make_shared<RecordingExtractFront>();
    auto job = std::make_unique<KExtractCallBackPreviewer>(front, W(dir / ("out-" + tag)),
                                                           std::vector<std::wstring>{W(archive)},
                                                           std::vector<std::wstring>{});
    return {front, &front->log, &front->failures, std::move(job), [front] {
                std::lock_guard<std::mutex> guard(front->lock);
                return !front->outPaths.empty();
            }};
}

Job Compression(const fs::path& dir, const std::string& tag) {
    WriteFile(dir / tag / "big.bin", RandomBytes(3000000, 7));
    auto front = std::make_shared<RecordingCompressFront>();
    auto job = std::make_unique<CompressCallBackInterface>(
        front, W(dir / (tag + ".zip")), std::vector<std::wstring>{W(dir / tag / "big.bin")}, L"", 1,
        L"", false);
    return {front, &front->log, &front->failures, std::move(job),
            [front] { return !front->log.Entries().empty(); }};
}

// Started paused, a job is held at its first progress call, which comes before its archive is
// even opened.
void StartPaused(Job& job) {
    job.job->Pause(true);
    ASSERT_TRUE(job.job->Start());
}

TEST(JobPause, APauseHoldsOnlyItsOwnJob) {
    const struct {
        const char* kind;
        Job (*make)(const fs::path& dir, const std::string& tag);
    } kinds[] = {
        {"extraction", Extraction},
        {"compression", Compression},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        TempDir dir;
        Job paused = kind.make(dir.Path(), "paused");
        Job running = kind.make(dir.Path(), "running");
        Job stopped = kind.make(dir.Path(), "stopped");
        StopAll stopAll{{&paused, &running, &stopped}};

        ASSERT_NO_FATAL_FAILURE(StartPaused(paused));
        ASSERT_TRUE(running.job->Start());
        ASSERT_TRUE(running.Ended(100.0)) << "the other job was held by a pause not its own";
        EXPECT_EQ(running.failures->Kinds(), std::vector<KOutcome>{KOutcome::Succeeded});
        EXPECT_FALSE(paused.Outcome()) << "the paused job went on";

        paused.job->Pause(false);
        EXPECT_TRUE(paused.Ended(100.0)) << "the resumed job did not finish";
        EXPECT_EQ(paused.failures->Kinds(), std::vector<KOutcome>{KOutcome::Succeeded});

        ASSERT_NO_FATAL_FAILURE(StartPaused(stopped));
        ASSERT_TRUE(stopped.Begun()) << "the job to stop never began its archive";
        stopped.job->Stop();
        EXPECT_TRUE(stopped.Ended(-1.0)) << "a stop did not end the paused job";
        EXPECT_EQ(stopped.failures->Kinds(), std::vector<KOutcome>{KOutcome::Cancelled});
    }
}

} // namespace
} // namespace qorvex::test
