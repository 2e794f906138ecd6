// The collection service over real HTTP: batches from the client's code are stored as rows with
// the right values; broken batches are refused without a trace; the command line.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <zlib.h>

#include "CollectClient.h"
#include "RavikRecords.h"
#include "ServerProcess.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace {

// This is the byte the test records are masked with. kMaskSetting must name the same value,
// because the server is started with that setting.
constexpr uint8_t kMask = 0x5A;
constexpr const char* kMaskSetting = "0x5A";
constexpr const char* kDevice = "0123456789ABCDEF0123456789ABCDEF";

using Reporter::RavikRecords;
using Rows = std::vector<std::vector<std::string>>;

// Formats seconds as a UTC calendar day, so 0 gives 1970-01-01. The ten characters plus the
// terminator fit in the 16-byte buffer.
std::string UtcDay(std::time_t seconds) {
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

class CollectServiceTest : public ::testing::TestWithParam<Backend> {
protected:
    // Each test starts a fresh server in collect mode on the parameterised backend. When that
    // backend is unavailable, the test is skipped rather than failed.
    void SetUp() override {
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
        std::vector<std::string> arguments = {"--collect"};
        for (const std::string& argument : m_db.ServerArguments())
            arguments.push_back(argument);
        ASSERT_TRUE(m_server.Start(kMaskSetting, arguments))
            << "exit status " << m_server.ExitStatus();
        // Every batch built from m_values carries this device id and install time, and the stored
        // rows are checked against them.
        m_values.SetDeviceId(kDevice);
        m_values.SetInstallTime(1712345678);
    }

    std::string InstallBatch() {
        return BatchOf(*RavikRecords::Install(kMask, "CN"), m_values, kMask);
    }

    int Post(const std::string& body) { return PostBatch(m_server.Port(), body); }

    Rows Query(const std::string& sql) { return m_db.Query(sql); }

    // Returns the single cell of a count query as text. at() throws if the query gives no row.
    std::string Count(const char* table) {
        return Query(std::string("SELECT count(*) FROM ") + table).at(0).at(0);
    }

    ServerProcess m_server;
    // This member is declared after m_server, so m_server is already constructed when its
    // DataDir() is read here.
    TestDatabase m_db{GetParam(), m_server.DataDir(), "collect.sqlite3"};
    KDirectRavik::KPublicValues m_values;
};

INSTANTIATE_TEST_SUITE_P(Backends, CollectServiceTest, ::testing::ValuesIn(TestedBackends()),
                         BackendName);

TEST_P(CollectServiceTest, StoresEachRecordWithThePublicValues) {
    // before and after bracket all four posts. The received_at and sent_at values checked below
    // must fall between them.
    const std::time_t before = std::time(nullptr);
    const std::string feedback = "解压后中文文件名乱码，请尽快修复！\n第二行";
    const std::string contact = "微信：qorvex_用户";
    ASSERT_EQ(Post(InstallBatch()), 200);
    ASSERT_EQ(Post(BatchOf(*RavikRecords::Startup(kMask, 37, false, "CN"), m_values, kMask)), 200);
    // These values are default-constructed and the region is empty. The second startup row shows
    // them stored as 32 zeros and install time 0.
    KDirectRavik::KPublicValues anonymous;
    ASSERT_EQ(Post(BatchOf(*RavikRecords::Startup(kMask, 0, true, ""), anonymous, kMask)), 200);
    ASSERT_EQ(
        Post(BatchOf(*RavikRecords::Feedback(kMask, feedback, contact, "TW"), m_values, kMask)),
        200);
    const std::time_t after = std::time(nullptr);

    const Rows install =
        Query("SELECT device_id, install_time, region, point, tryno, tid1, tid2, received_at, "
              "sent_at FROM kelb_install");
    ASSERT_EQ(install.size(), 1u);
    EXPECT_EQ(install[0][0], kDevice);
    EXPECT_EQ(install[0][1], "1712345678");
    EXPECT_EQ(install[0][2], "CN");
    EXPECT_EQ(install[0][3], "1");
    // Columns 4 to 6 (tryno, tid1 and tid2) are compared as one slice.
    EXPECT_EQ((std::vector<std::string>(install[0].begin() + 4, install[0].begin() + 7)),
              (std::vector<std::string>{"1060", "5000", "66"}));
    for (int column : {7, 8}) {
        const long long seconds = std::stoll(install[0][column]);
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
    }

    const Rows startup = Query("SELECT device_id, install_time, days, isdefview, ver, fastpdf, "
                               "isvip, region FROM kelb_startup ORDER BY id");
    // ORDER BY id returns the rows in posting order: the named device first, the anonymous one
    // second.
    ASSERT_EQ(startup.size(), 2u);
    EXPECT_EQ(startup[0],
              (std::vector<std::string>{kDevice, "1712345678", "37", "2", "3", "2", "0", "CN"}));
    EXPECT_EQ(startup[1],
              (std::vector<std::string>{std::string(32, '0'), "0", "0", "2", "3", "2", "1", ""}));

    const Rows feedbackRows =
        Query("SELECT product, fedback, ver, contact, region FROM kelb_feedback");
    ASSERT_EQ(feedbackRows.size(), 1u);
    EXPECT_EQ(feedbackRows[0], (std::vector<std::string>{"13", feedback, "1", contact, "TW"}));

    // stats reads the SQLite files of the data folder; on PostgreSQL an operator queries it.
    if (GetParam() != Backend::kSqlite)
        return;
    std::string output;
    ASSERT_EQ(ServerProcess::RunToEnd({"stats", "--data", m_server.DataDir()}, output), 0)
        << output;
    // Each stats line is matched by table, the UTC day of before, and the count, separated by
    // tabs. For example, kelb_install must show 1.
    const std::string day = UtcDay(before);
    EXPECT_NE(output.find("kelb_install\t" + day + "\t1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("kelb_startup\t" + day + "\t2\n"), std::string::npos) << output;
    EXPECT_NE(output.find("kelb_feedback\t" + day + "\t1\n"), std::string::npos) << output;
}

TEST_P(CollectServiceTest, RefusesBadBatchesAndKeepsServing) {
    const std::string good = InstallBatch();
    // The offsets used below (10, 88, 100 and 107) all lie inside this 111-byte batch.
    ASSERT_EQ(good.size(), 111u);
    // reseal makes a tampered batch pass the outer checks. It writes the size, low byte first,
    // into bytes 0 and 1. It writes the CRC-32 of everything from byte 13 onward into bytes 9 to
    // 12, low byte first. For the 100-byte cut, bytes 0 and 1 become 100 and 0.
    auto reseal = [](std::string batch) {
        batch[0] = static_cast<char>(batch.size());
        batch[1] = static_cast<char>(batch.size() >> 8);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(batch.data()) + 13,
                                static_cast<uInt>(batch.size() - 13));
        for (int i = 0; i < 4; ++i)
            batch[9 + i] = static_cast<char>(crc >> (8 * i));
        return batch;
    };
    // The 10 MiB of bytes come from a fixed formula, so every run posts the same body. Prefixes of
    // it give the 100-byte body and the body just over 64 KiB.
    std::string garbage(10 * 1024 * 1024, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The client's writer cannot put a NUL into a text: a forged batch can.
    std::string withNul = BatchOf(*RavikRecords::Feedback(kMask, "aQb", "", "CN"), m_values, kMask);
    // Each character of the text appears in the batch XORed with the mask. Writing the mask itself
    // over the middle one unmasks to 0, a NUL. Resealing then leaves that NUL as the only
    // difference.
    const std::string masked = {char('a' ^ kMask), char('Q' ^ kMask), char('b' ^ kMask)};
    ASSERT_NE(withNul.find(masked), std::string::npos);
    withNul[withNul.find(masked) + 1] = static_cast<char>(kMask);
    withNul = reseal(withNul);
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // Each case pairs a body with the status it must get: 413 for the two bodies over 64 KiB and
    // 400 for the rest.
    std::vector<Case> cases = {
        {"wrong length", good.substr(0, 110) + '\0', 400},
        {"wrong CRC", good, 400},
        {"truncated block", reseal(good.substr(0, 100)), 400},
        {"unknown table id", reseal(good), 400},
        {"text running past the end", reseal(good), 400},
        {"empty body", "", 400},
        {"garbage of 100 bytes", garbage.substr(0, 100), 400},
        {"64 KiB and one byte", garbage.substr(0, 64 * 1024 + 1), 413},
        {"10 MB of garbage", garbage, 413},
        {"feedback text that is not UTF-8",
         BatchOf(*RavikRecords::Feedback(kMask, "\xFF\xFE\xC0\xAF", "", "CN"), m_values, kMask),
         400},
        {"a NUL inside a text", withNul, 400},
        {"a contact cut inside a character",
         BatchOf(*RavikRecords::Feedback(kMask, "ok", "\xE5\xBE", "CN"), m_values, kMask), 400},
    };
    // Bytes 9 to 12 hold the CRC. Flipping one bit of byte 10 leaves the length and the content
    // intact but breaks the checksum.
    cases[1].body[10] ^= 0x20;
    // Cases 3 and 4 are rebuilt from good with one byte changed, at offset 88 or 107, and then
    // resealed. Length and CRC agree, so only that byte can cause the refusal.
    cases[3].body = good;
    cases[3].body[88] = 0x70;
    cases[3].body = reseal(cases[3].body);
    cases[4].body = good;
    cases[4].body[107] = 0x09;
    cases[4].body = reseal(cases[4].body);

    // stored counts the good batches posted so far. After each refused body, the install table
    // must still hold exactly that many rows, and a good batch must still be accepted. Twelve
    // cases therefore leave twelve rows.
    int stored = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Post(c.body), c.status) << c.name;
        EXPECT_EQ(Count("kelb_install"), std::to_string(stored)) << c.name;
        ASSERT_EQ(Post(good), 200) << "after " << c.name;
        ++stored;
    }
    EXPECT_EQ(Count("kelb_install"), std::to_string(stored));
    // No refused body may have left a row in either of the other tables.
    EXPECT_EQ(Count("kelb_startup"), "0");
    EXPECT_EQ(Count("kelb_feedback"), "0");
    // The server must still stop with status 0 after all the bad input.
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST(CollectServerCommandLine, SigtermStopsItCleanlyEvenRightAfterStarting) {
    // Three rounds of starting and then stopping at once. Each Stop must report status 0.
    for (int round = 0; round < 3; ++round) {
        ServerProcess server;
        ASSERT_TRUE(server.Start(kMaskSetting));
        EXPECT_EQ(server.Stop(), 0) << "round " << round;
    }
}

TEST(CollectServerCommandLine, RefusesWhatItCannotServe) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* mask;
        int status;
        const char* message;
    };
    // Each case gives arguments, a mask setting, the exit status expected (1 or 2), and a piece of
    // text the output must contain.
    const std::vector<Case> cases = {
        {"no mask",
         {"--collect", "--listen", "127.0.0.1:0", "--data", "@"},
         "",
         1,
         "QORVEX_REPORT_MASK is not set"},
        {"bad mask",
         {"--collect", "--listen", "127.0.0.1:0", "--data", "@"},
         "0x5",
         1,
         "QORVEX_REPORT_MASK is not one byte"},
        {"account without a signing key",
         {"--collect", "--account", "--listen", "127.0.0.1:0", "--data", "@"},
         "1",
         1,
         "QORVEX_SIGNING_KEY is not set"},
        {"no port", {"--listen", "127.0.0.1", "--data", "@"}, "1", 2, "HOST:PORT"},
        {"no data folder", {"--listen", "127.0.0.1:0"}, "1", 2, "usage:"},
        {"stats without a database", {"stats", "--data", "@"}, "1", 1, "cannot open"},
    };
    // Removing the key makes the account case fail the same way whatever the environment holds.
    unsetenv("QORVEX_SIGNING_KEY");
    for (const Case& c : cases) {
        qorvex::test::TempDir folder;
        std::vector<std::string> arguments = c.arguments;
        // Each "@" becomes a data folder inside a fresh temporary directory, so the stats case
        // finds no database there.
        for (std::string& argument : arguments) {
            if (argument == "@")
                argument = (folder / "data").string();
        }
        std::string output;
        EXPECT_EQ(ServerProcess::RunToEnd(arguments, output, c.mask), c.status) << c.name;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
    }
}

TEST(CollectServerCommandLine, HelpNamesEveryOptionAndServesNothing) {
    std::string output;
    EXPECT_EQ(ServerProcess::RunToEnd({"--help"}, output, ""), 0);
    for (const char* option :
         {"usage: qorvex-server", "--collect", "--svrid", "--account", "--listen", "--data",
          "--max-connections N", "--max-connections-per-client", "--header-deadline",
          "--body-deadline", "--db URL", "--db-file FILE", "stats", "services.conf", "Exit status"})
        EXPECT_NE(output.find(option), std::string::npos) << option << ": " << output;
    // The absence of this text shows that help ended without starting to serve.
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
}

} // namespace
