// The identity values of this installation in the per-user defaults: the device identifier, the
// install time and any other value kept in archived form.
//
// Archived values are a QDataStream of a QVariant, stored as data in the defaults. A value is
// archived and read back only when it is of a kind we keep (texts, numbers, dates, data, lists
// and maps of these, ...); anything else reads as no value, as does a damaged archive.
#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class Defaults;
}

class KeychainManager {
public:
    static constexpr const char* kDeviceUUIDKey = "qor_device_uuid";
    static constexpr const char* kInstallTimeKey = "qor_install_time";
    // Mixed with the machine identifier (HMAC-SHA256, as sd_id128_get_machine_app_specific does)
    // so that the hardware UUID identifies the machine for Qorvex alone and reveals nothing of
    // the machine identifier.
    static constexpr unsigned char kApplicationId[16] = {0x8d, 0xd9, 0x7f, 0x3f, 0xe0, 0x93,
                                                         0x49, 0x6f, 0x89, 0xdb, 0x32, 0x75,
                                                         0xbf, 0x44, 0x2f, 0x15};

    // The one instance of the process, over the user's defaults.
    static KeychainManager& sharedInstance();
    KeychainManager(const KeychainManager&) = delete;
    KeychainManager& operator=(const KeychainManager&) = delete;

    // False, and nothing stored, when the value is not of a kept kind or cannot be archived.
    bool writeData(const QVariant& value, const QString& key);
    // An invalid QVariant when there is no readable value of a kept kind.
    QVariant readDataFormKey(const QString& key) const;
    std::optional<QString> readStringDataFromKey(const QString& key) const;
    // Kept as the store's published counterpart of saving; nothing in this build removes a value.
    void deleteData(const QString& key);

    // The hardware UUID without its dashes, created on first use and never changed afterwards.
    std::optional<QString> getUUID();
    // An upper-case 8-4-4-4-12 UUID derived from the machine identifier for this application
    // alone. The machine identifier itself is confidential and never leaves the machine, so it is
    // never used raw.
    std::optional<QString> getHardwareUUID() const;
    static QString deviceIdentifier(const QString& hardwareUUID);

    // Seconds since 1970-01-01 UTC of the first call, rounded to whole seconds.
    QString installTime();
    // Whole days since the install time; 0 before there is one, and none is created.
    qint32 getInstallDays() const;

    // Whether a value of this kind is archived and read back.
    static bool isKeptKind(const QVariant& value);

private:
    explicit KeychainManager(platform::Defaults& defaults);

    platform::Defaults& m_defaults;
    // The device identifier and the install time are made once; callers on several threads at
    // the first use must all get the one value that is stored.
    QMutex m_createLock;
};
