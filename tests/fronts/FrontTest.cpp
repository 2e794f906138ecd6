// The compression and extraction fronts: volume labels, display texts, argument checks, and
// whole runs through a recording delegate, including a front whose owner never releases its job.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ECompressArchive.h"
#include "EExtractArchive.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Collects the notifications of one front and lets the test wait for the outcome.
class ProgressRecorder {
public:
    void Add(double percent, const QString& speed, const QString& remain) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_percents.push_back(percent);
        m_lastSpeed = speed;
        m_lastRemain = remain;
        m_changed.notify_all();
    }
    // Waits for the given number of outcomes (100.0 or -1.0).
    std::vector<double> WaitForOutcomes(size_t count) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [&] {
            return static_cast<size_t>(
                       std::count_if(m_percents.begin(), m_percents.end(),
                                     [](double p) { return p == 100.0 || p == -1.0; })) >= count;
        });
        return m_percents;
    }
    QString LastSpeed() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastSpeed;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<double> m_percents;
    QString m_lastSpeed;
    QString m_lastRemain;
};

class CompressDelegate final : public EECompressArchiveDelegate {
public:
    void NotifyProgress(double percent, const QString& speed, const QString& remain) override {
        progress.Add(percent, speed, remain);
    }
    void NotifyCloseProgress() override { closeRequests++; }
    ProgressRecorder progress;
    std::atomic<int> closeRequests{0};
};

class ExtractDelegate final : public EExtractArchiveDelegate {
public:
    QString CryptoGetTextPassword(const QString& archive) override {
        passwordAsked = archive;
        return password;
    }
    void NotifyProgress(double percent, const QString& speed, const QString& remain) override {
        progress.Add(percent, speed, remain);
    }
    void NotifyCurrentExtractOutPath(const QString& path, bool multiple) override {
        outPath = path;
        isMultiple = multiple;
    }
    int AskOverwrite(const QString&, const QString&, quint64, const QString&, const QString&,
                     quint64) override {
        return overwriteAnswer;
    }
    ProgressRecorder progress;
    QString password;
    QString passwordAsked;
    QString outPath;
    bool isMultiple = true;
    int overwriteAnswer = 1;
};

// A delegate that implements nothing: every question gets the documented fallback.
class SilentDelegate final : public EExtractArchiveDelegate {};

void WaitUntilReleased(const std::function<bool()>& released) {
    while (!released())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(CompressFront, VolumeLabelsBecomeEngineSizes) {
    const std::vector<std::tuple<QString, int, QString>> cases = {
        {"512KB-附件 小", 4, "512k"},
        {"1MB-附件 中", 4, "1m"},
        {"2MB-附件 大", 4, "2m"},
        {"25MB-附件 邮件", 4, "25m"},
        {"100MB-网盘", 4, "100m"},
        {"700MB-CD刻录", 4, "700m"},
        {"4.38GB-DVD刻录", 4, "4.38g"},
        {"7.96GB-双层DVD", 4, "7.96g"},
        {"11MB", 4, "1m"},
        {"100", 2, "100m"},
        {"100", 1, "100k"},
        {"250", 4, "250m"},
        {"0", 4, ""},
        {"-5", 4, ""},
        {"不分卷", 4, ""},
        {"", 4, ""},
        {"12.5", 4, ""},
    };
    for (const auto& [label, unit, expected] : cases)
        EXPECT_EQ(ECompressArchive::GetSubSection(label, unit), expected) << label.toStdString();
}

TEST(Fronts, SpeedAndRemainingTexts) {
    EXPECT_EQ(ECompressArchive::SpeedText(1048576), "压缩速度：1024 KB");
    EXPECT_EQ(ECompressArchive::SpeedText(1048577), "压缩速度：1 MB");
    EXPECT_EQ(ECompressArchive::SpeedText(-3), "压缩速度：0 KB");
    EXPECT_EQ(EExtractArchive::SpeedText(1048576), "速度：1024 KB");
    EXPECT_EQ(EExtractArchive::SpeedText(1048577), "速度：1 MB");
    EXPECT_EQ(EExtractArchive::SpeedText(-3), "速度：0 KB");
    EXPECT_EQ(ECompressArchive::RemainText(-1), "剩余时间：");
    EXPECT_EQ(EExtractArchive::RemainText(-1), "剩余时间：");
    EXPECT_EQ(ECompressArchive::RemainText(3725), "剩余时间：01:02:05");
}

TEST(ExtractFront, ArgumentErrorsStartNothing) {
    auto front = EExtractArchive::create();
    EXPECT_EQ(front->ExtractArchive("", {"/a.7z"}), -1);
    EXPECT_EQ(front->ExtractArchive("/out", {}), -1);
    EXPECT_EQ(front->ExtractArchive("", {"/a.7z"}, {"x"}), -1);
    EXPECT_EQ(front->ExtractArchive("/out", {"/a.7z", "/b.7z"}, {"x"}), -1);
    EXPECT_EQ(front->caller(), nullptr);
}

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

TEST(CompressFront, CloseRequestStopsTheJobAndAsksTheDelegateToClose) {
    TempDir dir;
    WriteFile(dir / "in" / "big.bin", RandomBytes(20000000, 2));
    auto delegate = std::make_shared<CompressDelegate>();
    auto front = ECompressArchive::create();
    front->setDelegate(delegate);
    front->CompressArchiveCustom(QString::fromStdString((dir / "big.7z").string()),
                                 {QString::fromStdString((dir / "in").string())}, "", 9, "不分卷");
    front->NotifyProgressClose();
    EXPECT_EQ(delegate->progress.WaitForOutcomes(1).back(), -1.0);
    WaitUntilReleased([&] { return delegate->closeRequests == 1; });
    front->releaseCaller();
    EXPECT_FALSE(std::filesystem::exists(dir / "big.7z"));
}

TEST(ExtractFront, QuestionsReachTheDelegateOrGetTheFallback) {
    TempDir dir;
    WriteFile(dir / "in" / "a.txt", "new");
    ASSERT_EQ(Run7zz({"a", "-psecret", (dir / "p.7z").string(), (dir / "in" / "a.txt").string()}),
              0);
    const QString archive = QString::fromStdString((dir / "p.7z").string());

    WriteFile(dir / "answered" / "a.txt", "old");
    auto delegate = std::make_shared<ExtractDelegate>();
    delegate->password = "secret";
    delegate->overwriteAnswer = 0;
    auto front = EExtractArchive::create();
    front->setDelegate(delegate);
    EXPECT_EQ(
        front->ExtractArchive(QString::fromStdString((dir / "answered").string()), {archive}, {}),
        0);
    EXPECT_EQ(delegate->progress.WaitForOutcomes(1).back(), 100.0);
    front->releaseCaller();
    EXPECT_EQ(ReadFile(dir / "answered" / "a.txt"), "new");
    EXPECT_EQ(delegate->passwordAsked, archive);
    EXPECT_EQ(delegate->outPath.toStdString(), (dir / "answered").string());
    EXPECT_FALSE(delegate->isMultiple);

    // Without answers the conflict is skipped and the encrypted entry fails on the empty password.
    WriteFile(dir / "silent" / "a.txt", "old");
    auto silent = std::make_shared<SilentDelegate>();
    auto quiet = EExtractArchive::create();
    quiet->setDelegate(silent);
    quiet->ExtractArchive(QString::fromStdString((dir / "silent").string()), {archive});
    WaitUntilReleased([&] { return quiet->caller() == nullptr; });
    EXPECT_EQ(ReadFile(dir / "silent" / "a.txt"), "old");
}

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
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
