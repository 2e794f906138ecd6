// bench_file_manager: the file manager page on Qt's offscreen platform against `7zz l` on the same
// zip of 200,000 files in 2,000 folders, made here by 7zz in memory-backed storage. It measures
// the drop until the archive's node is shown (against the wall time of `7zz l`), the page's peak
// memory growth (against the peak resident memory of `7zz l`), the longest the event loop went
// unanswered while the archive was listed, the expansion of a folder of 50,000 entries, and a
// real folder of 50,000 files opened and scrolled through. Last, the longest unanswered loop
// while a zip of 1,000,000 files in 10,000 folders is listed.
//
// Exit status: 0 when every figure is within its target, 1 otherwise, 2 when a run failed.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchData.h"
#include "FileManagerViewController.h"
#include "LayoutResource.h"
#include "QorOutlineModel.h"
#include "QorOutlineView.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The reference lister; it both makes the archives and is timed listing them.
constexpr const char* kSevenZip = "/usr/bin/7zz";
// Ratio targets: the drop may take at most 1.5 times the wall time of `7zz l`, and the page may
// grow by at most 3 times its peak memory.
constexpr double kTimeTarget = 1.5;
constexpr double kMemoryTarget = 3.0;
// Millisecond targets; kExpandTarget also bounds each scroll step.
constexpr qint64 kLoopGapTarget = 100;
constexpr qint64 kExpandTarget = 200;

using Child = qorvex::bench::ChildRun;

// ru_maxrss is in kibibytes on Linux, so 153,600 gives 150 MiB; being a peak, the difference of
// two readings shows only growth past the earlier peak.
double PeakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// File n holds n % 13 letters, from 0 to 12, so item000000.txt is empty and the folder mixes empty
// and small files.
void MakeFiles(const fs::path& dir, int count) {
    fs::create_directories(dir);
    for (int file = 0; file < count; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "item%06d.txt", file);
        std::ofstream(dir / name) << std::string(static_cast<size_t>(file % 13), 'q');
    }
}

// Folders of 100 files each, and with a wide count one more folder of that many files.
fs::path MakeArchive(const fs::path& scratch, const char* stem, int folders, int wide) {
    // For tree, 2,000 folders of 100 make 200,000 files, plus 50,000 in wide; for million, 10,000
    // folders of 100 and no wide folder.
    const fs::path top = scratch / stem;
    for (int folder = 0; folder < folders; ++folder) {
        char name[32];
        std::snprintf(name, sizeof name, "module%05d", folder);
        MakeFiles(top / name, 100);
    }
    if (wide > 0)
        MakeFiles(top / "wide", wide);
    const fs::path archive = scratch / (std::string(stem) + ".zip");
    // -mx0 stores without compression and the -b switches silence progress and output; the source
    // tree is removed afterwards, and a failure exits with status 2.
    const Child made = qorvex::bench::RunMeasured(
        {kSevenZip, "a", "-tzip", "-mx0", "-bd", "-bso0", "-bsp0", archive.string(), top.string()});
    fs::remove_all(top);
    if (!made.ok) {
        std::fprintf(stderr, "bench_file_manager: 7zz could not make %s\n", archive.c_str());
        std::exit(2);
    }
    return archive;
}

// Runs the loop until the condition holds, and returns the longest the loop went without
// answering a timer meanwhile, in milliseconds.
qint64 LongestGapUntil(const std::function<bool()>& done) {
    // The timer asks to fire every millisecond, so the longest interval between its timeouts, the
    // first counted from the start, is how long the loop went unanswered; if the condition already
    // holds, no tick runs and 0 is returned.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    // Each pass waits at most 50 ms for events before checking the condition again.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return longest;
}

QModelIndex ChildNamed(QorOutlineModel* model, const QModelIndex& parent, const QString& name) {
    // A linear scan of column 0's display text; the first match wins, and an invalid index is
    // returned when none matches.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// The longest a step of scrolling from top to bottom took, in milliseconds.
qint64 SlowestScrollStep(QorOutlineView* tree) {
    QScrollBar* bar = tree->verticalScrollBar();
    qint64 slowest = 0;
    // About 200 steps whatever the range: a maximum of 1,000,000 gives a step of 5,000 and 201
    // values, while a maximum under 200 steps by 1.
    const int step = std::max(1, bar->maximum() / 200);
    for (int value = 0; value <= bar->maximum(); value += step) {
        QElapsedTimer clock;
        clock.start();
        bar->setValue(value);
        // The synchronous repaint puts painting inside the timed step.
        tree->viewport()->repaint();
        slowest = std::max(slowest, clock.elapsed());
    }
    return slowest;
}

bool Report(const char* what, double value, double target, const char* unit) {
    // A figure is met when it is at most its target.
    const bool met = value <= target;
    std::printf("  %-52s %8.2f%s (target at most %.2f%s): %s\n", what, value, unit, target, unit,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication exists, since the platform is chosen when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const qorvex::test::TempDir scratch(qorvex::bench::ScratchParent());
    const fs::path archive = MakeArchive(scratch.Path(), "tree", 2000, 50000);
    MakeFiles(scratch.Path() / "real" / "many", 50000);
    // Three listings: the seconds kept are the fastest, ok requires all three, and mebibytes stays
    // that of the first.
    Child reference = qorvex::bench::RunMeasured({kSevenZip, "l", archive.string()});
    for (int run = 0; run < 2; ++run) {
        const Child again = qorvex::bench::RunMeasured({kSevenZip, "l", archive.string()});
        reference.seconds = std::min(reference.seconds, again.seconds);
        reference.ok = reference.ok && again.ok;
    }

    QApplication app(argc, argv);
    std::unique_ptr<FileManagerViewController> page(
        LayoutResource::instantiate<FileManagerViewController>());
    page->show();
    QCoreApplication::processEvents();
    QorOutlineView* tree = page->fileOutlineView();
    QorOutlineModel* model = tree->outlineModel();
    // Read after the page is shown, so the page's own construction is not counted in its growth.
    const double memoryBefore = PeakMebibytes();

    QElapsedTimer clock;
    clock.start();
    page->dragInFiles({QUrl::fromLocalFile(QString::fromStdString(archive.string()))});
    // The gap covers the listing of the archive and ends when the page is no longer busy.
    const qint64 gap = LongestGapUntil([&] { return !page->isBusy(); });
    // One more pass of events lets the archive's node be shown before the clock is read.
    QCoreApplication::processEvents();
    const double dropSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double pageMebibytes = PeakMebibytes() - memoryBefore;
    // The archive must be the only top-level node; any other count, or a failed `7zz l`, ends with
    // status 2.
    if (!reference.ok || model->rowCount() != 1) {
        std::printf("a run failed\n");
        return 2;
    }

    const QModelIndex top = model->index(0, 0);
    tree->expand(top);
    // The archive's entries sit under tree, the name of the folder 7zz was given, and wide sits
    // under that.
    const QModelIndex treeFolder = ChildNamed(model, top, QStringLiteral("tree"));
    tree->expand(treeFolder);
    const QModelIndex wide = ChildNamed(model, treeFolder, QStringLiteral("wide"));
    clock.restart();
    // The expansion of the 50,000 entries is timed together with its first paint.
    tree->expand(wide);
    tree->viewport()->repaint();
    const qint64 expandMs = clock.elapsed();
    // Scrolled with wide expanded, so the range covers its 50,000 rows.
    const qint64 archiveScroll = SlowestScrollStep(tree);

    page->dragInFiles({QUrl::fromLocalFile(QString::fromStdString((scratch / "real").string()))});
    QCoreApplication::processEvents();
    // Searched among the top-level nodes, where the archive's node is found as well.
    const QModelIndex real = ChildNamed(model, {}, QStringLiteral("real"));
    tree->expand(real);
    // Events are processed before many is looked up among the children of real.
    QCoreApplication::processEvents();
    const QModelIndex many = ChildNamed(model, real, QStringLiteral("many"));
    clock.restart();
    tree->expand(many);
    tree->viewport()->repaint();
    const qint64 realExpandMs = clock.elapsed();
    const qint64 realScroll = SlowestScrollStep(tree);

    // Checked after both timings, so a folder that did not open is reported as a failed run with
    // status 2 rather than as a fast one.
    if (model->rowCount(wide) != 50000 || model->rowCount(many) != 50000) {
        std::printf("the folders of 50,000 did not open: %d and %d rows\n", model->rowCount(wide),
                    model->rowCount(many));
        return 2;
    }
    // The first page is destroyed before the million archive is made.
    page.reset();

    const fs::path million = MakeArchive(scratch.Path(), "million", 10000, 0);
    std::unique_ptr<FileManagerViewController> big(
        LayoutResource::instantiate<FileManagerViewController>());
    big->show();
    QCoreApplication::processEvents();
    big->dragInFiles({QUrl::fromLocalFile(QString::fromStdString(million.string()))});
    const qint64 millionGap = LongestGapUntil([&] { return !big->isBusy(); });
    if (big->fileOutlineView()->outlineModel()->rowCount() != 1) {
        std::printf("the zip of 1,000,000 files was not listed\n");
        return 2;
    }
    std::printf("file manager page: zip of 200,000 files in 2,000 folders and 50,000 in one\n");
    std::printf("  7zz l                 %6.2f s  %7.1f MiB\n", reference.seconds,
                reference.mebibytes);
    std::printf("  drop until shown      %6.2f s  %7.1f MiB more\n", dropSeconds, pageMebibytes);
    // Each result is combined as Report(...) && met, so every Report is still called and printed
    // after a miss.
    bool met = Report("drop until shown / 7zz l", dropSeconds / reference.seconds, kTimeTarget, "");
    met = Report("page memory / 7zz l", pageMebibytes / reference.mebibytes, kMemoryTarget, "") &&
          met;
    met = Report("longest unanswered loop while listing", static_cast<double>(gap),
                 static_cast<double>(kLoopGapTarget), " ms") &&
          met;
    met = Report("expanding 50,000 entries", static_cast<double>(expandMs),
                 static_cast<double>(kExpandTarget), " ms") &&
          met;
    met = Report("slowest scroll step through the archive", static_cast<double>(archiveScroll),
                 static_cast<double>(kExpandTarget), " ms") &&
          met;
    met = Report("expanding a real folder of 50,000 files", static_cast<double>(realExpandMs),
                 static_cast<double>(kExpandTarget), " ms") &&
          met;
    met = Report("slowest scroll step through the real folder", static_cast<double>(realScroll),
                 static_cast<double>(kExpandTarget), " ms") &&
          met;
    met = Report("longest unanswered loop listing 1,000,000 files", static_cast<double>(millionGap),
                 static_cast<double>(kLoopGapTarget), " ms") &&
          met;
    std::fflush(stdout);
    return met ? 0 : 1;
}
