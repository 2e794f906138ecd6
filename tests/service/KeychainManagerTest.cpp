// The identity values in the defaults: archived kinds, the device identifier from the machine's
// application-specific identifier, the install time and the days since it.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QBitArray>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "Defaults.h"
#include "KeychainManager.h"

namespace {

class KeychainManagerTest : public ::testing::Test {
protected:
    // The defaults outlive each test, so every test starts by removing the device identifier, the
    // install time and the two scratch keys.
    void SetUp() override {
        for (const char* key :
             {KeychainManager::kDeviceUUIDKey, KeychainManager::kInstallTimeKey, "value", "raw"})
            m_keychain.deleteData(QString::fromLatin1(key));
    }

    void StoreInstallMoment(const QDateTime& moment) {
        ASSERT_TRUE(
            m_keychain.writeData(moment, QString::fromLatin1(KeychainManager::kInstallTimeKey)));
    }

    // Encodes a QVariant with QDataStream at Qt_6_0. Tests use it to plant archives in the
    // defaults directly, bypassing writeData.
    static QByteArray Archive(const QVariant& value) {
        QByteArray archive;
        QDataStream out(&archive, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << value;
        return archive;
    }

    KeychainManager& m_keychain = KeychainManager::sharedInstance();
    platform::Defaults& m_defaults = platform::Defaults::standard();
};

TEST_F(KeychainManagerTest, KeptKindsReadBackAsTheSameKind) {
    // Covers nested containers, non-ASCII text, an embedded zero byte, the top bit of an unsigned
    // 64-bit value and a null pointer.
    const QVariant values[] = {
        QVariantList{QStringLiteral("压缩"), 7, QVariantList{true}},
        QVariantMap{{QStringLiteral("a"), 1.5}, {QStringLiteral("b"), QByteArray("\0x", 2)}},
        QStringList{QStringLiteral("x"), QStringLiteral("y")},
        QStringLiteral("文本"),
        QVariant(true),
        QVariant(qint64(-5)),
        QVariant(quint64(1) << 63),
        QVariant(2.25),
        QVariant(QRectF(1, 2, 3, 4)),
        QVariant(QPointF(0.5, -1)),
        QVariant(QDateTime::fromMSecsSinceEpoch(1712345678123, QTimeZone::utc())),
        QVariant(QByteArray("\x00\xff\x10", 3)),
        QVariant::fromValue(nullptr),
        QVariant(QUrl(QStringLiteral("https://example.invalid/a?b=c"))),
        QVariant(QUuid::fromString(QStringLiteral("{12345678-9abc-def0-1234-56789abcdef0}"))),
        QVariant::fromValue(QTimeZone(QByteArrayLiteral("Asia/Shanghai"))),
    };
    for (const QVariant& value : values) {
        const QString name = QString::fromLatin1(value.typeName());
        ASSERT_TRUE(m_keychain.writeData(value, QStringLiteral("value"))) << name.toStdString();
        const QVariant back = m_keychain.readDataFormKey(QStringLiteral("value"));
        // The kind is checked apart from equality, since QVariants of different kinds can compare
        // equal.
        EXPECT_EQ(back.metaType(), value.metaType()) << name.toStdString();
        EXPECT_EQ(back, value) << name.toStdString();
    }
}

TEST_F(KeychainManagerTest, OtherKindsAreNeitherStoredNorRead) {
    const QVariant refused[] = {
        QVariant(),
        QVariant(QBitArray(3, true)),
        QVariant(QLocale(QLocale::Chinese)),
        QVariantList{1, QBitArray(2)},
        QVariantMap{{QStringLiteral("x"), QVariant(QLocale::c())}},
    };
    for (const QVariant& value : refused) {
        EXPECT_FALSE(m_keychain.writeData(value, QStringLiteral("value")))
            << (value.typeName() ? value.typeName() : "invalid");
        // A refused write, including a container that holds one refused kind, must leave the key
        // absent.
        EXPECT_FALSE(m_defaults.contains(QStringLiteral("value")));
    }

    struct Stored {
        const char* name;
        QVariant raw;
    };
    const QByteArray good = Archive(QStringLiteral("text"));
    // Each value goes straight into the defaults. Reading it must give an invalid QVariant and no
    // text.
    const Stored unreadable[] = {
        {"an archived kind we do not keep", Archive(QBitArray(4, true))},
        {"a list holding one", Archive(QVariantList{QStringLiteral("a"), QLocale::c()})},
        {"damaged bytes", QByteArray("\x00\x00\x00\x0a\x00garbage", 12)},
        {"a cut archive", good.left(good.size() - 1)},
        {"bytes after the archive", good + "x"},
        {"a plain value, not archived", QStringLiteral("text")},
    };
    for (const Stored& stored : unreadable) {
        ASSERT_TRUE(m_defaults.setValue(QStringLiteral("raw"), stored.raw));
        EXPECT_FALSE(m_keychain.readDataFormKey(QStringLiteral("raw")).isValid()) << stored.name;
        EXPECT_FALSE(m_keychain.readStringDataFromKey(QStringLiteral("raw"))) << stored.name;
    }

    // An integer yields no text, and deleteData removes the key from the defaults.
    ASSERT_TRUE(m_keychain.writeData(42, QStringLiteral("value")));
    EXPECT_FALSE(m_keychain.readStringDataFromKey(QStringLiteral("value"))) << "not a text";
    m_keychain.deleteData(QStringLiteral("value"));
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("value")));
}

TEST_F(KeychainManagerTest, DeviceIdentifierIsTheHardwareUUIDWithoutDashes) {
    // Only the dashes are dropped, turning 36 characters into 32.
    EXPECT_EQ(
        KeychainManager::deviceIdentifier(QStringLiteral("12345678-9ABC-DEF0-1234-56789ABCDEF0")),
        QStringLiteral("123456789ABCDEF0123456789ABCDEF0"));

    const std::optional<QString> hardware = m_keychain.getHardwareUUID();
    const std::optional<QString> created = m_keychain.getUUID();
    // Without a hardware UUID, getUUID neither returns nor stores an identifier.
    if (!hardware) {
        EXPECT_FALSE(created);
        EXPECT_FALSE(m_defaults.contains(QString::fromLatin1(KeychainManager::kDeviceUUIDKey)));
        return;
    }
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, KeychainManager::deviceIdentifier(*hardware));
    EXPECT_EQ(created->size(), 32);
    EXPECT_EQ(
        m_keychain.readStringDataFromKey(QString::fromLatin1(KeychainManager::kDeviceUUIDKey)),
        created);

    // Once stored, the stored value is the identifier.
    ASSERT_TRUE(m_keychain.writeData(QStringLiteral("00FF00FF00FF00FF00FF00FF00FF00FF"),
                                     QString::fromLatin1(KeychainManager::kDeviceUUIDKey)));
    EXPECT_EQ(m_keychain.getUUID(), QStringLiteral("00FF00FF00FF00FF00FF00FF00FF00FF"));
}

// Derived here with OpenSSL from /etc/machine-id, the way systemd documents it: HMAC-SHA256 keyed
// with the machine identifier over the application id, the first 16 bytes marked as a v4 UUID.
TEST_F(KeychainManagerTest, HardwareUUIDIsTheApplicationSpecificMachineIdentifier) {
    QFile file(QStringLiteral("/etc/machine-id"));
    // The trailing newline is trimmed. Anything other than 32 hex digits counts as no machine
    // identifier, in which case getHardwareUUID must give none.
    const QByteArray machineHex =
        file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    const std::optional<QString> hardware = m_keychain.getHardwareUUID();
    if (machineHex.size() != 32) {
        EXPECT_FALSE(hardware) << "no machine identifier here";
        return;
    }
    ASSERT_TRUE(hardware);
    EXPECT_EQ(m_keychain.getHardwareUUID(), hardware) << "stable";
    // Upper-case UUID with version digit 4 and a variant digit of 8, 9, A or B.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
            .match(*hardware)
            .hasMatch())
        << hardware->toStdString();

    // The 32 hex digits become the 16-byte HMAC key.
    const QByteArray machine = QByteArray::fromHex(machineHex);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macSize = 0;
    ASSERT_TRUE(HMAC(EVP_sha256(), machine.constData(), static_cast<int>(machine.size()),
                     KeychainManager::kApplicationId, sizeof(KeychainManager::kApplicationId), mac,
                     &macSize));
    // The first 16 of the 32 bytes of the SHA-256 MAC.
    QByteArray id(reinterpret_cast<const char*>(mac), 16);
    // Keeps the low nibble and sets version 4: 0xC7 becomes 0x47.
    id[6] = static_cast<char>((id[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0x15 becomes 0x95, and 0xFF becomes 0xBF.
    id[8] = static_cast<char>((id[8] & 0x3F) | 0x80);
    // deviceIdentifier drops the dashes, so the upper-case hex must match digit for digit.
    EXPECT_EQ(KeychainManager::deviceIdentifier(*hardware),
              QString::fromLatin1(id.toHex().toUpper()));

    // The confidential machine identifier itself appears nowhere.
    EXPECT_FALSE(hardware->contains(QString::fromLatin1(machineHex), Qt::CaseInsensitive));
    EXPECT_FALSE(
        m_keychain.getUUID()->contains(QString::fromLatin1(machineHex), Qt::CaseInsensitive));
}

TEST_F(KeychainManagerTest, InstallDaysAreWholeDaysAndCreateNothing) {
    // With nothing stored, the day count is 0 and reading it stores no install time.
    EXPECT_EQ(m_keychain.getInstallDays(), 0);
    EXPECT_FALSE(m_defaults.contains(QString::fromLatin1(KeychainManager::kInstallTimeKey)));

    struct Case {
        qint64 secondsAgo;
        qint32 days;
    };
    // Days round down: 86399 s is still 0 days and 86400 s is 1. A moment an hour in the future
    // also gives 0.
    const Case cases[] = {{0, 0}, {86399, 0}, {86400, 1}, {10 * 86400 + 5, 10}, {-3600, 0}};
    for (const Case& c : cases) {
        StoreInstallMoment(QDateTime::currentDateTimeUtc().addSecs(-c.secondsAgo));
        EXPECT_EQ(m_keychain.getInstallDays(), c.days) << c.secondsAgo << " s ago";
    }
    // A string under the install-time key is not a date, so the day count is 0.
    ASSERT_TRUE(m_keychain.writeData(QStringLiteral("2024-01-01"),
                                     QString::fromLatin1(KeychainManager::kInstallTimeKey)));
    EXPECT_EQ(m_keychain.getInstallDays(), 0) << "not a date";
}

TEST_F(KeychainManagerTest, InstallTimeIsMadeOnceAndWrittenInWholeSeconds) {
    // The first call creates the install time as whole seconds since the epoch. after + 1 allows
    // the seconds to round up.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString first = m_keychain.installTime();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_GE(first.toLongLong(), before);
    EXPECT_LE(first.toLongLong(), after + 1);
    EXPECT_EQ(m_keychain.installTime(), first);
    // Stored as a QDateTime, though installTime returns text.
    EXPECT_EQ(
        m_keychain.readDataFormKey(QString::fromLatin1(KeychainManager::kInstallTimeKey)).typeId(),
        QMetaType::QDateTime);

    // Rounded to the nearest second: .400 gives 1700000000 and .600 gives 1700000001.
    StoreInstallMoment(QDateTime::fromMSecsSinceEpoch(1700000000400, QTimeZone::utc()));
    EXPECT_EQ(m_keychain.installTime(), QStringLiteral("1700000000"));
    StoreInstallMoment(QDateTime::fromMSecsSinceEpoch(1700000000600, QTimeZone::utc()));
    EXPECT_EQ(m_keychain.installTime(), QStringLiteral("1700000001"));
}

} // namespace
