/*
 * Reads and writes the usage-statistics switch in the standard defaults store under kKey.
 */
#include "UsageStatisticsSetting.h"

#include "Defaults.h"

const QString UsageStatisticsSetting::kKey = QStringLiteral("qor_send_usage_statistics");

bool UsageStatisticsSetting::value() {
    const QVariant stored = platform::Defaults::standard().value(kKey);
    // A never-stored key gives an invalid QVariant, so this returns true until change(false) is
    // saved.
    return !stored.isValid() || stored.toBool();
}

void UsageStatisticsSetting::change(bool value) {
    platform::Defaults::standard().setValue(kKey, value);
}
