// The progress window driven as a user drives it: compressions and extractions to success and to
// failure, the overwrite alert answered by each of its buttons, the password prompt answered and
// closed, pause and resume, pause then close, the names of archive and destination, the
// keyboard, a question in one window while another window finishes, the report at the end of a
// run that went on past failed entries, archive problems or unreadable sources, the question
// before a running job is stopped, and the desktop notification of a success whose folder is not
// opened.
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "DBusDesktopNotifier.h"
#include "ECompressArchive.h"
#include "EExtractArchive.h"
#include "ElidedLabel.h"
#include "FakeNotificationService.h"
#include "IDesktopNotifier.h"
#include "PasswordExtractDialog.h"
#include "PasswordExtractView.h"
#include "ProgressDialog.h"
#include "ProgressView.h"
#include "QorAlert.h"
#include "QtPrinters.h"
#include "ShellTest.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

using Kind = ProgressDialog::DialogType;

// Creates a window through BaseWindowController::initWithDialogName, which registers it with the
// delegate, as the size checks on dialogArray show. openFolder defaults to true, so a successful
// run opens its folder unless a test passes false, as the desktop notification tests do.
ProgressDialog* NewProgress(Kind type, bool openFolder = true) {
    auto* dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    dialog->setDialogType(type, openFolder);
    return dialog;
}

// Finds the OK button by its translated text, clicks it and waits until no QorAlert is visible.
// The ASSERT returns only from this helper, so a missing button fails the test while the caller
// carries on.
void PressOk(QorAlert* alert) {
    QAbstractButton* ok = ButtonWithText(alert, Tr("QorAlert", "确定"));
    ASSERT_TRUE(ok);
    ok->click();
    EXPECT_TRUE(WaitFor([] { return VisibleWindows<QorAlert>().isEmpty(); }));
}

// The overwrite alert of the window, once it is on screen; null when the window is gone.
QMessageBox* WaitForOverwriteAlert(const QPointer<ProgressDialog>& dialog) {
    // The predicate returns true as soon as the window is deleted, so a job that ends without
    // asking gives null at once instead of after the timeout. Among children named overwriteAlert
    // only a visible one counts, so a hidden alert left from an earlier question is not taken for
    // a new one.
    QMessageBox* shown = nullptr;
    WaitFor([&] {
        if (!dialog)
            return true;
        for (QMessageBox* alert : dialog->findChildren<QMessageBox*>("overwriteAlert")) {
            if (alert->isVisible())
                shown = alert;
        }
        return shown != nullptr;
    });
    // Checked again because the window may have been deleted after an alert was found. Its
    // children go with it, which would leave shown pointing at a destroyed widget.
    return dialog ? shown : nullptr;
}

// QPointer turns null only when the object is destroyed. This therefore waits for the window to be
// deleted, not merely hidden, and returns false if that does not happen before WaitFor gives up.
bool WaitGone(const QPointer<ProgressDialog>& dialog) {
    return WaitFor([&] { return dialog.isNull(); });
}

// The archive holds the source folder under its own name, byte for byte.
void ExpectArchived(const fs::path& archive, const fs::path& source, const fs::path& scratch) {
    // Runs the 7zz "x" command into scratch. The archive holds the folder under its own name, so
    // the copy sits at scratch/<folder name>. The two path lists are compared first, then every
    // regular file byte for byte, with the entry named on a mismatch.
    ASSERT_EQ(Run7zz({"x", "-o" + scratch.string(), archive.string()}), 0);
    const fs::path copy = scratch / source.filename();
    ASSERT_EQ(TreeOf(copy), TreeOf(source));
    for (const std::string& entry : TreeOf(source)) {
        if (fs::is_regular_file(source / entry)) {
            EXPECT_EQ(ReadFile(copy / entry), ReadFile(source / entry)) << entry;
        }
    }
}

// For each kind, the window is brought up at 0% and fed one progress with speed and time. Then it
// gets one progress that rounds up to 100%, and is closed with closeDialog, which must not count
// as a success.
TEST_F(ShellTest, ViewShowsTitlesPercentSpeedAndRemainingTime) {
    const struct {
        Kind type;
        const char* title;
        const char* subtitle;
        QString speed;
        QString remain;
        const char* screenshot;
    } cases[] = {
        {Kind::Compression, "正在生成压缩文件", "正在压缩文件…",
         ECompressArchive::SpeedText(3 * 1048576 + 5), ECompressArchive::RemainText(75),
         "progress_compress"},
        {Kind::Extraction, "正在解压压缩包", "正在解压文件…",
         EExtractArchive::SpeedText(640 * 1024), EExtractArchive::RemainText(3725),
         "progress_extract"},
    };
    for (const auto& c : cases) {
        // The QPointer lets the checks below notice when the window deletes itself.
        QPointer<ProgressDialog> dialog = NewProgress(c.type);
        EXPECT_EQ(dialog->dialogType(), c.type);
        EXPECT_EQ(dialog->view()->titleLabel()->text(), Tr("ProgressDialog", c.title));
        EXPECT_EQ(dialog->view()->subTitleLabel()->text(), Tr("ProgressDialog", c.subtitle));
        EXPECT_EQ(dialog->view()->confirmButton()->text(), Tr("ProgressView", "暂停"));
        dialog->NotifyProgress(0.0, QString(), QString());
        ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); })) << "0% shows the window";
        // Measured once the window is up, so the comparison covers only the texts arriving, not
        // the first layout.
        const QSize before = dialog->size();
        dialog->NotifyProgress(37.4, c.speed, c.remain);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->size(), before) << "the texts arriving do not resize the window";
        // 37.4 shows as 37 on both the label and the bar, the fraction dropped.
        EXPECT_EQ(dialog->view()->progressLabel()->text(), "37%");
        EXPECT_EQ(dialog->view()->progressIndicator()->value(), 37);
        EXPECT_EQ(dialog->view()->speedLabel()->text(), c.speed);
        EXPECT_EQ(dialog->view()->remainTimeLabel()->text(), c.remain);
        Screenshot(dialog, c.screenshot);
        // Rounded on screen, but not the end of the operation.
        dialog->NotifyProgress(99.6, c.speed, c.remain);
        EXPECT_EQ(dialog->view()->progressLabel()->text(), "100%");
        // The 50 ms gives a wrongful close time to happen before the window is checked; only an
        // outcome may end it.
        QTest::qWait(50);
        EXPECT_TRUE(dialog && dialog->isVisible());
        dialog->closeDialog();
        EXPECT_TRUE(WaitGone(dialog));
    }
    // closeDialog ends the window without a success, so neither case may have opened a folder.
    EXPECT_TRUE(OpenedFolders().isEmpty()) << "no success was ever reported";
}

TEST_F(ShellTest, CompressionSucceedsAndOpensTheArchivesFolder) {
    TempDir dir;
    WriteFile(dir / "files" / "a.txt", "alpha");
    WriteFile(dir / "files" / "sub" / "b.bin", RandomBytes(300000, 3));
    fs::create_directories(dir / "out");
    // The new window is the only one the delegate holds.
    QPointer<ProgressDialog> dialog = NewProgress(Kind::Compression);
    EXPECT_EQ(delegate.dialogArray().size(), 1);
    // The output path names the archive inside out, and the source is the folder itself, not its
    // contents.
    dialog->StartCompressFaster(Q(dir / "out" / "files.zip"), {Q(dir / "files")}, QString());
    // currentOutPath is the folder the archive is written into, not the archive's own path.
    EXPECT_EQ(dialog->currentOutPath(), Q(dir / "out"));
    // The window deletes itself when the job succeeds. The ASSERT stops here if it never does,
    // since the archive checks below need a finished file.
    ASSERT_TRUE(WaitGone(dialog));
    // Deletion also takes the window out of the delegate's array.
    EXPECT_TRUE(delegate.dialogArray().isEmpty());
    // The 7zz "t" command tests the archive; exit code 0 means every entry checked out.
    EXPECT_EQ(Run7zz({"t", (dir / "out" / "files.zip").string()}), 0);
    ExpectArchived(dir / "out" / "files.zip", dir / "files", dir / "check");
    // A success opens the folder holding the archive and shows no alert.
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(dir / "out")); }));
    EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
}

// An alert's text in the language of the run, written out: what the user reads.
QString InLanguage(const QString& chinese, const QString& english) {
    // The expected alert texts are written out here instead of passed through Tr, so a wrong
    // translation in either language fails the comparison. Any test language other than "en"
    // expects the Chinese text.
    return TestLanguage() == QLatin1String("en") ? english : chinese;
}

// The failure alert names the archive and the cause (and the entry or source where the job knows
// one); a failed extraction takes away the destination it made for nothing, never one that was
// there.
TEST_F(ShellTest, FailuresSayWhichArchiveFailedAndWhy) {
    // Each case starts a job that fails in its own way and expects an alert naming what went
    // wrong, with the window already gone by the time the alert is up. After OK, made must not
    // exist, and existing, a folder that was there before, must still be a folder.
    TempDir dir;
    // Begins like a zip and goes on with 4000 random bytes. The extraction case below expects this
    // to be reported as a damaged archive.
    WriteFile(dir / "damaged.zip", "PK\x03\x04" + RandomBytes(4000, 9));
    fs::create_directories(dir / "existing");
    // A source that does not exist; the compression case expects the alert to name it as the
    // failing file.
    const QString missing = Q(dir / "missing");
    const struct {
        Kind type;
        std::function<void(ProgressDialog&)> start;
        QString chinese;
        QString english;
        const char* screenshot;
    } cases[] = {
        {Kind::Compression,
         [&](ProgressDialog& d) {
             d.StartCompressFaster(Q(dir / "out.zip"), {missing}, QString());
         },
         "压缩失败：“out.zip”\n文件不存在\n出错的文件：" + missing,
         "Compression failed: “out.zip”\nThe file does not exist\nFile: " + missing,
         "alert_compress_failed"},
        {Kind::Extraction,
         [&](ProgressDialog& d) {
             d.StartDecompress(Q(dir / "existing"), {Q(dir / "damaged.zip")});
         },
         "解压缩失败：“damaged.zip”\n压缩包已损坏",
         "Extraction failed: “damaged.zip”\nThe archive is damaged", "alert_extract_failed"},
        {Kind::Extraction,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "made"), {Q(dir / "missing.zip")}); },
         "解压缩失败：“missing.zip”\n文件不存在",
         "Extraction failed: “missing.zip”\nThe file does not exist", ""},
        // A request the front refuses outright has no archive to name.
        {Kind::Extraction, [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "made"), {}); },
         "解压缩失败", "Extraction failed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        QPointer<ProgressDialog> dialog = NewProgress(c.type);
        // Each start lambda captures dir and missing by reference, and both outlive the loop.
        c.start(*dialog);
        QorAlert* alert = WaitForWindow<QorAlert>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), InLanguage(c.chinese, c.english));
        // Checked after the alert appears: the failed window must have deleted itself.
        EXPECT_TRUE(WaitGone(dialog));
        if (*c.screenshot) {
            Screenshot(alert, c.screenshot);
        }
        PressOk(alert);
        // Checked after every case, so the refused request, which also names made, must leave
        // nothing there either.
        EXPECT_FALSE(fs::exists(dir / "made")) << "the destination it made is gone";
        EXPECT_TRUE(fs::is_directory(dir / "existing")) << "the one that was there stays";
    }
    EXPECT_TRUE(OpenedFolders().isEmpty());
    // The failed compression leaves no partial archive behind.
    EXPECT_FALSE(fs::exists(dir / "out.zip"));
}

// Reads the report list's rows in order, so the tests compare both the exact lines and their
// order.
QStringList ReportLines(const ProgressView& view) {
    QStringList lines;
    for (int row = 0; row < view.reportList()->count(); ++row)
        lines << view.reportList()->item(row)->text();
    return lines;
}

// A run that goes on past what went wrong ends in a report that stays until the user closes it:
// the failed entries with their causes, the archive's problems and the sources left out, with
// their count, never "done" alone or one line for all.
TEST_F(ShellTest, TheEndOfARunReportsEachFailedEntryProblemAndSkippedSource) {
    // Each case fails part way and keeps going. The window must switch to its report and stay up
    // past 200 ms without an alert. It must show the title, the message and one line per problem,
    // hide the bar and the pause button, and leave the intact entries written.
    TempDir dir;
    const std::string middle = RandomBytes(30000, 11);
    // The middle member is damaged by its bytes, so d/b.bin fails while a.txt, the folder d and
    // d/c.txt are written.
    WriteFile(
        dir / "crc.zip",
        WithDamagedMember(MakeZip({{"a.txt", "first"}, {"d/b.bin", middle}, {"d/c.txt", "third"}}),
                          middle));
    const std::string tar = MakeTar({{"a.txt", "first", '0', ""},
                                     {"b.bin", RandomBytes(20000, 6), '0', ""},
                                     {"c.txt", "third", '0', ""}});
    // Keeps only the first 12000 bytes. a.txt stays whole, the cut falls inside b.bin's 20000
    // bytes, and c.txt is lost. The report therefore holds the archive's unexpected end and b.bin
    // as a damaged entry.
    WriteFile(dir / "cut.tar", tar.substr(0, 12000));
    const std::string zip =
        MakeZip({{"top/ok.txt", "fine"}, {"top/big.bin", RandomBytes(400000, 8)}});
    // Halved by size. The 400000 random bytes of big.bin make up most of the zip, so the cut lands
    // inside them, leaving top/ok.txt whole and the zip without its end.
    WriteFile(dir / "truncated.zip", zip.substr(0, zip.size() / 2));
    // A whole zip followed by 300 'x' bytes. Every entry is written and only the trailing data is
    // reported, so this case counts as a success with a warning.
    WriteFile(dir / "tail.zip", MakeZip({{"a.txt", "first"}}) + std::string(300, 'x'));
    WriteFile(dir / "sources" / "kept.txt", "kept");
    // A symbolic link to a path that does not exist: the one source the compression cannot read.
    fs::create_symlink(dir / "nowhere", dir / "sources" / "broken");
    const QString broken = Q(dir / "sources" / "broken");
    // Builds the expected line for a damaged entry: the translated cause, then the entry's path
    // inside the archive.
    const auto damaged = [](const QString& entry) {
        return InLanguage("压缩包已损坏：", "The archive is damaged: ") + entry;
    };
    const struct {
        const char* name;
        Kind type;
        std::function<void(ProgressDialog&)> start;
        QString title;
        QString message;
        QStringList lines;
        std::vector<std::string> written;
        const char* screenshot;
    } cases[] = {
        {"crc.zip",
         Kind::Extraction,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "crc"), {Q(dir / "crc.zip")}); },
         InLanguage("解压缩失败", "Extraction failed"),
         InLanguage("“crc.zip”：压缩包已损坏\n出错的文件：1 个",
                    "“crc.zip”: The archive is damaged\nFiles that failed: 1"),
         {damaged("d/b.bin")},
         {"a.txt", "d", "d/c.txt"},
         "progress_report_entry"},
        {"cut.tar",
         Kind::Extraction,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "cut"), {Q(dir / "cut.tar")}); },
         InLanguage("解压缩失败", "Extraction failed"),
         InLanguage("“cut.tar”：压缩包已损坏\n压缩包有问题\n出错的文件：1 个",
                    "“cut.tar”: The archive is damaged\nThe archive has problems\n"
                    "Files that failed: 1"),
         {InLanguage("压缩包“cut.tar”：压缩包意外结束",
                     "Archive “cut.tar”: Unexpected end of archive"),
          damaged("b.bin")},
         {"a.txt"},
         "progress_report_problem"},
        {"truncated.zip",
         Kind::Extraction,
         [&](ProgressDialog& d) {
             d.StartDecompress(Q(dir / "truncated"), {Q(dir / "truncated.zip")});
         },
         InLanguage("解压缩失败", "Extraction failed"),
         InLanguage("“truncated.zip”：压缩包已损坏\n压缩包有问题\n出错的文件：1 个",
                    "“truncated.zip”: The archive is damaged\nThe archive has problems\n"
                    "Files that failed: 1"),
         {InLanguage("压缩包“truncated.zip”：压缩包意外结束",
                     "Archive “truncated.zip”: Unexpected end of archive"),
          damaged("top/big.bin")},
         {"top", "top/ok.txt"},
         ""},
        // Everything was written: a success, with a problem worth knowing.
        {"tail.zip",
         Kind::Extraction,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "tail"), {Q(dir / "tail.zip")}); },
         InLanguage("解压完成，但有问题", "Extracted, with problems"),
         InLanguage("压缩包有问题", "The archive has problems"),
         {InLanguage("压缩包“tail.zip”：压缩包结尾之后还有数据",
                     "Archive “tail.zip”: There is data after the end of the archive")},
         {"a.txt"},
         "progress_report_warning"},
        {"sources",
         Kind::Compression,
         [&](ProgressDialog& d) {
             d.StartCompressFaster(Q(dir / "sources.zip"), {Q(dir / "sources")}, QString());
         },
         InLanguage("压缩完成，但有警告", "Compressed, with warnings"),
         InLanguage("以下文件无法读取，压缩包中没有它们。\n无法读取、未放进压缩包的文件：1 个",
                    "These files could not be read and are not in the archive.\n"
                    "Files left out, unreadable: 1"),
         {InLanguage("文件不存在：", "The file does not exist: ") + broken},
         {},
         "progress_report_skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<ProgressDialog> dialog = NewProgress(c.type);
        c.start(*dialog);
        ProgressView& view = *dialog->view();
        ASSERT_TRUE(WaitFor([&] { return view.isShowingReport(); }));
        // Runs the event loop for 200 ms, so a report that would close itself has time to do so
        // before the visibility check.
        RunFor(200);
        EXPECT_TRUE(dialog && dialog->isVisible()) << "the report stays until it is closed";
        EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
        EXPECT_EQ(view.titleLabel()->text(), c.title);
        EXPECT_EQ(view.messageLabel()->text(), c.message);
        EXPECT_EQ(ReportLines(view), c.lines);
        // The report hides the bar and the pause button, leaving Close.
        EXPECT_FALSE(view.progressIndicator()->isVisible());
        EXPECT_FALSE(view.confirmButton()->isVisible());
        EXPECT_EQ(view.closeButton()->text(), Tr("ProgressView", "关闭"));
        if (*c.screenshot) {
            Screenshot(dialog, c.screenshot);
        }
        if (c.type == Kind::Extraction) {
            // Each extraction case's destination is the archive name without its extension, so
            // "crc.zip" was extracted into dir/crc.
            EXPECT_EQ(TreeOf(dir / fs::path(c.name).stem()), c.written)
                << "the intact entries were written";
        } else {
            EXPECT_EQ(Run7zz({"t", (dir / "sources.zip").string()}), 0);
            // A compression with warnings still wrote its archive, so the folder holding it, dir
            // itself, opens.
            EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(dir.Path())); }))
                << "the archive was written: its folder opens as after any success";
        }
        // Space on the Close button closes the report as a click would.
        QTest::keyClick(view.closeButton(), Qt::Key_Space);
        EXPECT_TRUE(WaitGone(dialog));
    }
}

// Fifty failed entries: every one is in the list, which scrolls inside a window that still fits
// the screen.
TEST_F(ShellTest, ManyFailedEntriesScrollInsideAWindowThatFits) {
    // Sixty members, the first fifty damaged, make a report of fifty lines. The list must scroll
    // while the window stays within the screen's available area.
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> members;
    // Each member gets its own random bytes from seed 100 + i, so each call to WithDamagedMember
    // below is given bytes that belong to one member only.
    for (int i = 0; i < 60; ++i)
        members.push_back({"many/a rather long folder name/file" + std::to_string(i) + ".bin",
                           RandomBytes(2000, 100 + i)});
    std::string many = MakeZip(members);
    // Damages members 0 to 49 one after another; 50 to 59 stay intact.
    for (int i = 0; i < 50; ++i)
        many = WithDamagedMember(many, members[i].second);
    WriteFile(dir / "many.zip", many);
    QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
    dialog->StartDecompress(Q(dir / "many"), {Q(dir / "many.zip")});
    ProgressView& view = *dialog->view();
    ASSERT_TRUE(WaitFor([&] { return view.isShowingReport(); }));
    RunFor(200);
    const QStringList lines = ReportLines(view);
    // An ASSERT because the first and last lines are read below.
    ASSERT_EQ(lines.size(), 50);
    const QString damaged = InLanguage("压缩包已损坏：", "The archive is damaged: ");
    EXPECT_EQ(lines.constFirst(), damaged + "many/a rather long folder name/file0.bin");
    EXPECT_EQ(lines.constLast(), damaged + "many/a rather long folder name/file49.bin");
    EXPECT_TRUE(view.messageLabel()->text().endsWith(
        InLanguage("出错的文件：50 个", "Files that failed: 50")));
    EXPECT_GT(view.reportList()->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
    Screenshot(dialog, "progress_report_many");
    // Twelve is the folder many, its subfolder, and files 50 to 59, the ten members left whole.
    EXPECT_EQ(TreeOf(dir / "many").size(), 12u) << "the two folders and the ten intact entries";
    dialog->closeDialog();
    EXPECT_TRUE(WaitGone(dialog));
}

// An extraction into "Foo.app" is written into "Foo", while "plain" is used as given. Both folders
// get the zip's tree and are opened.
TEST_F(ShellTest, ExtractionSucceedsIntoTheDestinationWithoutAnAppExtension) {
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"top/one.txt", "one"}, {"two.txt", "two"}}));
    for (const char* destination : {"plain", "Foo.app"}) {
        QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
        dialog->StartDecompress(Q(dir / destination), {Q(dir / "a.zip")});
        ASSERT_TRUE(WaitGone(dialog));
    }
    for (const char* folder : {"plain", "Foo"}) {
        EXPECT_EQ(ReadFile(dir / folder / "top" / "one.txt"), "one");
        EXPECT_EQ(ReadFile(dir / folder / "two.txt"), "two");
        EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(dir / folder)); }));
    }
    // No folder with the .app name is created.
    EXPECT_FALSE(fs::exists(dir / "Foo.app"));
}

// Each case answers every overwrite question with one button, then checks how many questions came
// and what each file holds. Auto-rename keeps old and new, giving four files. Replace-all and
// skip-all answer once for both files. Cancel answers for a.txt only, so b.txt is asked about too
// and neither file changes.
TEST_F(ShellTest, EachOverwriteButtonReachesTheEngine) {
    const struct {
        const char* button;
        int questions;
        const char* a;
        const char* b;
        size_t files;
    } cases[] = {
        {"自动重命名", 1, "old a", "old b", 4},
        {"全部替换", 1, "new a", "new b", 2},
        {"全部跳过", 1, "old a", "old b", 2},
        {"取消", 2, "old a", "old b", 2},
    };
    TempDir dir;
    WriteFile(dir / "new.zip", MakeZip({{"a.txt", "new a"}, {"b.txt", "new b"}}));
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case gets its own destination, dest0 to dest3. The post-increment makes caseNumber
        // 1 inside the first case, the one screenshotted below.
        const fs::path destination = dir / ("dest" + std::to_string(caseNumber++));
        WriteFile(destination / "a.txt", "old a");
        WriteFile(destination / "b.txt", "old b");
        QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
        dialog->StartDecompress(Q(destination), {Q(dir / "new.zip")});
        int questions = 0;
        // Repeats while the window asks, and stops when WaitForOverwriteAlert returns null because
        // the window is gone.
        while (QMessageBox* alert = WaitForOverwriteAlert(dialog)) {
            ++questions;
            EXPECT_EQ(alert->text(), Tr("ProgressDialog", "以下文件已经存在，请选择操作"));
            // The question names the file in the destination: a.txt first, then b.txt when the
            // first answer applied to that file alone.
            EXPECT_EQ(alert->informativeText(),
                      Q(destination / (questions == 1 ? "a.txt" : "b.txt")));
            // The four buttons must appear in this order.
            QStringList order;
            for (const char* text : {"自动重命名", "全部替换", "全部跳过", "取消"})
                order << Tr("ProgressDialog", text);
            QStringList shown;
            for (QAbstractButton* button : alert->buttons())
                shown << button->text();
            EXPECT_EQ(shown, order);
            if (caseNumber == 1 && questions == 1)
                Screenshot(alert, "alert_overwrite");
            QAbstractButton* button = ButtonWithText(alert, Tr("ProgressDialog", c.button));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
            // Waits up to 5000 ms until this alert is hidden or the window is gone. Otherwise the
            // next turn of the loop could find the same alert still visible and count it twice.
            WaitFor([&] { return !alert->isVisible() || !dialog; }, 5000);
        }
        ASSERT_TRUE(WaitGone(dialog));
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(ReadFile(destination / "a.txt"), c.a);
        EXPECT_EQ(ReadFile(destination / "b.txt"), c.b);
        EXPECT_EQ(TreeOf(destination).size(), c.files);
        // The renamed copies' names are not checked, so the four files are compared by their
        // sorted contents: both old and both new.
        if (c.files == 4) {
            std::vector<std::string> contents;
            for (const std::string& entry : TreeOf(destination))
                contents.push_back(ReadFile(destination / entry));
            std::sort(contents.begin(), contents.end());
            EXPECT_EQ(contents, (std::vector<std::string>{"new a", "new b", "old a", "old b"}));
        }
    }
}

// The right password extracts; a wrong one is asked again, the prompt saying so, until the right
// one extracts or the third wrong one fails the archive, saying so once; Escape, like closing the
// prompt, cancels it. Neither leaves anything of the archive behind.
TEST_F(ShellTest, PasswordPromptAnsweredWronglyOrEscaped) {
    // Five cases each extract the same password-protected 7z into a folder of their own. Wrong
    // answers are followed by retries in a prompt that says the last password was wrong. Failing
    // and cancelled cases end in an alert and leave no destination folder.
    TempDir dir;
    WriteFile(dir / "secret" / "s.txt", "hidden words");
    const std::string name = "a-rather-long-name-archive-x.7z";
    // The 7zz "a" command with -p sets the password "Secret word", space included.
    ASSERT_EQ(Run7zz({"a", "-pSecret word", (dir / name).string(), (dir / "secret").string()}), 0);
    const QString wrong = InLanguage(
        "解压缩失败：“a-rather-long-name-archive-x.7z”\n密码错误\n出错的文件：secret/s.txt",
        "Extraction failed: “a-rather-long-name-archive-x.7z”\nWrong password\n"
        "File: secret/s.txt");
    const QString cancelled =
        InLanguage("解压缩：“a-rather-long-name-archive-x.7z”\n已取消",
                   "Extraction: “a-rather-long-name-archive-x.7z”\nCancelled");
    // The text of a retry prompt, which WaitForPasswordPrompt waits for, so a retry is not
    // mistaken for the first prompt still on screen.
    const QString askedAgain = Tr("PasswordExtractDialog", "压缩包“%1”的密码错误\n请重新输入密码")
                                   .arg(QString::fromStdString(name));
    // Returns an answer that types the given password into the prompt's field and clicks its
    // confirm button.
    const auto type = [](const char* password) {
        return [password](PasswordExtractDialog& prompt) {
            QTest::keyClicks(prompt.view()->passwordField(), password);
            QTest::mouseClick(prompt.view()->confirmButton(), Qt::LeftButton);
        };
    };
    // In the three-times case, "guess", "again" and "never" are three wrong passwords. After them
    // the alert reports a wrong password for secret/s.txt.
    const struct {
        const char* name;
        std::function<void(PasswordExtractDialog&)> answer;
        // What is typed in each prompt that says the last password was wrong.
        std::vector<const char*> retries;
        QString alert;
    } cases[] = {
        {"right",
         [](PasswordExtractDialog& prompt) {
             QTest::keyClicks(prompt.view()->passwordField(), "Secret word");
             Screenshot(&prompt, "prompt_extract_password_typed");
             QTest::mouseClick(prompt.view()->confirmButton(), Qt::LeftButton);
         },
         {},
         QString()},
        {"wrong, then right", type("guess"), {"Secret word"}, QString()},
        {"wrong three times", type("guess"), {"again", "never"}, wrong},
        {"escaped",
         [](PasswordExtractDialog& prompt) {
             QTest::keyClick(prompt.view()->passwordField(), Qt::Key_Escape);
         },
         {},
         cancelled},
        {"closed", [](PasswordExtractDialog& prompt) { prompt.close(); }, {}, cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = dir / c.name;
        QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
        dialog->StartDecompress(Q(destination), {Q(dir / name)});
        PasswordExtractDialog* prompt = WaitForWindow<PasswordExtractDialog>();
        ASSERT_TRUE(prompt);
        // data() gives the raw pointer, which must be the window itself and not another parent.
        EXPECT_EQ(prompt->parentWidget(), dialog.data()) << "asked on top of its own window";
        EXPECT_EQ(prompt->view()->fileName()->text(),
                  Tr("PasswordExtractDialog", "压缩包“%1”设置了密码\n请输入密码继续")
                      .arg(QString::fromStdString(name)))
            << "a name that fits is shown whole";
        // Two are registered: the window and its prompt.
        EXPECT_EQ(delegate.dialogArray().size(), 2) << "the prompt is registered too";
        c.answer(*prompt);
        for (const char* retry : c.retries) {
            PasswordExtractDialog* again = WaitForPasswordPrompt(askedAgain);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->parentWidget(), dialog.data()) << "asked again in the same window";
            // Only the second wrong-password prompt is screenshotted.
            if (std::string(retry) == "again")
                Screenshot(again, "prompt_extract_password_wrong");
            type(retry)(*again);
        }
        // Cases without an alert expect the window to end on its own with the file extracted.
        if (c.alert.isEmpty()) {
            ASSERT_TRUE(WaitGone(dialog));
            EXPECT_EQ(ReadFile(destination / "secret" / "s.txt"), "hidden words");
            EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
            continue;
        }
        QorAlert* alert = WaitForWindow<QorAlert>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), c.alert);
        // With the alert up, no further prompt may be showing.
        EXPECT_TRUE(VisibleWindows<PasswordExtractDialog>().isEmpty()) << "no fourth question";
        ASSERT_TRUE(WaitGone(dialog));
        if (std::string(c.name) == "escaped")
            Screenshot(alert, "alert_extract_cancelled");
        PressOk(alert);
        // Neither a partial file nor an empty destination folder is left behind.
        EXPECT_FALSE(fs::exists(destination)) << "nothing half-written, no empty folder";
    }
}

// The window is closed while an overwrite question or a password prompt is up. After draining, no
// window is registered, the old file is untouched, nothing of the archive is written and no alert
// is shown.
TEST_F(ShellTest, AWindowClosedWhileItAsksLetsItsWorkerGo) {
    TempDir dir;
    WriteFile(dir / "new.zip", MakeZip({{"a.txt", "new a"}}));
    WriteFile(dir / "src" / "s.txt", "secret");
    ASSERT_EQ(
        Run7zz({"a", "-pword", (dir / "locked.7z").string(), (dir / "src" / "s.txt").string()}), 0);
    const struct {
        const char* name;
        fs::path archive;
        std::function<QWidget*(ProgressDialog&)> question;
    } cases[] = {
        {"overwrite", dir / "new.zip",
         [](ProgressDialog& d) -> QWidget* {
             // findChild takes the first child named overwriteAlert; only a visible one counts as
             // the window asking.
             auto* alert = d.findChild<QMessageBox*>("overwriteAlert");
             return alert && alert->isVisible() ? alert : nullptr;
         }},
        {"password", dir / "locked.7z",
         [](ProgressDialog& d) -> QWidget* {
             auto* prompt = d.findChild<PasswordExtractDialog*>();
             return prompt && prompt->isVisible() ? prompt : nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = dir / c.name;
        // The old a.txt gives the overwrite case its question, and gives both cases a file that
        // must stay unchanged.
        WriteFile(destination / "a.txt", "old a");
        QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
        dialog->StartDecompress(Q(destination), {Q(c.archive)});
        ASSERT_TRUE(WaitFor([&] { return dialog && c.question(*dialog); }));
        // close sends the window a close event, as a user closing it would, instead of ending it
        // through closeDialog.
        dialog->close();
        ASSERT_TRUE(WaitGone(dialog));
        // Draining returns once the worker, answered with the fallback, has been joined.
        CloseAllAndDrain();
        EXPECT_TRUE(delegate.dialogArray().isEmpty()) << "the prompt went with its window";
        EXPECT_EQ(ReadFile(destination / "a.txt"), "old a");
        EXPECT_FALSE(fs::exists(destination / "s.txt"));
        EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty()) << "a closed window reports nothing";
    }
}

TEST_F(ShellTest, PauseThenCloseStopsTheOperation) {
    TempDir dir;
    // 48 MiB of random data, which compresses poorly, keeps the job running long enough to be
    // paused.
    WriteFile(dir / "in" / "big.bin", RandomBytes(48 << 20, 5));
    QPointer<ProgressDialog> dialog = NewProgress(Kind::Compression);
    dialog->StartCompressMinimum(Q(dir / "big.7z"), {Q(dir / "in")}, QString());
    ASSERT_TRUE(WaitFor([&] { return dialog && dialog->isVisible(); }));
    QPushButton* pause = dialog->view()->confirmButton();
    QTest::mouseClick(pause, Qt::LeftButton);
    // The pause button is checkable: checked means paused, and its text turns to the continue
    // label.
    EXPECT_TRUE(pause->isChecked());
    EXPECT_EQ(pause->text(), Tr("ProgressView", "继续"));
    Screenshot(dialog, "progress_paused");
    dialog->close();
    // An ASSERT because draining below needs the window gone.
    ASSERT_TRUE(WaitGone(dialog));
    // Draining returns only once the stopped worker has been joined.
    CloseAllAndDrain();
    // A stopped compression leaves no archive behind.
    EXPECT_FALSE(fs::exists(dir / "big.7z"));
    EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty()) << "a closed window reports nothing";
    EXPECT_TRUE(OpenedFolders().isEmpty());
}

// Pausing replaces the subtitle, hides speed and remaining time, and keeps the window's size.
// Progress arriving while paused moves only the percent. Resuming restores the running subtitle
// but keeps speed hidden until the next progress.
TEST_F(ShellTest, PausedSaysSoAndHidesSpeedAndTimeUntilTheNextProgress) {
    const struct {
        Kind type;
        const char* running;
        QString speed;
        QString remain;
        const char* screenshot;
    } cases[] = {
        {Kind::Compression, "正在压缩文件…", ECompressArchive::SpeedText(5 * 1048576),
         ECompressArchive::RemainText(42), "progress_compress_paused"},
        {Kind::Extraction, "正在解压文件…", EExtractArchive::SpeedText(300 * 1024),
         EExtractArchive::RemainText(7), "progress_extract_paused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.running);
        QPointer<ProgressDialog> dialog = NewProgress(c.type);
        ProgressView& view = *dialog->view();
        dialog->NotifyProgress(0.0, QString(), QString());
        ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
        dialog->NotifyProgress(20.0, c.speed, c.remain);
        EXPECT_TRUE(view.speedLabel()->isVisible());
        EXPECT_TRUE(view.remainTimeLabel()->isVisible());
        // Lets the layout settle for 20 ms before the size is taken, so the later comparison
        // covers the pause alone.
        RunFor(20);
        const QSize before = dialog->size();

        UserClick(view.confirmButton());
        EXPECT_EQ(view.subTitleLabel()->text(), Tr("ProgressView", "已暂停"));
        EXPECT_FALSE(view.speedLabel()->isVisible()) << "a paused job has no speed";
        EXPECT_FALSE(view.remainTimeLabel()->isVisible());
        EXPECT_EQ(view.confirmButton()->text(), Tr("ProgressView", "继续"));
        Screenshot(dialog, c.screenshot);
        EXPECT_EQ(dialog->size(), before) << "pausing neither grows nor shrinks the window";
        // Posted before the pause took hold.
        dialog->NotifyProgress(21.0, c.speed, c.remain);
        EXPECT_EQ(view.progressLabel()->text(), "21%");
        // Still hidden, although this progress carried a speed.
        EXPECT_FALSE(view.speedLabel()->isVisible());

        UserClick(view.confirmButton());
        EXPECT_EQ(view.subTitleLabel()->text(), Tr("ProgressDialog", c.running));
        EXPECT_EQ(view.confirmButton()->text(), Tr("ProgressView", "暂停"));
        EXPECT_FALSE(view.speedLabel()->isVisible()) << "the old speed is not the new one";
        // Speed and remaining texts are passed swapped, so the speed check below proves the label
        // shows this progress's text and not the one kept from before the pause.
        dialog->NotifyProgress(22.0, c.remain, c.speed);
        EXPECT_TRUE(view.speedLabel()->isVisible());
        EXPECT_TRUE(view.remainTimeLabel()->isVisible());
        EXPECT_EQ(view.speedLabel()->text(), c.remain);
        dialog->closeDialog();
        EXPECT_TRUE(WaitGone(dialog));
    }
}

// The title names the archive followed by " — Qorvex", with the extension the compression chooses.
// The subtitle joins the running text and the destination with an arrow. It is shortened in the
// middle, with the whole path as its tool tip, only when the destination does not fit.
TEST_F(ShellTest, TheWindowNamesTheArchiveAndTheSubtitleTheDestination) {
    TempDir dir;
    WriteFile(dir / "in" / "big.bin", RandomBytes(48 << 20, 6));
    WriteFile(dir / "src" / "s.txt", "secret");
    ASSERT_EQ(
        Run7zz({"a", "-pword", (dir / "locked.7z").string(), (dir / "src" / "s.txt").string()}), 0);
    WriteFile(dir / "other.zip", MakeZip({{"o.txt", "other"}}));
    // A folder name of 160 'd' characters makes the destination too long for the subtitle.
    const fs::path deep = dir / std::string(160, 'd') / "photos";
    const struct {
        const char* name;
        Kind type;
        std::function<void(ProgressDialog&)> start;
        QString title;
        const char* running;
        fs::path destination;
        bool elided;
        const char* screenshot;
    } cases[] = {
        {"compression adds the extension", Kind::Compression,
         [&](ProgressDialog& d) {
             // "photos" has no extension: the faster compression names the archive photos.zip, and
             // the smallest compression below names its archive backup.7z.
             d.StartCompressFaster(Q(dir / "out" / "photos"), {Q(dir / "in")}, QString());
         },
         "photos.zip — Qorvex", "正在压缩文件…", dir / "out", false, "progress_compress_named"},
        {"smallest compression", Kind::Compression,
         [&](ProgressDialog& d) {
             d.StartCompressMinimum(Q(dir / "out" / "backup"), {Q(dir / "in")}, QString());
         },
         "backup.7z — Qorvex", "正在压缩文件…", dir / "out", false, ""},
        {"extraction", Kind::Extraction,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "dest.app"), {Q(dir / "locked.7z")}); },
         "locked.7z — Qorvex", "正在解压文件…", dir / "dest", false, "progress_extract_named"},
        {"deep destination", Kind::Extraction,
         [&](ProgressDialog& d) { d.StartDecompress(Q(deep), {Q(dir / "locked.7z")}); },
         "locked.7z — Qorvex", "正在解压文件…", deep, true, "progress_destination_long"},
    };
    QList<int> widths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<ProgressDialog> dialog = NewProgress(c.type);
        c.start(*dialog);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        // Held while the window is looked at, then running again: nothing ends under the test.
        QPushButton* pause = dialog->view()->confirmButton();
        pause->click();
        ASSERT_TRUE(WaitFor([&] { return dialog && dialog->isVisible(); }));
        pause->click();
        ElidedLabel* subtitle = dialog->view()->subTitleLabel();
        const QString whole =
            Tr("ProgressView", "%1 → %2").arg(Tr("ProgressDialog", c.running), Q(c.destination));
        EXPECT_EQ(subtitle->wholeText(), whole);
        EXPECT_EQ(subtitle->isElided(), c.elided);
        // Whatever text is on screen, shortened or not, must fit the label's contents width.
        EXPECT_LE(subtitle->fontMetrics().horizontalAdvance(subtitle->text()),
                  subtitle->contentsRect().width())
            << "what is on screen fits";
        if (c.elided) {
            EXPECT_TRUE(subtitle->text().startsWith(Tr("ProgressDialog", c.running)));
            // Ends with the destination's last folder, so the shortening took text from the
            // middle, not from the end.
            EXPECT_TRUE(subtitle->text().endsWith("/photos")) << "shortened in the middle";
            EXPECT_EQ(subtitle->toolTip(), Q(c.destination));
        } else {
            EXPECT_EQ(subtitle->text(), whole);
            EXPECT_TRUE(subtitle->toolTip().isEmpty());
        }
        widths << dialog->width();
        if (*c.screenshot) {
            Screenshot(dialog, c.screenshot);
        }
        dialog->close();
        ASSERT_TRUE(WaitGone(dialog));
        // Drains between cases so each stopped worker is joined before the next window starts.
        CloseAllAndDrain();
    }
    // Every width must equal the first.
    EXPECT_EQ(widths.count(widths.constFirst()), widths.size())
        << "a long destination does not widen the window";
    // Closed while running, the compression left no photos.zip.
    EXPECT_FALSE(fs::exists(dir / "out" / "photos.zip"));
}

// With two archives, the title names the one being worked on: locked.7z through its password
// prompt, then other.zip. The test sends the job's report of the next destination itself instead
// of answering the prompt.
TEST_F(ShellTest, SeveralArchivesAreNamedOneAfterTheOther) {
    TempDir dir;
    WriteFile(dir / "src" / "s.txt", "secret");
    ASSERT_EQ(
        Run7zz({"a", "-pword", (dir / "locked.7z").string(), (dir / "src" / "s.txt").string()}), 0);
    WriteFile(dir / "other.zip", MakeZip({{"o.txt", "other"}}));
    QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
    dialog->StartDecompress(Q(dir / "dest"), {Q(dir / "locked.7z"), Q(dir / "other.zip")});
    // Named as soon as the job starts, before any progress arrives.
    EXPECT_EQ(dialog->windowTitle(), "locked.7z — Qorvex");
    // The job asks for the first archive's password after it said where that archive goes.
    ASSERT_TRUE(WaitForWindow<PasswordExtractDialog>());
    EXPECT_EQ(dialog->windowTitle(), "locked.7z — Qorvex");
    // What the job says before the second archive.
    dialog->NotifyCurrentExtractOutPath(Q(dir / "dest"), true);
    EXPECT_EQ(dialog->windowTitle(), "other.zip — Qorvex");
    // Closed with the prompt still up; draining joins the worker.
    dialog->close();
    ASSERT_TRUE(WaitGone(dialog));
    CloseAllAndDrain();
}

// The pause button takes focus from Tab and shows it, and the bar has an accessible name and a
// tool tip. Space on the focused button toggles between pause and continue, and the button's text,
// accessible name and tool tip follow.
TEST_F(ShellTest, TheKeyboardPausesAndEveryControlIsNamed) {
    QPointer<ProgressDialog> dialog = NewProgress(Kind::Compression);
    dialog->NotifyProgress(0.0, QString(), QString());
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    ProgressView& view = *dialog->view();
    QPushButton* pause = view.confirmButton();
    // TabFocus is one bit of the focus policy, so any policy that includes it, such as
    // StrongFocus, passes.
    EXPECT_TRUE(pause->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(FocusIsVisible(pause)) << "the focus shows on the pause button";
    EXPECT_EQ(AccessibleName(view.progressIndicator()), Tr("ProgressView", "进度"));
    EXPECT_EQ(view.progressIndicator()->toolTip(), Tr("ProgressView", "进度"));
    // Three steps: Space pauses, then resumes, then pauses again. Each step checks the state left
    // by the step before.
    const struct {
        const char* name;
        const char* text;
        bool paused;
    } steps[] = {
        {"暂停此操作", "暂停", false},
        {"继续此操作", "继续", true},
        {"暂停此操作", "暂停", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(view.isPaused(), step.paused);
        EXPECT_EQ(pause->text(), Tr("ProgressView", step.text));
        EXPECT_EQ(AccessibleName(pause), Tr("ProgressView", step.name));
        EXPECT_EQ(pause->toolTip(), Tr("ProgressView", step.name));
        // Focus arrives with the Tab reason, as from the keyboard, before the key is pressed.
        pause->setFocus(Qt::TabFocusReason);
        if (step.paused)
            Screenshot(dialog, "progress_paused_focus");
        QTest::keyClick(pause, Qt::Key_Space);
    }
    dialog->closeDialog();
    EXPECT_TRUE(WaitGone(dialog));
}

// While one window shows an overwrite question, its own pause button does nothing. Another
// window's pause and resume still work, and that job runs to its end and opens its folder. The
// question still waits, and answering it completes the first job.
TEST_F(ShellTest, AQuestionInOneWindowHoldsNoOtherWindow) {
    TempDir dir;
    WriteFile(dir / "new.zip", MakeZip({{"a.txt", "new a"}}));
    WriteFile(dir / "asking" / "a.txt", "old a");
    // 2 MiB of random data for the second job to compress.
    WriteFile(dir / "files" / "f.txt", RandomBytes(2 << 20, 7));
    QPointer<ProgressDialog> asking = NewProgress(Kind::Extraction);
    asking->StartDecompress(Q(dir / "asking"), {Q(dir / "new.zip")});
    QMessageBox* alert = WaitForOverwriteAlert(asking);
    ASSERT_TRUE(alert);

    QPointer<ProgressDialog> other = NewProgress(Kind::Compression);
    other->StartCompressMinimum(Q(dir / "out.7z"), {Q(dir / "files")}, QString());
    ASSERT_TRUE(WaitFor([&] { return other && other->isVisible(); }));
    // The alert blocks its own window only.
    UserClick(asking->view()->confirmButton());
    EXPECT_FALSE(asking->view()->confirmButton()->isChecked());
    UserClick(other->view()->confirmButton());
    // The other window's button toggles both ways while the first window's question is open.
    EXPECT_TRUE(other->view()->confirmButton()->isChecked());
    UserClick(other->view()->confirmButton());
    EXPECT_FALSE(other->view()->confirmButton()->isChecked());

    ASSERT_TRUE(WaitGone(other)) << "the other window finished while the question waited";
    EXPECT_EQ(Run7zz({"t", (dir / "out.7z").string()}), 0);
    EXPECT_TRUE(alert->isVisible());
    // The finished compression opens dir, the folder holding out.7z.
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(dir.Path())); }));

    // Replace-all answers the question, and the first job then writes the new a.txt.
    QTest::mouseClick(ButtonWithText(alert, Tr("ProgressDialog", "全部替换")), Qt::LeftButton);
    ASSERT_TRUE(WaitGone(asking));
    EXPECT_EQ(ReadFile(dir / "asking" / "a.txt"), "new a");
}

// A window held behind another window's question says so in place of its speed and time, even
// before its first progress, and goes on to its end once the question is answered; a wait that
// is over gives the figures back as they were.
TEST_F(ShellTest, AWindowHeldBehindAnotherWindowsQuestionSaysSo) {
    // The first part holds a real second extraction behind a real question. The second part sends
    // NotifyQuestionWait by hand to check that Waiting and Over swap the subtitle and figures.
    TempDir dir;
    WriteFile(dir / "new.zip", MakeZip({{"a.txt", "new a"}}));
    WriteFile(dir / "asking" / "a.txt", "old a");
    WriteFile(dir / "held.zip", MakeZip({{"b.txt", "new b"}}));
    // The subtitle a held window shows in place of its running text.
    const QString waiting = Tr("ProgressView", "正在等待另一个窗口中的问题");
    QPointer<ProgressDialog> asking = NewProgress(Kind::Extraction);
    asking->StartDecompress(Q(dir / "asking"), {Q(dir / "new.zip")});
    QMessageBox* alert = WaitForOverwriteAlert(asking);
    ASSERT_TRUE(alert);

    QPointer<ProgressDialog> held = NewProgress(Kind::Extraction);
    held->StartDecompress(Q(dir / "held"), {Q(dir / "held.zip")});
    // The held window shows the waiting text even though it has not yet received a progress.
    ASSERT_TRUE(WaitFor([&] {
        return held && held->isVisible() && held->view()->subTitleLabel()->text() == waiting;
    }));
    EXPECT_FALSE(held->view()->speedLabel()->isVisible());
    EXPECT_FALSE(held->view()->remainTimeLabel()->isVisible());
    Screenshot(held, "progress_extract_waiting");
    // The asking window shows its own question, not the waiting text.
    EXPECT_NE(asking->view()->subTitleLabel()->text(), waiting) << "the asking window waits not";

    QTest::mouseClick(ButtonWithText(alert, Tr("ProgressDialog", "全部替换")), Qt::LeftButton);
    // Once the question is answered, the held job goes on and its window ends by itself.
    ASSERT_TRUE(WaitGone(held)) << "the held window went on to its end";
    ASSERT_TRUE(WaitGone(asking));
    EXPECT_EQ(ReadFile(dir / "held" / "b.txt"), "new b");
    EXPECT_EQ(ReadFile(dir / "asking" / "a.txt"), "new a");

    QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
    ProgressView& view = *dialog->view();
    const QString speed = EExtractArchive::SpeedText(300 * 1024);
    const QString remain = EExtractArchive::RemainText(7);
    dialog->NotifyProgress(20.0, speed, remain);
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    // The running subtitle as it was before the wait, which Over must bring back.
    const QString running = view.subTitleLabel()->text();
    dialog->NotifyQuestionWait(KQuestionWait::Waiting);
    EXPECT_EQ(view.subTitleLabel()->text(), waiting);
    EXPECT_FALSE(view.speedLabel()->isVisible());
    dialog->NotifyQuestionWait(KQuestionWait::Over);
    EXPECT_EQ(view.subTitleLabel()->text(), running);
    EXPECT_TRUE(view.speedLabel()->isVisible());
    EXPECT_TRUE(view.remainTimeLabel()->isVisible());
    EXPECT_EQ(view.speedLabel()->text(), speed);
    EXPECT_EQ(view.remainTimeLabel()->text(), remain);
    dialog->closeDialog();
    EXPECT_TRUE(WaitGone(dialog));
}

// The outcome alone ends the window: the engine's 100% before its last checks is progress, and
// the percent that closes the archive after its outcome changes nothing on screen.
TEST_F(ShellTest, EachOutcomeEndsTheWindowItsOwnWay) {
    // Each outcome is sent by hand after a 100% that must not end the window. The window then ends
    // with the expected alert, or, for the success, with no alert and its destination opened.
    TempDir dir;
    const QString archive = Q(dir / "a.zip");
    const struct {
        const char* name;
        EJobOutcome outcome;
        double closingPercent;
        QString alert;
        bool opensFolder;
    } cases[] = {
        {"refused", EJobOutcome::refused(), -1.0, InLanguage("解压缩失败", "Extraction failed"),
         false},
        {"failed",
         {KOutcome::Failed, KFailureCause::DamagedData, archive, "b.txt"},
         -1.0,
         InLanguage("解压缩失败：“a.zip”\n压缩包已损坏\n出错的文件：b.txt",
                    "Extraction failed: “a.zip”\nThe archive is damaged\nFile: b.txt"),
         false},
        {"cancelled",
         {KOutcome::Cancelled, KFailureCause::Cancelled, archive, QString()},
         -1.0,
         InLanguage("解压缩：“a.zip”\n已取消", "Extraction: “a.zip”\nCancelled"),
         false},
        {"succeeded",
         {KOutcome::Succeeded, KFailureCause::Unknown, archive, QString()},
         100.0,
         QString(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path destination = dir / c.name;
        // The destination exists beforehand, so the checks below see only whether it is opened.
        fs::create_directories(destination);
        QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction);
        // Tells the window where this extraction writes, which is the folder a success opens; the
        // second argument is false here.
        dialog->NotifyCurrentExtractOutPath(Q(destination), false);
        dialog->NotifyProgress(0.0, QString(), QString());
        ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
        dialog->NotifyProgress(100.0, QString(), QString());
        // Gives a wrongful close on 100% 100 ms to happen.
        RunFor(100);
        ASSERT_TRUE(dialog && dialog->isVisible()) << "all bytes done is not the end";
        dialog->NotifyOutcome(c.outcome);
        // After the outcome: -1 for the three that open no folder, 100 for the success. Either way
        // the label keeps the 100% set before.
        dialog->NotifyProgress(c.closingPercent, QString(), QString());
        EXPECT_EQ(dialog->view()->progressLabel()->text(), "100%");
        EXPECT_TRUE(WaitGone(dialog));
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
        } else {
            QorAlert* alert = WaitForWindow<QorAlert>();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->text(), c.alert);
            PressOk(alert);
        }
        // Only the success opens its destination; the others must not.
        if (c.opensFolder)
            EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(destination)); }));
        else
            EXPECT_FALSE(OpenedFolders().contains(Q(destination)));
    }
}

// The ways a user asks a running job to end.
enum class StopWay { Close, Escape, Cancel };

// Used in trace names. The return after the switch covers a value outside the three enumerators.
const char* NameOf(StopWay way) {
    switch (way) {
    case StopWay::Close:
        return "close";
    case StopWay::Escape:
        return "Escape";
    case StopWay::Cancel:
        return "cancel";
    }
    return "";
}

// Makes each request the way the user would.
void AskToStop(ProgressDialog& dialog, StopWay way) {
    switch (way) {
    case StopWay::Close: {
        // At the window, as the window system hands on the window manager's close button.
        QCloseEvent close;
        QCoreApplication::sendEvent(dialog.windowHandle(), &close);
        return;
    }
    case StopWay::Escape:
        // Escape goes to the focused widget, or to the window itself when nothing in it has focus.
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        return;
    case StopWay::Cancel:
        // click() emits the cancel button's own signal, as a mouse click would.
        dialog.view()->cancelButton()->click();
        return;
    }
}

// The stop question of the window once it is on screen; null when there is none.
QMessageBox* WaitForStopQuestion(const QPointer<ProgressDialog>& dialog) {
    // WaitFor ends early once the window is gone; otherwise it waits for the question to exist and
    // be visible. After a timeout, whatever stopQuestion holds is still returned, null or hidden.
    WaitFor(
        [&] { return !dialog || (dialog->stopQuestion() && dialog->stopQuestion()->isVisible()); });
    return dialog ? dialog->stopQuestion() : nullptr;
}

// A job long enough to be caught running: a compression of the folder, or an extraction of an
// archive of it.
struct RunningJob {
    Kind type;
    const char* question;
    std::function<void(ProgressDialog&)> start;
    // The file only a finished job leaves: the archive for compression, the extracted big.bin for
    // extraction. Its absence shows the job stopped early.
    fs::path output;
};

// Writes the source file at the given size, and a store-only 7z of it (-mx0) unless one already
// exists in dir. The start lambdas capture dir by reference, so the jobs must not outlive it.
std::vector<RunningJob> RunningJobs(const TempDir& dir, size_t size) {
    WriteFile(dir / "in" / "big.bin", RandomBytes(size, 12));
    if (!fs::exists(dir / "big.7z")) {
        EXPECT_EQ(Run7zz({"a", "-mx0", (dir / "big.7z").string(), (dir / "in").string()}), 0);
    }
    return {
        {Kind::Compression, "停止压缩？",
         [&dir](ProgressDialog& d) {
             d.StartCompressFaster(Q(dir / "out.zip"), {Q(dir / "in")}, QString());
         },
         dir / "out.zip"},
        {Kind::Extraction, "停止解压缩？",
         [&dir](ProgressDialog& d) { d.StartDecompress(Q(dir / "out"), {Q(dir / "big.7z")}); },
         dir / "out" / "in" / "big.bin"},
    };
}

// Closing the window, Escape and the cancel button ask before a running job is stopped; "继续",
// or Escape on the question, leaves the job as it was, paused here; "停止" ends it as closing did.
TEST_F(ShellTest, ClosingEscapeOrCancelAskBeforeStoppingARunningJob) {
    // Each job is asked to stop in each of three ways. Twice it is told to go on, by the continue
    // button and by Escape on the question, and it keeps going, paused. Then stop ends it with
    // nothing written, no alert and no folder opened.
    TempDir dir;
    // 16 MiB keeps each job running while its questions are asked.
    const std::vector<RunningJob> jobs = RunningJobs(dir, 16 << 20);
    const std::function<void(QMessageBox&)> goOnAnswers[] = {
        [](QMessageBox& q) { UserClick(ButtonWithText(&q, Tr("ProgressDialog", "继续"))); },
        [](QMessageBox& q) { QTest::keyClick(&q, Qt::Key_Escape); },
    };
    for (const RunningJob& job : jobs) {
        for (StopWay way : {StopWay::Close, StopWay::Escape, StopWay::Cancel}) {
            SCOPED_TRACE(std::string(job.question) + " " + NameOf(way));
            QPointer<ProgressDialog> dialog = NewProgress(job.type);
            job.start(*dialog);
            // Pauses the job right after starting, so it cannot end during the questions, and each
            // question can check that it stays paused.
            dialog->view()->confirmButton()->click();
            ASSERT_TRUE(WaitFor([&] { return dialog && dialog->isVisible(); }));
            EXPECT_EQ(dialog->view()->cancelButton()->text(), Tr("ProgressView", "取消"));
            EXPECT_EQ(AccessibleName(dialog->view()->cancelButton()),
                      Tr("ProgressView", "取消此操作"));
            for (const auto& goOn : goOnAnswers) {
                AskToStop(*dialog, way);
                QMessageBox* question = WaitForStopQuestion(dialog);
                ASSERT_TRUE(question);
                EXPECT_EQ(question->text(), Tr("ProgressDialog", job.question));
                // Two buttons: continue and stop.
                EXPECT_EQ(question->buttons().size(), 2);
                EXPECT_TRUE(ButtonWithText(question, Tr("ProgressDialog", "停止")));
                EXPECT_TRUE(dialog->view()->isPaused()) << "a paused job stays paused while asked";
                if (way == StopWay::Cancel)
                    Screenshot(question, job.type == Kind::Compression ? "question_stop_compress"
                                                                       : "question_stop_extract");
                goOn(*question);
                // Answering takes the question away.
                EXPECT_TRUE(WaitFor([&] { return !dialog->stopQuestion(); }));
                RunFor(100);
                ASSERT_TRUE(dialog && dialog->isVisible()) << "the job goes on";
                EXPECT_TRUE(dialog->view()->isPaused());
                EXPECT_TRUE(dialog->view()->confirmButton()->isChecked());
            }
            AskToStop(*dialog, way);
            QMessageBox* question = WaitForStopQuestion(dialog);
            ASSERT_TRUE(question);
            UserClick(ButtonWithText(question, Tr("ProgressDialog", "停止")));
            // An ASSERT because draining below needs the window gone.
            ASSERT_TRUE(WaitGone(dialog));
            // Draining returns only once the stopped worker has been joined.
            CloseAllAndDrain();
            EXPECT_FALSE(fs::exists(job.output)) << "stopped before its end";
            EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty()) << "a stop reports nothing";
            // Neither the compression's folder nor the extraction's was opened.
            EXPECT_FALSE(OpenedFolders().contains(Q(dir.Path())));
            EXPECT_FALSE(OpenedFolders().contains(Q(dir / "out")));
        }
    }
}

// "继续" leaves the job running to its end; a job that ends while the question is open takes the
// question away and ends its window as it would have: a success opens the folder, a failure says
// so.
TEST_F(ShellTest, AJobGoesOnPastTheStopQuestionAndItsEndTakesTheQuestionAway) {
    // The cancel button raises the stop question. Whether it is answered with continue or left
    // open, the job runs on and its end takes the question away. The two long jobs write their
    // output and open their folder, and the damaged extraction shows its failure alert.
    TempDir dir;
    WriteFile(dir / "damaged.zip", "PK\x03\x04" + RandomBytes(4000, 9));
    // 4 MiB, a run that ends within the waits below.
    std::vector<RunningJob> jobs = RunningJobs(dir, 4 << 20);
    // A third job with an empty output: it fails on a damaged zip, and the empty output is how the
    // loop tells it apart.
    jobs.push_back({Kind::Extraction,
                    "停止解压缩？",
                    [&dir](ProgressDialog& d) {
                        d.StartDecompress(Q(dir / "damaged"), {Q(dir / "damaged.zip")});
                    },
                    {}});
    for (const RunningJob& job : jobs) {
        for (bool answered : {true, false}) {
            SCOPED_TRACE(Q(job.output.empty() ? "damaged" : job.output).toStdString() +
                         (answered ? " answered" : " left open"));
            // Each turn reuses dir, so the previous turn's output is removed first. Otherwise the
            // output check below could pass on a file this turn did not write.
            fs::remove_all(dir / "out.zip");
            fs::remove_all(dir / "out");
            fs::remove(OpenedFile());
            QPointer<ProgressDialog> dialog = NewProgress(job.type);
            job.start(*dialog);
            // Before the job can have ended: its outcome reaches the window through this thread.
            dialog->view()->cancelButton()->click();
            // A QPointer, so the question's deletion with the job's end can be observed.
            QPointer<QMessageBox> question = dialog->stopQuestion();
            ASSERT_TRUE(question);
            EXPECT_EQ(question->text(), Tr("ProgressDialog", job.question));
            if (answered)
                ButtonWithText(question, Tr("ProgressDialog", "继续"))->click();
            if (job.output.empty()) {
                QorAlert* alert = WaitForWindow<QorAlert>();
                ASSERT_TRUE(alert);
                EXPECT_EQ(alert->text(),
                          InLanguage("解压缩失败：“damaged.zip”\n压缩包已损坏",
                                     "Extraction failed: “damaged.zip”\nThe archive is damaged"));
                PressOk(alert);
            }
            // Gone in all three jobs, with or without an answer.
            ASSERT_TRUE(WaitGone(dialog));
            EXPECT_TRUE(question.isNull()) << "the question went with the job";
            if (job.output.empty())
                continue;
            EXPECT_TRUE(fs::is_regular_file(job.output)) << "the job ran to its end";
            EXPECT_TRUE(WaitFor([&] {
                return OpenedFolders().contains(
                    Q(job.type == Kind::Compression ? dir.Path() : dir / "out"));
            }));
            EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
        }
    }
}

// The notifier the progress windows use while it lives.
class ScopedNotifier {
public:
    // Installs the notifier for this object's lifetime and resets to none on destruction. It does
    // not own the notifier, so it must be declared after it and thus destroyed first, as the tests
    // below do.
    explicit ScopedNotifier(platform::IDesktopNotifier* notifier) {
        platform::setDesktopNotifier(notifier);
    }
    ~ScopedNotifier() { platform::setDesktopNotifier(nullptr); }
};

// Writes down what the progress windows tell the desktop.
class RecordingNotifier : public platform::IDesktopNotifier {
public:
    // Keeps a copy of each notification, action included, so a test can read its texts and call
    // its action itself.
    void Notify(const platform::DesktopNotification& notification) override {
        sent.push_back(notification);
    }

    std::vector<platform::DesktopNotification> sent;
};

// A success whose folder is not opened is told on the desktop: the archive, where its files went,
// and an action that opens that folder. A folder opened, or a failure, tells nothing there.
TEST_F(ShellTest, ASuccessWithoutItsFolderOpenedIsToldOnTheDesktop) {
    // Extraction and compression with the folder not opened each send one notification carrying a
    // summary, a body and an action. An opened folder and a failure send none.
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"one.txt", "one"}}));
    WriteFile(dir / "damaged.zip", "PK\x03\x04" + RandomBytes(4000, 9));
    WriteFile(dir / "files" / "f.txt", "f");
    fs::create_directories(dir / "out");
    const struct {
        const char* name;
        Kind type;
        bool openFolder;
        std::function<void(ProgressDialog&)> start;
        QString summary;
        QString body;
        fs::path folder;
    } cases[] = {
        {"extraction", Kind::Extraction, false,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "a"), {Q(dir / "a.zip")}); },
         InLanguage("解压完成：“a.zip”", "Extracted: “a.zip”"),
         InLanguage("文件已解压到 ", "The files were extracted to ") + Q(dir / "a"), dir / "a"},
        {"compression", Kind::Compression, false,
         [&](ProgressDialog& d) {
             // Output "c" without an extension: the notification names c.zip, and its folder is
             // out.
             d.StartCompressFaster(Q(dir / "out" / "c"), {Q(dir / "files")}, QString());
         },
         InLanguage("压缩完成：“c.zip”", "Compressed: “c.zip”"),
         InLanguage("压缩包已保存为 ", "The archive was saved as ") + Q(dir / "out" / "c.zip"),
         dir / "out"},
        {"folder opened", Kind::Extraction, true,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "b"), {Q(dir / "a.zip")}); }, QString(),
         QString(), dir / "b"},
        {"failed",
         Kind::Extraction,
         false,
         [&](ProgressDialog& d) { d.StartDecompress(Q(dir / "d"), {Q(dir / "damaged.zip")}); },
         QString(),
         QString(),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingNotifier notifier;
        // Declared after notifier, so the notifier is uninstalled before it is destroyed at the
        // end of each turn.
        const ScopedNotifier use(&notifier);
        fs::remove(OpenedFile());
        QPointer<ProgressDialog> dialog = NewProgress(c.type, c.openFolder);
        c.start(*dialog);
        // The failure case, the one without a folder, is the one that shows an alert.
        if (c.folder.empty()) {
            QorAlert* alert = WaitForWindow<QorAlert>();
            ASSERT_TRUE(alert);
            PressOk(alert);
        }
        ASSERT_TRUE(WaitGone(dialog));
        if (c.summary.isEmpty()) {
            EXPECT_TRUE(notifier.sent.empty());
            if (!c.folder.empty()) {
                EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(c.folder)); }));
            }
            continue;
        }
        // Exactly one notification per success.
        ASSERT_EQ(notifier.sent.size(), 1u);
        const platform::DesktopNotification& sent = notifier.sent.front();
        EXPECT_EQ(sent.summary, c.summary);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(sent.actionLabel, InLanguage("打开文件夹", "Open folder"));
        RunFor(100);
        // The folder stays unopened until the action runs.
        EXPECT_TRUE(OpenedFolders().isEmpty()) << "nothing opened before the user asks";
        ASSERT_TRUE(sent.action);
        sent.action();
        // Only this case's folder is opened.
        EXPECT_TRUE(WaitFor([&] { return OpenedFolders() == QStringList{Q(c.folder)}; }));
    }
}

// The notification goes to the desktop's notification service over D-Bus, here one on a bus of
// the test's own: the service is sent the archive and the folder with the action, and the action
// the user takes there opens the folder, unless the notification was dismissed first. Without the
// service, or without a bus, nothing is shown, nothing is said and the window ends as always.
TEST_F(ShellTest, TheDesktopNotificationServiceIsToldAndItsActionOpensTheFolder) {
    // Starts a session bus for this test alone; an empty address means the daemon did not start.
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // Held in a unique_ptr so the service can be taken off the bus below for the no-service case.
    auto service = std::make_unique<FakeNotificationService>(bus.connect("service"));
    ASSERT_TRUE(service->isRegistered());
    // The notifier has its own connection to the same bus, as a separate client.
    platform::DBusDesktopNotifier notifier(bus.connect("qorvex"));
    const ScopedNotifier use(&notifier);
    TempDir dir;
    WriteFile(dir / "a.zip", MakeZip({{"one.txt", "one"}}));
    fs::remove(OpenedFile());
    const auto extract = [&](const fs::path& folder) {
        QPointer<ProgressDialog> dialog = NewProgress(Kind::Extraction, false);
        dialog->StartDecompress(Q(folder), {Q(dir / "a.zip")});
        EXPECT_TRUE(WaitGone(dialog));
        EXPECT_EQ(ReadFile(folder / "one.txt"), "one");
    };
    const QString label = InLanguage("打开文件夹", "Open folder");
    // A name the service may read as markup reaches the user as it is.
    const fs::path first = dir / "a & <b>";
    extract(first);
    ASSERT_TRUE(WaitFor([&] { return service->sent().size() == 1; }));
    const FakeNotificationService::Sent& sent = service->sent().front();
    EXPECT_EQ(sent.appName, "Qorvex");
    EXPECT_EQ(sent.summary, InLanguage("解压完成：“a.zip”", "Extracted: “a.zip”"));
    // "&", "<" and ">" in the folder name reach the service as entities, so shown as markup they
    // read as typed.
    EXPECT_EQ(sent.body, InLanguage("文件已解压到 ", "The files were extracted to ") +
                             Q(dir / "a &amp; &lt;b&gt;"));
    // Actions come in key and label pairs: "default" for a click on the notification itself,
    // "open" for its button, both with the same label.
    EXPECT_EQ(sent.actions, QStringList({"default", label, "open", label}));
    EXPECT_EQ(sent.hints.value("desktop-entry").toString(), "qorvex");
    // A timeout of -1 leaves the display time to the service, as the desktop notification
    // specification defines.
    EXPECT_EQ(sent.timeout, -1);
    EXPECT_TRUE(OpenedFolders().isEmpty());
    // idOf(0) is the id of the first notification the service received.
    service->invokeAction(FakeNotificationService::idOf(0), "open");
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders() == QStringList{Q(first)}; }));

    const fs::path dismissed = dir / "dismissed";
    const fs::path clicked = dir / "clicked";
    extract(dismissed);
    extract(clicked);
    ASSERT_TRUE(WaitFor([&] { return service->sent().size() == 3; }));
    // Dismissed first, so the later open action on notification 1 must open nothing.
    service->dismiss(FakeNotificationService::idOf(1));
    service->invokeAction(FakeNotificationService::idOf(1), "open");
    // A click on the notification itself; the service says so after the two above.
    service->invokeAction(FakeNotificationService::idOf(2), "default");
    EXPECT_TRUE(WaitFor([&] { return OpenedFolders().contains(Q(clicked)); }));
    // Exactly first and clicked, in that order.
    EXPECT_EQ(OpenedFolders(), QStringList({Q(first), Q(clicked)}));

    // With no service on the bus the notifier's call has no receiver, and the extraction must
    // still end as usual.
    service.reset();
    extract(dir / "no service");
    // No notifier installed at all; ScopedNotifier sets none again when it goes.
    platform::setDesktopNotifier(nullptr);
    extract(dir / "no bus");
    EXPECT_TRUE(VisibleWindows<QorAlert>().isEmpty());
    // Neither extraction raised an alert or opened anything.
    EXPECT_EQ(OpenedFolders(), QStringList({Q(first), Q(clicked)}));
}

} // namespace
} // namespace qorvex::test

// Hands the command line to RunShellTests, which runs every test above.
int main(int argc, char** argv) {
    return qorvex::test::RunShellTests(argc, argv);
}
