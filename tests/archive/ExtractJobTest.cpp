// The extraction job: archives one after the other, remembered overwrite answers, passwords
// asked once per archive, progress that never claims success early, and removal of a failed
// entry's output that never touches what was there before.
#include <gtest/gtest.h>

#include <future>

#include "BridgeTestSupport.h"
#include "KEntryOutput.h"
#include "KExtractCallBackPreviewer.h"
#include "RecordingFronts.h"
#include "RecordingTargets.h"

namespace qorvex::test {
namespace {

// Runs one whole job from the calling thread and expects Start to report true. Resetting the
// pointer ends the job's life inside this helper, so every check made by the caller afterwards
// sees the front only after the job is gone. An empty items list is passed through unchanged; the
// ChosenEntries tests show that a non-empty list limits the job to those entries.
void RunJob(const std::shared_ptr<RecordingExtractFront>& front, const fs::path& outDir,
            const std::vector<fs::path>& archives, const std::vector<std::wstring>& items = {}) {
    std::vector<std::wstring> paths;
    for (const fs::path& a : archives)
        paths.push_back(W(a));
    // The constructor takes the front, the destination and the archive paths as wide strings, plus
    // the chosen entry names. Paths are turned into wide strings with the same W helper used by
    // every test here.
    auto job = std::make_unique<KExtractCallBackPreviewer>(front, W(outDir), paths, items);
    EXPECT_TRUE(job->Start());
    job.reset();
}

// Exact floating comparison is intended: 100.0 and -1.0 are sentinel values sent as they are,
// never computed, so they compare equal exactly.
size_t Count(const std::vector<double>& percents, double value) {
    return static_cast<size_t>(std::count(percents.begin(), percents.end(), value));
}

// Outcome notifications are the only 100.0 and -1.0; everything else stays in [0, 100).
void ExpectOutcomes(const std::vector<double>& percents, size_t successes, size_t failures) {
    // Each archive that succeeds must yield exactly one 100.0 and each one that fails exactly one
    // -1.0. For example, two archives with OverwriteAll give successes 2 and failures 0.
    EXPECT_EQ(Count(percents, 100.0), successes);
    EXPECT_EQ(Count(percents, -1.0), failures);
    for (double p : percents)
        EXPECT_TRUE(p == 100.0 || p == -1.0 || (p >= 0 && p < 100)) << p;
}

// Engine-style paths: what the job reports is the archive as it was given.
std::string Utf8(const fs::path& path) {
    // Returns the path's narrow native string unchanged, so expectations compare against exactly
    // the text the test gave the job, with no canonicalisation or symlink resolution.
    return path.string();
}

class ExtractJob : public ::testing::Test {
protected:
    // one.7z and two.zip hold the same two small files with the "new" contents. big.bin is two
    // million seeded random bytes, so it cannot be compressed; tests that pack it with -mx0 get an
    // entry large enough to be written partly before its check fails.
    void SetUp() override {
        WriteFile(dir / "in" / "a.txt", "new a");
        WriteFile(dir / "in" / "b.txt", "new b");
        WriteFile(dir / "in" / "big.bin", RandomBytes(2000000, 3));
        ASSERT_EQ(Run7zz({"a", (dir / "one.7z").string(), (dir / "in" / "a.txt").string(),
                          (dir / "in" / "b.txt").string()}),
                  0);
        ASSERT_EQ(Run7zz({"a", (dir / "two.zip").string(), (dir / "in" / "a.txt").string(),
                          (dir / "in" / "b.txt").string()}),
                  0);
    }

    // Puts "old" versions of both entries into a destination, so that extracting one.7z or two.zip
    // there asks an overwrite question for each file.
    void Existing(const fs::path& out) {
        WriteFile(out / "a.txt", "old a");
        WriteFile(out / "b.txt", "old b");
    }

    // dir is declared before front, so members are destroyed in reverse order: the front goes
    // before the temporary directory is removed.
    TempDir dir;
    std::shared_ptr<RecordingExtractFront> front = std::make_shared<RecordingExtractFront>();
};

TEST_F(ExtractJob, OverwriteAnswers) {
    // questions counts every overwrite question over the whole job. aAfter is a.txt's content at
    // the end. successes and failures count outcome notifications, one per archive.
    struct Case {
        const char* name;
        KOverwriteAnswer answer;
        bool twoArchives;
        size_t questions;
        const char* aAfter;
        size_t successes;
        size_t failures;
    };
    // With a per-file answer (Overwrite, Skip) both a.txt and b.txt are asked about, giving 2
    // questions. An "all" answer is asked once and then covers b.txt and the whole second archive,
    // giving 1 question for four conflicts. Cancel stops at the first question, so a.txt keeps
    // "old a" and the archive fails.
    const std::vector<Case> cases = {
        {"overwrite this file is asked again", KOverwriteAnswer::Overwrite, false, 2, "new a", 1,
         0},
        {"skip this file is asked again", KOverwriteAnswer::Skip, false, 2, "old a", 1, 0},
        {"overwrite all holds for the second archive", KOverwriteAnswer::OverwriteAll, true, 1,
         "new a", 2, 0},
        {"skip all holds for the second archive", KOverwriteAnswer::SkipAll, true, 1, "old a", 2,
         0},
        {"cancel fails the archive", KOverwriteAnswer::Cancel, false, 1, "old a", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own destination, named after the case, so the "old" files of one case
        // never meet another.
        const fs::path out = dir / c.name;
        Existing(out);
        // A fresh front per case keeps the question count and progress log of earlier cases from
        // adding up.
        auto asked = std::make_shared<RecordingExtractFront>();
        asked->overwriteAnswer = c.answer;
        std::vector<fs::path> archives = {dir / "one.7z"};
        if (c.twoArchives)
            archives.push_back(dir / "two.zip");
        RunJob(asked, out, archives);
        EXPECT_EQ(asked->overwriteQuestions.size(), c.questions);
        // Every archive reports the same destination. The flag in each pair is expected to equal
        // twoArchives, that is, true only when the job holds more than one archive.
        EXPECT_EQ(asked->outPaths, (std::vector<std::pair<std::string, bool>>(
                                       archives.size(), {out.string(), c.twoArchives})));
        EXPECT_EQ(ReadFile(out / "a.txt"), c.aAfter);
        ExpectOutcomes(asked->log.Percents(), c.successes, c.failures);
    }
}

TEST_F(ExtractJob, PasswordIsAskedOncePerArchive) {
    // Both archives are encrypted with the same password and each holds two entries. A question
    // per entry would give four; the expected list has one per archive, in archive order.
    for (const char* name : {"p1.7z", "p2.7z"})
        ASSERT_EQ(Run7zz({"a", "-psecret", (dir / name).string(), (dir / "in" / "a.txt").string(),
                          (dir / "in" / "b.txt").string()}),
                  0);
    front->password = "secret";
    RunJob(front, dir / "out", {dir / "p1.7z", dir / "p2.7z"});
    // Questions are recorded with the archive's path, so this also checks the order: p1.7z is
    // asked before p2.7z.
    EXPECT_EQ(front->passwordQuestions,
              (std::vector<std::string>{(dir / "p1.7z").string(), (dir / "p2.7z").string()}));
    EXPECT_EQ(ReadFile(dir / "out" / "b.txt"), "new b");
    ExpectOutcomes(front->log.Percents(), 2, 0);
}

TEST_F(ExtractJob, WrongPasswordFailsAndRemovesOnlyThatOutput) {
    // -mx0 stores big.bin unpacked, so a wrong password still yields bytes that get written to
    // disk. Only the check at the entry's end shows the failure, which leaves a real partial file
    // to remove.
    ASSERT_EQ(Run7zz({"a", "-mx0", "-psecret", (dir / "p.7z").string(),
                      (dir / "in" / "big.bin").string()}),
              0);
    // keep.txt was there before the job; removal must take only the failed entry's file, and the
    // folder must survive because it still holds keep.txt.
    WriteFile(dir / "out" / "keep.txt", "was here");
    front->password = "wrong";
    RunJob(front, dir / "out", {dir / "p.7z"});
    ExpectOutcomes(front->log.Percents(), 0, 1);
    EXPECT_FALSE(fs::exists(dir / "out" / "big.bin"));
    // The removed path is reported resolved: fs::canonical follows any symlink in the temporary
    // directory, so the expected string is built the same way.
    EXPECT_EQ(front->deleted,
              (std::vector<std::string>{fs::canonical(dir / "out").string() + "/big.bin"}));
    EXPECT_EQ(ReadFile(dir / "out" / "keep.txt"), "was here");
    EXPECT_TRUE(fs::is_directory(dir / "out"));
}

TEST_F(ExtractJob, RenamedOutputThatFailsLeavesTheOldFile) {
    ASSERT_EQ(Run7zz({"a", "-mx0", "-psecret", (dir / "p.7z").string(),
                      (dir / "in" / "big.bin").string()}),
              0);
    // The user's big.bin makes the entry conflict. KeepBoth writes the new one under another name,
    // and that renamed file is what fails.
    WriteFile(dir / "out" / "big.bin", "the user's own file");
    front->overwriteAnswer = KOverwriteAnswer::KeepBoth;
    front->password = "wrong";
    RunJob(front, dir / "out", {dir / "p.7z"});
    ExpectOutcomes(front->log.Percents(), 0, 1);
    EXPECT_EQ(ReadFile(dir / "out" / "big.bin"), "the user's own file");
    ASSERT_EQ(front->deleted.size(), 1u);
    // The renamed output is big_1.bin: the stem gets "_1" before the extension. It is the only
    // file removed, so the user's big.bin is left as the single entry of the tree.
    EXPECT_EQ(fs::path(front->deleted[0]).filename(), "big_1.bin");
    EXPECT_EQ(TreeOf(dir / "out"), (std::vector<std::string>{"big.bin"}));
}

TEST_F(ExtractJob, SkippedEntryThatFailsRemovesNothing) {
    ASSERT_EQ(Run7zz({"a", "-mx0", "-psecret", (dir / "p.7z").string(),
                      (dir / "in" / "big.bin").string()}),
              0);
    WriteFile(dir / "out" / "big.bin", "the user's own file");
    // With Skip the entry is never written, so even though the password is wrong there is no
    // output of this job to remove.
    front->overwriteAnswer = KOverwriteAnswer::Skip;
    front->password = "wrong";
    RunJob(front, dir / "out", {dir / "p.7z"});
    EXPECT_TRUE(front->deleted.empty());
    EXPECT_EQ(ReadFile(dir / "out" / "big.bin"), "the user's own file");
}

TEST_F(ExtractJob, ChosenEntriesOfOneArchive) {
    // Two runs of "a" add to the same zip: first a.txt without a password, then big.bin with one.
    // The zip therefore mixes a plain entry with an encrypted one.
    ASSERT_EQ(Run7zz({"a", (dir / "mixed.zip").string(), (dir / "in" / "a.txt").string()}), 0);
    ASSERT_EQ(
        Run7zz({"a", "-psecret", (dir / "mixed.zip").string(), (dir / "in" / "big.bin").string()}),
        0);
    // big.bin fails with whatever password the default front gives, while a.txt, extracted before
    // it, is kept whole. The archive as a whole still counts as one failure.
    RunJob(front, dir / "out", {dir / "mixed.zip"}, {L"a.txt", L"big.bin"});
    EXPECT_EQ(front->outPaths,
              (std::vector<std::pair<std::string, bool>>{{(dir / "out").string(), false}}));
    EXPECT_EQ(ReadFile(dir / "out" / "a.txt"), "new a") << "the entry before the failure stays";
    EXPECT_FALSE(fs::exists(dir / "out" / "big.bin"));
    ExpectOutcomes(front->log.Percents(), 0, 1);

    auto chosen = std::make_shared<RecordingExtractFront>();
    // Choosing only b.txt must leave a.txt out entirely, and the archive then counts as a success.
    RunJob(chosen, dir / "chosen", {dir / "one.7z"}, {L"b.txt"});
    EXPECT_EQ(TreeOf(dir / "chosen"), (std::vector<std::string>{"b.txt"}));
    ExpectOutcomes(chosen->log.Percents(), 1, 0);
}

// Chosen entries that the archive does not hold: nothing is written, and that is no success.
TEST_F(ExtractJob, ChosenEntriesTheArchiveLacksFail) {
    // Neither name exists in one.7z, and the expected failure names no entry: the cause is the
    // archive lacking them, not one damaged entry.
    RunJob(front, dir / "out", {dir / "one.7z"}, {L"nope.txt", L"no/such"});
    // Either no destination was made at all, or it was made and stays empty; both are accepted.
    EXPECT_FALSE(fs::exists(dir / "out") && !TreeOf(dir / "out").empty());
    ExpectOutcomes(front->log.Percents(), 0, 1);
    EXPECT_EQ(front->failures.Entries(),
              (std::vector<Failure>{{KFailureCause::MissingFile, Utf8(dir / "one.7z"), ""}}));
}

TEST_F(ExtractJob, StopPreventsLaterArchives) {
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "big.7z").string(), (dir / "in" / "big.bin").string()}),
              0);
    // OverwriteAll is set in advance so that no overwrite question can hold up the job. The pause
    // is then the only thing the job waits on.
    front->overwriteAnswer = KOverwriteAnswer::OverwriteAll;
    auto job = std::make_unique<KExtractCallBackPreviewer>(
        front, W(dir / "out"), std::vector<std::wstring>{W(dir / "big.7z"), W(dir / "one.7z")},
        std::vector<std::wstring>{});
    // Pausing before Start makes the job stop at its first progress call. big.7z is stored with
    // -mx0, so at that point the entry is still being written.
    job->Pause(true);
    job->Start();
    // Paused at the first progress call of the first archive; the stop ends it there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Stop comes after the sleep so the job has time to reach the paused point. The checks below
    // expect that the stop ends big.7z, and that one.7z, the second archive, never begins.
    job->Stop();
    job.reset();
    EXPECT_EQ(front->outPaths.size(), 1u) << "no archive starts after a stop";
    // The last progress notification must be the failure sentinel, so a stopped archive never ends
    // with a 100.
    EXPECT_EQ(front->log.Percents().back(), -1.0);
    EXPECT_EQ(front->failures.Entries(),
              (std::vector<Failure>{{KFailureCause::Cancelled, Utf8(dir / "big.7z"), ""}}));
    // The destination did not exist before, so both the partial big.bin and the folder the job
    // made for it must be gone.
    EXPECT_FALSE(fs::exists(dir / "out")) << "neither the half-written entry nor its folder";
}

TEST_F(ExtractJob, EntryTheEngineRefusesToWriteFailsTheArchive) {
    fs::create_directories(dir / "outside");
    // In the tar type flags, '2' is a symbolic link and '0' a regular file. "link" points at the
    // outside folder, so writing "link/evil.txt" would land outside the destination.
    WriteFile(dir / "link.tar", MakeTar({{"link", "", '2', (dir / "outside").string()},
                                         {"link/evil.txt", "evil", '0', ""},
                                         {"ok.txt", "fine", '0', ""}}));
    RunJob(front, dir / "out", {dir / "link.tar"});
    ExpectOutcomes(front->log.Percents(), 0, 1);
    // The refused entry fails the archive but does not stop it: ok.txt, which comes after it, is
    // still written, and nothing appears in the outside folder.
    EXPECT_TRUE(TreeOf(dir / "outside").empty());
    EXPECT_EQ(ReadFile(dir / "out" / "ok.txt"), "fine");
}

TEST_F(ExtractJob, AFailureSaysWhichArchiveAndWhyBeforeItsOutcome) {
    ASSERT_EQ(Run7zz({"a", "-mx0", "-psecret", (dir / "locked.7z").string(),
                      (dir / "in" / "big.bin").string()}),
              0);
    // -mhe=on encrypts the 7z headers too, so without the password not even the entry names can be
    // read. That case therefore expects an empty entry name.
    ASSERT_EQ(Run7zz({"a", "-psecret", "-mhe=on", (dir / "hidden.7z").string(),
                      (dir / "in" / "a.txt").string()}),
              0);
    ASSERT_EQ(
        Run7zz({"a", "-psecret", (dir / "locked.zip").string(), (dir / "in" / "a.txt").string()}),
        0);
    const std::string whole =
        MakeZip({{"top/ok.txt", "fine"}, {"top/big.bin", RandomBytes(400000, 8)}});
    // Keeping the first half cuts the zip inside the random big.bin, so top/big.bin is named as
    // the damaged entry.
    WriteFile(dir / "truncated.zip", whole.substr(0, whole.size() / 2));
    WriteFile(dir / "text.zip", "not an archive at all");
    const struct {
        const char* name;
        fs::path archive;
        std::optional<std::string> password;
        KFailureCause cause;
        // entry is "" where the failure belongs to the archive as a whole: its names are hidden,
        // the password was declined, the file is no archive, or it is missing.
        std::string entry;
    } cases[] = {
        {"wrong password for the data", dir / "locked.7z", "wrong", KFailureCause::WrongPassword,
         "big.bin"},
        {"wrong password for the headers", dir / "hidden.7z", "wrong", KFailureCause::WrongPassword,
         ""},
        {"wrong password of a zip", dir / "locked.zip", "wrong", KFailureCause::WrongPassword,
         "a.txt"},
        {"password declined", dir / "locked.7z", std::nullopt, KFailureCause::Cancelled, ""},
        {"truncated", dir / "truncated.zip", "", KFailureCause::DamagedData, "top/big.bin"},
        {"no archive", dir / "text.zip", "", KFailureCause::DamagedData, ""},
        {"missing", dir / "missing.zip", "", KFailureCause::MissingFile, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto failing = std::make_shared<RecordingExtractFront>();
        // A nullopt password makes the front decline the question, which the expected failures
        // record as Cancelled rather than WrongPassword.
        failing->password = c.password;
        RunJob(failing, dir / "out" / c.name, {c.archive});
        ExpectOutcomes(failing->log.Percents(), 0, 1);
        EXPECT_EQ(failing->failures.Entries(),
                  (std::vector<Failure>{{c.cause, Utf8(c.archive), c.entry}}));
        // EachPrecedesItsOutcome checks that the failure reaches the front before the archive's
        // -1.0 notification.
        EXPECT_TRUE(failing->failures.EachPrecedesItsOutcome(failing->log.Percents()));
    }
    // The fixture's own front is never given to a job in this test. Zero outcomes on it shows that
    // each case reported only to its own front.
    ExpectOutcomes(front->log.Percents(), 0, 0);
}

// A wrong password is asked again, once per archive however many entries it locks, and the
// archive runs again whole; three wrong ones fail it with the password as the cause. No entry is
// told as failing on the way, nothing half-written stays, and the user's own file is kept.
TEST_F(ExtractJob, AWrongPasswordIsAskedAgainOncePerArchive) {
    std::vector<std::string> sources;
    // Numbering from 100 gives every name three digits, so f100.txt to f129.txt sort the same as
    // text and as numbers, and f100.txt comes first.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".txt";
        WriteFile(dir / "many" / name, "entry " + name);
        sources.push_back((dir / "many" / name).string());
    }
    const struct {
        const char* name;
        const char* archive;
        std::vector<std::string> switches;
        // The entry a wrong password fails, "" where the archive does not open without it.
        std::string failedEntry;
    } archives[] = {
        {"zip, each entry encrypted", "many.zip", {"-psecret"}, "f100.txt"},
        {"7z", "many.7z", {"-psecret"}, "f100.txt"},
        {"7z with encrypted names", "hidden.7z", {"-psecret", "-mhe=on"}, ""},
    };
    const struct {
        const char* name;
        std::vector<std::string> afterWrong;
        std::vector<KPasswordTry> tries;
        bool extracted;
    } answers[] = {
        {"wrong, then right", {"secret"}, {KPasswordTry::First, KPasswordTry::AfterWrong}, true},
        {"three wrong",
         {"guess", "again", "never asked"},
         {KPasswordTry::First, KPasswordTry::AfterWrong, KPasswordTry::AfterWrong},
         false},
        {"wrong, then declined", {}, {KPasswordTry::First, KPasswordTry::AfterWrong}, false},
    };
    for (const auto& a : archives) {
        std::vector<std::string> command = {"a"};
        command.insert(command.end(), a.switches.begin(), a.switches.end());
        command.push_back((dir / a.archive).string());
        command.insert(command.end(), sources.begin(), sources.end());
        ASSERT_EQ(Run7zz(command), 0);
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(a.name) + ": " + answer.name);
            const fs::path out = dir / "out" / a.archive / answer.name;
            // A file the user already has sits among the archive's names, and Skip keeps it. It
            // must come through every retry and failure untouched.
            WriteFile(out / "f105.txt", "the user's own file");
            auto asked = std::make_shared<RecordingExtractFront>();
            // The first answer is always wrong, so every case begins with one failed try before
            // passwordsAfterWrong is used.
            asked->password = "wrong";
            asked->passwordsAfterWrong = answer.afterWrong;
            asked->overwriteAnswer = KOverwriteAnswer::Skip;
            RunJob(asked, out, {dir / a.archive});

            EXPECT_EQ(asked->passwordTries, answer.tries);
            // While a retry is still possible no single entry is reported as failing. Only the
            // archive's final failure counts.
            EXPECT_TRUE(asked->entryFailures.empty());
            EXPECT_EQ(ReadFile(out / "f105.txt"), "the user's own file");
            if (answer.extracted) {
                ExpectOutcomes(asked->log.Percents(), 1, 0);
                // 30 includes f105.txt: it was skipped but already existed, so the tree still
                // counts it.
                EXPECT_EQ(TreeOf(out).size(), 30u);
                EXPECT_EQ(ReadFile(out / "f129.txt"), "entry f129.txt");
                continue;
            }
            ExpectOutcomes(asked->log.Percents(), 0, 1);
            EXPECT_EQ(asked->failures.Entries(),
                      (std::vector<Failure>{
                          {KFailureCause::WrongPassword, Utf8(dir / a.archive), a.failedEntry}}));
            // After a final failure only the user's f105.txt may remain. Every entry written
            // during any try must be gone.
            EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"f105.txt"}))
                << "nothing of the archive is left";
        }
    }
}

// The run again with the right password finds the archive's problems again: each is told once.
TEST_F(ExtractJob, AProblemOfTheArchiveIsToldOnceOverItsRuns) {
    ASSERT_EQ(
        Run7zz({"a", "-psecret", (dir / "tail.7z").string(), (dir / "in" / "a.txt").string()}), 0);
    std::string bytes = ReadFile(dir / "tail.7z");
    // Appending 4096 bytes after the end of a valid 7z creates a DataAfterEnd problem. The wrong
    // first password makes the archive run twice, yet the problem must be reported only once.
    WriteFile(dir / "tail.7z", bytes + std::string(4096, 'x'));
    front->password = "wrong";
    front->passwordsAfterWrong = {"secret"};
    RunJob(front, dir / "out", {dir / "tail.7z"});
    EXPECT_EQ(front->passwordTries,
              (std::vector<KPasswordTry>{KPasswordTry::First, KPasswordTry::AfterWrong}));
    EXPECT_EQ(ReadFile(dir / "out" / "a.txt"), "new a");
    EXPECT_EQ(front->problems, (std::vector<std::pair<KArchiveProblem, std::string>>{
                                   {KArchiveProblem::DataAfterEnd, Utf8(dir / "tail.7z")}}));
}

TEST_F(ExtractJob, ADeclinedPasswordLeavesNothingHalfWritten) {
    ASSERT_EQ(Run7zz({"a", (dir / "mixed.zip").string(), (dir / "in" / "a.txt").string()}), 0);
    ASSERT_EQ(
        Run7zz({"a", "-psecret", (dir / "mixed.zip").string(), (dir / "in" / "big.bin").string()}),
        0);
    // Declining the question here makes the archive fail as Cancelled after exactly one question.
    front->password = std::nullopt;
    RunJob(front, dir / "out", {dir / "mixed.zip"});
    EXPECT_EQ(front->passwordQuestions.size(), 1u);
    EXPECT_EQ(front->failures.Entries(),
              (std::vector<Failure>{{KFailureCause::Cancelled, Utf8(dir / "mixed.zip"), ""}}));
    // a.txt, written before the question, stays whole. The encrypted big.bin must not be left
    // half-written.
    EXPECT_EQ(TreeOf(dir / "out"), (std::vector<std::string>{"a.txt"}))
        << "the entry before the question stays whole; the encrypted one is not left behind";
}

// Only folders the job made and left empty go: what was there before stays, and so does a
// folder that holds an entry written whole.
TEST_F(ExtractJob, AFailedArchiveLeavesNoFolderItMadeEmpty) {
    // The cut at half the size falls inside top/sub/big.bin. top/ok.txt is then complete, and
    // other/later.txt is never reached.
    const std::string whole = MakeZip({{"top/ok.txt", "fine"},
                                       {"top/sub/big.bin", RandomBytes(400000, 8)},
                                       {"other/later.txt", "never reached"}});
    WriteFile(dir / "broken.zip", whole.substr(0, whole.size() / 2));
    const std::string lonely = MakeZip({{"alone/big.bin", RandomBytes(400000, 9)}});
    WriteFile(dir / "lonely.zip", lonely.substr(0, lonely.size() / 2));
    fs::create_directories(dir / "existing" / "mine");

    // Neither made nor made/deeper exists beforehand. Once lonely.zip fails, both levels the job
    // created must be removed, so made itself is gone.
    RunJob(front, dir / "made" / "deeper", {dir / "lonely.zip"});
    EXPECT_FALSE(fs::exists(dir / "made")) << "the destination the job made for nothing";

    RunJob(front, dir / "existing", {dir / "lonely.zip"});
    RunJob(front, dir / "existing", {dir / "broken.zip"});
    // mine existed before and stays even though it is empty. top stays because it holds the
    // complete ok.txt. top/sub and lonely.zip's "alone" folder were made by the job and left
    // empty, so they go.
    EXPECT_EQ(TreeOf(dir / "existing"), (std::vector<std::string>{"mine", "top", "top/ok.txt"}));
    // The fixture front served all three runs, so three failures and no successes add up across
    // them.
    ExpectOutcomes(front->log.Percents(), 0, 3);
}

// One damaged entry costs only itself: the entries after it are written too, its own output goes
// (a renamed one's new file only), and the archive still fails, naming it.
TEST_F(ExtractJob, AFailedEntryCostsOnlyItself) {
    const std::string middle = RandomBytes(50000, 4);
    // WithDamagedMember corrupts the middle entry's bytes inside the zip. Only d/b.bin fails,
    // while a.txt before it and d/c.txt after it are expected to be written.
    WriteFile(
        dir / "crc.zip",
        WithDamagedMember(MakeZip({{"a.txt", "first"}, {"d/b.bin", middle}, {"d/c.txt", "third"}}),
                          middle));
    const struct {
        const char* name;
        bool existing;
        std::vector<std::string> tree;
        const char* deleted;
    } cases[] = {
        {"into an empty folder", false, {"a.txt", "d", "d/c.txt"}, "d/b.bin"},
        {"beside a file kept", true, {"a.txt", "d", "d/b.bin", "d/c.txt"}, "d/b_1.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / c.name;
        if (c.existing)
            WriteFile(out / "d" / "b.bin", "the user's own file");
        auto extracting = std::make_shared<RecordingExtractFront>();
        extracting->overwriteAnswer = KOverwriteAnswer::KeepBoth;
        RunJob(extracting, out, {dir / "crc.zip"});
        EXPECT_EQ(TreeOf(out), c.tree);
        EXPECT_EQ(ReadFile(out / "a.txt"), "first");
        EXPECT_EQ(ReadFile(out / "d" / "c.txt"), "third");
        if (c.existing) {
            EXPECT_EQ(ReadFile(out / "d" / "b.bin"), "the user's own file");
        }
        EXPECT_EQ(extracting->deleted,
                  (std::vector<std::string>{fs::canonical(out).string() + "/" + c.deleted}));
        // The same failure must arrive once while the entry fails and once as the archive's
        // failure, with the same cause, archive and entry name.
        const Failure expected{KFailureCause::DamagedData, Utf8(dir / "crc.zip"), "d/b.bin"};
        EXPECT_EQ(extracting->entryFailures, (std::vector<Failure>{expected}));
        EXPECT_EQ(extracting->failures.Entries(), (std::vector<Failure>{expected}));
        ExpectOutcomes(extracting->log.Percents(), 0, 1);
    }
}

// The file a failed entry leaves goes whatever the answer to its conflict and however its path
// is written, and never a file that was there before.
TEST_F(ExtractJob, AFailedEntryRemovesOnlyTheFileTheEngineWroteForIt) {
    const std::string middle = RandomBytes(50000, 7);
    const struct {
        const char* name;
        const char* entry;
        bool existing;
        KOverwriteAnswer answer;
        const char* deleted;
        const char* keptContent;
    } cases[] = {
        {"plain path", "d/b.bin", false, KOverwriteAnswer::Skip, "d/b.bin", nullptr},
        {"path with a dot part", "./d/b.bin", false, KOverwriteAnswer::Skip, "d/b.bin", nullptr},
        {"replacing", "d/b.bin", true, KOverwriteAnswer::OverwriteAll, "d/b.bin", "mine"},
        {"skipping", "d/b.bin", true, KOverwriteAnswer::SkipAll, nullptr, "mine"},
        {"keeping both", "d/b.bin", true, KOverwriteAnswer::KeepBoth, "d/b_1.bin", "mine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One archive per case, named after the case, because the damaged entry's path differs
        // from case to case.
        const fs::path archive = dir / (std::string(c.name) + ".zip");
        WriteFile(archive,
                  WithDamagedMember(MakeZip({{"a.txt", "first"}, {c.entry, middle}}), middle));
        const fs::path out = dir / "out" / c.name;
        if (c.existing)
            WriteFile(out / "d" / "b.bin", "mine");
        auto extracting = std::make_shared<RecordingExtractFront>();
        extracting->overwriteAnswer = c.answer;
        RunJob(extracting, out, {archive});
        std::vector<std::string> deleted;
        // A null deleted means nothing may be removed, so the expected list stays empty.
        if (c.deleted)
            deleted.push_back(fs::canonical(out).string() + "/" + c.deleted);
        EXPECT_EQ(extracting->deleted, deleted);
        // A null keptContent means no file existed before, so nothing may remain under d/b.bin.
        // Otherwise the user's "mine" must still be there.
        if (c.keptContent) {
            EXPECT_EQ(ReadFile(out / "d" / "b.bin"), c.keptContent);
        } else {
            EXPECT_FALSE(fs::exists(out / "d" / "b.bin"));
        }
        EXPECT_EQ(ReadFile(out / "a.txt"), "first");
        // A skipped entry is not decoded, so it cannot fail.
        const size_t failures = c.answer == KOverwriteAnswer::SkipAll ? 0 : 1;
        // SkipAll gives 0 failures and therefore 1 success; every other answer gives the reverse,
        // 0 successes and 1 failure.
        ExpectOutcomes(extracting->log.Percents(), 1 - failures, failures);
    }
}

// A file the user had is replaced only by an entry written whole: a failing entry and a
// stopped one give the old file back under its name, and nothing is left under another.
TEST_F(ExtractJob, AReplacedFileStaysUntilItsEntryIsWholeForEveryAnswer) {
    // big.bin stored with -mx0 and encrypted means a wrong password still produces a full-length
    // write that fails only at its end, while the user's file of the same name waits to be
    // replaced.
    ASSERT_EQ(Run7zz({"a", "-mx0", "-psecret", (dir / "p.7z").string(),
                      (dir / "in" / "big.bin").string()}),
              0);
    const struct {
        const char* name;
        KOverwriteAnswer answer;
        const char* password;
        bool written;
        size_t failures;
    } cases[] = {
        {"replace this one, wrong password", KOverwriteAnswer::Overwrite, "wrong", false, 1},
        {"replace all, wrong password", KOverwriteAnswer::OverwriteAll, "wrong", false, 1},
        {"replace this one, whole", KOverwriteAnswer::Overwrite, "secret", true, 0},
        {"replace all, whole", KOverwriteAnswer::OverwriteAll, "secret", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / c.name;
        WriteFile(out / "big.bin", "the user's own file");
        auto extracting = std::make_shared<RecordingExtractFront>();
        extracting->overwriteAnswer = c.answer;
        extracting->password = c.password;
        RunJob(extracting, out, {dir / "p.7z"});
        // With the right password the replacement is byte for byte the source. With a wrong one
        // the user's content is back under big.bin.
        EXPECT_EQ(ReadFile(out / "big.bin"),
                  c.written ? ReadFile(dir / "in" / "big.bin") : "the user's own file");
        // A single big.bin in every case shows that no temporary or renamed copy is left beside
        // it.
        EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"big.bin"}));
        ExpectOutcomes(extracting->log.Percents(), 1 - c.failures, c.failures);
    }
}

TEST_F(ExtractJob, AStopWhileReplacingGivesTheOldFileBack) {
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "big.7z").string(), (dir / "in" / "big.bin").string()}),
              0);
    WriteFile(dir / "out" / "big.bin", "the user's own file");
    front->overwriteAnswer = KOverwriteAnswer::Overwrite;
    auto job = std::make_unique<KExtractCallBackPreviewer>(
        front, W(dir / "out"), std::vector<std::wstring>{W(dir / "big.7z")},
        std::vector<std::wstring>{});
    // Stop is called from inside the overwrite question, so the job is stopped just as it would
    // start replacing the user's big.bin. The job then has to give the old file back and report
    // Cancelled.
    front->whenAskedToOverwrite = [stopping = job.get()] { stopping->Stop(); };
    job->Start();
    job.reset();
    EXPECT_EQ(front->failures.Entries(),
              (std::vector<Failure>{{KFailureCause::Cancelled, Utf8(dir / "big.7z"), ""}}));
    EXPECT_EQ(ReadFile(dir / "out" / "big.bin"), "the user's own file");
    EXPECT_EQ(TreeOf(dir / "out"), (std::vector<std::string>{"big.bin"}));
}

// A full disk: an archive that says it cannot fit is refused before a byte is written; one that
// runs out of space on the way (a gzip declares only its packed size) names the entry and leaves
// neither a partial file nor a changed one.
TEST_F(ExtractJob, AFullDiskNamesTheEntryAndLosesNothing) {
    // TinyDisk is 1 << 20 bytes, that is 1 MiB. When it cannot be mounted the test is skipped
    // rather than failed.
    TinyDisk disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // Five million zero bytes compress to a small gzip whose packed size fits on the disk. The
    // unpacked stream is far larger than 1 MiB, so the disk fills up while the entry is being
    // written.
    WriteFile(dir / "gz" / "zeros", std::string(5000000, '\0'));
    ASSERT_EQ(Run7zz({"a", "-tgzip", (dir / "zeros.gz").string(), (dir / "gz" / "zeros").string()}),
              0);
    // The stored zip declares big.bin's two million bytes up front. That is more than the disk
    // holds, so the job refuses it before writing and names no entry.
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "big.zip").string(), (dir / "in" / "big.bin").string()}),
              0);
    const struct {
        const char* name;
        fs::path archive;
        const char* existing;
        const char* entry;
        std::vector<std::string> tree;
    } cases[] = {
        {"declared too big", dir / "big.zip", nullptr, "", {}},
        {"fills up on the way", dir / "zeros.gz", nullptr, "zeros", {}},
        {"fills up replacing", dir / "zeros.gz", "zeros", "zeros", {"zeros"}},
        {"fills up beside a kept file", dir / "zeros.gz", "zeros", "zeros", {"zeros"}},
    };
    // The user's file is 300,000 random bytes. They take real space on the small disk and must
    // read back unchanged after the failure.
    const std::string own = RandomBytes(300000, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = disk / c.name;
        fs::create_directories(out);
        if (c.existing)
            WriteFile(out / c.existing, own);
        auto extracting = std::make_shared<RecordingExtractFront>();
        // Only the case whose name contains "kept" answers KeepBoth. Every other case replaces
        // with OverwriteAll, which makes "fills up replacing" the case that must give back the
        // file it was replacing.
        extracting->overwriteAnswer = std::string(c.name).find("kept") != std::string::npos
                                          ? KOverwriteAnswer::KeepBoth
                                          : KOverwriteAnswer::OverwriteAll;
        RunJob(extracting, out, {c.archive});
        EXPECT_EQ(extracting->failures.Entries(),
                  (std::vector<Failure>{{KFailureCause::NoSpace, Utf8(c.archive), c.entry}}));
        EXPECT_EQ(TreeOf(out), c.tree);
        if (c.existing) {
            EXPECT_EQ(ReadFile(out / c.existing), own);
        }
        ExpectOutcomes(extracting->log.Percents(), 0, 1);
    }
}

// tar's rule for an archive updated with "tar -u": the later copy wins without a question; only
// a file that was there before the archive is asked about.
TEST_F(ExtractJob, ALaterEntryOfTheSamePathReplacesTheOneThisArchiveWrote) {
    // f.txt appears twice, as a tar updated in place would have it. The second copy, "newer",
    // comes after g.txt.
    WriteFile(dir / "updated.tar", MakeTar({{"f.txt", "older", '0', ""},
                                            {"g.txt", "only", '0', ""},
                                            {"f.txt", "newer", '0', ""}}));
    const struct {
        const char* name;
        const char* existing;
        KOverwriteAnswer answer;
        size_t questions;
        const char* after;
    } cases[] = {
        {"empty folder, skip answered", nullptr, KOverwriteAnswer::Skip, 0, "newer"},
        {"empty folder, skip all answered", nullptr, KOverwriteAnswer::SkipAll, 0, "newer"},
        {"the user's file kept", "mine", KOverwriteAnswer::Skip, 2, "mine"},
        {"the user's file kept for all", "mine", KOverwriteAnswer::SkipAll, 1, "mine"},
        {"the user's file replaced once", "mine", KOverwriteAnswer::Overwrite, 1, "newer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / c.name;
        // The destination is created beforehand in every case, so the only thing that changes
        // between cases is whether the user's f.txt is there.
        fs::create_directories(out);
        if (c.existing)
            WriteFile(out / "f.txt", c.existing);
        auto extracting = std::make_shared<RecordingExtractFront>();
        extracting->overwriteAnswer = c.answer;
        RunJob(extracting, out, {dir / "updated.tar"});
        EXPECT_EQ(extracting->overwriteQuestions.size(), c.questions);
        EXPECT_EQ(ReadFile(out / "f.txt"), c.after);
        EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"f.txt", "g.txt"}));
        ExpectOutcomes(extracting->log.Percents(), 1, 0);
    }
}

// An archive extracted into a folder made after it does not make its own top folder a second
// time inside; anything else in the archive keeps every level.
TEST_F(ExtractJob, ATopFolderOfTheNameAskedForIsNotMadeTwice) {
    using Tree = std::vector<std::string>;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        bool asked;
        Tree tree;
    } cases[] = {
        {"every entry below it",
         {{"项目文件/a.txt", "a"}, {"项目文件/docs/b.txt", "b"}},
         true,
         {"a.txt", "docs", "docs/b.txt"}},
        {"with the folder's own entry",
         {{"项目文件/", ""}, {"项目文件/a.txt", "a"}},
         true,
         {"a.txt"}},
        {"not asked for", {{"项目文件/a.txt", "a"}}, false, {"项目文件", "项目文件/a.txt"}},
        {"an entry beside it",
         {{"项目文件/a.txt", "a"}, {"b.txt", "b"}},
         true,
         {"b.txt", "项目文件", "项目文件/a.txt"}},
        {"another top folder", {{"other/a.txt", "a"}}, true, {"other", "other/a.txt"}},
        {"a name that only begins alike",
         {{"项目文件2/a.txt", "a"}},
         true,
         {"项目文件2", "项目文件2/a.txt"}},
        {"a file of that name", {{"项目文件", "a"}}, true, {"项目文件"}},
        {"the folder alone", {{"项目文件/", ""}}, true, {"项目文件"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = dir / (std::string(c.name) + ".zip");
        WriteFile(archive, MakeZip(c.members));
        const fs::path out = dir / "out" / c.name;
        auto extracting = std::make_shared<RecordingExtractFront>();
        auto job = std::make_unique<KExtractCallBackPreviewer>(
            extracting, W(out), std::vector<std::wstring>{W(archive)}, std::vector<std::wstring>{});
        if (c.asked)
            job->DropRootFolder(L"项目文件");
        EXPECT_TRUE(job->Start());
        job.reset();
        EXPECT_EQ(TreeOf(out), c.tree);
        ExpectOutcomes(extracting->log.Percents(), 1, 0);
    }
}

// 7z gives its paths to the engine as raw properties, past the handler's GetProperty.
TEST_F(ExtractJob, ATopFolderIsNotMadeTwiceFromA7zEither) {
    WriteFile(dir / "src" / "项目文件" / "a.txt", "a");
    WriteFile(dir / "src" / "项目文件" / "docs" / "b.txt", "b");
    // Running 7zz from src stores the relative path, so the 7z's single top folder is named
    // exactly as asked.
    ASSERT_EQ(Run7zz({"a", (dir / "项目文件.7z").string(), "项目文件"}, dir / "src"), 0);
    auto job = std::make_unique<KExtractCallBackPreviewer>(
        front, W(dir / "out"), std::vector<std::wstring>{W(dir / "项目文件.7z")},
        std::vector<std::wstring>{});
    job->DropRootFolder(L"项目文件");
    EXPECT_TRUE(job->Start());
    job.reset();
    EXPECT_EQ(TreeOf(dir / "out"), (std::vector<std::string>{"a.txt", "docs", "docs/b.txt"}));
    ExpectOutcomes(front->log.Percents(), 1, 0);
}

// A tar read from a compressed stream is written before anyone knows what it holds: its top
// folder is lifted out afterwards, only from a destination made for it that holds nothing else.
TEST_F(ExtractJob, ATopFolderIsLiftedOutOfACompressedTar) {
    using Tree = std::vector<std::string>;
    const struct {
        const char* name;
        std::vector<TarMember> members;
        bool destinationThere;
        Tree tree;
    } cases[] = {
        {"every entry below it",
         {{"项目文件/", "", '5', ""}, {"项目文件/a.txt", "a", '0', ""}},
         false,
         {"a.txt"}},
        {"an entry beside it",
         {{"项目文件/a.txt", "a", '0', ""}, {"b.txt", "b", '0', ""}},
         false,
         {"b.txt", "项目文件", "项目文件/a.txt"}},
        {"a destination that was there",
         {{"项目文件/a.txt", "a", '0', ""}},
         true,
         {"项目文件", "项目文件/a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tar = dir / (std::string(c.name) + ".tar");
        WriteFile(tar, MakeTar(c.members));
        const fs::path archive = dir / (std::string(c.name) + ".tar.gz");
        // The tar is wrapped with 7zz's gzip mode, so the job sees a compressed stream whose
        // contents are known only once they have been read.
        ASSERT_EQ(Run7zz({"a", "-tgzip", archive.string(), tar.string()}), 0);
        const fs::path parent = dir / "out" / c.name;
        // The destination is one level under parent, so anything lifting out the top folder might
        // leave beside the destination would show up in parent's tree.
        const fs::path out = parent / "dest";
        if (c.destinationThere)
            fs::create_directories(out);
        auto extracting = std::make_shared<RecordingExtractFront>();
        auto job = std::make_unique<KExtractCallBackPreviewer>(
            extracting, W(out), std::vector<std::wstring>{W(archive)}, std::vector<std::wstring>{});
        job->DropRootFolder(L"项目文件");
        EXPECT_TRUE(job->Start());
        job.reset();
        EXPECT_EQ(TreeOf(out), c.tree);
        // parent holds dest itself plus everything under it, hence the tree's size plus one. Any
        // extra entry would be something left beside dest.
        EXPECT_EQ(TreeOf(parent).size(), c.tree.size() + 1) << "nothing left beside it";
        ExpectOutcomes(extracting->log.Percents(), 1, 0);
    }
}

TEST(EntryOutput, TheEnginesPathOnlyForPathsItWritesAsTheyStand) {
    const struct {
        const char* entry;
        const char* written;
    } cases[] = {
        {"a.txt", "/out/a.txt"},
        {"d/e/中文 名.txt", "/out/d/e/中文 名.txt"},
        {"..a/b..", "/out/..a/b.."},
        {"./a.txt", ""},
        {"d/../a.txt", ""},
        {"d//a.txt", ""},
        {"/a.txt", ""},
        {"d/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KEntryOutput::AsWritten("/out", c.entry), c.written) << c.entry;
    // An empty root also gives "", even for a plain entry name.
    EXPECT_EQ(KEntryOutput::AsWritten("", "a.txt"), "");
    TempDir dir;
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    // Resolve follows the symlink to the real folder's canonical path, and gives "" for a path
    // that does not exist.
    EXPECT_EQ(KEntryOutput::Resolve((dir / "link").string()), fs::canonical(dir / "real").string());
    EXPECT_EQ(KEntryOutput::Resolve((dir / "missing").string()), "");
}

// A test decodes every entry: each damaged one is named with its cause and the test goes on to
// the next; the archive then fails. Nothing is written anywhere.
TEST_F(ExtractJob, TestNamesEveryDamagedEntry) {
    const std::string middle = RandomBytes(50000, 4);
    const std::string last = RandomBytes(30000, 5);
    const std::string zip = MakeZip({{"a.txt", "first"}, {"b.bin", middle}, {"c.bin", last}});
    WriteFile(dir / "crc.zip", WithDamagedMember(zip, middle));
    WriteFile(dir / "two-bad.zip", WithDamagedMember(WithDamagedMember(zip, middle), last));
    // The cut falls halfway through the place where b.bin's bytes are found in the zip, so b.bin
    // is damaged and c.bin is absent.
    WriteFile(dir / "truncated.zip", zip.substr(0, zip.find(middle) + middle.size() / 2));
    WriteFile(dir / "in" / "r.bin", middle);
    // -mx0 stores r.bin unpacked, so its bytes can be found and corrupted inside the 7z to make
    // damaged.7z.
    ASSERT_EQ(Run7zz({"a", "-mx0", (dir / "stored.7z").string(), (dir / "in" / "r.bin").string()}),
              0);
    WriteFile(dir / "damaged.7z", WithDamagedMember(ReadFile(dir / "stored.7z"), middle));
    // A snapshot of the whole temporary tree before testing, compared at the end to show that a
    // test writes nothing anywhere.
    const std::vector<std::string> before = TreeOf(dir.Path());

    const struct {
        const char* archive;
        std::vector<std::string> damaged;
        size_t successes;
    } cases[] = {
        {"crc.zip", {"b.bin"}, 0},
        {"two-bad.zip", {"b.bin", "c.bin"}, 0},
        {"truncated.zip", {"b.bin"}, 0},
        {"damaged.7z", {"r.bin"}, 0},
        {"stored.7z", {}, 1},
        {"two.zip", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        auto tester = std::make_shared<RecordingExtractFront>();
        auto job = std::make_unique<KExtractCallBackPreviewer>(
            tester, std::vector<std::wstring>{W(dir / c.archive)},
            KExtractCallBackPreviewer::TestOnly{});
        job->Start();
        job.reset();
        std::vector<Failure> expected;
        for (const std::string& entry : c.damaged)
            expected.push_back({KFailureCause::DamagedData, Utf8(dir / c.archive), entry});
        EXPECT_EQ(tester->entryFailures, expected);
        ExpectOutcomes(tester->log.Percents(), c.successes, 1 - c.successes);
        EXPECT_TRUE(tester->outPaths.empty());
        // With nothing written there is never a file to remove, so deleted stays empty even for
        // archives that fail.
        EXPECT_TRUE(tester->deleted.empty());
    }
    EXPECT_EQ(TreeOf(dir.Path()), before);
}

// Problems of the archive as a whole reach the front; one that may leave entries out fails the
// archive even when every entry the engine found was written, the others only warn.
TEST_F(ExtractJob, ArchiveProblemsReachTheFront) {
    using P = KArchiveProblem;
    const std::string tar = MakeTar({{"a.txt", "first", '0', ""},
                                     {"b.bin", RandomBytes(20000, 6), '0', ""},
                                     {"c.txt", "third", '0', ""}});
    // Tar works in 512-byte blocks. a.txt's header and padded data take bytes 0 to 1024, b.bin's
    // header 1024 to 1536, and its 20,000 bytes of data run on to 21536. A cut at 12000 lands
    // inside b.bin, so only a.txt is written.
    WriteFile(dir / "cut.tar", tar.substr(0, 12000));
    // A broken header at c.txt stops the listing there. a.txt and b.bin are already written, and
    // the bytes after the bad header count as data after the end.
    WriteFile(dir / "headers.tar", WithBadTarHeader(tar, "c.txt"));
    // 300 bytes after a complete zip only warn: a.txt is written and the archive still succeeds.
    WriteFile(dir / "tail.zip", MakeZip({{"a.txt", "first"}}) + std::string(300, 'x'));
    const struct {
        const char* archive;
        std::vector<P> problems;
        std::vector<std::string> written;
        size_t successes;
    } cases[] = {
        {"cut.tar", {P::UnexpectedEnd}, {"a.txt"}, 0},
        {"headers.tar", {P::HeadersError, P::DataAfterEnd}, {"a.txt", "b.bin"}, 0},
        {"tail.zip", {P::DataAfterEnd}, {"a.txt"}, 1},
        {"one.7z", {}, {"a.txt", "b.txt"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        auto extracting = std::make_shared<RecordingExtractFront>();
        const fs::path out = dir / "out" / c.archive;
        RunJob(extracting, out, {dir / c.archive});
        std::vector<std::pair<P, std::string>> expected;
        for (const P problem : c.problems)
            expected.push_back({problem, Utf8(dir / c.archive)});
        EXPECT_EQ(extracting->problems, expected);
        EXPECT_EQ(TreeOf(out), c.written);
        ExpectOutcomes(extracting->log.Percents(), c.successes, 1 - c.successes);
        // Problems that may leave entries out fail the archive, and they are reported with
        // DamagedData as the cause.
        if (c.successes == 0) {
            ASSERT_EQ(extracting->failures.Entries().size(), 1u);
            EXPECT_EQ(extracting->failures.Entries()[0].cause, KFailureCause::DamagedData);
        }

        auto testing = std::make_shared<RecordingExtractFront>();
        auto job = std::make_unique<KExtractCallBackPreviewer>(
            testing, std::vector<std::wstring>{W(dir / c.archive)},
            KExtractCallBackPreviewer::TestOnly{});
        job->Start();
        job.reset();
        EXPECT_EQ(testing->problems, expected);
        ExpectOutcomes(testing->log.Percents(), c.successes, 1 - c.successes);
    }
}

// One job takes a compressed tar through to its files; the stream's own damage (a checksum that
// does not match, an early end) is told as the archive's problem and fails the archive.
TEST_F(ExtractJob, ACompressedTarGivesItsFilesInOneJob) {
    using P = KArchiveProblem;
    ASSERT_EQ(
        RunProgram("/bin/sh", {"-c", "tar -cf - in | gzip -c > s.tar.gz"}, {}, dir.Path()).status,
        0);
    const std::string whole = ReadFile(dir / "s.tar.gz");
    std::string flipped = whole;
    // Inside the stored random bytes: the data decodes, only the checksum at the end tells.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x55);
    WriteFile(dir / "flipped.tar.gz", flipped);
    // Cutting the last 4000 bytes removes the gzip trailer, its CRC32 and size, along with the
    // final part of the deflate data.
    WriteFile(dir / "cut.tar.gz", whole.substr(0, whole.size() - 4000));
    const std::vector<std::string> all = {"in", "in/a.txt", "in/b.txt", "in/big.bin"};
    const struct {
        const char* archive;
        std::vector<P> problems;
        size_t successes;
    } cases[] = {
        {"s.tar.gz", {}, 1},
        {"flipped.tar.gz", {P::DataError}, 0},
        // The decoder meets the cut in the middle of its data, the stream's flags say why.
        {"cut.tar.gz", {P::DataError, P::UnexpectedEnd}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        auto extracting = std::make_shared<RecordingExtractFront>();
        const fs::path out = dir / "out" / c.archive;
        RunJob(extracting, out, {dir / c.archive});
        std::vector<std::pair<P, std::string>> expected;
        for (const P problem : c.problems)
            expected.push_back({problem, Utf8(dir / c.archive)});
        EXPECT_EQ(extracting->problems, expected);
        ExpectOutcomes(extracting->log.Percents(), c.successes, 1 - c.successes);
        if (c.successes == 1) {
            // A successful run must give the full tree, and big.bin must come back byte for byte
            // through both the gzip and tar layers.
            EXPECT_EQ(TreeOf(out), all);
            EXPECT_EQ(ReadFile(out / "in" / "big.bin"), ReadFile(dir / "in" / "big.bin"));
        }
    }
}

// The job, as the windows and the preview run it, writes a GBK zip's names decoded and finds a
// chosen entry by its decoded name.
TEST_F(ExtractJob, ZipNamesInAWindowsCodePageAreDecoded) {
    // Encoded stores the names as GBK bytes, as a Windows Chinese code page would. The expected
    // tree holds them decoded.
    WriteFile(dir / "gbk.zip", MakeZip({{Encoded("GBK", "中文文件夹/报告.txt"), "report"},
                                        {Encoded("GBK", "说明.txt"), "readme"}}));
    auto whole = std::make_shared<RecordingExtractFront>();
    RunJob(whole, dir / "whole", {dir / "gbk.zip"});
    ExpectOutcomes(whole->log.Percents(), 1, 0);
    EXPECT_EQ(TreeOf(dir / "whole"),
              (std::vector<std::string>{"中文文件夹", "中文文件夹/报告.txt", "说明.txt"}));

    auto chosen = std::make_shared<RecordingExtractFront>();
    // The chosen entry is given by its decoded name, and must match the GBK-encoded name stored in
    // the zip.
    RunJob(chosen, dir / "chosen", {dir / "gbk.zip"}, {L"中文文件夹/报告.txt"});
    ExpectOutcomes(chosen->log.Percents(), 1, 0);
    EXPECT_EQ(ReadFile(dir / "chosen" / "中文文件夹" / "报告.txt"), "report");
    EXPECT_FALSE(fs::exists(dir / "chosen" / "说明.txt"));
}

class ExtractProgress : public ::testing::Test {
protected:
    // Sets the manual clock to the given millisecond value, then reports done bytes, so each call
    // is a progress call at a time the test controls.
    int32_t Complete(uint64_t done, uint64_t at) {
        clock.now = at;
        return job.SetCompleted(&done);
    }

    ManualClock clock;
    std::shared_ptr<RecordingExtractFront> front = std::make_shared<RecordingExtractFront>();
    // clock and front are declared before job, so both exist when the job is built and given
    // clock.Function(). No destination and no archives are needed, since only the progress
    // arithmetic is under test.
    KExtractCallBackPreviewer job{front, L"/x", {}, {}, clock.Function()};
};

TEST_F(ExtractProgress, RateLimitedIntegerPercentThatNeverReaches100) {
    job.SetTotal(1000);
    Complete(10, 1050);   // too soon
    Complete(20, 1150);   // notifies
    Complete(30, 1250);   // exactly 100 ms: too soon
    Complete(999, 1300);  // notifies, 99.9 truncated to 99
    // Sending all 1000 bytes still gives 99: 100 is left to the archive's outcome, so progress
    // never claims success early.
    Complete(1000, 1500); // all bytes: still 99, success comes with the end of the archive
    const std::vector<Progress> entries = front->log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    // 20 of 1000 bytes gives 2 percent. 999 of 1000 gives 99.9, which is truncated to 99.
    EXPECT_EQ(entries[0].percent, 2.0);
    EXPECT_EQ(entries[0].speed, 133);
    // 980 bytes remain at a speed of 133, and integer division gives 980 / 133 = 7, plus 1, so the
    // remaining time is 8.
    EXPECT_EQ(entries[0].remain, 980 / 133 + 1);
    EXPECT_EQ(entries[1].percent, 99.0);
    EXPECT_EQ(entries[2].percent, 99.0);
    // Nothing is left, so 0 / speed plus 1 gives a remaining time of 1, never 0.
    EXPECT_EQ(entries[2].remain, 1);
}

TEST_F(ExtractProgress, NothingForZeroOfZero) {
    // With a total of zero there is no percent to compute, and the job must stay silent rather
    // than report a division by zero.
    job.SetTotal(0);
    Complete(0, 5000);
    EXPECT_TRUE(front->log.Entries().empty());
}

} // namespace
} // namespace qorvex::test
