// The path, name and format helpers of the workflows.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "OCUtil.h"

namespace {

// Tests OCUtil helpers: numbered renaming beside existing entries, archive tests by name, pop-up
// lists and the level mapping, time and number text, hex parsing, path checks, error building, the
// version line, and URL list conversion. Touch creates an empty file by opening it for writing and
// fails the test if it cannot.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The number goes before the last extension only, and a trailing slash is dropped. Files and
// folders both count as taken, and a gap at 1 is used before any higher number.
TEST(OCUtil, AutoRenameFindsTheFirstFreeNumber) {
    const struct {
        const char* name;
        QStringList files;
        QStringList folders;
        QString path;
        QString expected;
    } cases[] = {
        {"nothing there", {}, {}, "a.zip", "a.zip"},
        {"a file", {"a.zip"}, {}, "a.zip", "a 1.zip"},
        {"a file and its first number", {"a.zip", "a 1.zip"}, {}, "a.zip", "a 2.zip"},
        {"a gap is reused first", {"a.zip", "a 2.zip"}, {}, "a.zip", "a 1.zip"},
        {"the last extension only", {"s.tar.gz"}, {}, "s.tar.gz", "s.tar 1.gz"},
        {"a file without extension", {"README"}, {}, "README", "README 1"},
        {"a folder", {}, {"out"}, "out", "out 1"},
        {"a folder with a dot", {}, {"v1.2", "v1.2 1"}, "v1.2", "v1.2 2"},
        {"a folder given with a trailing slash", {}, {"out"}, "out/", "out 1"},
        {"a taken number of another kind", {"out 1"}, {"out"}, "out", "out 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString& file : c.files)
            Touch(dir.filePath(file));
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        EXPECT_EQ(OCUtil::autoRenameFilePath(dir.filePath(c.path)), dir.filePath(c.expected));
    }
}

TEST(OCUtil, AutoRenameNeverHandsOutALinkToNowhere) {
    QTemporaryDir dir;
    Touch(dir.filePath("a.zip"));
    // The link points to a missing target, so a check that follows links would see a 1.zip as
    // free. The expected a 2.zip shows that the link still counts as taken.
    ASSERT_TRUE(QFile::link("/nonexistent/target", dir.filePath("a 1.zip")));
    EXPECT_EQ(OCUtil::autoRenameFilePath(dir.filePath("a.zip")), dir.filePath("a 2.zip"));
}

// Only the exact lower-case or upper-case form passes, so .ZIP passes and .Zip fails. A split part
// .7z.001 counts. The extension must belong to the file name and not to a folder, and a name that
// is only .zip is refused.
TEST(OCUtil, ArchiveTestsUseTheDeclaredExtensionsExactly) {
    const struct {
        const char* path;
        bool archive;
    } cases[] = {
        {"/x/a.zip", true},    {"/x/a.ZIP", true},       {"/x/a.Zip", false},
        {"/x/s.tar.gz", true}, {"/x/v.7z.001", true},    {"/x/a.LZMA86", true},
        {"/x/a.lzma86", true}, {"/x/a.deb", true},       {"/x/a.txt", false},
        {"/x/zip", false},     {"/x.zip/readme", false}, {"/x/.zip", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(OCUtil::isCompressFiles(QString::fromUtf8(c.path)), c.archive);
    }

    QTemporaryDir dir;
    Touch(dir.filePath("notes.txt"));
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const QUrl text = QUrl::fromLocalFile(dir.filePath("notes.txt"));
    const QUrl zip = QUrl::fromLocalFile(dir.filePath("absent.zip"));
    const QUrl missingFolder = QUrl::fromLocalFile(dir.filePath("absent"));
    // An empty list passes both tests. absent.zip and /y/b.rar need not exist, so archives are
    // judged by name, while a folder must exist to count as a package.
    EXPECT_TRUE(OCUtil::isAllCompressFiles({}));
    EXPECT_TRUE(OCUtil::isAllCompressFiles({zip, QUrl::fromLocalFile("/y/b.rar")}));
    EXPECT_FALSE(OCUtil::isAllCompressFiles({zip, text}));
    EXPECT_TRUE(OCUtil::isAllPackage({}));
    EXPECT_TRUE(OCUtil::isAllPackage({folder, zip}));
    EXPECT_FALSE(OCUtil::isAllPackage({folder, text}));
    EXPECT_FALSE(OCUtil::isAllPackage({missingFolder}));
}

TEST(OCUtil, PopUpListsAndLevels) {
    // Passing true adds bz2, gzip and xz to the list and moves the entries shared with the short
    // list into a different order.
    EXPECT_EQ(OCUtil::compressFormat(false), (QStringList{"zip", "7z", "tar", "wim"}));
    EXPECT_EQ(OCUtil::compressFormat(true),
              (QStringList{"zip", "7z", "bz2", "gzip", "tar", "wim", "xz"}));
    EXPECT_EQ(OCUtil::compressType(),
              (QStringList{"仅存储", "极速", "快速", "标准", "较好", "极限"}));
    EXPECT_EQ(
        OCUtil::compressSubSection(),
        (QStringList{"不分卷", "512KB-附件 小", "1MB-附件 中", "2MB-附件 大", "25MB-附件 邮件",
                     "100MB-网盘", "700MB-CD刻录", "4.38GB-DVD刻录", "7.96GB-双层DVD"}));
    // The six labels map to levels 0, 1, 3, 5, 7 and 9. Any other text, even a label with a
    // trailing space, gives no value.
    const struct {
        const char* label;
        std::optional<uint> level;
    } cases[] = {{"仅存储", 0},
                 {"极速", 1},
                 {"快速", 3},
                 {"标准", 5},
                 {"较好", 7},
                 {"极限", 9},
                 {"", std::nullopt},
                 {"ultra", std::nullopt},
                 {"标准 ", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(OCUtil::converLevel(QString::fromUtf8(c.label)), c.level);
    }
}

TEST(OCUtil, TextFormats) {
    const struct {
        int seconds;
        const char* text;
    } times[] = {{3725, "01:02:05"}, {360000, "100:00:00"}, {59, "00:00:59"}, {0, ""}, {-4, ""}};
    for (const auto& c : times) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(OCUtil::getLastTime(c.seconds, true), c.text);
    }

    const struct {
        const char* text;
        bool number;
    } numbers[] = {{"0", true},    {"0123456789", true}, {"", false},
                   {"12a", false}, {"-1", false},        {"1.5", false},
                   {" 1", false},  {"12\n", false},      {"１２", false}};
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OCUtil::isPureNumber(QString::fromUtf8(c.text)), c.number);
    }
}

TEST(OCUtil, StringToBinary) {
    const struct {
        const char* hex;
        QByteArray bytes;
    } cases[] = {
        {"0aFF1", QByteArray("\x0a\xff", 2)},
        {"00ff10", QByteArray("\x00\xff\x10", 3)},
        {"", QByteArray()},
        {"a", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const std::optional<QByteArray> bytes = OCUtil::stringToBinary(QString::fromUtf8(c.hex));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.bytes);
    }
    EXPECT_FALSE(OCUtil::stringToBinary(QString()).has_value());
}

// A path is valid when it exists or has an existing ancestor other than the root; the root itself
// is valid. The deep missing path passes because the temporary folder exists, while a missing
// top-level folder fails because its only existing ancestor is the root.
TEST(OCUtil, ValidPathNeedsAnExistingAncestorBelowTheRoot) {
    QTemporaryDir dir;
    EXPECT_TRUE(OCUtil::isValidPath("/"));
    EXPECT_TRUE(OCUtil::isValidPath(dir.path()));
    EXPECT_TRUE(OCUtil::isValidPath(dir.filePath("missing/deeper/still")));
    EXPECT_FALSE(OCUtil::isValidPath("/qorvex-no-such-folder-4711"));
    EXPECT_FALSE(OCUtil::isValidPath("/qorvex-no-such-folder-4711/below"));
    EXPECT_FALSE(OCUtil::isValidPath(""));
}

TEST(OCUtil, ErrorsBelongToTheQorvexDomain) {
    const QorError error = OCUtil::errorWithCode(-3, QStringLiteral("压缩失败"));
    EXPECT_EQ(error.domain(), "QorvexDomain");
    EXPECT_EQ(error.code(), -3);
    EXPECT_EQ(error.message(), QStringLiteral("压缩失败"));
}

TEST(OCUtil, VersionLine) {
    // Traced from the first case: major 2, build year 2024, minor 1, then month 05, day 07 and
    // hour 15 as 050715, then the fixed 1060. Build minutes and seconds and any third version part
    // are not used.
    const struct {
        const char* version;
        const char* built;
        const char* line;
    } cases[] = {
        {"2.1", "May  7 2024 15:14:00", "版本：2.2024.1.050715.1060"},
        {"0.1.0", "Dec 31 2025 23:59:59", "版本：0.2025.1.123123.1060"},
        {"10.20.3", "Jan 15 2030 00:00:01", "版本：10.2030.20.011500.1060"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(OCUtil::GenerateVersion(c.version, c.built), QString::fromUtf8(c.line));
    }
    // This build: the project's version and a real build moment.
    const QRegularExpression shape(QStringLiteral("^版本：0\\.20\\d\\d\\.1\\.\\d{6}\\.1060$"));
    EXPECT_TRUE(shape.match(OCUtil::GenerateVersion()).hasMatch())
        << OCUtil::GenerateVersion().toStdString();
}

TEST(OCUtil, ListConversionsKeepOrder) {
    QTemporaryDir dir;
    Touch(dir.filePath("b.txt"));
    Touch(dir.filePath("a.txt"));
    // The missing path "gone" is dropped, a folder is kept, and the remaining entries keep the
    // order they were given in.
    const QorFileList files = OCUtil::convertFileURLs(
        {QUrl::fromLocalFile(dir.filePath("b.txt")), QUrl::fromLocalFile(dir.filePath("gone")),
         QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.filePath("a.txt"))});
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(OCUtil::getFilesName(files),
              (QStringList{"b.txt", QDir(dir.path()).dirName(), "a.txt"}));
    // Entries are reached through pointers, so even this const list lets the folder entry be
    // deselected. getFilesPath then leaves it out, while getFilesName above still listed it.
    files[1]->setSelected(false);
    EXPECT_EQ(OCUtil::getFilesPath(files),
              (QStringList{dir.filePath("b.txt"), dir.filePath("a.txt")}));
}

} // namespace
