// The two property lists shared with the file-manager extension, and the once-a-day mark in the
// per-user defaults. Each test points the group container and the config home at its own folder.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "Defaults.h"
#include "OCUtil.h"
#include "PropertyList.h"

namespace {

// The fixture gives each test a fresh temporary folder, points QORVEX_GROUP_DIR at its group
// subfolder before the test, and unsets the variable afterwards. WriteGroupFile creates that
// subfolder and writes raw bytes into a file there. SettingsOnDisk reads the settings list back
// and gives an empty map when the file cannot be read. The tests show four behaviours: a missing
// key is written as a real boolean true on first read; a damaged settings file is started over;
// the hand-off list gives no value when it is missing, damaged or not a dictionary; and the daily
// mark stores the start of today in the defaults file.
class SharedLists : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QORVEX_GROUP_DIR", m_dir.filePath("group").toUtf8());
    }
    void TearDown() override { qunsetenv("QORVEX_GROUP_DIR"); }

    void WriteGroupFile(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("group")));
        QFile file(m_dir.filePath("group/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QVariantMap SettingsOnDisk() {
        return platform::PropertyList::read(OCUtil::plistShareFilePath())
            .value_or(QVariant())
            .toMap();
    }

    QTemporaryDir m_dir;
};

TEST_F(SharedLists, SettingsListStoresAMissingKeyAsTrue) {
    const QString key = QStringLiteral("Automatically open the folder after decompression");
    EXPECT_EQ(OCUtil::plistShareFilePath(), m_dir.filePath("group/shared.plist"));
    EXPECT_FALSE(QFile::exists(OCUtil::plistShareFilePath()));
    // The file did not exist before this read, so loading a missing key both returns true and
    // writes the key to disk.
    EXPECT_TRUE(OCUtil::loadDataFromSharePlistWithKey(key));
    EXPECT_EQ(SettingsOnDisk(), (QVariantMap{{key, true}}));
    // The value is stored as a boolean, not as a string or a number.
    EXPECT_EQ(SettingsOnDisk().value(key).typeId(), QMetaType::Bool);

    OCUtil::saveDataToSharePlistWithKey(key, false);
    EXPECT_FALSE(OCUtil::loadDataFromSharePlistWithKey(key));
    OCUtil::saveDataToSharePlistWithKey("compress_here", false);
    EXPECT_EQ(SettingsOnDisk(), (QVariantMap{{key, false}, {"compress_here", false}}));
}

TEST_F(SharedLists, DamagedSettingsListStartsOver) {
    // The plist is left unclosed. Reading it replaces the file with only the requested key set to
    // true, so the stored false is lost.
    WriteGroupFile("shared.plist", "<plist><dict><key>x</key><false/>");
    EXPECT_TRUE(OCUtil::loadDataFromSharePlistWithKey("x"));
    EXPECT_EQ(SettingsOnDisk(), (QVariantMap{{"x", true}}));
}

TEST_F(SharedLists, HandOffListWrittenByTheExtension) {
    EXPECT_FALSE(OCUtil::readData().has_value());
    WriteGroupFile("SharedData.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "<key>outPath</key><string>/home/u/out</string>\n"
                   "<key>files</key><array><string>/home/u/a b.txt</string>"
                   "<string>/home/u/照片</string></array>\n</dict>\n</plist>\n");
    const std::optional<QVariantMap> data = OCUtil::readData();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->value("outPath").toString(), "/home/u/out");
    EXPECT_EQ(data->value("files").toStringList(),
              (QStringList{"/home/u/a b.txt", QStringLiteral("/home/u/照片")}));

    // Truncated XML gives no value, and so does a plist whose root is an array instead of a
    // dictionary.
    WriteGroupFile("SharedData.plist", "<?xml version=\"1.0\"?><plist><dict><key>outPath");
    EXPECT_FALSE(OCUtil::readData().has_value());
    WriteGroupFile("SharedData.plist", "<plist><array><string>/x</string></array></plist>");
    EXPECT_FALSE(OCUtil::readData().has_value());
}

TEST_F(SharedLists, OnceADayMark) {
    // This moves the per-user defaults into the temporary folder, under
    // config/qorvex/defaults.plist, where the file is read back below.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    platform::Defaults& defaults = platform::Defaults::standard();
    EXPECT_FALSE(OCUtil::hasShownToday());
    // A mark dated yesterday does not count; only a mark from the current date does.
    defaults.setValue("last_open_for_one_day", QDate::currentDate().addDays(-1).startOfDay());
    EXPECT_FALSE(OCUtil::hasShownToday());
    OCUtil::setShowTodayFlag();
    EXPECT_TRUE(OCUtil::hasShownToday());
    const QVariantMap onDisk =
        platform::PropertyList::read(m_dir.filePath("config/qorvex/defaults.plist"))
            .value_or(QVariant())
            .toMap();
    // The stored value is the start of the current day, not the moment the mark was set.
    EXPECT_EQ(onDisk.value("last_open_for_one_day").toDateTime(),
              QDate::currentDate().startOfDay());
}

} // namespace
