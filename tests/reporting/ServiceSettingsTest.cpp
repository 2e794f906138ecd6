// The shared settings: the file, the environment over it, and the mask's two spellings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KServiceSettings.h"
#include "TestSupport.h"

namespace {

// Accepted forms are decimal 0 to 255, or "0x" with exactly two hex digits in either case.
// Refused: a capital X, a sign, spaces, an empty text, too many or too few digits, and values
// above 255.
TEST(ServiceSettings, MaskSpellings) {
    struct Case {
        const char* text;
        bool ok;
        uint8_t mask;
    };
    const std::vector<Case> cases = {
        {"0", true, 0},       {"90", true, 90},  {"255", true, 255},  {"0x5A", true, 0x5A},
        {"0xff", true, 0xFF}, {"0x00", true, 0}, {"256", false, 0},   {"", false, 0},
        {"-1", false, 0},     {"0x5", false, 0}, {"0x5AB", false, 0}, {"0X5A", false, 0},
        {"5A", false, 0},     {" 90", false, 0}, {"1000", false, 0},  {"0xg0", false, 0},
    };
    for (const Case& c : cases) {
        uint8_t mask = 0x11;
        EXPECT_EQ(KServiceSettings::ParseMask(c.text, mask), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(mask, c.mask) << c.text;
        }
    }
}

// Points XDG_CONFIG_HOME at a temporary folder, so DefaultPath resolves inside it. Clears the mask
// and URL variables so only each test's file or setenv supplies them. TearDown restores each
// remembered variable, or unsets it when it was absent before.
class ServiceSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "qorvex");
        Remember("XDG_CONFIG_HOME");
        Remember(KServiceSettings::kReportMask);
        Remember("QORVEX_COLLECT_URL");
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        unsetenv(KServiceSettings::kReportMask);
        unsetenv("QORVEX_COLLECT_URL");
    }
    void TearDown() override {
        for (const auto& saved : m_saved) {
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
        }
    }
    // Records whether the variable was set at all, since an unset variable and an empty value are
    // restored differently.
    void Remember(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        m_saved.push_back({name, {value != nullptr, value ? value : ""}});
    }
    void WriteFile(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is flushed before
        // Load reads the file.
        std::ofstream(m_dir / "qorvex" / "services.conf") << text;
    }

    qorvex::test::TempDir m_dir;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

TEST_F(ServiceSettingsFile, FileThenEnvironment) {
    // Lines starting with # and lines without = are skipped. Keys and values are trimmed of
    // surrounding spaces, and the split is at the first =, so the signing key keeps "a=b".
    WriteFile("# collection\n"
              "  QORVEX_COLLECT_URL = http://127.0.0.1:8080  \n"
              "QORVEX_REPORT_MASK=0x5A\n"
              "not a setting\n"
              "QORVEX_SIGNING_KEY=a=b\n");
    KServiceSettings settings;
    settings.Load();
    EXPECT_EQ(KServiceSettings::DefaultPath(), (m_dir / "qorvex" / "services.conf").string());
    EXPECT_EQ(settings.Value("QORVEX_COLLECT_URL"), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.Value("QORVEX_SIGNING_KEY"), "a=b");
    uint8_t mask = 0;
    EXPECT_EQ(settings.ReportMask(mask), KServiceSettings::kSettingOk);
    EXPECT_EQ(mask, 0x5A);

    // Each Load rereads the environment, so a variable set afterwards overrides the file's 0x5A.
    setenv(KServiceSettings::kReportMask, "17", 1);
    settings.Load();
    EXPECT_EQ(settings.ReportMask(mask), KServiceSettings::kSettingOk);
    EXPECT_EQ(mask, 17);

    setenv(KServiceSettings::kReportMask, "0x1", 1);
    settings.Load();
    // An invalid mask in the environment gives kSettingInvalid rather than falling back to the
    // file's value.
    EXPECT_EQ(settings.ReportMask(mask), KServiceSettings::kSettingInvalid);
}

TEST_F(ServiceSettingsFile, MissingFileAndMissingMask) {
    KServiceSettings settings;
    // LoadFile reports false while the file does not exist yet.
    EXPECT_FALSE(settings.LoadFile((m_dir / "qorvex" / "services.conf").string()));
    WriteFile("QORVEX_COLLECT_URL=http://127.0.0.1:1\n");
    EXPECT_TRUE(settings.LoadFile((m_dir / "qorvex" / "services.conf").string()));
    uint8_t mask = 0;
    // A file without the mask key gives kSettingMissing.
    EXPECT_EQ(settings.ReportMask(mask), KServiceSettings::kSettingMissing);
}

} // namespace
