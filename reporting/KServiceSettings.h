// The settings the client and qorvex-server share: service addresses, keys and the report
// string mask. They come from services.conf ($XDG_CONFIG_HOME/qorvex/, else ~/.config/qorvex/,
// else /etc/qorvex/), lines of KEY=value with "#" comments, and each key is overridden by the
// environment variable of the same name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class KServiceSettings {
public:
    static constexpr const char* kReportMask = "QORVEX_REPORT_MASK";
    static constexpr const char* kKeys[] = {
        "QORVEX_COLLECT_URL",  "QORVEX_ACCOUNT_URL", "QORVEX_SVRID_URL", "QORVEX_SIGNING_KEY",
        "QORVEX_EXCHANGE_KEY", kReportMask,          "QORVEX_SITE_URL",  "QORVEX_CA_FILE",
    };

    enum Result {
        kSettingOk = 0,
        kSettingMissing,
        kSettingInvalid,
    };

    // Reads the first settings file that exists, then the environment. A missing file is not
    // an error: every value may come from the environment.
    void Load();
    // Reads one file; false when it cannot be opened.
    bool LoadFile(const std::string& path);

    // The first settings file that exists, or "" when there is none.
    static std::string DefaultPath();

    // Empty when the key is not set.
    std::string Value(const std::string& key) const;

    int ReportMask(uint8_t& mask) const;
    // One byte written in decimal or as "0x" and two hexadecimal digits.
    static bool ParseMask(const std::string& text, uint8_t& mask);

private:
    std::map<std::string, std::string> m_mapValues;
};
