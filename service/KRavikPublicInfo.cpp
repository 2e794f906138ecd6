#include "KRavikPublicInfo.h"

#include <QDateTime>
#include <QVariant>

#include "KeychainManager.h"
#include "SvridImpl.h"

KRavikPublicInfo::~KRavikPublicInfo() = default;

void KRavikPublicInfo::Collect() {
    m_values = KDirectRavik::KPublicValues();
    KeychainManager& keychain = KeychainManager::sharedInstance();
    // Without a device identifier the block carries 16 zero bytes.
    if (const std::optional<QString> device = keychain.getUUID())
        m_values.SetDeviceId(device->toStdString());
    // The block does not carry the server identifier; reporting is one of the moments at which
    // an installation that has none yet obtains it.
    SvridImpl::GetSvrid();
    const QVariant installed =
        keychain.readDataFormKey(QString::fromLatin1(KeychainManager::kInstallTimeKey));
    if (installed.typeId() == QMetaType::QDateTime && installed.toDateTime().isValid())
        m_values.SetInstallTime(installed.toDateTime().toMSecsSinceEpoch() / 1000);
}
