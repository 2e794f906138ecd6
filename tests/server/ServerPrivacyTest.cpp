// What qorvex-server leaves on disk beside the answers: a data folder and databases only its own
// user can read, whatever the umask, and an access log that tells who did what without a single
// secret in it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "AccountClient.h"
#include "CollectClient.h"
#include "KHmacMd5.h"
#include "KJsonValue.h"
#include "RavikRecords.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestSupport.h"

namespace {

using namespace std::chrono_literals;

// The same mask is passed to the record builders as a byte and to Start as text, so the two must
// stay equal.
constexpr uint8_t kMask = 0x5A;
constexpr const char* kMaskSetting = "0x5A";
const std::string kSigningKey = "k3Y!of-the-privacy*tests_0123456";
const std::string kExchangeKey = "fedcba9876543210";

// Only the permission bits are kept. A file that cannot be stat'ed gives 0, which fails any mode
// check.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

class ServerPrivacyTest : public ::testing::Test {
protected:
    // The keys are in the environment before any test starts the server.
    void SetUp() override {
        setenv(KHmacMd5::kKeySetting, kSigningKey.c_str(), 1);
        setenv("QORVEX_EXCHANGE_KEY", kExchangeKey.c_str(), 1);
    }

    AccountAnswer Post(const std::string& path, const std::string& body) {
        return PostSigned(m_server.Port(), path, body, kSigningKey);
    }

    qorvex::test::TempDir m_folder;
    // m_server is declared after m_folder, so it is built with the folder's path.
    ServerProcess m_server{m_folder.Path().string()};
};

TEST_F(ServerPrivacyTest, DataFilesAreTheServersAloneWhateverTheUmask) {
    const std::filesystem::path folder = m_folder.Path();
    // What an earlier version left: an open folder and a readable database with its log.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    for (const char* name : {"collect.sqlite3", "collect.sqlite3-wal"}) {
        std::ofstream(folder / name).flush();
        std::filesystem::permissions(folder / name, std::filesystem::perms(0644));
    }
    // A umask of 0 keeps the process from narrowing the creation modes, so the modes checked come
    // from the server alone. The umask is restored before the ASSERT so that a failed start leaves
    // it put back.
    const mode_t umaskBefore = ::umask(0);
    const bool started = m_server.Start(kMaskSetting, {});
    ::umask(umaskBefore);
    ASSERT_TRUE(started);
    KDirectRavik::KPublicValues values;
    values.SetDeviceId("0123456789ABCDEF0123456789ABCDEF");
    // One collect batch and one guest sign-in make the server write the collect and account
    // databases and the access log.
    ASSERT_EQ(PostBatch(m_server.Port(),
                        BatchOf(*Reporter::RavikRecords::Install(kMask, "CN"), values, kMask)),
              200);
    ASSERT_EQ(Post("/account/login/tourist", R"({"common":{"device_id":"MODE-DEVICE"}})").ret, 0);
    EXPECT_EQ(ModeOf(folder), 0700u);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // server.log is left out of the mode check.
        if (entry.path().filename() == "server.log")
            continue;
        files.push_back(entry.path().filename().string());
        EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path().filename();
    }
    for (const char* expected :
         {"collect.sqlite3", "collect.sqlite3-wal", "collect.sqlite3-shm", "account.sqlite3",
          "account.sqlite3-wal", "svrid.sqlite3", "access.log"})
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST_F(ServerPrivacyTest, AccessLogTellsEachRequestAndNoSecret) {
    ASSERT_TRUE(m_server.Start(kMaskSetting, {}));
    const std::string device = "SECRET-DEVICE-7f3a91";
    const std::string phone = "+8613812345678";
    const std::string collectDevice = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
    KDirectRavik::KPublicValues values;
    values.SetDeviceId(collectDevice);
    ASSERT_EQ(PostBatch(m_server.Port(), BatchOf(*Reporter::RavikRecords::Feedback(
                                                     kMask, "feedback-body-text", "contact", "CN"),
                                                 values, kMask)),
              200);
    // An identifier request with an empty body puts a 400 in the log.
    RawConnection svrid(m_server.Port());
    svrid.Send("POST /svrid?t=1 HTTP/1.1\r\nHost: q\r\nContent-Length: 0\r\n\r\n");
    ASSERT_EQ(svrid.ReadStatus(30s), 400);

    const AccountAnswer guest = Post(
        "/account/login/tourist", R"({"common":{"device_id":)" + KJsonValue::Quote(device) + "}}");
    ASSERT_EQ(guest.ret, 0) << guest.body;
    const std::string guestToken = guest.Text({"data", "token_info", "token"});
    const AccountAnswer refreshed = Post("/account/compatible/refresh_token",
                                         R"({"common":{"token":")" + guestToken + R"("}})");
    ASSERT_EQ(refreshed.ret, 0) << refreshed.body;
    ASSERT_EQ(Post("/sms/send_code", R"({"common":{},"phone_number":")" + phone + R"("})").ret, 0);
    // The real code is read straight from the outbox table.
    const std::string code =
        QueryRows(m_server.DataDir() + "/account.sqlite3", "SELECT code FROM sms_outbox")
            .at(0)
            .at(0);
    // A wrong code makes one phone sign-in that is answered but fails.
    ASSERT_NE(Post("/account/login/phone",
                   R"({"common":{},"phone_number":")" + phone + R"(","code":"000000x"})")
                  .ret,
              0);
    const AccountAnswer byPhone =
        Post("/account/login/phone",
             R"({"common":{},"phone_number":")" + phone + R"(","code":")" + code + R"("})");
    ASSERT_EQ(byPhone.ret, 0) << byPhone.body;
    // A request with no signature is refused with 401.
    EXPECT_EQ(PostAccount(m_server.Port(), "/account/login/tourist", "{}", std::nullopt).status,
              401);
    EXPECT_EQ(m_server.Stop(), 0);

    const std::vector<std::string> lines = Lines(m_folder.Path() / "access.log");
    // Eight requests were made: the batch, the identifier request, the guest sign-in, the refresh,
    // the code send, two phone sign-ins and the unsigned sign-in.
    ASSERT_EQ(lines.size(), 8u);
    // Each line is written once its answer has gone, so lines of answers given at nearly the
    // same moment may come in either order.
    std::multiset<std::string> requests;
    for (const std::string& line : lines) {
        KJsonValue entry;
        ASSERT_TRUE(KJsonValue::ParseObject(line.data(), line.size(), entry)) << line;
        EXPECT_EQ(entry.MemberText("client"), "127.0.0.1") << line;
        // Every entry's time is 24 characters long.
        EXPECT_EQ(entry.MemberText("time").size(), 24u) << line;
        for (const char* number : {"status", "bytes_in", "bytes_out", "ms"}) {
            ASSERT_NE(entry.Member(number), nullptr) << number << " in " << line;
            EXPECT_TRUE(entry.Member(number)->IsNumber()) << number << " in " << line;
        }
        const KJsonValue* account = entry.Member("account");
        // Each entry is summarised as route, status, operation, plus " account" when the account
        // member is positive. The failed phone sign-in thus appears as "/account/login/phone 200
        // login_phone", with no account.
        requests.insert(entry.MemberText("route") + " " +
                        std::to_string(static_cast<int>(entry.Member("status")->Number())) + " " +
                        entry.MemberText("operation") +
                        (account && account->Number() > 0 ? " account" : ""));
    }
    EXPECT_EQ(requests, (std::multiset<std::string>{
                            "/c/v2/ 200 ",
                            "/svrid 400 ",
                            "/account/login/tourist 200 login_tourist account",
                            "/account/compatible/refresh_token 200 refresh_token account",
                            "/sms/send_code 200 send_code",
                            "/account/login/phone 200 login_phone",
                            "/account/login/phone 200 login_phone account",
                            "/account/login/tourist 401 login_tourist",
                        }));
    const std::string log = [&lines] {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }();
    // The phone number is also searched without its "+", as is the wrong code that was tried.
    for (const std::string& secret :
         {device, phone, phone.substr(1), code, guestToken, refreshed.Text({"token"}),
          byPhone.Text({"data", "token_info", "token"}), kSigningKey, kExchangeKey, collectDevice,
          std::string("feedback-body-text"), std::string("000000x")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "found " << secret << " in\n" << log;
}

} // namespace
