// The compression job: its worker thread, the outcome notifications, the archive names, and the
// rate-limited progress arithmetic under a clock the test controls.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "BridgeTestSupport.h"
#include "CompressCallBackInterface.h"
#include "KUpdateCallBack.h"
#include "RecordingFronts.h"
#include "RecordingTargets.h"

namespace qorvex::test {
namespace {

// Builds a job on a recording front, starts it and destroys it. The log is read only after the
// reset, so the percents are collected once the job has been destroyed.
std::vector<double> RunToEnd(const std::wstring& out, std::vector<std::wstring> files,
                             uint64_t level, bool alone, const std::wstring& password = L"",
                             const std::wstring& volume = L"") {
    auto front = std::make_shared<RecordingCompressFront>();
    auto job = std::make_unique<CompressCallBackInterface>(front, out, std::move(files), password,
                                                           level, volume, alone);
    EXPECT_TRUE(job->Start());
    job.reset();
    return front->log.Percents();
}

// Starts at 0, stays below 100 while running, and ends with one 100.0 or -1.0.
void ExpectOneArchive(const std::vector<double>& percents, double last) {
    // There must be at least the opening 0.0 and the closing outcome.
    ASSERT_GE(percents.size(), 2u);
    EXPECT_EQ(percents.front(), 0.0);
    EXPECT_EQ(percents.back(), last);
    // Only the entries between the first and the last are held below 100.
    for (size_t i = 1; i + 1 < percents.size(); ++i) {
        EXPECT_GE(percents[i], 0.0);
        EXPECT_LT(percents[i], 100.0);
    }
}

// With no extension, level 1 appends ".zip" and levels 9 and 0 append ".7z". "/a.d/b" already has
// one by the whole-path rule (".d/b"), so it stays, and ".ZIP" stays in whatever case it was
// given. The one-archive-per-file name is the output folder plus the input's last component, split
// at '/' or '\\', plus the extension. An empty folder gives the bare name.
TEST(CompressJob, ArchiveNamesFollowTheExtensionRule) {
    struct Case {
        std::wstring out;
        uint64_t level;
        std::wstring expected;
    };
    const std::vector<Case> normal = {
        {L"/a/b", 1, L"/a/b.zip"}, {L"/a/b", 9, L"/a/b.7z"},      {L"/a/b", 0, L"/a/b.7z"},
        {L"/a.d/b", 1, L"/a.d/b"}, {L"/a/b.ZIP", 5, L"/a/b.ZIP"},
    };
    for (const Case& c : normal)
        EXPECT_EQ(CompressCallBackInterface::ArchivePathFor(c.out, c.level), c.expected);
    EXPECT_EQ(CompressCallBackInterface::AloneArchivePathFor(L"/out", L"/x/a.txt", 1),
              L"/out/a.txt.zip");
    EXPECT_EQ(CompressCallBackInterface::AloneArchivePathFor(L"/out/", L"/y/b", 1), L"/out/b.zip");
    EXPECT_EQ(CompressCallBackInterface::AloneArchivePathFor(L"/out", L"c\\d", 9), L"/out/d.7z");
    EXPECT_EQ(CompressCallBackInterface::AloneArchivePathFor(L"", L"e", 9), L"e.7z");
}

TEST(CompressJob, NormalModeWritesOneArchiveAndReportsTheOutcome) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", std::string(100000, 'a'));
    // The output "/out" at level 1 gains ".zip", which is why the check below tests out.zip.
    ExpectOneArchive(RunToEnd(W(dir / "out"), {W(dir / "in")}, 1, false), 100.0);
    EXPECT_EQ(Run7zz({"t", (dir / "out.zip").string()}), 0);

    // A missing source ends with -1.0, and no partial bad.7z is left behind.
    ExpectOneArchive(RunToEnd(W(dir / "bad"), {W(dir / "missing")}, 5, false), -1.0);
    EXPECT_FALSE(fs::exists(dir / "bad.7z"));
}

TEST(CompressJob, AFailureSaysWhichArchiveWhyAndWhichSource) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "a");
    auto front = std::make_shared<RecordingCompressFront>();
    auto job = std::make_unique<CompressCallBackInterface>(
        front, W(dir / "bad"), std::vector<std::wstring>{W(dir / "in"), W(dir / "missing")}, L"", 5,
        L"", false);
    job->Start();
    job.reset();
    ExpectOneArchive(front->log.Percents(), -1.0);
    // There is one failure, naming its cause, the archive path with its added extension, and the
    // source that was missing.
    EXPECT_EQ(front->failures.Entries(),
              (std::vector<Failure>{{KFailureCause::MissingFile, (dir / "bad.7z").string(),
                                     (dir / "missing").string()}}));
    EXPECT_TRUE(front->failures.EachPrecedesItsOutcome(front->log.Percents()));
}

// A source inside a chosen folder that cannot be read is left out with a warning naming it; the
// rest is written and the archive succeeds. A chosen source that is missing fails as before.
TEST(CompressJob, AnUnreadableSourceInAFolderIsLeftOutWithAWarning) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "a");
    // One link points nowhere, and the next two point at each other to form a loop, all inside the
    // chosen folder.
    fs::create_symlink(dir / "nowhere", dir / "in" / "broken");
    fs::create_symlink(dir / "in" / "loop2", dir / "in" / "loop1");
    fs::create_symlink(dir / "in" / "loop1", dir / "in" / "loop2");
    auto front = std::make_shared<RecordingCompressFront>();
    auto job = std::make_unique<CompressCallBackInterface>(
        front, W(dir / "out"), std::vector<std::wstring>{W(dir / "in")}, L"", 5, L"", false);
    job->Start();
    job.reset();
    ExpectOneArchive(front->log.Percents(), 100.0);
    const std::string archive = (dir / "out.7z").string();
    // The warnings are sorted by entry, so the comparison does not depend on the order in which
    // the folder is walked.
    std::vector<Failure> skipped = front->skipped;
    std::sort(skipped.begin(), skipped.end(),
              [](const Failure& a, const Failure& b) { return a.entry < b.entry; });
    EXPECT_EQ(skipped, (std::vector<Failure>{
                           {KFailureCause::MissingFile, archive, (dir / "in" / "broken").string()},
                           {KFailureCause::LinkLoop, archive, (dir / "in" / "loop1").string()},
                           {KFailureCause::LinkLoop, archive, (dir / "in" / "loop2").string()},
                       }));
    ASSERT_EQ(Run7zz({"x", "-o" + (dir / "check").string(), archive}), 0);
    // Only the readable part of the folder went into the archive.
    EXPECT_EQ(TreeOf(dir / "check"), (std::vector<std::string>{"in", "in/a.txt"}));
}

TEST(CompressJob, OneArchivePerInput) {
    TempDir dir;
    WriteFile(dir / "x" / "a.txt", "a");
    WriteFile(dir / "y" / "b" / "c.txt", "c");
    fs::create_directories(dir / "out");
    const std::vector<double> percents =
        RunToEnd(W(dir / "out"), {W(dir / "x" / "a.txt"), W(dir / "y" / "b")}, 1, true);
    EXPECT_EQ(percents.front(), 0.0);
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 0.0), 2);
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 100.0), 2);
    EXPECT_EQ(percents.back(), 100.0);
    EXPECT_EQ(Run7zz({"t", (dir / "out" / "a.txt.zip").string()}), 0);
    EXPECT_EQ(Run7zz({"t", (dir / "out" / "b.zip").string()}), 0);
}

// Each archive of a run ends with one outcome, its failure right before its -1.0.
TEST(CompressJob, EachArchiveOfARunHasOneOutcome) {
    TempDir dir;
    WriteFile(dir / "x" / "a.txt", "a");
    fs::create_directories(dir / "out");
    auto front = std::make_shared<RecordingCompressFront>();
    auto job = std::make_unique<CompressCallBackInterface>(
        front, W(dir / "out"), std::vector<std::wstring>{W(dir / "x" / "a.txt"), W(dir / "gone")},
        L"", 1, L"", true);
    job->Start();
    job.reset();
    // Outcomes are recorded in input order: the existing file succeeds, then the missing one
    // fails.
    EXPECT_EQ(front->failures.Kinds(),
              (std::vector<KOutcome>{KOutcome::Succeeded, KOutcome::Failed}));
    EXPECT_EQ(front->failures.Entries(), (std::vector<Failure>{{KFailureCause::MissingFile,
                                                                (dir / "out" / "gone.zip").string(),
                                                                (dir / "gone").string()}}));
    EXPECT_TRUE(front->failures.EachPrecedesItsOutcome(front->log.Percents()));
}

// 300000 random bytes split into 100k volumes give at least three parts. The archive opens only
// with the right password.
TEST(CompressJob, PasswordAndVolumesReachTheArchive) {
    TempDir dir;
    WriteFile(dir / "in" / "r.bin", RandomBytes(300000, 4));
    // "v.7z" already has an extension, so the name stays as given and the volumes become v.7z.001
    // onward.
    ExpectOneArchive(RunToEnd(W(dir / "v.7z"), {W(dir / "in")}, 5, false, L"pw", L"100k"), 100.0);
    EXPECT_TRUE(fs::exists(dir / "v.7z.003"));
    EXPECT_EQ(Run7zz({"t", "-ppw", (dir / "v.7z.001").string()}), 0);
    EXPECT_NE(Run7zz({"t", "-pother", (dir / "v.7z.001").string()}), 0);
}

// Drives a job that has no files, on a manual clock, by feeding progress through KUpdateCallBack
// as the engine would.
class ProgressArithmetic : public ::testing::Test {
protected:
    ProgressArithmetic()
        : front(std::make_shared<RecordingCompressFront>()),
          job(front, L"/x", {}, L"", 5, L"", false, false, clock.Function()) {}

    // Through the engine's adapter, as the engine reports progress: a paused job waits there.
    int32_t Complete(uint64_t done, uint64_t at) {
        clock.now = at;
        // Calls through IUpdateCallbackUI, the engine-facing interface, whose SetCompleted takes
        // the byte count by pointer.
        return static_cast<IUpdateCallbackUI&>(adapter).SetCompleted(&done);
    }

    // Members are built in declaration order, so the clock exists before the job takes
    // clock.Function() and the job exists before the adapter takes its address.
    ManualClock clock;
    std::shared_ptr<RecordingCompressFront> front;
    CompressCallBackInterface job;
    KUpdateCallBack adapter{&job};
};

// A notice needs both a gap of more than 500 ms since the last one and a changed byte count. The
// first notice is 200 of 10000 bytes, which is 2.0 percent at 250 bytes a second. The second is
// 500 bytes, which is 5.0 percent.
TEST_F(ProgressArithmetic, NotifiesAtMostEvery500Milliseconds) {
    job.SetTotal(10000);
    Complete(100, 1400); // 400 ms after the start: too soon
    Complete(200, 1800); // 800 ms: notifies
    Complete(300, 2200); // 400 ms after the last: too soon
    Complete(400, 2300); // 500 ms exactly: still too soon
    Complete(500, 2301); // notifies
    Complete(500, 3000); // no change in bytes: nothing
    const std::vector<Progress> entries = front->log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_DOUBLE_EQ(entries[0].percent, 2.0);
    EXPECT_EQ(entries[0].speed, 250); // 200 bytes in 800 ms
    // Remaining seconds are the integer quotient plus one: 9800 / 250 = 39, which gives 40.
    EXPECT_EQ(entries[0].remain, 9800 / 250 + 1);
    EXPECT_DOUBLE_EQ(entries[1].percent, 5.0);
}

// Fractions are kept, so 9997 of 10000 is 99.97. Reaching or passing the total holds at 99.0 with
// nothing left to do, because 100.0 marks the outcome.
TEST_F(ProgressArithmetic, PercentKeepsFractionsAndStaysBelow100) {
    job.SetTotal(10000);
    Complete(9997, 2000);
    Complete(10000, 3000);
    Complete(12000, 4000);
    const std::vector<Progress> entries = front->log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_DOUBLE_EQ(entries[0].percent, 99.97);
    EXPECT_DOUBLE_EQ(entries[1].percent, 99.0);
    EXPECT_EQ(entries[1].remain, 0) << "nothing left to do";
    EXPECT_DOUBLE_EQ(entries[2].percent, 99.0);
    EXPECT_EQ(entries[2].remain, 0);
}

// A zero total gives 0 percent instead of a division by zero.
TEST_F(ProgressArithmetic, NoTotalGivesZeroPercent) {
    job.SetTotal(0);
    Complete(100, 2000);
    ASSERT_EQ(front->log.Entries().size(), 1u);
    EXPECT_EQ(front->log.Entries()[0].percent, 0.0);
}

// Paused time is not working time. The pause from 2500 to 62500 is 60 s, so at 63000 the elapsed
// 62 s counts as 2 s: 2000 bytes then give 1000 a second, and 8000 / 1000 + 1 = 9 seconds remain.
// SetTotal at 70000 starts a new archive, so 500 bytes by 71000 give 500 a second.
TEST_F(ProgressArithmetic, TheSpeedCountsOnlyTheWorkingTime) {
    job.SetTotal(10000);
    Complete(1000, 2000); // 1000 bytes in the first second
    clock.now = 2500;
    job.Pause(true);
    clock.now = 30000;
    job.Pause(true); // asked again: the pause still counts from the first request
    clock.now = 62500;
    job.Pause(false); // a minute paused
    Complete(2000, 63000);
    // The next archive's speed counts from its own start; the earlier pause is not its own.
    clock.now = 64000;
    job.Pause(true);
    clock.now = 65000;
    job.Pause(false);
    clock.now = 70000;
    job.SetTotal(10000);
    Complete(500, 71000);
    const std::vector<Progress> entries = front->log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].speed, 1000);
    EXPECT_EQ(entries[1].speed, 1000) << "2000 bytes in two working seconds";
    EXPECT_EQ(entries[1].remain, 8000 / 1000 + 1);
    EXPECT_EQ(entries[2].speed, 500);
}

TEST_F(ProgressArithmetic, PauseHoldsTheWorkerUntilResumedOrStopped) {
    job.SetTotal(1000);
    job.Pause(true);
    std::future<int32_t> held =
        std::async(std::launch::async, [this] { return Complete(10, 5000); });
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(250)), std::future_status::timeout);
    job.Pause(false);
    // A return of 0 lets the engine go on.
    EXPECT_EQ(held.get(), 0);

    job.Pause(true);
    std::future<int32_t> stopped =
        std::async(std::launch::async, [this] { return Complete(20, 6000); });
    job.Stop();
    // A stop wakes the paused worker, which returns 1.
    EXPECT_EQ(stopped.get(), 1) << "a stop while paused ends the wait";
    EXPECT_EQ(Complete(30, 7000), 1) << "a stop is never cleared";
}

TEST(CompressJob, StopEndsARunningCompression) {
    TempDir dir;
    WriteFile(dir / "in" / "r.bin", RandomBytes(20000000, 8));
    auto front = std::make_shared<RecordingCompressFront>();
    auto job = std::make_unique<CompressCallBackInterface>(
        front, W(dir / "s.7z"), std::vector<std::wstring>{W(dir / "in")}, L"", 9, L"", false);
    job->Start();
    // The test waits for the opening 0.0 so the stop lands while the work is running.
    front->log.WaitFor([](const Progress& p) { return p.percent == 0.0; });
    job->Stop();
    job.reset();
    EXPECT_EQ(front->log.Percents().back(), -1.0);
    // A stop records one Cancelled failure with an empty entry.
    EXPECT_EQ(front->failures.Entries(),
              (std::vector<Failure>{{KFailureCause::Cancelled, (dir / "s.7z").string(), ""}}));

    // A stopped one-archive-per-file job reports no outcome and starts no further archive.
    auto aloneFront = std::make_shared<RecordingCompressFront>();
    fs::create_directories(dir / "alone");
    auto alone = std::make_unique<CompressCallBackInterface>(
        aloneFront, W(dir / "alone"),
        std::vector<std::wstring>{W(dir / "in" / "r.bin"), W(dir / "in")}, L"", 9, L"", true);
    alone->Start();
    aloneFront->log.WaitFor([](const Progress& p) { return p.percent == 0.0; });
    alone->Stop();
    alone.reset();
    const std::vector<double> percents = aloneFront->log.Percents();
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 0.0), 1) << "no second archive starts";
    for (double percent : percents)
        EXPECT_TRUE(percent >= 0 && percent < 100)
            << "a stopped one-archive-per-file job ends silently";
}

// The archive at the path is replaced only by a complete new one: a failed or stopped
// compression leaves it as it was, and nothing of the attempt stays beside it. Without being
// asked to replace, the engine adds into it, as the command line wants.
TEST(CompressJob, AnArchiveIsReplacedOnlyByACompleteNewOne) {
    // The old archive's bytes are kept so the failed and stopped cases can prove the file was left
    // untouched.
    const std::string old = MakeZip({{"old.txt", "old"}});
    const struct {
        const char* name;
        bool replace;
        bool missingSource;
        bool stop;
        double last;
        std::vector<std::string> entries; // none when the old archive must be as it was
    } cases[] = {
        {"replaced", true, false, false, 100.0, {"new.bin"}},
        {"failed", true, true, false, -1.0, {}},
        {"stopped", true, false, true, -1.0, {}},
        {"added into", false, false, false, 100.0, {"new.bin", "old.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "in" / "new.bin", RandomBytes(2000000, 3));
        WriteFile(dir / "a.zip", old);
        std::vector<std::wstring> files{W(dir / "in" / "new.bin")};
        if (c.missingSource)
            files.push_back(W(dir / "missing"));
        auto front = std::make_shared<RecordingCompressFront>();
        auto job = std::make_unique<CompressCallBackInterface>(front, W(dir / "a.zip"), files, L"",
                                                               9, L"", false);
        // Replacement is chosen before Start, since the run decides at once whether to add into
        // the archive or write a new one.
        job->SetReplaceExisting(c.replace);
        // Paused before it starts, the stop always finds it at work.
        job->Pause(c.stop);
        ASSERT_TRUE(job->Start());
        if (c.stop) {
            front->log.WaitFor([](const Progress& p) { return p.percent == 0.0; });
            job->Stop();
        }
        job.reset();
        EXPECT_EQ(front->log.Percents().back(), c.last);
        // The folder holds only the archive and the inputs, so nothing of the attempt stays beside
        // the archive.
        EXPECT_EQ(TreeOf(dir.Path()), (std::vector<std::string>{"a.zip", "in", "in/new.bin"}));
        if (c.entries.empty()) {
            // The file is byte-for-byte what it was before the attempt.
            EXPECT_EQ(ReadFile(dir / "a.zip"), old);
            continue;
        }
        ASSERT_EQ(Run7zz({"x", "-o" + (dir / "check").string(), (dir / "a.zip").string()}), 0);
        // Adding into the archive keeps old.txt beside the new entry.
        EXPECT_EQ(TreeOf(dir / "check"), c.entries);
    }
}

} // namespace
} // namespace qorvex::test
