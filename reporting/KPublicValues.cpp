/*
 * Converts the device id between hexadecimal text and its 16 bytes, and formats the install time
 * as decimal seconds.
 */
#include "KPublicValues.h"

#include "KHex.h"

namespace KDirectRavik {

namespace {

uint8_t PairValue(char high, char low) {
    const int h = KHex::Digit(high);
    if (h < 0)
        return 0;
    const int l = KHex::Digit(low);
    // An invalid second digit leaves the first digit alone: "7z" gives 7, while "z7" gives 0.
    return static_cast<uint8_t>(l < 0 ? h : h * 16 + l);
}

} // namespace

void KPublicValues::SetDeviceId(const std::string& hexText) {
    m_arrDeviceId.fill(0);
    // The bound 2 * i + 1 < size ignores an odd trailing digit, so "ABC" fills only byte 0, with
    // 0xAB.
    for (size_t i = 0; i < m_arrDeviceId.size() && 2 * i + 1 < hexText.size(); ++i)
        m_arrDeviceId[i] = PairValue(hexText[2 * i], hexText[2 * i + 1]);
}

void KPublicValues::SetInstallTime(int64_t seconds) {
    m_strInstallTime = std::to_string(seconds);
}

std::string KPublicValues::DeviceIdText() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : m_arrDeviceId) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

} // namespace KDirectRavik
