// "发送使用统计": whether the usage reports of every table may be sent at all. A person who turns
// it off has asked for nothing more to leave the machine, so every report made from then on is
// dropped before anything is collected for it. On until the person turns it off.
#pragma once

#include <QString>

class UsageStatisticsSetting {
public:
    static const QString kKey;

    UsageStatisticsSetting() = delete;

    static bool value();
    static void change(bool value);
};
