// The process-wide extraction lock and the job base class.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "BridgeTestSupport.h"
#include "KArchive.h"
#include "KArchiveCallBackBase.h"
#include "RecordingTargets.h"

namespace qorvex::test {
namespace {

uint32_t ExtractInto(const fs::path& file, const fs::path& outDir, RecordingExtract& recorder) {
    KArchive archive;
    return Extract(archive, file, outDir, &recorder);
}

// While one extraction waits for an overwrite answer, every other extraction stops at its next
// progress call: only one question is open at a time.
TEST(AdapterLocks, AnOpenQuestionHoldsOtherExtractions) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    WriteFile(dir / "in" / "big.bin", RandomBytes(500000, 11));
    ASSERT_EQ(Run7zz({"a", (dir / "a.7z").string(), (dir / "in" / "a.txt").string()}), 0);
    ASSERT_EQ(Run7zz({"a", (dir / "b.7z").string(), (dir / "in" / "big.bin").string()}), 0);
    WriteFile(dir / "outA" / "a.txt", "old");

    std::promise<void> asked;
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    RecordingExtract first;
    first.overwriteAnswer = 0;
    first.onOverwrite = [&] {
        asked.set_value();
        answered.wait();
    };
    std::thread a([&] { ExtractInto(dir / "a.7z", dir / "outA", first); });
    asked.get_future().wait();

    RecordingExtract second;
    std::atomic<bool> secondDone{false};
    std::thread b([&] {
        ExtractInto(dir / "b.7z", dir / "outB", second);
        secondDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondDone) << "the second extraction ran past the open question";
    EXPECT_EQ(second.setTotalCalls, 0);
    EXPECT_EQ(second.setCompletedCalls, 0);

    answer.set_value();
    a.join();
    b.join();
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(ReadFile(dir / "outA" / "a.txt"), "new");
    EXPECT_EQ(ReadFile(dir / "outB" / "big.bin").size(), 500000u);
}

class CountingJob final : public KArchiveCallBackBase {
public:
    bool OnPause(bool pause) override {
        pauses.push_back(pause);
        return true;
    }
    void OnStop() override { ++stops; }
    void StartWorker(std::function<void()> body) { m_threads.create_thread(std::move(body)); }
    bool Paused() const { return m_bPause; }

    std::vector<bool> pauses;
    int stops = 0;
};

TEST(CallBackBase, PauseAndStopAreFlagsThatTheWorkerPolls) {
    CountingJob job;
    job.Pause(true);
    job.Pause(true);
    EXPECT_TRUE(job.Paused());
    job.Pause(false);
    EXPECT_FALSE(job.Paused());
    EXPECT_EQ(job.pauses, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(job.IsStopped());
    job.Stop();
    job.Stop();
    EXPECT_TRUE(job.IsStopped());
    EXPECT_EQ(job.stops, 2);
    EXPECT_TRUE(job.Start());
}

TEST(CallBackBase, WaitAllJoinsAndRefusesToJoinFromItsOwnThread) {
    CountingJob job;
    std::atomic<bool> refused{false};
    std::atomic<bool> finished{false};
    job.StartWorker([&] {
        try {
            job.WaitAll();
        } catch (const boost::thread_resource_error&) {
            refused = true;
        }
        finished = true;
    });
    job.WaitAll();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(refused);
}

} // namespace
} // namespace qorvex::test
