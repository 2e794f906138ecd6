// Property lists are real XML property lists on disk, read back with their types, and whatever
// another program or a broken disk left there never crashes the reader.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>

#include "PropertyList.h"

using platform::PropertyList;

namespace {

// An ASSERT that fails here returns only from this helper, not from the calling test.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PropertyList, WritesXmlThatReadsBackWithItsTypes) {
    QTemporaryDir dir;
    // Both parent folders are missing, so the write has to create them.
    const QString path = dir.filePath("nested/folder/list.plist");
    const QDateTime moment(QDate(2024, 5, 7), QTime(15, 14, 3), QTimeZone::utc());
    // The map covers every kind of value the list can carry: bools, signed 64-bit integers,
    // doubles, and text with non-ASCII characters, quotes and XML special characters. It also
    // holds bytes that include zero and 0xff, a UTC date, a list, and maps nested inside lists.
    const QVariantMap written{
        {"flag", true},
        {"off", false},
        {"count", qint64(42)},
        {"negative", qint64(-7)},
        {"ratio", 2.5},
        {"name", QStringLiteral("压缩包 \"quoted\" <&>")},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"when", moment},
        {"files", QVariantList{QStringLiteral("/a/b"), QStringLiteral("/c d")}},
        {"inner", QVariantMap{{"deep", QVariantList{1, QVariantMap{{"x", false}}}}}},
    };
    ASSERT_TRUE(PropertyList::write(path, written));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The raw text is checked, so the file has to be the XML form with the plist root element and
    // its key tags, not only something that reads back.
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_TRUE(text.contains("<plist version=\"1.0\">"));
    EXPECT_TRUE(text.contains("<key>flag</key>"));

    const std::optional<QVariant> read = PropertyList::read(path);
    ASSERT_TRUE(read.has_value());
    const QVariantMap map = read->toMap();
    // The Bool type id is checked because a bool written as an integer would still convert with
    // toBool().
    EXPECT_EQ(map.value("flag").typeId(), QMetaType::Bool);
    EXPECT_TRUE(map.value("flag").toBool());
    EXPECT_EQ(map.value("off").typeId(), QMetaType::Bool);
    EXPECT_FALSE(map.value("off").toBool());
    // Integers are compared through toLongLong, so this checks the value but not the exact integer
    // type id.
    EXPECT_EQ(map.value("count").toLongLong(), 42);
    EXPECT_EQ(map.value("negative").toLongLong(), -7);
    EXPECT_DOUBLE_EQ(map.value("ratio").toDouble(), 2.5);
    EXPECT_EQ(map.value("name").toString(), written.value("name").toString());
    EXPECT_EQ(map.value("bytes").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(map.value("when").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(map.value("when").toDateTime(), moment);
    EXPECT_EQ(map.value("files").toList(),
              (QVariantList{QStringLiteral("/a/b"), QStringLiteral("/c d")}));
    const QVariantList deep = map.value("inner").toMap().value("deep").toList();
    ASSERT_EQ(deep.size(), 2);
    EXPECT_EQ(deep[0].toLongLong(), 1);
    EXPECT_FALSE(deep[1].toMap().value("x").toBool());
    // The write goes through a temporary file that is renamed: nothing else is left behind.
    EXPECT_EQ(QDir(dir.filePath("nested/folder")).entryList(QDir::Files),
              QStringList{"list.plist"});
}

TEST(PropertyList, ReadsTheHandOffListOfAnotherProgram) {
    QTemporaryDir dir;
    const QString path = dir.filePath("SharedData.plist");
    // The text is written by hand in the form another program produces: an XML declaration, a
    // DOCTYPE, tab indentation, a non-ASCII path and an &amp; entity.
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>outPath</key>\n\t<string>/home/u/文档/out.zip</string>\n"
                     "\t<key>files</key>\n\t<array>\n"
                     "\t\t<string>/home/u/a.txt</string>\n"
                     "\t\t<string>/home/u/b &amp; c</string>\n"
                     "\t</array>\n</dict>\n</plist>\n");
    const std::optional<QVariant> read = PropertyList::read(path);
    ASSERT_TRUE(read.has_value());
    const QVariantMap map = read->toMap();
    EXPECT_EQ(map.value("outPath").toString(), QStringLiteral("/home/u/文档/out.zip"));
    // The &amp; entity must be decoded back to a plain ampersand.
    EXPECT_EQ(map.value("files").toStringList(),
              (QStringList{QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/b & c")}));
}

TEST(PropertyList, DamagedOrMissingFilesReadAsAbsent) {
    QTemporaryDir dir;
    // Each case is a file that exists but holds no readable list: empty, cut off, badly nested,
    // random bytes, a binary-list header with a broken body, or plain key=value text.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>outPath</key>"
                          "<string>/x"},
        {"unbalanced tags", "<plist><dict><key>a</key><array></dict></plist>"},
        {"random bytes", QByteArray("\x13\x37\x00\xfe\xad\xbe\xef\x01\x02", 9).repeated(50)},
        {"binary header, broken body", QByteArray("bplist00\xd1\x01\x02\x51\x61", 13)},
        {"plain text", "outPath=/x\nfiles=/y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        WriteBytes(path, c.bytes);
        // Every one of these must read as an empty optional instead of crashing or giving back a
        // partial map.
        EXPECT_FALSE(PropertyList::read(path).has_value());
    }
    EXPECT_FALSE(PropertyList::read(dir.filePath("missing.plist")).has_value());
}

TEST(PropertyList, RefusesValuesAListCannotCarry) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.plist");
    // QSize is not a type a property list can carry, so the write fails and no file is created at
    // all.
    EXPECT_FALSE(PropertyList::write(path, QVariantMap{{"size", QSize(1, 2)}}));
    EXPECT_FALSE(QFile::exists(path));
    // A folder that cannot be made: its parent is a plain file.
    WriteBytes(dir.filePath("plain"), "x");
    EXPECT_FALSE(PropertyList::write(dir.filePath("plain/x.plist"), QVariantMap{}));
}

} // namespace
