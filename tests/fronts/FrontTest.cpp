// The compression and extraction fronts: volume labels, display texts, argument checks, and
// whole runs through a recording delegate, including a front whose owner never releases its job.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ECompressArchive.h"
#include "EExtractArchive.h"
#include "EListArchive.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Collects the notifications of one front and lets the test wait for the outcome.
class ProgressRecorder {
public:
    // Takes every percent, including the outcomes 100.0 and -1.0 and the test's own marker, but
    // keeps only the latest speed and remaining texts. It is reached from the front's notification
    // path, which can be on another thread, so it locks, and notify_all wakes waiters in both
    // WaitForOutcomes and WaitForPercent.
    void Add(double percent, const QString& speed, const QString& remain) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_percents.push_back(percent);
        m_lastSpeed = speed;
        m_lastRemain = remain;
        m_changed.notify_all();
    }
    // Waits for the given number of outcomes (100.0 or -1.0).
    std::vector<double> WaitForOutcomes(size_t count) {
        // The predicate counts outcome values over the whole history, so an outcome that came
        // before this call still counts; there is no time limit. For example, with {0, 37.5, 100}
        // and count 1 it returns at once.
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] {
            return static_cast<size_t>(
                       std::count_if(m_percents.begin(), m_percents.end(),
                                     [](double p) { return p == 100.0 || p == -1.0; })) >= count;
        });
        // Returns a copy made under the lock, so percents added later do not change it; callers
        // read back() as the last outcome.
        return m_percents;
    }
    // Exact equality is enough because the value searched for is kMarker, -2.0, which is exactly
    // representable and is handed on unchanged.
    void WaitForPercent(double percent) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] {
            return std::find(m_percents.begin(), m_percents.end(), percent) != m_percents.end();
        });
    }
    // Delegates stamp failures with this, so it is the index the next percent will take: a failure
    // stamped 3 is followed first by percents[3].
    size_t Count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_percents.size();
    }
    // A copy taken under the lock, so it can be read while the job's thread keeps calling Add.
    QString LastSpeed() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastSpeed;
    }

private:
    // Guards the four fields below; m_changed is signalled on every Add.
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Arrival order, never cleared, so one recorder serves a single front's run.
    std::vector<double> m_percents;
    QString m_lastSpeed;
    QString m_lastRemain;
};

// The threads that brought each close request to a delegate.
class CloseRecorder {
public:
    // Stores the calling thread's id, which the close test compares with the test thread's. There
    // is no condition variable, so readers first learn by other means, such as the marker, that
    // the close has been delivered.
    void Add() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_threads.push_back(std::this_thread::get_id());
    }
    // A copy under the lock; the vector is empty until a close arrives.
    std::vector<std::thread::id> Threads() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads;
    }

private:
    std::mutex m_lock;
    std::vector<std::thread::id> m_threads;
};

// The failures a delegate heard of, each with the number of percents it had heard before.
class FailureRecorder {
public:
    // One failure as the delegate heard it; entry holds a source path for compression and an entry
    // name for extraction.
    struct Failure {
        KFailureCause cause;
        QString archive;
        QString entry;
        // progress.Count() when the failure came, that is, the index in the percents of the first
        // percent heard after it.
        size_t percentsBefore;
    };
    // Taken by value and moved in, so callers can pass a braced temporary.
    void Add(Failure failure) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_failures.push_back(std::move(failure));
    }
    std::vector<Failure> Failures() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_failures;
    }

private:
    std::mutex m_lock;
    std::vector<Failure> m_failures;
};

// Holds the thread that reaches it until the test opens it.
class Gate {
public:
    // Called on the job's thread from AskOverwrite. It marks the gate reached and wakes
    // WaitUntilReached before blocking, and the wait releases the lock so Open can take it. A gate
    // never closes again: a later Pass goes straight through.
    void Pass() {
        std::unique_lock<std::mutex> guard(m_lock);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(guard, [&] { return m_open; });
    }
    // Returns at once if Pass already ran, so it does not matter which thread gets here first.
    void WaitUntilReached() {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] { return m_reached; });
    }
    // Notifies under the lock so the wake cannot slip between Pass's predicate check and its
    // sleep.
    void Open() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

// Forwards each notification to a recorder. Skipped sources are stamped with the percents heard so
// far, so a test can show that the warning came before the outcome.
class CompressDelegate final : public EECompressArchiveDelegate {
public:
    void NotifyProgress(double percent, const QString& speed, const QString& remain) override {
        progress.Add(percent, speed, remain);
    }
    // Only the thread is recorded, because the close test checks that the request came once and
    // off the closing thread.
    void NotifyCloseProgress() override { closes.Add(); }
    void NotifySkippedSource(KFailureCause cause, const QString& archive,
                             const QString& source) override {
        // The source path goes into the entry field of the failure.
        skipped.Add({cause, archive, source, progress.Count()});
    }
    ProgressRecorder progress;
    CloseRecorder closes;
    FailureRecorder skipped;
};

// The waits behind another job's question a delegate heard of.
class QuestionWaitRecorder {
public:
    // Each wait is kept in order, so a test can check for Waiting followed by Over.
    void Add(KQuestionWait wait) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_waits.push_back(wait);
        m_changed.notify_all();
    }
    // True once the given number of waits came; false when they did not in a generous time.
    bool WaitFor(size_t count) {
        // wait_for with a predicate returns the predicate's final value, so it is false only when
        // two minutes pass with fewer than count waits; waits that came earlier count at once.
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::minutes(2),
                                  [&] { return m_waits.size() >= count; });
    }
    // A copy under the lock, so a test can take a snapshot while the job's thread still runs.
    std::vector<KQuestionWait> Waits() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_waits;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<KQuestionWait> m_waits;
};

// The plain fields, such as passwordAsked, passwordTries, outPath and isMultiple, are written on
// the job's thread without a lock; the tests read them only after an outcome or after the job is
// released.
class ExtractDelegate final : public EExtractArchiveDelegate {
public:
    // Records the archive and the kind of every try. After a wrong password it hands out
    // passwordsAfterWrong in turn; otherwise it returns password, and nullopt declines. With
    // "wrong" and {"secret"}, First gives "wrong", AfterWrong gives "secret", and another
    // AfterWrong gives "wrong" again.
    std::optional<QString> CryptoGetTextPassword(const QString& archive,
                                                 KPasswordTry attempt) override {
        passwordAsked = archive;
        passwordTries.push_back(attempt);
        if (attempt == KPasswordTry::AfterWrong && !passwordsAfterWrong.isEmpty())
            return passwordsAfterWrong.takeFirst();
        return password;
    }
    // Receives both Waiting and Over; the question test expects exactly one of each, in that
    // order.
    void NotifyQuestionWait(KQuestionWait wait) override { waits.Add(wait); }
    void NotifyProgress(double percent, const QString& speed, const QString& remain) override {
        progress.Add(percent, speed, remain);
    }
    void NotifyCloseProgress() override { closes.Add(); }
    // Only failures are recorded, stamped with the percent count. The tests expect the -1.0
    // outcome to be the very next percent, at percents[percentsBefore].
    void NotifyOutcome(const EJobOutcome& outcome) override {
        if (outcome.kind != KOutcome::Succeeded)
            failures.Add({outcome.cause, outcome.archivePath, outcome.entry, progress.Count()});
    }
    // Entry failures are kept apart from the archive's outcome, so a test can count the damaged
    // entries separately.
    void NotifyEntryFailure(KFailureCause cause, const QString& archive,
                            const QString& entry) override {
        entryFailures.Add({cause, archive, entry, progress.Count()});
    }
    // The last call wins; the tests read these fields once the run is over.
    void NotifyCurrentExtractOutPath(const QString& path, bool multiple) override {
        outPath = path;
        isMultiple = multiple;
    }
    // Ignores both files' names, sizes and texts. If a gate is set, it blocks the job's thread
    // here until the test opens it, then gives the fixed answer.
    KOverwriteAnswer AskOverwrite(const QString&, const QString&, quint64, const QString&,
                                  const QString&, quint64) override {
        if (overwriteGate)
            overwriteGate->Pass();
        return overwriteAnswer;
    }
    ProgressRecorder progress;
    CloseRecorder closes;
    FailureRecorder failures;
    FailureRecorder entryFailures;
    // Not owned. The gate must outlive any question the job may ask: it is a member of
    // ExtractionRun and a local of the question test.
    Gate* overwriteGate = nullptr;
    // An empty string rather than nullopt, so by default the delegate answers instead of
    // declining, which would cancel.
    std::optional<QString> password = QString();
    // The answers after a wrong password, in turn; then the first answer again.
    QStringList passwordsAfterWrong;
    std::vector<KPasswordTry> passwordTries;
    QuestionWaitRecorder waits;
    QString passwordAsked;
    QString outPath;
    // Starts true, so the test's false can only come from the front's call.
    bool isMultiple = true;
    // By default a conflict is skipped, which leaves the existing file in place.
    KOverwriteAnswer overwriteAnswer = KOverwriteAnswer::Skip;
};

// A delegate that implements nothing: every question gets the documented fallback.
class SilentDelegate final : public EExtractArchiveDelegate {};

// Polls every 5 ms with no limit, for conditions that notify nobody, such as caller() turning null
// or a weak_ptr expiring.
void WaitUntilReleased(const std::function<bool()>& released) {
    while (!released())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A unit written in the label takes precedence over the unit argument: "25MB" with kilobytes gives
// "25m". A bare number takes the unit argument, as "100" gives "100b" or "100k". Zero, negative,
// fractional, empty and number-less labels give an empty text.
TEST(CompressFront, VolumeLabelsBecomeEngineSizes) {
    using Unit = ECompressArchive::SizeUnit;
    // Each case lists the label, the unit the caller chose, and the text GetSubSection must
    // return.
    const std::vector<std::tuple<QString, Unit, QString>> cases = {
        {"512KB-附件 小", Unit::Megabytes, "512k"},
        {"1MB-附件 中", Unit::Megabytes, "1m"},
        {"2MB-附件 大", Unit::Megabytes, "2m"},
        {"25MB-附件 邮件", Unit::Megabytes, "25m"},
        {"100MB-网盘", Unit::Megabytes, "100m"},
        {"700MB-CD刻录", Unit::Megabytes, "700m"},
        {"4.38GB-DVD刻录", Unit::Megabytes, "4.38g"},
        {"7.96GB-双层DVD", Unit::Megabytes, "7.96g"},
        {"11MB", Unit::Megabytes, "1m"},
        {"100", Unit::Bytes, "100b"},
        {"100", Unit::Kilobytes, "100k"},
        {"250", Unit::Megabytes, "250m"},
        {"3", Unit::Gigabytes, "3g"},
        {"25MB", Unit::Kilobytes, "25m"},
        {"0", Unit::Megabytes, ""},
        {"-5", Unit::Megabytes, ""},
        {"不分卷", Unit::Megabytes, ""},
        {"", Unit::Megabytes, ""},
        {"12.5", Unit::Megabytes, ""},
    };
    // The label is streamed into the failure message so a failing case can be identified.
    for (const auto& [label, unit, expected] : cases)
        EXPECT_EQ(ECompressArchive::GetSubSection(label, unit), expected) << label.toStdString();
}

// The windows and the command line hand on a size in bytes; the engine gets it in the largest
// unit that holds it whole, so the disc sizes, which are no whole number of gigabytes, in bytes.
TEST(CompressFront, VolumeLabelsAndSizesBecomeBytesAndEngineTexts) {
    using Unit = ECompressArchive::SizeUnit;
    // Sizes use powers of 1024. 25 MB is 25 × 1048576 = 26214400, and 4.38 GB is 4.38 × 1073741824
    // = 4702989189.12, expected as 4702989189. A bare "12.5" gives nothing, even though "4.38GB"
    // in a label is accepted. Seventeen nines of gigabytes do not fit in a quint64, so they also
    // give nothing.
    const std::vector<std::tuple<QString, Unit, std::optional<quint64>>> labels = {
        {"512KB-附件 小", Unit::Megabytes, 524288},
        {"25MB-附件 邮件", Unit::Megabytes, 26214400},
        {"4.38GB-DVD刻录", Unit::Megabytes, 4702989189},
        {"7.96GB-双层DVD", Unit::Megabytes, 8546984919},
        {"11MB", Unit::Megabytes, 1048576},
        {"100", Unit::Megabytes, 104857600},
        {"100", Unit::Kilobytes, 102400},
        {"3", Unit::Gigabytes, 3221225472},
        {"99999999999999999", Unit::Gigabytes, std::nullopt},
        {"0", Unit::Megabytes, std::nullopt},
        {"不分卷", Unit::Megabytes, std::nullopt},
        {"", Unit::Megabytes, std::nullopt},
        {"12.5", Unit::Megabytes, std::nullopt},
    };
    for (const auto& [label, unit, bytes] : labels)
        EXPECT_EQ(ECompressArchive::VolumeBytes(label, unit), bytes) << label.toStdString();
    // The largest unit that divides exactly wins. 734003200 is 700 × 1048576, giving "700m". 1536
    // is 1.5 KB, so it stays "1536b". 4702989189 is odd, so it stays in bytes.
    const std::vector<std::pair<quint64, QString>> sizes = {
        {524288, "512k"},   {1048576, "1m"}, {734003200, "700m"},
        {3221225472, "3g"}, {1536, "1536b"}, {4702989189, "4702989189b"},
        {1, "1b"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ECompressArchive::EngineSizeText(bytes), text) << bytes;
}

// A volume size that is no whole number of a larger unit, as the disc sizes are, splits the
// archive at exactly that many bytes.
TEST(CompressFront, VolumesOfAnyByteCount) {
    // 250000 random bytes at level 0, in volumes of 100001 bytes, make an archive a little over
    // 250000 bytes. That is two full volumes plus a shorter third, hence the check for .003.
    TempDir dir;
    WriteFile(dir / "in" / "a.bin", RandomBytes(250000, 5));
    auto delegate = std::make_shared<CompressDelegate>();
    auto front = ECompressArchive::create();
    front->setDelegate(delegate);
    front->CompressArchiveCustom(QString::fromStdString((dir / "v.7z").string()),
                                 {QString::fromStdString((dir / "in").string())},
                                 {0, 100001, "", false});
    EXPECT_EQ(delegate->progress.WaitForOutcomes(1).back(), 100.0);
    EXPECT_EQ(std::filesystem::file_size(dir / "v.7z.001"), 100001u);
    EXPECT_TRUE(std::filesystem::exists(dir / "v.7z.003"));
}

// Encrypted names make a 7z that cannot even be listed without its password; without the switch,
// and in a format without encrypted headers, the names stay readable.
TEST(CompressFront, EncryptedNamesHideTheListingBehindThePassword) {
    // A 7z with encrypted names cannot be listed without the password. The zip case keeps its
    // listing because that format has no encrypted headers.
    TempDir dir;
    WriteFile(dir / "in" / "secret-name.txt", "secret");
    const struct {
        const char* archive;
        bool encryptNames;
        bool listsWithoutPassword;
    } cases[] = {
        {"on.7z", true, false},
        {"off.7z", false, true},
        {"on.zip", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        auto delegate = std::make_shared<CompressDelegate>();
        auto front = ECompressArchive::create();
        front->setDelegate(delegate);
        // Level 5, no volume size, password "pw"; only encryptNames differs between the cases.
        CompressSettings settings{5, std::nullopt, "pw", false};
        settings.encryptNames = c.encryptNames;
        front->CompressArchiveCustom(QString::fromStdString((dir / c.archive).string()),
                                     {QString::fromStdString((dir / "in").string())}, settings);
        ASSERT_EQ(delegate->progress.WaitForOutcomes(1).back(), 100.0);
        const std::string archive = (dir / c.archive).string();
        // Run7zz returns the exit code, so 0 means the listing worked.
        EXPECT_EQ(Run7zz({"l", archive}) == 0, c.listsWithoutPassword);
        EXPECT_EQ(Run7zz({"l", "-ppw", archive}), 0);
        EXPECT_EQ(Run7zz({"t", "-ppw", archive}), 0);
    }
}

// The speed switches to MB only above 1048576: 1048576 gives 1024 KB, and 1048577 gives 1 MB, a
// whole number. A negative speed shows 0, and -1 seconds leaves the remaining text with its label
// alone. 3725 seconds is 1 h 2 min 5 s, giving 01:02:05.
TEST(Fronts, SpeedAndRemainingTexts) {
    EXPECT_EQ(ECompressArchive::SpeedText(1048576), "压缩速度：1024 KB/s");
    EXPECT_EQ(ECompressArchive::SpeedText(1048577), "压缩速度：1 MB/s");
    EXPECT_EQ(ECompressArchive::SpeedText(-3), "压缩速度：0 KB/s");
    EXPECT_EQ(EExtractArchive::SpeedText(1048576), "速度：1024 KB/s");
    EXPECT_EQ(EExtractArchive::SpeedText(1048577), "速度：1 MB/s");
    EXPECT_EQ(EExtractArchive::SpeedText(-3), "速度：0 KB/s");
    EXPECT_EQ(ECompressArchive::RemainText(-1), "剩余时间：");
    EXPECT_EQ(EExtractArchive::RemainText(-1), "剩余时间：");
    EXPECT_EQ(ECompressArchive::RemainText(3725), "剩余时间：01:02:05");
}

// The start is refused for an empty output folder, no archives, or chosen entries given either
// with an empty folder or with more than one archive. caller() stays null because a refused start
// holds no job.
TEST(ExtractFront, ArgumentErrorsStartNothing) {
    auto front = EExtractArchive::create();
    EXPECT_EQ(front->ExtractArchive("", {"/a.7z"}), EJobStart::Refused);
    EXPECT_EQ(front->ExtractArchive("/out", {}), EJobStart::Refused);
    EXPECT_EQ(front->ExtractArchive("", {"/a.7z"}, {"x"}), EJobStart::Refused);
    EXPECT_EQ(front->ExtractArchive("/out", {"/a.7z", "/b.7z"}, {"x"}), EJobStart::Refused);
    EXPECT_EQ(front->caller(), nullptr);
}

// The output path has no extension and the fast mode produces out.zip. The weak_ptr shows that,
// once the job has dropped caller() by itself and the test drops its own reference, nothing keeps
// the front alive.
TEST(CompressFront, RunsToOneOutcomeAndFreesItsJobWithoutTheOwner) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", std::string(200000, 'a'));
    auto delegate = std::make_shared<CompressDelegate>();
    auto front = ECompressArchive::create();
    front->setDelegate(delegate);
    const std::weak_ptr<ECompressArchive> watch = front;
    front->CompressArchiveFaster(QString::fromStdString((dir / "out").string()),
                                 {QString::fromStdString((dir / "in").string())}, "");
    const std::vector<double> percents = delegate->progress.WaitForOutcomes(1);
    EXPECT_EQ(percents.front(), 0.0);
    EXPECT_EQ(percents.back(), 100.0);
    EXPECT_EQ(Run7zz({"t", (dir / "out.zip").string()}), 0) << "fast means zip";
    WaitUntilReleased([&] { return front->caller() == nullptr; });
    front.reset();
    WaitUntilReleased([&] { return watch.expired(); });
}

// The progress window hears of a left-out source before the archive's success, to show warnings.
TEST(CompressFront, ALeftOutSourceReachesTheDelegateBeforeTheOutcome) {
    // The link points at a path that does not exist. The archive still succeeds, with the link's
    // full path reported as MissingFile, and at least the outcome percent arrives after the skip.
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "a");
    std::filesystem::create_symlink(dir / "nowhere", dir / "in" / "broken");
    auto delegate = std::make_shared<CompressDelegate>();
    auto front = ECompressArchive::create();
    front->setDelegate(delegate);
    front->CompressArchiveCustom(QString::fromStdString((dir / "out.7z").string()),
                                 {QString::fromStdString((dir / "in").string())},
                                 {5, std::nullopt, "", false});
    const std::vector<double> percents = delegate->progress.WaitForOutcomes(1);
    EXPECT_EQ(percents.back(), 100.0);
    const std::vector<FailureRecorder::Failure> skipped = delegate->skipped.Failures();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].cause, KFailureCause::MissingFile);
    EXPECT_EQ(skipped[0].archive, QString::fromStdString((dir / "out.7z").string()));
    EXPECT_EQ(skipped[0].entry, QString::fromStdString((dir / "in" / "broken").string()));
    EXPECT_LT(skipped[0].percentsBefore, percents.size());
}

// A compression that runs for seconds: incompressible bytes at the highest level.
struct CompressionRun {
    // 20 MB of random bytes at level 9 keep the job busy long enough for the close request to
    // reach it while it runs.
    void Start(const TempDir& dir) {
        WriteFile(dir / "in" / "big.bin", RandomBytes(20000000, 2));
        front->setDelegate(delegate);
        front->CompressArchiveCustom(QString::fromStdString((dir / "big.7z").string()),
                                     {QString::fromStdString((dir / "in").string())},
                                     {9, std::nullopt, "", false});
    }
    // Nothing is held, so there is nothing to release.
    void LetGo() {}
    void ExpectNothingLeft(const TempDir& dir) {
        EXPECT_FALSE(std::filesystem::exists(dir / "big.7z")) << "the partial archive is removed";
    }

    std::shared_ptr<CompressDelegate> delegate = std::make_shared<CompressDelegate>();
    std::shared_ptr<ECompressArchive> front = ECompressArchive::create();
};

// An extraction of two archives held in the overwrite question of the first.
struct ExtractionRun {
    // a.txt already exists in out, so the first archive asks the overwrite question, and Start
    // returns only once the job's thread is held there. A failed ASSERT returns only from Start,
    // which is why the test wraps it in ASSERT_NO_FATAL_FAILURE.
    void Start(const TempDir& dir) {
        WriteFile(dir / "in" / "a.txt", "new a");
        WriteFile(dir / "in" / "b.txt", "new b");
        ASSERT_EQ(Run7zz({"a", (dir / "a.7z").string(), (dir / "in" / "a.txt").string()}), 0);
        ASSERT_EQ(Run7zz({"a", (dir / "b.7z").string(), (dir / "in" / "b.txt").string()}), 0);
        WriteFile(dir / "out" / "a.txt", "old a");
        delegate->overwriteGate = &gate;
        delegate->overwriteAnswer = KOverwriteAnswer::Overwrite;
        front->setDelegate(delegate);
        ASSERT_EQ(front->ExtractArchive(QString::fromStdString((dir / "out").string()),
                                        {QString::fromStdString((dir / "a.7z").string()),
                                         QString::fromStdString((dir / "b.7z").string())}),
                  EJobStart::Started);
        gate.WaitUntilReached();
    }
    // The job leaves AskOverwrite only after the close request was made, so it sees the request
    // before going on.
    void LetGo() { gate.Open(); }
    void ExpectNothingLeft(const TempDir& dir) {
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / "b.txt"))
            << "the second archive never starts";
    }

    // Declared before the delegate that points to it, so it is destroyed after both the front and
    // the delegate.
    Gate gate;
    std::shared_ptr<ExtractDelegate> delegate = std::make_shared<ExtractDelegate>();
    std::shared_ptr<EExtractArchive> front = EExtractArchive::create();
};

// A percent no job sends.
constexpr double kMarker = -2.0;

// Each run type supplies Start, LetGo, ExpectNothingLeft, a delegate and a front; the fixture
// itself adds nothing.
template <class Run> class CloseRequest : public ::testing::Test {};
using Runs = ::testing::Types<CompressionRun, ExtractionRun>;
TYPED_TEST_SUITE(CloseRequest, Runs);

// Closing the window stops its job, and the delegate hears of it once, from the front's queue
// rather than on the closing thread.
TYPED_TEST(CloseRequest, StopsTheJobAndTellsTheDelegateOnce) {
    TempDir dir;
    TypeParam run;
    ASSERT_NO_FATAL_FAILURE(run.Start(dir));
    // Called on the test thread while the job is busy or held; the delegate must still hear of it
    // from another thread.
    run.front->NotifyProgressClose();
    run.LetGo();
    const std::vector<double> percents = run.delegate->progress.WaitForOutcomes(1);
    EXPECT_EQ(percents.back(), -1.0);
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 100.0), 0);
    // The leftovers are checked only after the job lets go, once its cleanup has finished.
    WaitUntilReleased([&] { return run.front->caller() == nullptr; });
    run.ExpectNothingLeft(dir);
    // The front's queue keeps its order: once this marker arrives, everything the close request
    // queued has arrived too.
    run.front->NotifyProgressWithPercent(kMarker, 0, 0);
    run.delegate->progress.WaitForPercent(kMarker);
    // Read only after the marker, so a close queued before it is already recorded.
    const std::vector<std::thread::id> threads = run.delegate->closes.Threads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

// A password and an Overwrite answer let the file be replaced. The test releases the job itself
// through releaseCaller instead of polling. With one archive, the front reports the folder as not
// multiple.
TEST(ExtractFront, QuestionsReachTheDelegateOrGetTheFallback) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    ASSERT_EQ(Run7zz({"a", "-psecret", (dir / "p.7z").string(), (dir / "in" / "a.txt").string()}),
              0);
    const QString archive = QString::fromStdString((dir / "p.7z").string());

    WriteFile(dir / "answered" / "a.txt", "old");
    auto delegate = std::make_shared<ExtractDelegate>();
    delegate->password = "secret";
    delegate->overwriteAnswer = KOverwriteAnswer::Overwrite;
    auto front = EExtractArchive::create();
    front->setDelegate(delegate);
    EXPECT_EQ(
        front->ExtractArchive(QString::fromStdString((dir / "answered").string()), {archive}, {}),
        EJobStart::Started);
    EXPECT_EQ(delegate->progress.WaitForOutcomes(1).back(), 100.0);
    front->releaseCaller();
    EXPECT_EQ(ReadFile(dir / "answered" / "a.txt"), "new");
    EXPECT_EQ(delegate->passwordAsked, archive);
    EXPECT_EQ(delegate->outPath.toStdString(), (dir / "answered").string());
    EXPECT_FALSE(delegate->isMultiple);

    // Without answers the conflict is skipped and the encrypted entry fails on the empty password.
    WriteFile(dir / "silent" / "a.txt", "old");
    // A delegate that overrides nothing. The start result is not checked; the test waits for the
    // release and expects the old file untouched.
    auto silent = std::make_shared<SilentDelegate>();
    auto quiet = EExtractArchive::create();
    quiet->setDelegate(silent);
    quiet->ExtractArchive(QString::fromStdString((dir / "silent").string()), {archive});
    WaitUntilReleased([&] { return quiet->caller() == nullptr; });
    EXPECT_EQ(ReadFile(dir / "silent" / "a.txt"), "old");
}

// The failure's cause reaches the delegate with the archive and the entry, right before its
// percent below 0; a declined password cancels the archive.
TEST(ExtractFront, AFailureReachesTheDelegateBeforeItsOutcome) {
    // A wrong password fails on a.txt, while a declined password cancels with no entry. In both
    // cases the -1.0 directly follows the failure. The same out folder is never created by either
    // run.
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    ASSERT_EQ(Run7zz({"a", "-psecret", (dir / "p.7z").string(), (dir / "in" / "a.txt").string()}),
              0);
    const QString archive = QString::fromStdString((dir / "p.7z").string());
    const struct {
        std::optional<QString> password;
        KFailureCause cause;
        QString entry;
    } cases[] = {
        {QString("wrong"), KFailureCause::WrongPassword, "a.txt"},
        {std::nullopt, KFailureCause::Cancelled, ""},
    };
    for (const auto& c : cases) {
        auto delegate = std::make_shared<ExtractDelegate>();
        delegate->password = c.password;
        auto front = EExtractArchive::create();
        front->setDelegate(delegate);
        ASSERT_EQ(front->ExtractArchive(QString::fromStdString((dir / "out").string()), {archive}),
                  EJobStart::Started);
        const std::vector<double> percents = delegate->progress.WaitForOutcomes(1);
        const std::vector<FailureRecorder::Failure> failures = delegate->failures.Failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].cause, c.cause);
        EXPECT_EQ(failures[0].archive, archive);
        EXPECT_EQ(failures[0].entry, c.entry);
        ASSERT_LT(failures[0].percentsBefore, percents.size());
        EXPECT_EQ(percents[failures[0].percentsBefore], -1.0);
        WaitUntilReleased([&] { return front->caller() == nullptr; });
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

// A wrong password is asked again, saying so, and the archive extracts with the right one; the
// delegate hears of no entry that failed on the way.
TEST(ExtractFront, AWrongPasswordIsAskedAgain) {
    // With a zip, the second answer "secret" succeeds. Exactly two tries, First then AfterWrong,
    // must have been asked.
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    ASSERT_EQ(Run7zz({"a", "-psecret", (dir / "p.zip").string(), (dir / "in" / "a.txt").string()}),
              0);
    auto delegate = std::make_shared<ExtractDelegate>();
    delegate->password = "wrong";
    delegate->passwordsAfterWrong = {"secret"};
    auto front = EExtractArchive::create();
    front->setDelegate(delegate);
    ASSERT_EQ(front->ExtractArchive(QString::fromStdString((dir / "out").string()),
                                    {QString::fromStdString((dir / "p.zip").string())}),
              EJobStart::Started);
    EXPECT_EQ(delegate->progress.WaitForOutcomes(1).back(), 100.0);
    WaitUntilReleased([&] { return front->caller() == nullptr; });
    EXPECT_EQ(delegate->passwordTries,
              (std::vector<KPasswordTry>{KPasswordTry::First, KPasswordTry::AfterWrong}));
    EXPECT_TRUE(delegate->entryFailures.Failures().empty());
    EXPECT_EQ(ReadFile(dir / "out" / "a.txt"), "new");
}

// A job held behind another window's question says so to its delegate, and that the wait is
// over once the question is answered; it then runs to its success. The job that asks waits for
// nobody.
TEST(ExtractFront, AJobHeldBehindAnotherQuestionSaysSoUntilItIsAnswered) {
    // The asking job stays in its overwrite question while a second job extracts the same archive
    // into a folder with no conflict; that second job still reports that it is waiting.
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    ASSERT_EQ(Run7zz({"a", (dir / "a.7z").string(), (dir / "in" / "a.txt").string()}), 0);
    const QString archive = QString::fromStdString((dir / "a.7z").string());
    WriteFile(dir / "asking" / "a.txt", "old");
    Gate question;
    auto asking = std::make_shared<ExtractDelegate>();
    asking->overwriteGate = &question;
    asking->overwriteAnswer = KOverwriteAnswer::Overwrite;
    auto askingFront = EExtractArchive::create();
    askingFront->setDelegate(asking);
    ASSERT_EQ(
        askingFront->ExtractArchive(QString::fromStdString((dir / "asking").string()), {archive}),
        EJobStart::Started);
    question.WaitUntilReached();

    auto held = std::make_shared<ExtractDelegate>();
    auto heldFront = EExtractArchive::create();
    heldFront->setDelegate(held);
    ASSERT_EQ(heldFront->ExtractArchive(QString::fromStdString((dir / "held").string()), {archive}),
              EJobStart::Started);
    // The wait is tried and a snapshot taken before the gate opens. Checking told only afterwards
    // means a failed ASSERT cannot leave the asking thread stuck in Pass.
    const bool told = held->waits.WaitFor(1);
    const std::vector<KQuestionWait> whileAsked = held->waits.Waits();
    question.Open();
    ASSERT_TRUE(told);
    EXPECT_EQ(whileAsked, (std::vector<KQuestionWait>{KQuestionWait::Waiting}))
        << "no end of the wait while the question is open";

    EXPECT_EQ(held->progress.WaitForOutcomes(1).back(), 100.0);
    EXPECT_EQ(asking->progress.WaitForOutcomes(1).back(), 100.0);
    WaitUntilReleased([&] { return heldFront->caller() == nullptr; });
    WaitUntilReleased([&] { return askingFront->caller() == nullptr; });
    EXPECT_EQ(held->waits.Waits(),
              (std::vector<KQuestionWait>{KQuestionWait::Waiting, KQuestionWait::Over}));
    EXPECT_TRUE(asking->waits.Waits().empty());
    EXPECT_EQ(ReadFile(dir / "held" / "a.txt"), "new");
    EXPECT_EQ(ReadFile(dir / "asking" / "a.txt"), "new");
}

// A test through the front the windows use: each damaged entry reaches the delegate before the
// archive's failure and its -1.0.
TEST(ExtractFront, TestNamesEachDamagedEntryBeforeTheOutcome) {
    // The second and third members are damaged. The test is refused without archives. Both entries
    // fail, in archive order, as DamagedData, while the archive's one failure names the first,
    // b.bin. Nothing but bad.zip is left in the folder.
    TempDir dir;
    const std::string second = RandomBytes(40000, 2);
    const std::string third = RandomBytes(40000, 3);
    WriteFile(dir / "bad.zip",
              WithDamagedMember(
                  WithDamagedMember(MakeZip({{"a.txt", "a"}, {"b.bin", second}, {"c.bin", third}}),
                                    second),
                  third));
    const QString archive = QString::fromStdString((dir / "bad.zip").string());
    auto delegate = std::make_shared<ExtractDelegate>();
    auto front = EExtractArchive::create();
    front->setDelegate(delegate);
    EXPECT_EQ(front->TestArchive({}), EJobStart::Refused);
    ASSERT_EQ(front->TestArchive({archive}), EJobStart::Started);
    const std::vector<double> percents = delegate->progress.WaitForOutcomes(1);
    EXPECT_EQ(percents.back(), -1.0);
    const std::vector<FailureRecorder::Failure> entries = delegate->entryFailures.Failures();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].entry, "b.bin");
    EXPECT_EQ(entries[1].entry, "c.bin");
    for (const FailureRecorder::Failure& entry : entries) {
        EXPECT_EQ(entry.cause, KFailureCause::DamagedData);
        EXPECT_EQ(entry.archive, archive);
    }
    const std::vector<FailureRecorder::Failure> failures = delegate->failures.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].entry, "b.bin");
    EXPECT_EQ(percents[failures[0].percentsBefore], -1.0);
    WaitUntilReleased([&] { return front->caller() == nullptr; });
    EXPECT_EQ(TreeOf(dir.Path()), (std::vector<std::string>{"bad.zip"}));
}

// The listing keeps what the engine found wrong with the archive, beside the entries it could
// still read; the next listing starts afresh.
TEST(ListFront, ArchiveProblemsOfTheLastListing) {
    using P = KArchiveProblem;
    // c.txt starts after b.bin's 20000 bytes, so a cut at 12000 keeps a.txt and b.bin but not
    // c.txt. One lister is reused for all cases and whole.tar comes last, which shows that earlier
    // problems are cleared.
    TempDir dir;
    const std::string tar = MakeTar({{"a.txt", "first", '0', ""},
                                     {"b.bin", RandomBytes(20000, 6), '0', ""},
                                     {"c.txt", "third", '0', ""}});
    WriteFile(dir / "whole.tar", tar);
    WriteFile(dir / "cut.tar", tar.substr(0, 12000));
    WriteFile(dir / "headers.tar", WithBadTarHeader(tar, "c.txt"));
    WriteFile(dir / "tail.zip", MakeZip({{"a.txt", "first"}}) + std::string(300, 'x'));
    const struct {
        const char* archive;
        std::vector<P> problems;
        qsizetype entries;
    } cases[] = {
        {"cut.tar", {P::UnexpectedEnd}, 2},
        {"headers.tar", {P::HeadersError, P::DataAfterEnd}, 2},
        {"tail.zip", {P::DataAfterEnd}, 1},
        {"whole.tar", {}, 3},
    };
    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        lister->ListArchive(QString::fromStdString((dir / c.archive).string()));
        // As a vector: QList's comparison of two empty lists hands memcmp null pointers.
        const QList<P> problems = lister->problems();
        EXPECT_EQ(std::vector<P>(problems.begin(), problems.end()), c.problems);
        EXPECT_EQ(lister->getListFile().size(), c.entries);
    }
}

// A file and a nested folder are both removed, and a missing path raises nothing, leaving the
// folder empty.
TEST(ExtractFront, DeleteRemovesFilesAndFolders) {
    TempDir dir;
    WriteFile(dir / "f.txt", "x");
    WriteFile(dir / "d" / "e" / "g.txt", "y");
    auto front = EExtractArchive::create();
    front->DeleteFileW((dir / "f.txt").string());
    front->DeleteFileW((dir / "d").string());
    front->DeleteFileW((dir / "nothing").string());
    EXPECT_TRUE(TreeOf(dir.Path()).empty());
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    // The application object exists for the whole run and is created before gtest reads its flags;
    // its event loop is never entered.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
