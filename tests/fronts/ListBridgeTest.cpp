// The listing front on real archives made here by 7zz: entries in the runner's order, their
// texts, what a path that is no archive gives, and `qorvex-cli l --tree` on top of it.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>

#include "EListArchive.h"
#include "ListCallBackInterface.h"
#include "TestSupport.h"

namespace {

// Sets TZ for the duration of a test, so that local-time texts are known.
class ZoneGuard {
public:
    // Keeps the earlier TZ value, if there was one, so the destructor can restore it; tzset makes
    // the C library read the new zone before any local-time text is formed.
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        m_hadZone = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Puts TZ back as it was, or removes it when it was unset, then calls tzset again so later
    // tests see the restored zone.
    ~ZoneGuard() {
        if (m_hadZone)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_old;
};

class ListBridge : public ::testing::Test {
protected:
    // A temporary folder that failed to be made would send every file and archive of the test to a
    // wrong path, so the test stops here.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Files below src/, given as path → content, with their modification time (UTC).
    void MakeFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
        // Every fixture lives below src/, the folder 7zz runs in, so entry names inside the
        // archive start at the given path.
        const QString full = m_dir.filePath("src/" + path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The data is flushed before the time is set, so a buffered write at close cannot move the
        // modification time again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Runs 7zz in src/ and returns the archive's path.
    QString SevenZip(const QString& name, const QStringList& switches, const QStringList& items) {
        QProcess process;
        process.setWorkingDirectory(m_dir.filePath("src"));
        // "a" adds items to the archive, "-bd" turns off the progress indicator and "-bso0"
        // silences standard output, which leaves only errors to show on failure.
        process.start("/usr/bin/7zz", QStringList{"a", "-bd", "-bso0"} + switches +
                                          QStringList{m_dir.filePath(name)} + items);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void
        // and this one returns the archive's path.
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return m_dir.filePath(name);
    }

    // Folders get a trailing "/" so that the expected lists tell a folder entry from a file of the
    // same name.
    static QStringList Paths(const QorFileList& files) {
        QStringList paths;
        for (const QorFileDataPtr& file : files)
            paths.append(file->fileFullPath() + (file->isDirectory() ? "/" : ""));
        return paths;
    }

    // Removed with the fixture, so each test starts from an empty folder.
    QTemporaryDir m_dir;
};

const QDateTime kNewest(QDate(2021, 3, 4), QTime(5, 6, 8), QTimeZone::utc());
const QDateTime kOlder(QDate(2020, 1, 1), QTime(0, 0, 0), QTimeZone::utc());

TEST_F(ListBridge, EntriesInTheRunnersOrderWithTheirTexts) {
    // Under POSIX TZ rules "XYZ-8" is eight hours ahead of UTC: kOlder's 00:00:00 UTC reads
    // 08:00:00 and kNewest's 05:06:08 reads 13:06:08.
    ZoneGuard zone("XYZ-8");
    MakeFile("a/b/c.txt", "hello", kNewest);
    MakeFile("a/d.txt", QByteArray(3000, 'd'), kOlder);
    MakeFile("中文/报告.txt", "x", kOlder);
    // Both top folders are given, so the archive holds a/, its subfolder b/ and 中文/ as folder
    // entries as well as the three files.
    const QString archive = SevenZip("t.zip", {"-tzip"}, {"a", "中文"});

    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    lister->ListArchive(archive);
    const QorFileList files = lister->files();
    // The listing keeps the runner's order: within a/, d.txt comes first, then b/'s file, then b/
    // itself and only then a/.
    EXPECT_EQ(Paths(files),
              (QStringList{"a/d.txt", "a/b/c.txt", "a/b/", "a/", QStringLiteral("中文/报告.txt"),
                           QStringLiteral("中文/")}));
    ASSERT_EQ(files.size(), 6);
    for (const QorFileDataPtr& file : files)
        EXPECT_TRUE(file->isVirtual());
    // 3000 bytes over 1024 is 2.9297, shown with two decimals as "2.93KB", while byteSize keeps
    // the exact count.
    EXPECT_EQ(files[0]->fileSize(), "2.93KB");
    EXPECT_EQ(files[0]->byteSize(), 3000u);
    EXPECT_EQ(files[0]->fileModificationDate(), "2020/01/01 08:00:00");
    EXPECT_EQ(files[1]->fileModificationDate(), "2021/03/04 13:06:08");
    // A folder carries the newest time below it.
    EXPECT_EQ(files[2]->fileModificationDate(), "2021/03/04 13:06:08");
    // a/ holds the older d.txt too, yet shows c.txt's later time, the newest anywhere below it.
    EXPECT_EQ(files[3]->fileModificationDate(), "2021/03/04 13:06:08");
    EXPECT_EQ(files[3]->fileSize(), "--");
    // The file name is the last part of the full path, Chinese characters kept.
    EXPECT_EQ(files[4]->fileName(), QStringLiteral("报告.txt"));
}

// The file manager's tree of a compressed tar holds the tar's entries, not the tar.
TEST_F(ListBridge, CompressedTarShowsTheTarsEntries) {
    ZoneGuard zone("XYZ-8");
    MakeFile("a/b/c.txt", "hello", kNewest);
    MakeFile(QStringLiteral("中文/报告.txt"), "x", kOlder);
    QProcess tar;
    tar.setWorkingDirectory(m_dir.filePath("src"));
    // The shell pipes tar into gzip, so the archive is one gzip stream around a tar, a layering
    // 7zz's single call would not give here.
    tar.start("/bin/sh", {"-c", "tar -cf - a 中文 | gzip -c > ../t.tar.gz"});
    ASSERT_TRUE(tar.waitForFinished(60000));
    ASSERT_EQ(tar.exitCode(), 0);

    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    lister->ListArchive(m_dir.filePath("t.tar.gz"));
    const QorFileList files = lister->files();
    // Five entries and no "t.tar" among them: the lister goes through the gzip layer to the tar's
    // own entries.
    EXPECT_EQ(Paths(files), (QStringList{"a/b/c.txt", "a/b/", "a/", QStringLiteral("中文/报告.txt"),
                                         QStringLiteral("中文/")}));
    ASSERT_EQ(files.size(), 5);
    EXPECT_EQ(files[0]->byteSize(), 5u);
    EXPECT_EQ(files[0]->fileModificationDate(), "2021/03/04 13:06:08");
}

// The file manager's tree shows a GBK zip's names decoded.
TEST_F(ListBridge, ZipNamesInAWindowsCodePageAreDecodedInTheTree) {
    using namespace qorvex::test;
    const QString archive = m_dir.filePath("gbk.zip");
    WriteFile(archive.toStdString(), MakeZip({{Encoded("GBK", "中文文件夹/报告.txt"), "report"}}));
    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    lister->ListArchive(archive);
    const QorFileList files = lister->files();
    // The zip holds only the file, yet the list also has its folder, so the lister adds folder
    // entries for paths that imply them.
    EXPECT_EQ(Paths(files),
              (QStringList{QStringLiteral("中文文件夹/报告.txt"), QStringLiteral("中文文件夹/")}));
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files[0]->fileName(), QStringLiteral("报告.txt"));
}

// The engine's 0 is no date at all, not the first day of 1601.
TEST_F(ListBridge, EntryWithoutTimeHasNoDate) {
    MakeFile("a/x.txt", "x", kNewest);
    // The three "off" switches keep modification, creation and access times out of the 7z headers,
    // so the entries carry a time of 0.
    const QString archive = SevenZip("t.7z", {"-t7z", "-mtm=off", "-mtc=off", "-mta=off"}, {"a"});
    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    {
        // The listing runs under UTC0 while the guard is alive; the texts checked after it must be
        // empty whatever zone is in force.
        ZoneGuard zone("UTC0");
        lister->ListArchive(archive);
    }
    ASSERT_EQ(Paths(lister->files()), (QStringList{"a/x.txt", "a/"}));
    for (const QorFileDataPtr& entry : lister->files()) {
        EXPECT_EQ(entry->fileModificationDate(), "");
        EXPECT_EQ(entry->fileCreationDate(), "");
    }
}

TEST_F(ListBridge, TimeTextIsLocalTime) {
    // Ticks count 100 ns steps from 1601-01-01 UTC; 116444736000000000 is the Unix epoch, and the
    // last case is kNewest's instant, five hours behind UTC under "XYZ+5", giving 00:06:08.
    const struct {
        const char* zone;
        uint64_t ticks;
        const char* text;
    } cases[] = {
        {"UTC0", 1, "1601-01-01 00:00:00"},
        {"XYZ-8", 1, "1601-01-01 08:00:00"},
        {"XYZ-8", 0, ""},
        {"UTC0", 116444736000000000ULL, "1970-01-01 00:00:00"},
        {"XYZ+5", 132593079680000000ULL, "2021-03-04 00:06:08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh guard for each case, so each zone is set and undone around its own conversion.
        ZoneGuard zone(c.zone);
        EXPECT_EQ(ListCallBackInterface::TimeText(c.ticks), c.text);
    }
}

TEST_F(ListBridge, PathsThatAreNoArchiveGiveNoEntries) {
    // A file with a .zip name but no archive structure, beside a missing path and a plain folder.
    MakeFile("plain.zip", QByteArray(4096, '\x5a'), kNewest);
    const QString cases[] = {m_dir.filePath("missing.zip"), m_dir.filePath("src"),
                             m_dir.filePath("src/plain.zip")};
    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    // One lister serves all three paths, so each failed listing must also leave no entries behind
    // from the one before.
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        lister->ListArchive(path);
        EXPECT_TRUE(lister->files().isEmpty());
    }
}

TEST_F(ListBridge, EachListingStartsAfreshAndCopiesStayAsTheyWere) {
    MakeFile("one/1.txt", "1", kNewest);
    MakeFile("two/2.txt", "2", kNewest);
    const QString first = SevenZip("1.zip", {"-tzip"}, {"one"});
    const QString second = SevenZip("2.zip", {"-tzip"}, {"two"});
    const std::shared_ptr<EListArchive> lister = EListArchive::create();
    lister->ListArchive(first);
    // The copy taken here must keep the first archive's entries after the lister has moved on to
    // the second.
    const QorFileList copy = lister->getListFile();
    lister->ListArchive(second);
    EXPECT_EQ(Paths(copy), (QStringList{"one/1.txt", "one/"}));
    EXPECT_EQ(Paths(lister->files()), (QStringList{"two/2.txt", "two/"}));
    // An empty list given through setFiles is what getListFile returns afterwards.
    lister->setFiles({});
    EXPECT_TRUE(lister->getListFile().isEmpty());
}

TEST_F(ListBridge, CallbackWithoutFrontRefuses) {
    // With no front to report to, entries and file checks answer 1 while Open_CheckBreak answers
    // 0.
    ListCallBackInterface callback(nullptr);
    const KListItem item{L"a.txt", false, 1, 1, 0};
    EXPECT_EQ(callback.ListItem(&item), 1);
    EXPECT_EQ(callback.CheckFile(L"/x", 2, L"missing"), 1);
    EXPECT_EQ(callback.Open_CheckBreak(), 0);
}

TEST_F(ListBridge, CommandLineTree) {
    // Under UTC0 the CLI prints kNewest as 05:06:08 and kOlder as 00:00:00, the UTC values
    // themselves.
    ZoneGuard zone("UTC0");
    MakeFile("a/b/c.txt", "hello", kNewest);
    MakeFile("a/d.txt", QByteArray(2048, 'd'), kOlder);
    const QString archive = SevenZip("t.zip", {"-tzip"}, {"a"});

    // Outside a Chinese locale the whole listing is English, folders included.
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LANG set to C keep the output in English, as the test expects for folder labels.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    cli.setProcessEnvironment(environment);
    cli.start(QORVEX_CLI, {"l", "--tree", archive});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0);
    // The output ends in a newline, so splitting gives a final empty element: header, four entries
    // and "" make six.
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("t.zip\t"));
    // Each level indents by two more spaces; the third column is taken from the output itself and
    // only required to be present; 2048 bytes read "2.00KB" and c.txt's 5 bytes "0.00KB".
    EXPECT_EQ(lines.mid(1),
              (QStringList{
                  "  a\t--\tFolder\t2021/03/04 05:06:08",
                  "    d.txt\t2.00KB\t" + lines[2].section(u'\t', 2, 2) + "\t2020/01/01 00:00:00",
                  "    b\t--\tFolder\t2021/03/04 05:06:08",
                  "      c.txt\t0.00KB\t" + lines[4].section(u'\t', 2, 2) + "\t2021/03/04 05:06:08",
                  ""}));
    EXPECT_FALSE(lines[2].section(u'\t', 2, 2).isEmpty());

    // A missing archive makes the same binary exit with status 1.
    cli.start(QORVEX_CLI, {"l", m_dir.filePath("missing.zip")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 1);
}

} // namespace
