/*
 * Loads KEY=value settings from the first settings file found, first a per-user directory and then
 * a system one, and then lets the environment override each key listed in kKeys. The values go
 * into one map that Value reads back. ReportMask parses the mask key as a single byte. Load clears
 * the map before reading anything, so calling it again drops values that are no longer set. It
 * applies the environment after the file, so a variable always wins over the file's line for the
 * same key.
 */
#include "KServiceSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KHex.h"

namespace {

// Strips spaces, tabs and the CR of CRLF files from both ends, so "  a = b\r" becomes "a = b". A
// line of only blanks gives "".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string KServiceSettings::DefaultPath() {
    std::string userDir;
    // A non-empty XDG_CONFIG_HOME is used as it stands. Otherwise HOME gets "/.config" appended.
    // With neither set, userDir stays empty and only the system file is tried.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        userDir = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        userDir = std::string(home) + "/.config";
    // The error_code overloads make an unreadable or missing path return false instead of
    // throwing.
    std::error_code error;
    if (!userDir.empty()) {
        const std::string user = userDir + "/qorvex/services.conf";
        if (std::filesystem::is_regular_file(user, error))
            return user;
    }
    const std::string system = "/etc/qorvex/services.conf";
    return std::filesystem::is_regular_file(system, error) ? system : std::string();
}

bool KServiceSettings::LoadFile(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    // Blank lines, lines starting with '#' and lines without '=' are skipped. The split is at the
    // first '=', so "a = b=c" gives key "a" and value "b=c". A key repeated later in the file
    // overwrites the earlier value.
    while (std::getline(file, line)) {
        const std::string content = Trimmed(line);
        const size_t equals = content.find('=');
        if (content.empty() || content[0] == '#' || equals == std::string::npos)
            continue;
        m_mapValues[Trimmed(content.substr(0, equals))] = Trimmed(content.substr(equals + 1));
    }
    return true;
}

void KServiceSettings::Load() {
    m_mapValues.clear();
    const std::string path = DefaultPath();
    if (!path.empty())
        LoadFile(path);
    // Only the listed keys are read from the environment. A variable set to an empty string still
    // replaces the file's value with "", which Value then reports like an unset key.
    for (const char* key : kKeys) {
        if (const char* value = std::getenv(key))
            m_mapValues[key] = value;
    }
}

std::string KServiceSettings::Value(const std::string& key) const {
    const auto found = m_mapValues.find(key);
    return found == m_mapValues.end() ? std::string() : found->second;
}

// Returns kSettingMissing when the key is absent or empty and kSettingInvalid when it is
// malformed. mask is written only when the result is kSettingOk.
int KServiceSettings::ReportMask(uint8_t& mask) const {
    const std::string text = Value(kReportMask);
    if (text.empty())
        return kSettingMissing;
    return ParseMask(text, mask) ? kSettingOk : kSettingInvalid;
}

bool KServiceSettings::ParseMask(const std::string& text, uint8_t& mask) {
    // The hex form must be exactly four characters with a lower-case "0x": "0x1F" gives 1*16 + 15
    // = 31. "0X1F" is rejected, because the decimal path refuses four characters.
    if (text.size() == 4 && text[0] == '0' && text[1] == 'x') {
        const int high = KHex::Digit(text[2]);
        const int low = KHex::Digit(text[3]);
        if (high < 0 || low < 0)
            return false;
        mask = static_cast<uint8_t>(high * 16 + low);
        return true;
    }
    // The decimal form takes one to three digits and no sign, and leading zeros are allowed. "007"
    // gives 7, "255" gives 255, and "256" and "-1" are rejected.
    if (text.empty() || text.size() > 3)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 255)
        return false;
    mask = static_cast<uint8_t>(value);
    return true;
}
