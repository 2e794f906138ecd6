/*
 * Keeps the installation's identity values as archived QVariants in the per-user defaults, and
 * creates the device identifier and the install time on first use. writeData and readDataFormKey
 * are the only paths to the store, and both screen values through isKeptKind. The device
 * identifier is derived from systemd's application-specific machine ID. One mutex serialises the
 * create-once steps so that concurrent first callers share a single stored value.
 */
#include "KeychainManager.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QTimeZone>
#include <algorithm>
#include <iterator>
#include <systemd/sd-id128.h>

#include "Defaults.h"

namespace {

// Fixed so that archives written by one Qt build stay readable by another; reading and writing
// must use the same version.
constexpr QDataStream::Version kArchiveVersion = QDataStream::Qt_6_0;
constexpr double kSecondsPerDay = 86400.0;

// Our application's identifier for sd_id128_get_machine_app_specific: the machine identifier
// is mixed with it (HMAC-SHA256), so the result identifies the machine for Qorvex only and does
// not reveal the machine identifier.
constexpr sd_id128_t kApplicationId =
    SD_ID128_MAKE(8d, d9, 7f, 3f, e0, 93, 49, 6f, 89, db, 32, 75, bf, 44, 2f, 15);

// An empty container counts as kept.
bool allKept(const QVariantList& values) {
    for (const QVariant& value : values) {
        if (!KeychainManager::isKeptKind(value))
            return false;
    }
    return true;
}

} // namespace

KeychainManager& KeychainManager::sharedInstance() {
    // A function-local static is initialised once, even when the first calls come from several
    // threads at the same time.
    static KeychainManager instance(platform::Defaults::standard());
    return instance;
}

KeychainManager::KeychainManager(platform::Defaults& defaults) : m_defaults(defaults) {
    // A time zone travels under its type name, which must be known when it is read back.
    qRegisterMetaType<QTimeZone>();
}

// Containers are checked element by element, recursively, so a list holding one unkept value is
// rejected as a whole.
bool KeychainManager::isKeptKind(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        return allKept(value.toList());
    case QMetaType::QVariantMap:
        return allKept(value.toMap().values());
    case QMetaType::QVariantHash:
        return allKept(value.toHash().values());
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
    case QMetaType::Nullptr:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
        return true;
    default:
        // QTimeZone is matched by its meta type rather than by a case above.
        return value.metaType() == QMetaType::fromType<QTimeZone>();
    }
}

bool KeychainManager::writeData(const QVariant& value, const QString& key) {
    if (!value.isValid() || !isKeptKind(value))
        return false;
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    out.setVersion(kArchiveVersion);
    out << value;
    if (out.status() != QDataStream::Ok)
        return false;
    return m_defaults.setValue(key, archive);
}

QVariant KeychainManager::readDataFormKey(const QString& key) const {
    const QVariant stored = m_defaults.value(key);
    // A stored value that is not bytes, such as a plain string written by other code, reads as no
    // value.
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const QByteArray archive = stored.toByteArray();
    QDataStream in(archive);
    in.setVersion(kArchiveVersion);
    QVariant value;
    in >> value;
    // Trailing bytes after the archived value also make it unreadable.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !value.isValid() || !isKeptKind(value))
        return {};
    return value;
}

std::optional<QString> KeychainManager::readStringDataFromKey(const QString& key) const {
    const QVariant value = readDataFormKey(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void KeychainManager::deleteData(const QString& key) {
    m_defaults.remove(key);
}

std::optional<QString> KeychainManager::getHardwareUUID() const {
    sd_id128_t application;
    // The 16 bytes are copied into the sd_id128_t that the systemd call takes.
    std::copy(std::begin(kApplicationId), std::end(kApplicationId), application.bytes);
    sd_id128_t id;
    // A negative return, for example when no machine ID is available, gives no identifier.
    if (sd_id128_get_machine_app_specific(application, &id) < 0)
        return std::nullopt;
    char text[SD_ID128_UUID_STRING_MAX];
    sd_id128_to_uuid_string(id, text);
    // systemd writes lower-case hex, so it is upper-cased here.
    return QString::fromLatin1(text).toUpper();
}

QString KeychainManager::deviceIdentifier(const QString& hardwareUUID) {
    // Example: a 36-character UUID with four dashes becomes 32 hex characters.
    return QString(hardwareUUID).remove(QLatin1Char('-'));
}

std::optional<QString> KeychainManager::getUUID() {
    const QString key = QString::fromLatin1(kDeviceUUIDKey);
    // The lock covers both the read and the write, so concurrent first callers cannot store two
    // values. A stored value always wins over a fresh derivation.
    QMutexLocker lock(&m_createLock);
    if (std::optional<QString> stored = readStringDataFromKey(key))
        return stored;
    const std::optional<QString> hardware = getHardwareUUID();
    if (!hardware)
        return std::nullopt;
    const QString identifier = deviceIdentifier(*hardware);
    // A failed write goes unreported. The next call derives the value again, and the same machine
    // and application IDs give the same result.
    writeData(identifier, key);
    return identifier;
}

QString KeychainManager::installTime() {
    const QString key = QString::fromLatin1(kInstallTimeKey);
    QMutexLocker lock(&m_createLock);
    const QVariant stored = readDataFormKey(key);
    QDateTime moment = stored.toDateTime();
    // A missing, unreadable or non-date value is replaced by the current UTC time, which is stored
    // from then on.
    if (stored.typeId() != QMetaType::QDateTime || !moment.isValid()) {
        moment = QDateTime::currentDateTimeUtc();
        writeData(moment, key);
    }
    // Rounded to whole seconds: 1234567 ms is 1234.567 s and prints as "1235".
    return QString::asprintf("%.0f", static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0);
}

qint32 KeychainManager::getInstallDays() const {
    const QVariant stored = readDataFormKey(QString::fromLatin1(kInstallTimeKey));
    const QDateTime moment = stored.toDateTime();
    if (stored.typeId() != QMetaType::QDateTime || !moment.isValid())
        return 0;
    const double seconds =
        static_cast<double>(QDateTime::currentMSecsSinceEpoch() - moment.toMSecsSinceEpoch()) /
        1000.0;
    // The cast truncates: 172799 seconds is 1.99998 days and counts as 1.
    return static_cast<qint32>(seconds / kSecondsPerDay);
}
