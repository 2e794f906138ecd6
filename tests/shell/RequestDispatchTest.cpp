// Open requests as the file-manager extension sends them: the first URL's scheme and host decide;
// compress here writes a new archive beside an existing one; extract here opens one progress
// window per archive, all working at the same time; a request that cannot run at all says why
// and ends.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "Defaults.h"
#include "FileManagerAction.h"
#include "FileManagerViewController.h"
#include "GroupContainer.h"
#include "HandOff.h"
#include "OpenRequest.h"
#include "PasswordExtractDialog.h"
#include "PasswordExtractView.h"
#include "ProgressDialog.h"
#include "PropertyList.h"
#include "QorAlert.h"
#include "QorSplitViewController.h"
#include "QtPrinters.h"
#include "SandBoxHelper.h"
#include "SetDefaultAppDialog.h"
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
    // A user who asked not to be reminded of the association: a fresh launch's reminder would be
    // one more window keeping the application running.
    void SetUp() override {
        ShellTest::SetUp();
        platform::Defaults::standard().setValue(SetDefaultAppDialog::kNoReminderKey, true);
    }
    bool MayEnd() {
        RunFor(50);
        return ends.count() > 0;
    }
    bool AllWindowsGone() {
        return WaitFor([&] { return delegate.dialogArray().isEmpty(); });
    }

    QSignalSpy ends{&delegate, &AppDelegate::applicationShouldTerminate};
};

// The two sides of the hand-off: what each file-manager action writes and the URL it opens are
// read back by the application as the request the action means, with the same paths.
TEST_F(RequestTest, EachFileManagerActionIsReadBackAsTheRequestItMeans) {
    TempDir dir;
    const QStringList files{Q(dir / "a.zip"), Q(dir / "b.zip")};
    const struct {
        FileManagerAction action;
        OpenRequest::Kind kind;
    } cases[] = {
        {FileManagerAction::OpenWithQorvex, OpenRequest::Kind::PreviewList},
        {FileManagerAction::ExtractTo, OpenRequest::Kind::ExtractWhere},
        {FileManagerAction::ExtractHere, OpenRequest::Kind::ExtractHere},
        {FileManagerAction::AddToArchive, OpenRequest::Kind::CompressWhere},
        {FileManagerAction::AddToZip, OpenRequest::Kind::CompressHere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FileManagerActions::commandName(c.action).toStdString());
        const HandOff written(c.action, files);
        ASSERT_TRUE(written.write());
        const OpenRequest request({FileManagerActions::requestUrl(c.action)});
        EXPECT_EQ(request.kind(), c.kind);
        EXPECT_EQ(request.handOff().outPath, written.outPath());
        EXPECT_EQ(request.handOff().files, files);
    }
}

TEST_F(RequestTest, ExtractHereRunsOneWindowPerArchiveAtTheSameTime) {
    TempDir dir;
    WriteFile(dir / "src" / "a.txt", "new a");
    // Each archive is encrypted, so each extraction stops at a question. (Each goes into a new
    // folder of its own, where no overwrite question can come up.)
    for (const char* archive : {"one.zip", "two.7z", "three.7z"})
        ASSERT_EQ(Run7zz({"a", "-pp", (dir / archive).string(), (dir / "src" / "a.txt").string()}),
                  0);
    const fs::path out = dir / "out";
    WriteHandOff(out, {dir / "one.zip", dir / "two.7z", dir / "three.7z"});

    delegate.openURLs({"QorDecompress://Here"});
    EXPECT_TRUE(delegate.isStartFromURL());
    EXPECT_EQ(delegate.dialogArray().size(), 3);
    // The engine asks one question at a time across all extractions; the others wait at their
    // next step, in windows of their own that stay on screen.
    int questions = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (PasswordExtractDialog* prompt : VisibleWindows<PasswordExtractDialog>()) {
            if (questions++ == 0) {
                EXPECT_EQ(VisibleWindows<ProgressDialog>().size(), 3);
                Screenshot(prompt->parentWidget(), "progress_extract_here");
            }
            QTest::keyClicks(prompt->view()->passwordField(), "p");
            QTest::mouseClick(prompt->view()->confirmButton(), Qt::LeftButton);
        }
        return delegate.dialogArray().isEmpty();
    }));
    EXPECT_EQ(questions, 3);
    for (const char* folder : {"one", "two", "three"}) {
        EXPECT_EQ(ReadFile(out / folder / "a.txt"), "new a") << folder;
        EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(out / folder)); })) << folder;
    }
    EXPECT_TRUE(MayEnd());
}

// A folder the user has is never mixed into: the archive beside its own folder gets a new one,
// and two archives of one name get one each.
TEST_F(RequestTest, ExtractHereNeverMergesIntoAFolderThatIsThere) {
    TempDir dir;
    WriteFile(dir / "src" / "项目文件" / "新.txt", "new");
    WriteFile(dir / "src" / "项目文件" / "docs" / "说明.txt", "docs");
    ASSERT_EQ(Run7zz({"a", (dir / "项目文件.7z").string(), "项目文件"}, dir / "src"), 0);
    WriteFile(dir / "src" / "加密.txt", "secret");
    for (const char* archive : {"加密.7z", "加密.zip"})
        ASSERT_EQ(
            Run7zz({"a", "-pp", (dir / archive).string(), (dir / "src" / "加密.txt").string()}), 0);
    // A gzip holding a tar is extracted through to the tar's files, in a folder named after the
    // archive less ".tar.gz", which the tar's own top folder of that name does not double.
    WriteFile(dir / "src" / "归档" / "说明.txt", "notes");
    ASSERT_EQ(Run7zz({"a", (dir / "归档.tar").string(), "归档"}, dir / "src"), 0);
    ASSERT_EQ(Run7zz({"a", (dir / "归档.tar.gz").string(), (dir / "归档.tar").string()}), 0);
    const fs::path out = dir / "out";
    WriteFile(out / "项目文件" / "旧.txt", "old");
    WriteHandOff(out,
                 {dir / "项目文件.7z", dir / "加密.7z", dir / "加密.zip", dir / "归档.tar.gz"});

    delegate.openURLs({"QorDecompress://Here"});
    ASSERT_EQ(delegate.dialogArray().size(), 4);
    ASSERT_TRUE(WaitFor([&] {
        for (PasswordExtractDialog* prompt : VisibleWindows<PasswordExtractDialog>()) {
            QTest::keyClicks(prompt->view()->passwordField(), "p");
            QTest::mouseClick(prompt->view()->confirmButton(), Qt::LeftButton);
        }
        return delegate.dialogArray().isEmpty();
    }));
    EXPECT_EQ(TreeOf(out / "项目文件"), std::vector<std::string>{"旧.txt"});
    EXPECT_EQ(ReadFile(out / "项目文件" / "旧.txt"), "old");
    EXPECT_EQ(TreeOf(out / "项目文件 1"),
              (std::vector<std::string>{"docs", "docs/说明.txt", "新.txt"}));
    EXPECT_EQ(TreeOf(out / "加密"), std::vector<std::string>{"加密.txt"});
    EXPECT_EQ(TreeOf(out / "加密 1"), std::vector<std::string>{"加密.txt"});
    EXPECT_EQ(TreeOf(out / "归档"), std::vector<std::string>{"说明.txt"});
    for (const char* folder : {"项目文件 1", "加密", "加密 1", "归档"})
        EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(out / folder)); })) << folder;
}

// The new folder goes with an extraction that ends with nothing written in it.
TEST_F(RequestTest, AFailedExtractHereLeavesNoFolderBehind) {
    TempDir dir;
    WriteFile(dir / "src" / "加密.txt", "secret");
    ASSERT_EQ(Run7zz({"a", "-pp", (dir / "加密.7z").string(), (dir / "src" / "加密.txt").string()}),
              0);
    const fs::path out = dir / "out";
    WriteFile(out / "加密" / "旧.txt", "old");
    WriteHandOff(out, {dir / "加密.7z"});

    delegate.openURLs({"QorDecompress://Here"});
    auto* prompt = WaitForWindow<PasswordExtractDialog>();
    ASSERT_NE(prompt, nullptr);
    QTest::keyClick(prompt, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] {
        for (QorAlert* alert : VisibleWindows<QorAlert>())
            ButtonWithText(alert, Tr("QorAlert", "确定"))->click();
        return delegate.dialogArray().isEmpty();
    }));
    EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"加密", "加密/旧.txt"}));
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
    // The dialog the request opens, if any.
    const struct {
        QStringList urls;
        bool startFromUrl;
        const char* opens;
    } cases[] = {
        {{}, false, nullptr},
        {{"mailto:someone@example.com"}, false, nullptr},
        {{"QorCompress://here"}, true, "CreateCompressDialog"},
        {{"QorCompress:"}, true, "CreateCompressDialog"},
        {{"QorDecompress://HERE"}, true, "CreateDecompressDialog"},
        {{"QorDecompress://There"}, true, "CreateDecompressDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urls.join(' ').toStdString());
        AppDelegate fresh;
        fresh.applicationWillFinishLaunching();
        QSignalSpy freshEnds(&fresh, &AppDelegate::applicationShouldTerminate);
        fresh.openURLs(c.urls);
        EXPECT_EQ(fresh.isStartFromURL(), c.startFromUrl);
        EXPECT_FALSE(fresh.hasRefusedRequest());
        if (c.opens) {
            ASSERT_EQ(fresh.dialogArray().size(), 1);
            EXPECT_STREQ(fresh.dialogArray().constFirst()->metaObject()->className(), c.opens);
            fresh.dialogArray().constFirst()->closeDialog();
        }
        EXPECT_TRUE(fresh.dialogArray().isEmpty()) << "nothing else of this request opens a window";
        if (!c.urls.isEmpty()) {
            EXPECT_TRUE(freshEnds.wait(2000))
                << "a request that leaves nothing open ends the application";
        }
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// A preview request, by the hand-off list or by a path, opens the main window on the file manager
// with the request's files; the other URLs of the request play no part.
TEST_F(RequestTest, PreviewRequestsOpenTheFileManagerWithTheirFiles) {
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"a.txt", "a"}}));
    WriteFile(dir / "b.txt", "b");
    WriteHandOff(dir / "out", {dir / "a.zip"});
    const struct {
        QStringList urls;
        fs::path listed;
    } cases[] = {
        {{"QorPreview://", "QorDecompress://Here"}, dir / "a.zip"},
        {{QUrl::fromLocalFile(Q(dir / "b.txt")).toString(), "QorCompress://Here"}, dir / "b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urls.join(' ').toStdString());
        AppDelegate fresh;
        fresh.applicationWillFinishLaunching();
        QSignalSpy freshEnds(&fresh, &AppDelegate::applicationShouldTerminate);
        fresh.openURLs(c.urls);
        fresh.applicationDidFinishLaunching();
        EXPECT_FALSE(fresh.isStartFromURL());
        EXPECT_TRUE(fresh.dialogArray().isEmpty());
        QorSplitViewController* window = fresh.mainWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        auto* page = qobject_cast<FileManagerViewController*>(window->rightItem());
        ASSERT_TRUE(page);
        ASSERT_TRUE(WaitFor([&] { return !page->isBusy() && page->fileList().size() == 1; }));
        EXPECT_EQ(page->fileList().constFirst()->fileFullPath(), Q(c.listed));
        window->close();
        EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty()) << "the other URL is no file to refuse";
        EXPECT_TRUE(freshEnds.wait(2000)) << "closing the main window ends the application";
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
}

// Runs the request as it arrives, inside the main loop; the alert that refuses it must come
// without any panel, and the application ends once the user has read it.
class RefusalTest : public RequestTest {
protected:
    void ExpectRefused(const QStringList& urls, const QString& message, const char* screenshot) {
        int panels = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QFileDialog* panel : VisibleWindows<QFileDialog>()) {
                ++panels;
                panel->reject();
            }
        });
        watch.start(10);
        AppDelegate fresh;
        fresh.applicationWillFinishLaunching();
        QSignalSpy freshEnds(&fresh, &AppDelegate::applicationShouldTerminate);
        QTimer::singleShot(0, [&] { fresh.openURLs(urls); });
        QorAlert* alert = WaitForWindow<QorAlert>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), message);
        if (*screenshot)
            Screenshot(alert, screenshot);
        EXPECT_EQ(panels, 0);
        EXPECT_TRUE(fresh.dialogArray().isEmpty());
        EXPECT_TRUE(fresh.hasRefusedRequest());
        RunFor(50);
        EXPECT_EQ(freshEnds.count(), 0) << "the alert is on screen";
        ButtonWithText(alert, Tr("QorAlert", "确定"))->click();
        EXPECT_TRUE(freshEnds.wait(2000)) << "the request ends with the alert";
    }
};

// Nobody, root included, can write below a file, or where nothing exists below the root.
TEST_F(RefusalTest, NoAccessToTheDestinationSaysSoAtOnce) {
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"a.txt", "a"}}));
    WriteFile(dir / "plain.txt", "a file, not a folder");
    const struct {
        const char* url;
        fs::path outPath;
        // The folder the alert names: compress-here's path is the archive's.
        fs::path folder;
    } cases[] = {
        {"QorDecompress://Here", dir / "plain.txt" / "out", dir / "plain.txt" / "out"},
        {"QorDecompress://Here", "/qorvex-nonexistent-root/out", "/qorvex-nonexistent-root/out"},
        {"QorCompress://Here", dir / "plain.txt" / "out.zip", dir / "plain.txt"},
    };
    const char* screenshot = "alert_no_access";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outPath);
        WriteHandOff(c.outPath, {dir / "a.zip"});
        ExpectRefused({c.url}, Tr("AccessRefusal", "无法写入文件夹“%1”").arg(Q(c.folder)),
                      screenshot);
        screenshot = "";
    }
    EXPECT_EQ(TreeOf(dir.Path()), (std::vector<std::string>{"a.zip", "plain.txt"}));
    EXPECT_TRUE(SandBoxHelper::sharedInstance().bookmarksDictionary().isEmpty())
        << "no grant was made";
}

TEST_F(RefusalTest, ARequestThatCannotRunSaysWhy) {
    TempDir dir;
    const QString list = platform::GroupContainer::filePath("SharedData.plist");
    const auto writeList = [&](const QVariantMap& data) {
        ASSERT_TRUE(platform::PropertyList::write(list, data));
    };
    const struct {
        const char* name;
        std::function<void()> prepare;
        QStringList urls;
        QString message;
    } cases[] = {
        {"no list",
         [&] { QFile::remove(list); },
         {"QorDecompress://Here"},
         Tr("OpenRequest", "找不到要处理的文件清单\n%1").arg(list)},
        {"unreadable list",
         [&] { WriteFile(list.toStdString(), "<plist><dict><key>"); },
         {"QorCompress://Here"},
         Tr("OpenRequest", "无法读取要处理的文件清单\n%1").arg(list)},
        {"no outPath",
         [&] {
             writeList({{"files", QStringList{Q(dir / "a.zip")}}});
         },
         {"QorDecompress://Here"},
         Tr("OpenRequest", "文件清单中没有目标位置")},
        {"no files",
         [&] {
             writeList({{"outPath", Q(dir / "out")}});
         },
         {"QorCompress://Here"},
         Tr("OpenRequest", "文件清单中没有要处理的文件")},
        {"nothing to preview",
         [&] {
             writeList({{"outPath", Q(dir / "out")}});
         },
         {"QorPreview://"},
         Tr("OpenRequest", "文件清单中没有要处理的文件")},
        {"missing path",
         [] {},
         {QUrl::fromLocalFile(Q(dir / "gone.zip")).toString()},
         Tr("OpenRequest", "文件不存在：%1").arg(Q(dir / "gone.zip"))},
    };
    const char* screenshot = "alert_no_hand_off_list";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ExpectRefused(c.urls, c.message, screenshot);
        screenshot = "";
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
}

} // namespace
} // namespace qorvex::test

int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
