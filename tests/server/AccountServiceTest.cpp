// The account service over real HTTP: a running qorvex-server --account for the signed paths,
// the tokens, the SMS codes, binding, avatars and hostile requests; the service in this process
// with a stand-in provider for the WeChat and Apple sign-ins and the QR-code hook. Each on every
// backend of the test program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AccountClient.h"
#include "CollectClient.h"
#include "KAccountService.h"
#include "KHmacMd5.h"
#include "KJsonValue.h"
#include "KQorvexServer.h"
#include "KServiceSettings.h"
#include "KStorage.h"
#include "ServerProcess.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace {

// Set in the environment under KHmacMd5::kKeySetting before each server starts, so the test and
// the server sign with the same key.
const std::string kKey = "k3Y!of-the-account*tests_0123456";

std::string TouristBody(const std::string& device) {
    // Quote turns the device into a JSON string literal. The same device text is sent as both uuid
    // and device_id.
    return R"({"common":{"uuid":)" + KJsonValue::Quote(device) +
           R"(,"server_id":"","tryno":"1060","tid1":5000,"tid2":66,"app_id":"13",)"
           R"("install_time":"1712345678","device_id":)" +
           KJsonValue::Quote(device) + "}}";
}

std::string TokenBody(const std::string& token, const std::string& extra = {}) {
    // extra is spliced in raw right after app_id, so it has to begin with a comma.
    return R"({"common":{"token":)" + KJsonValue::Quote(token) + R"(,"app_id":"13")" + extra + "}}";
}

// What the client sends for the user record: the token beside the server identifier.
std::string UserInfoBody(const std::string& token) {
    return R"({"common":{"token":)" + KJsonValue::Quote(token) + R"(,"server_id":""}})";
}

// Every file of the folder, as one text, to look for what must not be stored.
std::string FolderBytes(const std::string& folder) {
    std::string all;
    // directory_iterator does not descend, so only files directly in the folder are read.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return all;
}

// Each test starts a qorvex-server process with --account against the backend's database, and is
// skipped when that backend is unavailable.
class AccountServiceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
        // Set before Start so the child process inherits the key.
        setenv(KHmacMd5::kKeySetting, kKey.c_str(), 1);
        std::vector<std::string> arguments = {"--account"};
        for (const std::string& argument : m_db.ServerArguments())
            arguments.push_back(argument);
        ASSERT_TRUE(m_server.Start("", arguments)) << "exit " << m_server.ExitStatus();
    }

    AccountAnswer Post(const std::string& path, const std::string& body) {
        return PostSigned(m_server.Port(), path, body, kKey);
    }

    std::string Count(const std::string& table) {
        // Gives the first column of the first row as text, which is why counts are compared with
        // strings like "2".
        return m_db.Query("SELECT count(*) FROM " + table).at(0).at(0);
    }
    // Changes the database under the running server, as time passing would have.
    bool Execute(const std::string& sql) { return m_db.Execute(sql); }

    // The last code the built-in sender put into the outbox for the number.
    std::string OutboxCode(const std::string& phone) {
        // Takes the newest row by id; gives "" when the number has none.
        const auto rows = m_db.Query("SELECT code FROM sms_outbox WHERE phone = '" + phone +
                                     "' ORDER BY id DESC LIMIT 1");
        return rows.empty() ? std::string() : rows[0].at(0);
    }

    AccountAnswer PhoneSignIn(const std::string& phone) {
        // Asks for a code, then signs in with the code read back from the outbox. That makes a
        // phone account without a real message.
        const AccountAnswer sent =
            Post("/sms/send_code", R"({"common":{},"phone_number":")" + phone + R"("})");
        EXPECT_EQ(sent.ret, 0) << sent.body;
        return Post("/account/login/phone", R"({"common":{},"phone_number":")" + phone +
                                                R"(","code":")" + OutboxCode(phone) + R"("})");
    }

    ServerProcess m_server;
    // m_db is declared after m_server because its initializer reads m_server.DataDir(), and
    // members are built in declaration order.
    TestDatabase m_db{GetParam(), m_server.DataDir(), "account.sqlite3"};
};

// Runs every TEST_P once per backend, and BackendName names each instance.
INSTANTIATE_TEST_SUITE_P(Backends, AccountServiceTest, ::testing::ValuesIn(TestedBackends()),
                         BackendName);

TEST_P(AccountServiceTest, GuestTokensAreIssuedRefreshedAndRevoked) {
    const AccountAnswer first = Post("/account/login/tourist", TouristBody("DEVICE-A"));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.ret, 0);
    const std::string token = first.Text({"data", "token_info", "token"});
    const std::string openId = first.Text({"data", "user_info", "open_id"});
    // Tokens are 64 characters and open ids 32. The same device keeps its one guest account but
    // gets a new token on every sign-in.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(openId.size(), 32u);
    EXPECT_EQ(first.Text({"data", "user_info", "account_type"}), "tourist");

    const AccountAnswer again = Post("/account/login/tourist", TouristBody("DEVICE-A"));
    EXPECT_EQ(again.Text({"data", "user_info", "open_id"}), openId) << "the device's one guest";
    EXPECT_NE(again.Text({"data", "token_info", "token"}), token) << "a fresh token each time";
    const AccountAnswer other = Post("/account/login/tourist", TouristBody("DEVICE-B"));
    EXPECT_NE(other.Text({"data", "user_info", "open_id"}), openId);

    const AccountAnswer info = Post("/usermix/compatible/user_info", UserInfoBody(token));
    EXPECT_EQ(info.ret, 0) << info.body;
    EXPECT_EQ(info.Text({"data", "open_id"}), openId);
    const AccountAnswer byToken = Post("/account/login/token", TokenBody(token));
    EXPECT_EQ(byToken.Text({"data", "token_info", "token"}), token);
    EXPECT_EQ(byToken.Text({"data", "user_info", "open_id"}), openId);

    // Refreshing gives a new token and revokes the old one. All three routes then refuse the old
    // token inside a 200 answer with kRetBadToken.
    const AccountAnswer refreshed = Post("/account/compatible/refresh_token", TokenBody(token));
    ASSERT_EQ(refreshed.ret, 0) << refreshed.body;
    const std::string fresh = refreshed.Text({"token"});
    ASSERT_EQ(fresh.size(), 64u);
    EXPECT_NE(fresh, token);
    for (const auto& [path, body] :
         {std::pair<std::string, std::string>{"/usermix/compatible/user_info", UserInfoBody(token)},
          {"/account/compatible/refresh_token", TokenBody(token)},
          {"/account/login/token", TokenBody(token)}}) {
        const AccountAnswer old = Post(path, body);
        EXPECT_EQ(old.status, 200) << path;
        EXPECT_EQ(old.ret, KAccountService::kRetBadToken) << path;
        EXPECT_EQ(old.msg, "登录已失效，请重新登录") << path;
    }
    EXPECT_EQ(Post("/usermix/compatible/user_info", UserInfoBody(fresh)).Text({"data", "open_id"}),
              openId);
    EXPECT_EQ(Post("/usermix/compatible/user_info", UserInfoBody("")).ret,
              KAccountService::kRetBadToken);

    // The server is stopped before its files are read, so nothing is still being written while the
    // tokens are searched for.
    EXPECT_EQ(m_server.Stop(), 0);
    const std::string stored = FolderBytes(m_server.DataDir());
    for (const std::string& issued : {token, fresh})
        EXPECT_EQ(stored.find(issued), std::string::npos) << "tokens are kept only hashed";
    // Two accounts: one for DEVICE-A, one for DEVICE-B.
    EXPECT_EQ(Count("accounts"), "2");
}

TEST_P(AccountServiceTest, ReplayedSignInsKeepOnlyTheNewestTokensLive) {
    const std::string body = TouristBody("REPLAYED-DEVICE");
    std::vector<std::string> tokens;
    // With 25 sign-ins on one device, token i stays live only when i + kMaxLiveTokens >= 25. So
    // only the newest kMaxLiveTokens answer, and the tokens table holds exactly that many rows.
    for (int i = 0; i < 25; ++i) {
        const AccountAnswer answer = Post("/account/login/tourist", body);
        ASSERT_EQ(answer.ret, 0) << answer.body;
        tokens.push_back(answer.Text({"data", "token_info", "token"}));
    }
    const size_t live = KAccountStore::kMaxLiveTokens;
    for (size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(Post("/usermix/compatible/user_info", UserInfoBody(tokens[i])).ret,
                  i + live < tokens.size() ? KAccountService::kRetBadToken : 0)
            << "token " << i;
    EXPECT_EQ(Count("tokens"), std::to_string(live));
    // A sign-in on another device must not evict this device's newest token.
    const AccountAnswer other = Post("/account/login/tourist", TouristBody("ANOTHER-DEVICE"));
    EXPECT_EQ(Post("/usermix/compatible/user_info",
                   UserInfoBody(other.Text({"data", "token_info", "token"})))
                  .ret,
              0)
        << "another account's tokens are its own";
    EXPECT_EQ(Post("/usermix/compatible/user_info", UserInfoBody(tokens.back())).ret, 0);
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST_P(AccountServiceTest, WrongCodesCountForTheNumberAndTheDayNotTheCode) {
    const std::string phone = "13900139000";
    const std::string other = "13700137000";
    auto send = [&](const std::string& number) {
        return Post("/sms/send_code", R"({"common":{},"phone_number":")" + number + R"("})").ret;
    };
    auto login = [&](const std::string& number, const std::string& tried) {
        return Post("/account/login/phone",
                    R"({"common":{},"phone_number":")" + number + R"(","code":")" + tried + R"("})")
            .ret;
    };
    ASSERT_EQ(send(phone), 0);
    ASSERT_EQ(send(other), 0);
    const std::string first = OutboxCode(phone);
    // Picks a code certain to differ from the real one.
    const std::string wrong = first == "000000" ? "111111" : "000000";
    // kCodeTries wrong tries use up the number's tries for the day, so even the right code then
    // fails.
    for (int i = 0; i < KAccountService::kCodeTries; ++i)
        EXPECT_EQ(login(phone, wrong), KAccountService::kRetBadCode);
    EXPECT_EQ(login(phone, first), KAccountService::kRetBadCode) << "no tries left today";

    // A minute later the guesser asks for a new code.
    ASSERT_TRUE(Execute("UPDATE sms_codes SET issued_at = issued_at - " +
                        std::to_string(KAccountService::kCodeInterval + 1)));
    ASSERT_EQ(send(phone), 0);
    const std::string second = OutboxCode(phone);
    ASSERT_EQ(second.size(), 6u);
    // The fresh code fails too, because tries are counted per number and day, not per code. The
    // other number was never guessed at, so its code signs in, making the only account.
    EXPECT_EQ(login(phone, second), KAccountService::kRetBadCode) << "still no tries left today";
    EXPECT_EQ(login(other, OutboxCode(other)), 0) << "other numbers keep their tries";
    EXPECT_EQ(Count("accounts"), "1");
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST_P(AccountServiceTest, SmsCodesAreRateLimitedAndGoodOnce) {
    const std::string phone = "13800138000";
    const AccountAnswer sent =
        Post("/sms/send_code", R"({"common":{},"phone_number":")" + phone + R"("})");
    ASSERT_EQ(sent.ret, 0) << sent.body;
    const std::string code = OutboxCode(phone);
    ASSERT_EQ(code.size(), 6u);
    // Every code is six decimal digits.
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);

    const AccountAnswer tooSoon =
        Post("/sms/send_code", R"({"common":{},"phone_number":")" + phone + R"("})");
    EXPECT_EQ(tooSoon.ret, KAccountService::kRetTooSoon);
    // The refused resend adds no outbox row.
    EXPECT_EQ(Count("sms_outbox"), "1");

    auto login = [&](const std::string& number, const std::string& tried) {
        return Post("/account/login/phone", R"({"common":{},"phone_number":")" + number +
                                                R"(","code":")" + tried + R"("})");
    };
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // One wrong try, fewer than kCodeTries, still leaves the right code usable.
    EXPECT_EQ(login(phone, wrong).ret, KAccountService::kRetBadCode);
    const AccountAnswer good = login(phone, code);
    ASSERT_EQ(good.ret, 0) << good.body;
    EXPECT_EQ(good.Text({"data", "user_info", "account_type"}), "phone");
    // The answer shows the phone number with its middle four digits hidden.
    EXPECT_EQ(good.Text({"data", "user_info", "phone"}), "138****8000");
    EXPECT_EQ(login(phone, code).ret, KAccountService::kRetBadCode) << "a code is good once";

    // Wrong tries use a code up, even for the right one afterwards.
    const std::string other = "+8613900139000";
    ASSERT_EQ(Post("/sms/send_code", R"({"common":{},"phone_number":")" + other + R"("})").ret, 0);
    const std::string otherCode = OutboxCode(other);
    const std::string otherWrong = otherCode == "000000" ? "111111" : "000000";
    for (int i = 0; i < KAccountService::kCodeTries; ++i)
        EXPECT_EQ(login(other, otherWrong).ret, KAccountService::kRetBadCode);
    EXPECT_EQ(login(other, otherCode).ret, KAccountService::kRetBadCode);
    EXPECT_EQ(login("13700137000", "123456").ret, KAccountService::kRetBadCode) << "never sent";

    // Empty, letters, too short, a lone + and 21 digits are all refused as bad requests.
    for (const char* number : {"", "12ab5678", "1234", "+", "123456789012345678901"})
        EXPECT_EQ(Post("/sms/send_code",
                       std::string(R"({"common":{},"phone_number":")") + number + R"("})")
                      .ret,
                  KAccountService::kRetBadRequest)
            << number;
    // The used code has left the outbox; the other number's, wrongly tried, waits to expire.
    EXPECT_EQ(Count("sms_outbox"), "1");
    // The one account is the first number's. The +86 number never signed in.
    EXPECT_EQ(Count("accounts"), "1");
}

TEST_P(AccountServiceTest, ANumberGetsOnlySoManyCodesADayAndTheOutboxForgetsThem) {
    const std::string phone = "13600136000";
    auto send = [&](const std::string& number) {
        return Post("/sms/send_code", R"({"common":{},"phone_number":")" + number + R"("})").ret;
    };
    auto aMinuteLater = [&] {
        return Execute("UPDATE sms_codes SET issued_at = issued_at - " +
                       std::to_string(KAccountService::kCodeInterval + 1));
    };
    std::string last;
    // Each send is followed by moving issued_at back, so only the daily limit kCodesPerDay can
    // stop a send. After every send the outbox holds a single row for the number.
    for (int i = 0; i < KAccountService::kCodesPerDay; ++i) {
        ASSERT_EQ(send(phone), 0) << "code " << i;
        EXPECT_EQ(
            m_db.Query("SELECT count(*) FROM sms_outbox WHERE phone = '" + phone + "'").at(0).at(0),
            "1")
            << "only the newest code is readable";
        last = OutboxCode(phone);
        ASSERT_TRUE(aMinuteLater());
    }
    // Past the daily limit the answer is kRetTooSoon, and the last code stays in the outbox.
    EXPECT_EQ(send(phone), KAccountService::kRetTooSoon) << "the day's codes are used up";
    EXPECT_EQ(OutboxCode(phone), last);
    ASSERT_EQ(send("13500135000"), 0) << "other numbers have their own";

    ASSERT_EQ(Post("/account/login/phone",
                   R"({"common":{},"phone_number":")" + phone + R"(","code":")" + last + R"("})")
                  .ret,
              0);
    EXPECT_EQ(OutboxCode(phone), "") << "a used code leaves the outbox";
    // An expired code leaves it with the next code sent to any number.
    ASSERT_TRUE(Execute("UPDATE sms_outbox SET created_at = created_at - " +
                        std::to_string(KAccountService::kCodeLifetime)));
    ASSERT_EQ(send("13400134000"), 0);
    // The remaining row is the new number's. The expired row of 13500135000 went out with that
    // send.
    EXPECT_EQ(Count("sms_outbox"), "1");
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST_P(AccountServiceTest, GuestBindingAndAvatars) {
    // The device the guest signed in with, which the phone account then binds.
    const std::string device = "0123456789ABCDEF0123456789ABCDEF";
    const AccountAnswer guest = Post("/account/login/tourist", TouristBody(device));
    const std::string guestToken = guest.Text({"data", "token_info", "token"});
    const std::string guestOpenId = guest.Text({"data", "user_info", "open_id"});
    const AccountAnswer user = PhoneSignIn("13800138001");
    const std::string token = user.Text({"data", "token_info", "token"});
    const std::string openId = user.Text({"data", "user_info", "open_id"});
    ASSERT_FALSE(token.empty()) << user.body;

    auto bindBody = [&](const std::string& withToken, const std::string& withOpenId) {
        return R"({"common":{"uuid":")" + device + R"(","device_id":")" + device +
               R"(","open_id":")" + withOpenId + R"(","token":")" + withToken + R"("}})";
    };
    // is_bind is a JSON bool. It is false before binding and true after.
    const AccountAnswer before = Post("/account/get_tourist_bind_info", bindBody(token, openId));
    EXPECT_EQ(before.ret, 0) << before.body;
    EXPECT_EQ(before.json.Member("is_bind")->GetType(), KJsonValue::kBool);
    EXPECT_NE(before.body.find(R"("is_bind":false)"), std::string::npos);
    EXPECT_NE(
        Post("/api/sdk/bind_tourist_user", bindBody(token, openId)).body.find(R"("is_bind":true)"),
        std::string::npos);
    EXPECT_NE(Post("/account/get_tourist_bind_info", bindBody(token, openId))
                  .body.find(R"("is_bind":true)"),
              std::string::npos);

    const AccountAnswer another = PhoneSignIn("13800138002");
    const std::string anotherToken = another.Text({"data", "token_info", "token"});
    const std::string anotherOpenId = another.Text({"data", "user_info", "open_id"});
    struct Refusal {
        const char* name;
        std::string body;
        int ret;
    };
    // Each refusal has its own code: another account binding an already bound device, a guest
    // binding a guest, a token whose open id differs, and no token.
    const Refusal refusals[] = {
        {"bound to another account", bindBody(anotherToken, anotherOpenId),
         KAccountService::kRetAlreadyBound},
        {"a guest binding a guest", bindBody(guestToken, guestOpenId),
         KAccountService::kRetBadRequest},
        {"someone else's open id", bindBody(token, anotherOpenId),
         KAccountService::kRetOpenIdMismatch},
        {"no token", bindBody("", openId), KAccountService::kRetBadToken},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(Post("/api/sdk/bind_tourist_user", refusal.body).ret, refusal.ret)
            << refusal.name;
    // After the refusals, exactly one account is bound.
    EXPECT_EQ(m_db.Query("SELECT count(*) FROM accounts WHERE bound_to IS NOT NULL").at(0).at(0),
              "1");

    const AccountAnswer catalogue = Post("/account/avatar/list", R"({"common":{}})");
    EXPECT_EQ(catalogue.ret, 0);
    // Without a token the list carries no current avatar.
    EXPECT_EQ(catalogue.body.find("current"), std::string::npos);
    EXPECT_NE(catalogue.body.find(R"("avatar_id":8,)"), std::string::npos) << catalogue.body;
    auto avatarBody = [&](const std::string& withToken, const std::string& avatar) {
        return R"({"common":{"token":")" + withToken + R"(","open_id":")" + openId +
               R"("},"avatar_id":)" + avatar + "}";
    };
    // The list's body is the change's without the chosen avatar.
    auto listBody = [&](const std::string& withToken) {
        return R"({"common":{"token":")" + withToken + R"(","open_id":")" + openId + R"("}})";
    };
    EXPECT_EQ(Post("/account/avatar/modify", avatarBody(token, "5")).ret, 0);
    EXPECT_NE(Post("/account/avatar/list", listBody(token)).body.find(R"("current":5)"),
              std::string::npos);
    // The chosen avatar also shows in the user record.
    EXPECT_EQ(Post("/usermix/compatible/user_info", UserInfoBody(token))
                  .json.Member("data")
                  ->Member("avatar_id")
                  ->Number(),
              5);
    // 9 and 0 are refused, and so is any value that is not a plain integer: a fraction, a quoted
    // number, or null.
    for (const char* bad : {"9", "0", "2.5", "\"3\"", "null"})
        EXPECT_EQ(Post("/account/avatar/modify", avatarBody(token, bad)).ret,
                  KAccountService::kRetBadRequest)
            << bad;
    EXPECT_EQ(Post("/account/avatar/modify", avatarBody("", "2")).ret,
              KAccountService::kRetBadToken);
    EXPECT_EQ(Post("/account/avatar/list", listBody("not-a-token")).ret,
              KAccountService::kRetBadToken);
}

// The server process here has no provider, so all four third-party routes answer 200 with
// kRetNoProvider and create no account.
TEST_P(AccountServiceTest, ThirdPartySignInsNeedAProvider) {
    const std::pair<const char*, std::string> requests[] = {
        {"/account/login/wx_h5", R"({"common":{"code":"wx-code"}})"},
        {"/account/login/apple", R"({"common":{},"apple_id":"a@b.c","code":"x"})"},
        {"/account/wx/official_account/login_qrcode", TouristBody("D")},
        {"/account/wx/official_account/is_follow", R"({"common":{},"identity":"abc"})"},
    };
    for (const auto& [path, body] : requests) {
        const AccountAnswer answer = Post(path, body);
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_EQ(answer.ret, KAccountService::kRetNoProvider) << path;
        EXPECT_EQ(answer.msg, "未配置第三方登录") << path;
    }
    EXPECT_EQ(Count("accounts"), "0");
}

// Hostile and damaged requests are refused, store nothing and leave the service answering.
// Each route takes only the body its operation sends: a body signed for one operation changes
// nothing when it is sent to another.
TEST_P(AccountServiceTest, BodiesOfOtherOperationsAreRefused) {
    const AccountAnswer guest = Post("/account/login/tourist", TouristBody("SHAPE-DEVICE"));
    const std::string token = guest.Text({"data", "token_info", "token"});
    const std::string openId = guest.Text({"data", "user_info", "open_id"});
    ASSERT_FALSE(token.empty()) << guest.body;
    const std::string account =
        R"("token":)" + KJsonValue::Quote(token) + R"(,"open_id":)" + KJsonValue::Quote(openId);
    // Each body is refused for its shape: a body made for another route, an extra top-level
    // member, no common object, extra members in common, or a missing phone number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/account/compatible/refresh_token", UserInfoBody(token)},
        {"/usermix/compatible/user_info", TokenBody(token)},
        {"/account/login/phone", TouristBody("SHAPE-DEVICE")},
        {"/account/login/tourist", R"({"common":{"device_id":"SHAPE-DEVICE",)" + account + "}}"},
        {"/account/login/tourist", R"({"device_id":"SHAPE-DEVICE"})"},
        {"/account/login/tourist", R"({"common":{"device_id":"SHAPE-DEVICE"},"extra":1})"},
        {"/sms/send_code", R"({"common":{},"phone_number":"13800138111","code":"123456"})"},
        {"/sms/send_code", R"({"common":{}})"},
        {"/account/avatar/list", "{\"common\":{" + account + R"(},"avatar_id":2})"},
        {"/account/login/wx_h5", R"({"common":{"code":"c","device_id":"SHAPE-DEVICE"}})"},
    };
    for (const auto& [path, body] : cases) {
        const AccountAnswer answer = Post(path, body);
        EXPECT_EQ(answer.status, 400) << path << " " << body;
        EXPECT_EQ(answer.ret, KAccountService::kRetBadRequest) << path << " " << body;
    }
    // Afterwards there is still one token, one account and an empty outbox, so none of the refused
    // requests changed anything.
    EXPECT_EQ(Post("/usermix/compatible/user_info", UserInfoBody(token)).ret, 0)
        << "the token was neither refreshed nor revoked";
    EXPECT_EQ(Count("tokens"), "1");
    EXPECT_EQ(Count("accounts"), "1");
    EXPECT_EQ(Count("sms_outbox"), "0");
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST_P(AccountServiceTest, OneClientAddressGetsOnlySoManyCodesADay) {
    auto send = [this](int i) {
        return Post("/sms/send_code",
                    R"({"common":{},"phone_number":"1370000)" + std::to_string(1000 + i) + R"("})")
            .ret;
    };
    // The limit counts sends from one client address across different numbers.
    const int cap = static_cast<int>(KAccountService::kCodesPerClientPerDay);
    for (int i = 0; i < cap; ++i)
        ASSERT_EQ(send(i), 0) << "number " << i;
    EXPECT_EQ(send(cap), KAccountService::kRetTooSoon) << "a fresh number, the same address";
    EXPECT_EQ(Count("sms_outbox"), std::to_string(cap));

    // The day's sends counted for another address: this one may send again.
    ASSERT_TRUE(Execute("UPDATE sms_clients SET client = '198.51.100.7'"));
    EXPECT_EQ(send(cap + 1), 0);
    EXPECT_EQ(m_server.Stop(), 0);
}

TEST_P(AccountServiceTest, RefusesHostileRequestsCleanly) {
    const std::string body = TouristBody("HOSTILE-DEVICE");
    const std::string signature = KHmacMd5::Hex(kKey, body.data(), body.size());
    std::string changed = body;
    // Changes one character of the device after the body was signed.
    changed[changed.find("HOSTILE") + 1] = 'X';
    std::string deep = R"({"common":{"device_id":"DEEP"},"n":)";
    // Ten thousand nested arrays.
    deep += std::string(10000, '[') + std::string(10000, ']') + "}";
    std::string huge = R"({"common":{"device_id":"HUGE"},"n":")";
    huge += std::string(10 * 1024 * 1024, 'a') + "\"}";
    const std::string unterminated = body.substr(0, body.size() - 1);
    const std::string badUtf8 = R"({"common":{"device_id":"D)" + std::string("\xC0\xAF") + "\"}}";
    const std::string nulDevice = R"({"common":{"device_id":"D\u0000E"}})";
    const std::string duplicated = R"({"common":{"device_id":"A","device_id":"B"}})";
    std::string upper = signature;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto sign = [](const std::string& text, const std::string& key = kKey) {
        return KHmacMd5::Hex(key, text.data(), text.size());
    };
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> signature;
        int status;
        int ret;
    };
    const int bad = KAccountService::kRetBadSignature;
    const int malformed = KAccountService::kRetBadRequest;
    // The signature is checked before parsing, so a wrong or missing one gives 401 even for a
    // malformed body. Signed bodies that do not parse give 400. Bodies that parse but carry a NUL
    // in the device or no device give 200 with kRetBadRequest. The 10 MB body is refused with 413
    // and carries no envelope, so ret stays -1.
    const std::vector<Case> cases = {
        {"no signature", body, std::nullopt, 401, bad},
        {"empty signature", body, std::string(), 401, bad},
        {"forged signature", body, std::string(32, 'a'), 401, bad},
        {"signed with another key", body, sign(body, "another key"), 401, bad},
        {"truncated signature", body, signature.substr(0, 31), 401, bad},
        {"signature and a byte more", body, signature + "0", 401, bad},
        {"not hexadecimal", body, "zz" + signature.substr(2), 401, bad},
        {"body changed by one byte", changed, signature, 401, bad},
        {"body cut after signing", unterminated, signature, 401, bad},
        {"malformed JSON, signed", unterminated, sign(unterminated), 400, malformed},
        {"an array, signed", "[1,2]", sign("[1,2]"), 400, malformed},
        {"10,000-deep nesting, signed", deep, sign(deep), 400, malformed},
        {"overlong UTF-8, signed", badUtf8, sign(badUtf8), 400, malformed},
        {"NUL inside the device, signed", nulDevice, sign(nulDevice), 200, malformed},
        {"duplicate member, signed", duplicated, sign(duplicated), 400, malformed},
        {"no device, signed", R"({"common":{}})", sign(R"({"common":{}})"), 200, malformed},
        {"10 MB, signed", huge, sign(huge), 413, -1},
    };
    for (const Case& c : cases) {
        const AccountAnswer answer =
            PostAccount(m_server.Port(), "/account/login/tourist", c.body, c.signature);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.ret, c.ret) << c.name << ": " << answer.body;
        EXPECT_EQ(Count("accounts"), "0") << c.name;
        EXPECT_EQ(Count("tokens"), "0") << c.name;
        // /account/refresh is no route, so a 404 shows the server still answers after each case.
        ASSERT_EQ(PostAccount(m_server.Port(), "/account/refresh", "{}", sign("{}")).status, 404)
            << "still answering after " << c.name;
    }
    const AccountAnswer accepted =
        PostAccount(m_server.Port(), "/account/login/tourist", body, upper);
    // The same signature in upper-case hex is accepted.
    EXPECT_EQ(accepted.ret, 0) << "either case of hexadecimal digits";
    EXPECT_EQ(Count("accounts"), "1");
    EXPECT_EQ(m_server.Stop(), 0);
}

// A SQLite database of an earlier version, whose tokens had no id of their own: its tokens stay
// good, and the bound on live tokens still revokes the oldest first.
TEST(AccountStoreUpgrade, TokensOfAnEarlierDatabaseStayGoodOldestFirst) {
    // The first server issues three tokens on SQLite. The tokens table is then rebuilt without its
    // id column, copying rows in id order so the stored order stays the issue order.
    setenv(KHmacMd5::kKeySetting, kKey.c_str(), 1);
    ServerProcess first;
    ASSERT_TRUE(first.Start("", {"--account"}));
    std::vector<std::string> tokens;
    for (int i = 0; i < 3; ++i)
        tokens.push_back(
            PostSigned(first.Port(), "/account/login/tourist", TouristBody("UPGRADED-DEVICE"), kKey)
                .Text({"data", "token_info", "token"}));
    ASSERT_EQ(first.Stop(), 0);
    TestDatabase db(Backend::kSqlite, first.DataDir(), "account.sqlite3");
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE earlier (token_hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL "
        "REFERENCES accounts(id), issued_at INTEGER NOT NULL, expires_at INTEGER NOT NULL);"
        "INSERT INTO earlier SELECT token_hash, account_id, issued_at, expires_at FROM tokens "
        "ORDER BY id; DROP TABLE tokens; ALTER TABLE earlier RENAME TO tokens;"
        "CREATE INDEX tokens_expiry ON tokens (expires_at);"
        "CREATE INDEX tokens_account ON tokens (account_id)"));

    ServerProcess second(first.DataDir());
    ASSERT_TRUE(second.Start("", {"--account"})) << "exit " << second.ExitStatus();
    auto live = [&](const std::string& token) {
        return PostSigned(second.Port(), "/usermix/compatible/user_info", UserInfoBody(token), kKey)
                   .ret == 0;
    };
    for (const std::string& token : tokens)
        EXPECT_TRUE(live(token));
    // kMaxLiveTokens - 3 + 1 more sign-ins make kMaxLiveTokens + 1 tokens in all, so exactly one
    // is revoked: tokens[0].
    const size_t more = KAccountStore::kMaxLiveTokens - tokens.size() + 1;
    for (size_t i = 0; i < more; ++i)
        ASSERT_EQ(PostSigned(second.Port(), "/account/login/tourist",
                             TouristBody("UPGRADED-DEVICE"), kKey)
                      .ret,
                  0);
    EXPECT_FALSE(live(tokens[0])) << "the oldest went first";
    EXPECT_TRUE(live(tokens[1]));
    // count(id) needs the id column, so the second server has added it again, and every live row
    // has an id.
    EXPECT_EQ(db.Query("SELECT count(id) FROM tokens").at(0).at(0),
              std::to_string(KAccountStore::kMaxLiveTokens));
    EXPECT_EQ(second.Stop(), 0);
}

// A provider that accepts the codes "good-wx" and "good-apple".
class StandInProvider final : public KAccountProvider {
public:
    // Returns 0 to accept and 1 to refuse, filling the user text in both cases.
    int WxUserOfCode(const std::string& code, std::string& wxUser) override {
        wxUser = "wx-user-of-" + code;
        return code == "good-wx" ? 0 : 1;
    }
    int AppleUserOf(const std::string& appleId, const std::string& code,
                    std::string& appleUser) override {
        appleUser = "apple-" + appleId;
        return code == "good-apple" ? 0 : 1;
    }
    std::string QrCodeContent(const std::string& identity) override {
        // Built from the identity, so the test can predict qrcode_url.
        return "https://weixin.invalid/q/" + identity;
    }
};

class AccountProviderTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
        setenv(KHmacMd5::kKeySetting, kKey.c_str(), 1);
        auto service = std::make_unique<KAccountService>();
        m_pService = service.get();
        m_pService->SetProvider(std::make_shared<StandInProvider>());
        m_server.AddService(std::move(service));
        KServiceSettings settings;
        settings.Load();
        std::string error;
        ASSERT_EQ(m_server.Start(settings, KStorage(m_folder.Path().string(), m_db.Url()),
                                 "127.0.0.1", 0, error),
                  0)
            << error;
        m_thread = std::thread([this] { m_server.Run(); });
        while (!m_server.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void TearDown() override {
        // A skipped or failed SetUp never started the thread, so there is nothing to stop.
        if (!m_thread.joinable())
            return;
        m_server.Stop();
        m_thread.join();
    }

    AccountAnswer Post(const std::string& path, const std::string& body) {
        return PostSigned(m_server.BoundPort(), path, body, kKey);
    }

    qorvex::test::TempDir m_folder;
    // Declared after m_folder, whose path its initializer reads.
    TestDatabase m_db{GetParam(), m_folder.Path().string(), "account.sqlite3"};
    KQorvexServer m_server;
    KAccountService* m_pService = nullptr;
    std::thread m_thread;
};

INSTANTIATE_TEST_SUITE_P(Backends, AccountProviderTest, ::testing::ValuesIn(TestedBackends()),
                         BackendName);

TEST_P(AccountProviderTest, QrCodeReportsTheTokenOnceConfirmed) {
    const AccountAnswer issued =
        Post("/account/wx/official_account/login_qrcode", TouristBody("QR-DEVICE"));
    ASSERT_EQ(issued.ret, 0) << issued.body;
    const std::string identity = issued.Text({"data", "identity"});
    // The identity is 32 characters, and the QR URL is the provider's text for it.
    ASSERT_EQ(identity.size(), 32u);
    EXPECT_EQ(issued.Text({"data", "qrcode_url"}), "https://weixin.invalid/q/" + identity);

    const std::string check = R"({"common":{},"identity":")" + identity + R"("})";
    const AccountAnswer waiting = Post("/account/wx/official_account/is_follow", check);
    EXPECT_EQ(waiting.ret, 0);
    ASSERT_NE(waiting.json.Member("data"), nullptr);
    // Until ConfirmQrCode runs, is_follow answers 0 with a data object but no token.
    EXPECT_EQ(waiting.Text({"data", "token"}), "");

    EXPECT_EQ(m_pService->ConfirmQrCode("no-such-identity", "wx-user-7"),
              KAccountService::kRetQrCodeExpired);
    ASSERT_EQ(m_pService->ConfirmQrCode(identity, "wx-user-7"), 0);
    // An unknown identity, or one already confirmed, gives kRetQrCodeExpired.
    EXPECT_EQ(m_pService->ConfirmQrCode(identity, "wx-user-8"), KAccountService::kRetQrCodeExpired)
        << "confirmed once";
    const AccountAnswer confirmed = Post("/account/wx/official_account/is_follow", check);
    const std::string token = confirmed.Text({"data", "token"});
    ASSERT_EQ(token.size(), 64u) << confirmed.body;
    // The token is reported only once; a later check finds the identity expired.
    EXPECT_EQ(Post("/account/wx/official_account/is_follow", check).ret,
              KAccountService::kRetQrCodeExpired)
        << "the token is reported once";

    const AccountAnswer signedIn = Post("/account/login/token", TokenBody(token));
    EXPECT_EQ(signedIn.Text({"data", "user_info", "account_type"}), "wx");
    const AccountAnswer web = Post("/account/login/wx_h5", R"({"common":{"code":"good-wx"}})");
    EXPECT_EQ(web.Text({"data", "user_info", "account_type"}), "wx");
    // The QR account (wx-user-7) and the web sign-in (wx-user-of-good-wx) are different WeChat
    // users, so their open ids differ.
    EXPECT_NE(web.Text({"data", "user_info", "open_id"}),
              signedIn.Text({"data", "user_info", "open_id"}));
    // StandInProvider refuses every code but good-wx, and the service answers kRetProviderRefused.
    EXPECT_EQ(Post("/account/login/wx_h5", R"({"common":{"code":"bad"}})").ret,
              KAccountService::kRetProviderRefused);
}

TEST_P(AccountProviderTest, AppleSignInGoesThroughTheProvider) {
    const std::string good = R"({"common":{},"apple_id":"me@icloud.invalid","code":"good-apple"})";
    const AccountAnswer first = Post("/account/login/apple", good);
    ASSERT_EQ(first.ret, 0) << first.body;
    EXPECT_EQ(first.Text({"data", "user_info", "account_type"}), "apple");
    // The same apple_id signs in to the same account.
    EXPECT_EQ(Post("/account/login/apple", good).Text({"data", "user_info", "open_id"}),
              first.Text({"data", "user_info", "open_id"}));
    // Any code but good-apple is refused by the provider.
    EXPECT_EQ(Post("/account/login/apple",
                   R"({"common":{},"apple_id":"me@icloud.invalid","code":"forged"})")
                  .ret,
              KAccountService::kRetProviderRefused);
}

} // namespace
