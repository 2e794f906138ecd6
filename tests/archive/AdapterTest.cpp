// The opening as every adapter hands it on, the process-wide extraction lock and the job base
// class.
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

constexpr uint32_t kAborted = 0x80004004;

uint32_t ExtractInto(const fs::path& file, const fs::path& outDir, RecordingExtract& recorder) {
    KArchive archive;
    return Extract(archive, file, outDir, &recorder);
}

// What one command made of an archive whose names are encrypted, so that its opening asks for
// the password.
struct Opened {
    uint32_t result;
    int passwordQuestions;
    // The archive's entry reached the target, the disk or the updated archive.
    bool entryReached;
};

// One command through the facade, its target answering the opening's password question with
// the right password or declining it.
template <class Target, class Command, class Reached>
Opened Through(bool decline, Command command, Reached reached) {
    Target target;
    target.password_ = L"right";
    target.declineOpenPassword = decline;
    KArchive facade;
    const uint32_t result = command(facade, target);
    return {result, target.openPasswordQuestions, reached(target)};
}

bool Listed(const RecordingList& target) {
    return target.Paths() == std::vector<std::string>{"s.txt"};
}

bool TestedWhole(const RecordingList& target) {
    return target.checks.size() == 1 && target.checks[0].code == 0;
}

// A listing and a test both report to a list target.
template <uint32_t (KArchive::*Command)(const wchar_t*, IQorArchive::KisListCallBack*),
          bool (*Reached)(const RecordingList&)>
Opened ListerThrough(const fs::path& archive, const fs::path&, bool decline) {
    return Through<RecordingList>(
        decline,
        [&](KArchive& facade, RecordingList& target) {
            return (facade.*Command)(W(archive).c_str(), &target);
        },
        Reached);
}

Opened ExtractThrough(const fs::path& archive, const fs::path& work, bool decline) {
    return Through<RecordingExtract>(
        decline,
        [&](KArchive& facade, RecordingExtract& target) {
            return Extract(facade, archive, work / "out", &target);
        },
        [&](const RecordingExtract&) { return fs::exists(work / "out" / "s.txt"); });
}

// Adding to the archive opens it first.
Opened UpdateThrough(const fs::path& archive, const fs::path& work, bool decline) {
    fs::create_directories(work);
    const fs::path updated = work / "names.7z";
    fs::copy_file(archive, updated);
    WriteFile(work / "added.txt", "added");
    return Through<RecordingUpdate>(
        decline,
        [&](KArchive& facade, RecordingUpdate& target) {
            return Compress(facade, {work / "added.txt"}, updated, 5, &target);
        },
        [&](const RecordingUpdate&) {
            const fs::path check = work / "check";
            return Run7zz({"x", "-pright", "-o" + check.string(), updated.string()}) == 0 &&
                   fs::exists(check / "s.txt") && fs::exists(check / "added.txt");
        });
}

// Each adapter hands the opening's password question to our callback, and a declined question
// stops the opening there.
TEST(AdapterOpening, ThePasswordQuestionReachesTheTargetAndADeclineStops) {
    TempDir dir;
    WriteFile(dir / "in" / "s.txt", "secret text");
    ASSERT_EQ(Run7zz({"a", "-pright", "-mhe=on", (dir / "names.7z").string(),
                      (dir / "in" / "s.txt").string()}),
              0);
    const struct {
        const char* adapter;
        Opened (*run)(const fs::path& archive, const fs::path& work, bool decline);
        // A listing goes on with its next archive, having listed nothing of this one.
        uint32_t declinedResult;
    } cases[] = {
        {"KListCallBack", ListerThrough<&KArchive::List, Listed>, 0u},
        {"KCheckCallBack", ListerThrough<&KArchive::Check, TestedWhole>, kAborted},
        {"KExtractCallBack", ExtractThrough, kAborted},
        {"KUpdateCallBack", UpdateThrough, kAborted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adapter);
        const Opened answered = c.run(dir / "names.7z", dir / c.adapter / "answered", false);
        EXPECT_EQ(answered.result, 0u);
        EXPECT_GE(answered.passwordQuestions, 1);
        EXPECT_TRUE(answered.entryReached);

        const Opened declined = c.run(dir / "names.7z", dir / c.adapter / "declined", true);
        EXPECT_EQ(declined.result, c.declinedResult);
        EXPECT_EQ(declined.passwordQuestions, 1) << "asked again after a decline";
        EXPECT_FALSE(declined.entryReached);
    }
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
