// File records: display texts of virtual and real objects, equality, copies, and real folders
// re-read from disk.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QTemporaryDir>

#include "QorFileData.h"

namespace {

// Writes size bytes of 'x'; ASSERT_TRUE leaves the function early if the open fails, and the QFile
// destructor closes the file so the bytes are on disk before a caller reads its size.
void MakeFile(const QString& path, qsizetype size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// Reads text in the display format and accepts it only if it lies within five seconds of the
// present, which is slack for the time between the value being made and this check; text that does
// not parse fails.
bool IsNow(const QString& text) {
    const QDateTime parsed = QDateTime::fromString(text, "yyyy/MM/dd HH:mm:ss");
    return parsed.isValid() && qAbs(parsed.secsTo(QDateTime::currentDateTime())) <= 5;
}

// Sizes show in KB below 1048576 bytes and then in MB and GB with two decimals: 1048575 is
// 1023.999 KB, which rounds to "1024.00KB" and stays in KB, and 734003200 is exactly 700 ×
// 1048576.
TEST(QorFileData, SizeTexts) {
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0.00KB"},          {1536, "1.50KB"},        {1048575, "1024.00KB"},
        {1048576, "1.00MB"},    {1073741823, "1.00GB"},  {1073741824, "1.00GB"},
        {5368709120, "5.00GB"}, {734003200, "700.00MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The cast to float rounds 1073741823 up to 1073741824, since a float holds only 24 bits
        // of mantissa, so both of those cases print "1.00GB".
        EXPECT_EQ(QorFileData::converFileSize(static_cast<float>(c.bytes)), c.text);
        // A virtual entry built from the byte count must give the same text as the static
        // conversion.
        EXPECT_EQ(QorFileData::initVirtualFileWithPath("f.bin", false, c.bytes, "")->fileSize(),
                  c.text);
    }
}

// A well-formed "yyyy-MM-dd HH:mm:ss" time is rewritten with slashes; every other row turns into
// the current date and time, including impossible dates such as 2023-02-29, hour 24, minute 60, a
// 'T' separator, a trailing space or full-width digits.
TEST(QorFileData, DateTexts) {
    const struct {
        const char* time;
        const char* text; // null: the current date and time
    } cases[] = {
        {"2023-01-05 07:08:09", "2023/01/05 07:08:09"},
        {"2024-02-29 23:59:59", "2024/02/29 23:59:59"},
        {"1601-01-01 08:00:00", "1601/01/01 08:00:00"},
        {"", nullptr},
        {"yesterday", nullptr},
        {"2023-02-29 00:00:00", nullptr},
        {"2023-13-01 00:00:00", nullptr},
        {"2023-01-05 24:00:00", nullptr},
        {"2023-01-05 07:60:00", nullptr},
        {"2023-01-05T07:08:09", nullptr},
        {"2023-01-05 07:08:09 ", nullptr},
        {"２０２３-01-05 07:08:09", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const QString text = QorFileData::converFileDate(QString::fromUtf8(c.time));
        if (c.text)
            EXPECT_EQ(text, c.text);
        else
            EXPECT_TRUE(IsNow(text)) << text.toStdString();
    }
}

// The path is split at its last slash into filePath "docs" and fileName "a.txt"; a virtual entry
// has no URL and starts unselected, its type text comes from the MIME database by extension, and
// one time fills both dates.
TEST(QorFileData, VirtualEntries) {
    const QorFileDataPtr file =
        QorFileData::initVirtualFileWithPath("docs/a.txt", false, 2048, "2023-01-05 07:08:09");
    EXPECT_TRUE(file->isVirtual());
    EXPECT_FALSE(file->isSelected());
    EXPECT_TRUE(file->fileURL().isEmpty());
    EXPECT_EQ(file->fileName(), "a.txt");
    EXPECT_EQ(file->filePath(), "docs");
    EXPECT_EQ(file->fileFullPath(), "docs/a.txt");
    EXPECT_EQ(file->fileStats(), "regular");
    EXPECT_EQ(file->fileSize(), "2.00KB");
    EXPECT_EQ(file->fileType(), QMimeDatabase().mimeTypeForName("text/plain").comment());
    EXPECT_FALSE(file->fileType().isEmpty());
    EXPECT_EQ(file->fileCreationDate(), "2023/01/05 07:08:09");
    EXPECT_EQ(file->fileModificationDate(), "2023/01/05 07:08:09");
    EXPECT_FALSE(file->isExpandable());

    // A top-level folder has an empty filePath, shows "--" for its size, and with an empty time
    // its date falls back to now.
    const QorFileDataPtr top = QorFileData::initVirtualFileWithPath("top", true, 0, "");
    EXPECT_EQ(top->filePath(), "");
    EXPECT_EQ(top->fileName(), "top");
    EXPECT_EQ(top->fileStats(), "directory");
    EXPECT_EQ(top->fileSize(), "--");
    EXPECT_EQ(top->fileType(), QStringLiteral("文件夹"));
    EXPECT_TRUE(IsNow(top->fileModificationDate()));
    EXPECT_TRUE(top->isExpandable());

    // No registered type for the extension, or no extension at all: no type text.
    EXPECT_EQ(QorFileData::initVirtualFileWithPath("a/b.qzx9", false, 1, "")->fileType(), "");
    EXPECT_EQ(QorFileData::initVirtualFileWithPath("a/README", false, 1, "")->fileType(), "");
    // Only folders open in the tree, whatever a file's name says.
    EXPECT_FALSE(QorFileData::initVirtualFileWithPath("in/x.zip", false, 1, "")->isExpandable());
}

// Only the full path counts: b differs in kind, size and date yet is equal to a and hashes alike,
// while c differs only in letter case and is not equal.
TEST(QorFileData, EqualityIsByFullPath) {
    const QorFileDataPtr a = QorFileData::initVirtualFileWithPath("d/x.txt", false, 1, "");
    const QorFileDataPtr b =
        QorFileData::initVirtualFileWithPath("d/x.txt", true, 99, "2020-01-01 00:00:00");
    const QorFileDataPtr c = QorFileData::initVirtualFileWithPath("d/X.txt", false, 1, "");
    EXPECT_TRUE(a->isEqual(*a));
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(qHash(*a), qHash(*b));
    EXPECT_FALSE(a->isEqual(*c));
    EXPECT_EQ(QSet<QString>({a->fileFullPath(), b->fileFullPath()}).size(), 1);
    EXPECT_TRUE(a->description().contains("\"path:\" = \"d/x.txt\""));
}

// A copy keeps the virtual and selected flags and shares the one children list by address, so
// changes made through either object are seen by both.
TEST(QorFileData, CopySharesTheChildrenList) {
    const QorFileDataPtr folder = QorFileData::initVirtualFileWithPath("f", true, 0, "");
    folder->setSelected(true);
    const QorFileDataPtr copy = folder->copy();
    EXPECT_TRUE(copy->isVirtual());
    EXPECT_TRUE(copy->isSelected());
    EXPECT_TRUE(copy->isEqual(*folder));
    folder->addChild(QorFileData::initVirtualFileWithPath("f/a.txt", false, 1, ""));
    EXPECT_EQ(&copy->children(), &folder->children());
    ASSERT_EQ(copy->children().size(), 1);
    // Folding into the copy is seen by the source: one list, one index.
    copy->addChild(QorFileData::initVirtualFileWithPath("g/b.txt", false, 1, ""));
    copy->addChild(QorFileData::initVirtualFileWithPath("g/c.txt", false, 1, ""));
    // The second child is the folder made for the "g" component, and it holds both files added
    // through the copy.
    ASSERT_EQ(folder->children().size(), 2);
    EXPECT_EQ(folder->children()[1]->children().size(), 2);
}

// The modification time is set to a fixed value so its display text is known; the inner block
// closes the file before it is read back.
TEST(QorFileData, RealObjects) {
    QTemporaryDir dir;
    const QString filePath = dir.filePath("report.txt");
    MakeFile(filePath, 2048);
    const QDateTime modified(QDate(2021, 6, 7), QTime(8, 9, 10));
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const QorFileDataPtr file = QorFileData::initWithUrl(QUrl::fromLocalFile(filePath));
    EXPECT_FALSE(file->isVirtual());
    // An existing real object starts selected, unlike a virtual entry.
    EXPECT_TRUE(file->isSelected());
    EXPECT_EQ(file->fileURL(), QUrl::fromLocalFile(filePath));
    EXPECT_EQ(file->fileName(), "report.txt");
    EXPECT_EQ(file->filePath(), dir.path());
    EXPECT_EQ(file->fileFullPath(), filePath);
    EXPECT_EQ(file->fileStats(), "regular");
    EXPECT_EQ(file->fileSize(), "2.00KB");
    EXPECT_EQ(file->fileModificationDate(), "2021/06/07 08:09:10");
    EXPECT_FALSE(file->fileType().isEmpty());
    EXPECT_FALSE(file->isExpandable());

    // The trailing slash of the folder URL is gone from the full path.
    const QorFileDataPtr folder = QorFileData::initWithUrl(QUrl::fromLocalFile(dir.path() + "/"));
    EXPECT_EQ(folder->fileFullPath(), dir.path());
    EXPECT_EQ(folder->fileStats(), "directory");
    EXPECT_EQ(folder->fileSize(), "--");
    EXPECT_EQ(folder->fileType(), QStringLiteral("文件夹"));
    EXPECT_TRUE(folder->isExpandable());

    // A real file with a .7z name can be expanded, although a virtual file with an archive name
    // cannot.
    MakeFile(dir.filePath("pack.7z"), 10);
    EXPECT_TRUE(
        QorFileData::initWithUrl(QUrl::fromLocalFile(dir.filePath("pack.7z")))->isExpandable());

    ASSERT_TRUE(QFile::link(filePath, dir.filePath("link.txt")));
    EXPECT_EQ(QorFileData::initWithUrl(QUrl::fromLocalFile(dir.filePath("link.txt")))->fileStats(),
              "symbolicLink");

    // For a path that does not exist the name is empty and the object is neither selected nor
    // expandable.
    const QorFileDataPtr missing =
        QorFileData::initWithUrl(QUrl::fromLocalFile(dir.filePath("gone")));
    EXPECT_TRUE(missing->fileName().isEmpty());
    EXPECT_FALSE(missing->isSelected());
    EXPECT_FALSE(missing->isExpandable());

    // The filesystem root keeps "/" as both its name and its full path.
    const QorFileDataPtr root = QorFileData::initWithUrl(QUrl::fromLocalFile("/"));
    EXPECT_EQ(root->fileName(), "/");
    EXPECT_EQ(root->fileFullPath(), "/");
}

// Sorted because the order of a directory listing is not fixed.
QStringList Names(const QorFileList& nodes) {
    QStringList names;
    for (const QorFileDataPtr& node : nodes)
        names.append(node->fileName());
    names.sort();
    return names;
}

// getChildrens reads the folder again each time: hidden files are included and a dangling link is
// left out.
TEST(QorFileData, RealFolderIsReadAfreshEachTime) {
    QTemporaryDir dir;
    MakeFile(dir.filePath("a.txt"), 1);
    MakeFile(dir.filePath(".hidden"), 1);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A link to nothing does not exist for the reader: it is left out.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));

    const QorFileDataPtr folder = QorFileData::initWithUrl(QUrl::fromLocalFile(dir.path()));
    const QorFileList first = folder->getChildrens();
    EXPECT_EQ(Names(first), (QStringList{".hidden", "a.txt", "sub"}));

    MakeFile(dir.filePath("b.txt"), 1);
    ASSERT_TRUE(QFile::remove(dir.filePath("a.txt")));
    const QorFileList second = folder->getChildrens();
    EXPECT_EQ(Names(second), (QStringList{".hidden", "b.txt", "sub"}));
    EXPECT_EQ(Names(folder->children()), Names(second));
    // Every node of the second read is a new object, and none of them appears in the first list.
    for (const QorFileDataPtr& node : second)
        EXPECT_FALSE(first.contains(node));

    // A file keeps what was folded into it; so does a virtual folder.
    const QorFileDataPtr archive =
        QorFileData::initWithUrl(QUrl::fromLocalFile(dir.filePath("b.txt")));
    // A real file keeps children added by folding, and getChildrens returns them without reading
    // the disk.
    archive->addChild(QorFileData::initVirtualFileWithPath("in.txt", false, 1, ""));
    EXPECT_EQ(Names(archive->getChildrens()), QStringList{"in.txt"});
    const QorFileDataPtr virtualFolder = QorFileData::initVirtualFileWithPath("v", true, 0, "");
    virtualFolder->addChild(QorFileData::initVirtualFileWithPath("w", false, 1, ""));
    EXPECT_EQ(Names(virtualFolder->getChildrens()), QStringList{"w"});
}

} // namespace
