// The values of the public block that leads every upload batch: who installed, when, and the
// fixed numbers the services share. Filled from plain values, so that the collection of the
// installation's identity can live wherever that identity is kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace KDirectRavik {

class KPublicValues {
public:
    // Hexadecimal digits, two per byte, first pair first; bytes the text does not supply stay
    // 0 and at most 16 bytes are taken. A pair that is not hexadecimal gives the value of its
    // leading hexadecimal digit, or 0.
    void SetDeviceId(const std::string& hexText);
    // Whole seconds since 1970-01-01 UTC; without a call the install time is "0".
    void SetInstallTime(int64_t seconds);

    // The device id as 32 upper-case hexadecimal digits.
    std::string DeviceIdText() const;

    int32_t m_nTryNo = 1060;
    int32_t m_nTid1 = 5000;
    int32_t m_nTid2 = 66;
    std::array<uint8_t, 16> m_arrDeviceId{};
    std::string m_strInstallTime = "0";
    std::string m_strConstant = "0";
};

} // namespace KDirectRavik
