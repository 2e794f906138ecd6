// The per-user defaults: typed values that survive a new process, a damaged file, and writers on
// several threads at once.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <thread>
#include <vector>

#include "Defaults.h"
#include "PropertyList.h"

using platform::Defaults;

namespace {

// The inner block ends the first Defaults object before anything is read back, so the direct read
// of the file and the second instance can only see what that object wrote.
TEST(Defaults, ValuesKeepTheirTypesInTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qorvex/defaults.plist");
    // The date is built in UTC, so it compares equal to the value a fresh instance reads back from
    // the file.
    const QDateTime day(QDate(2024, 5, 7), QTime(0, 0), QTimeZone::utc());
    {
        Defaults defaults(path);
        // A key that was never set reads as an invalid QVariant, not as a false or zero value.
        EXPECT_FALSE(defaults.value("qor_launch_before").isValid());
        ASSERT_TRUE(defaults.setValue("qor_launch_before", true));
        ASSERT_TRUE(defaults.setValue("last_open_for_one_day", day));
        ASSERT_TRUE(defaults.setValue("qor_default_association",
                                      QVariantMap{{"zip", true}, {"7z", false}}));
        // "gone" is set and then removed within the same object, so its absence from the file
        // shows that the removal reached the disk too.
        ASSERT_TRUE(defaults.setValue("gone", 3));
        ASSERT_TRUE(defaults.remove("gone"));
    }
    // value_or(QVariant()) turns a missing or unreadable file into an empty map, so the key check
    // below fails instead of dereferencing an empty optional.
    const QVariantMap onDisk = platform::PropertyList::read(path).value_or(QVariant()).toMap();
    // QVariantMap keeps its keys sorted, so the expected list is in alphabetical order, not in the
    // order the values were set.
    EXPECT_EQ(onDisk.keys(), (QStringList{"last_open_for_one_day", "qor_default_association",
                                          "qor_launch_before"}));

    Defaults reread(path);
    // The type is checked as well as the value, because a bool stored as an integer would still
    // pass toBool().
    EXPECT_EQ(reread.value("qor_launch_before").typeId(), QMetaType::Bool);
    EXPECT_TRUE(reread.value("qor_launch_before").toBool());
    EXPECT_EQ(reread.value("last_open_for_one_day").toDateTime(), day);
    // The nested map's values keep their types as well: "7z" comes back as a Bool, not as an
    // integer 0.
    EXPECT_EQ(reread.value("qor_default_association").toMap().value("7z").typeId(),
              QMetaType::Bool);
    EXPECT_FALSE(reread.contains("gone"));
}

TEST(Defaults, DamagedFileStartsEmptyAndIsReplacedWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.plist");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The XML is cut off in the middle of a tag, so the file cannot be parsed.
        file.write("<plist><dict><key>qor_launch_before</key><tru");
    }
    Defaults defaults(path);
    // Nothing from the damaged file is kept, not even the key that was complete before the cut.
    EXPECT_FALSE(defaults.contains("qor_launch_before"));
    ASSERT_TRUE(defaults.setValue("qor_install_time", qint64(1700000000)));
    const std::optional<QVariant> onDisk = platform::PropertyList::read(path);
    ASSERT_TRUE(onDisk.has_value());
    // After one write the file holds exactly the new key, so the damaged content was replaced as a
    // whole rather than patched.
    EXPECT_EQ(onDisk->toMap(), (QVariantMap{{"qor_install_time", qint64(1700000000)}}));
}

TEST(Defaults, WritersOnSeveralThreadsLoseNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.plist");
    {
        // Four threads each write 25 keys of their own (100 in all) and at the same time read the
        // next thread's keys, while the single object is shared between them.
        Defaults defaults(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&defaults, t] {
                for (int i = 0; i < 25; ++i) {
                    defaults.setValue(QStringLiteral("key_%1_%2").arg(t).arg(i), i);
                    defaults.value(QStringLiteral("key_%1_%2").arg((t + 1) % 4).arg(i));
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    // A new instance reads only the file, so every one of the 100 values must have reached the
    // disk once the writer object was destroyed.
    Defaults reread(path);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(reread.value(QStringLiteral("key_%1_%2").arg(t).arg(i)).toInt(), i);
    }
}

TEST(Defaults, StandardListLivesInTheConfigHome) {
    QTemporaryDir dir;
    // qputenv changes the environment for the rest of the test process; the standard path is the
    // config home followed by qorvex/defaults.plist.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(Defaults::standardFilePath(), dir.filePath("qorvex/defaults.plist"));
}

} // namespace
