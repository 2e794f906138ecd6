// Open requests as the file-manager extension sends them: the first URL's scheme and host decide;
// compress here writes a new archive beside an existing one; extract here opens one progress
// window per archive, all working at the same time.
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "GroupContainer.h"
#include "ProgressDialog.h"
#include "PropertyList.h"
#include "QorAlert.h"
#include "QtPrinters.h"
#include "SandBoxPanel.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

void WriteHandOff(const fs::path& outPath, const std::vector<fs::path>& files) {
    QStringList paths;
    for (const fs::path& file : files)
        paths << Q(file);
    ASSERT_TRUE(
        platform::PropertyList::write(platform::GroupContainer::filePath("SharedData.plist"),
                                      QVariantMap{{"outPath", Q(outPath)}, {"files", paths}}));
}

class RequestTest : public ShellTest {
protected:
    bool MayEnd() {
        RunFor(50);
        return ends.count() > 0;
    }
    bool AllWindowsGone() {
        return WaitFor([&] { return delegate.dialogArray().isEmpty(); });
    }

    QSignalSpy ends{&delegate, &AppDelegate::applicationShouldTerminate};
};

TEST_F(RequestTest, ExtractHereRunsOneWindowPerArchiveAtTheSameTime) {
    TempDir dir;
    WriteFile(dir / "src" / "a.txt", "new a");
    ASSERT_EQ(Run7zz({"a", (dir / "one.zip").string(), (dir / "src" / "a.txt").string()}), 0);
    ASSERT_EQ(Run7zz({"a", (dir / "two.7z").string(), (dir / "src" / "a.txt").string()}), 0);
    ASSERT_EQ(Run7zz({"a", (dir / "three.tar").string(), (dir / "src" / "a.txt").string()}), 0);
    ASSERT_EQ(Run7zz({"a", (dir / "three.tar.gz").string(), (dir / "three.tar").string()}), 0);
    const fs::path out = dir / "out";
    // Every destination already holds the file, so each extraction stops at a question. (The
    // gzip holds one file, the tar, and its folder is named after the archive less its last
    // extension.)
    for (const char* file : {"one/a.txt", "two/a.txt", "three.tar/three.tar"})
        WriteFile(out / file, "old");
    WriteHandOff(out, {dir / "one.zip", dir / "two.7z", dir / "three.tar.gz"});

    delegate.openURLs({"QorDecompress://Here"});
    EXPECT_TRUE(delegate.isStartFromURL());
    EXPECT_EQ(delegate.dialogArray().size(), 3);
    // The engine asks one question at a time across all extractions; the others wait at their
    // next step, in windows of their own that stay on screen.
    int questions = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (ProgressDialog* dialog : VisibleWindows<ProgressDialog>()) {
            auto* alert = dialog->findChild<QMessageBox*>("overwriteAlert");
            if (!alert || !alert->isVisible())
                continue;
            if (questions++ == 0) {
                EXPECT_EQ(VisibleWindows<ProgressDialog>().size(), 3);
                Screenshot(dialog, "progress_extract_here");
            }
            QTest::mouseClick(ButtonWithText(alert, Tr("ProgressDialog", "全部替换")),
                              Qt::LeftButton);
        }
        return delegate.dialogArray().isEmpty();
    }));
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(ReadFile(out / "one" / "a.txt"), "new a");
    EXPECT_EQ(ReadFile(out / "two" / "a.txt"), "new a");
    EXPECT_EQ(ReadFile(out / "three.tar" / "three.tar"), ReadFile(dir / "three.tar"));
    for (const char* folder : {"one", "two", "three.tar"})
        EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(out / folder)); })) << folder;
    EXPECT_TRUE(MayEnd());
}

TEST_F(RequestTest, CompressHereNeverTouchesAnExistingArchive) {
    TempDir dir;
    ASSERT_EQ(Q(dir.Path()).count(u'.'), 0) << "the job's extension rule looks at the whole path";
    WriteFile(dir / "files" / "f.txt", "content");
    WriteFile(dir / "files.zip", "an archive the user already has");
    const struct {
        fs::path outPath;
        fs::path written;
    } cases[] = {
        {dir / "files.zip", dir / "files 1.zip"},
        // Without an extension the job adds one; the free name must be the one it writes.
        {dir / "files", dir / "files 2.zip"},
    };
    for (const auto& c : cases) {
        WriteHandOff(c.outPath, {dir / "files"});
        delegate.openURLs({"QorCompress://Here"});
        ASSERT_EQ(delegate.dialogArray().size(), 1);
        ASSERT_TRUE(AllWindowsGone());
        EXPECT_EQ(Run7zz({"t", c.written.string()}), 0) << c.written;
    }
    EXPECT_EQ(ReadFile(dir / "files.zip"), "an archive the user already has");
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders().count(Q(dir.Path())) == 2; }));
    EXPECT_TRUE(MayEnd());
}

TEST_F(RequestTest, OnlyTheFirstUrlDecidesAndHostsAreCaseSensitive) {
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"a.txt", "a"}}));
    WriteHandOff(dir / "out", {dir / "a.zip"});
    const struct {
        QStringList urls;
        bool startFromUrl;
    } cases[] = {
        {{}, false},
        {{"mailto:someone@example.com"}, false},
        {{"QorPreview://", "QorDecompress://Here"}, false},
        {{"file:///tmp/a.zip", "QorCompress://Here"}, false},
        {{"QorCompress://here"}, true},
        {{"QorCompress:"}, true},
        {{"QorDecompress://HERE"}, true},
        {{"QorDecompress://There"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urls.join(' ').toStdString());
        AppDelegate fresh;
        fresh.applicationWillFinishLaunching();
        QSignalSpy freshEnds(&fresh, &AppDelegate::applicationShouldTerminate);
        fresh.openURLs(c.urls);
        EXPECT_EQ(fresh.isStartFromURL(), c.startFromUrl);
        EXPECT_TRUE(fresh.dialogArray().isEmpty()) << "nothing of this request opens a window yet";
        if (!c.urls.isEmpty()) {
            EXPECT_TRUE(freshEnds.wait(2000))
                << "a request that opens nothing ends the application";
        }
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(RequestTest, NoAccessToTheDestinationSaysSo) {
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"a.txt", "a"}}));
    WriteHandOff("/qorvex-nonexistent-root/out", {dir / "a.zip"});
    // Requests arrive while the main loop runs. Nothing below the root exists, so the grant
    // panel asks; the user cancels it.
    QTimer::singleShot(0, [this] {
        QTimer::singleShot(0, [] {
            SandBoxPanel* panel = WaitForWindow<SandBoxPanel>();
            ASSERT_TRUE(panel);
            panel->reject();
        });
        delegate.openURLs({"QorDecompress://Here"});
    });
    QorAlert* alert = WaitForWindow<QorAlert>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), Tr("AppDelegate", "无权限访问文件"));
    Screenshot(alert, "alert_no_access");
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
    EXPECT_FALSE(MayEnd()) << "the alert is on screen";
    ButtonWithText(alert, Tr("QorAlert", "确定"))->click();
    EXPECT_TRUE(MayEnd());
}

TEST_F(RequestTest, AMissingHandOffListStartsNothing) {
    delegate.openURLs({"QorCompress://Here"});
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
    EXPECT_TRUE(MayEnd());
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
