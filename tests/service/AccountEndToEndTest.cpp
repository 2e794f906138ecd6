// The account client against a running qorvex-server --account, with the sign-in token in a real
// Secret Service: run by keyring-session.sh, each test in its own D-Bus session with a fresh
// gnome-keyring-daemon and temporary HOME and XDG folders.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>

#include "Account.h"
#include "CRequest.h"
#include "CollectClient.h"
#include "KeyringItem.h"
#include "RequestOutcome.h"
#include "ServerProcess.h"

namespace {

// SetUp sets this as the signing key before the server starts. One test later swaps it for another
// value of the same 32-character length.
const char* const kKey = "e2e/Signing+Key=of-32-characters";

class AccountEndToEndTest : public ::testing::Test {
protected:
    // The key goes into the environment before Start. The account URL can only be set afterwards,
    // since the port is known only once the server runs.
    void SetUp() override {
        setenv("QORVEX_SIGNING_KEY", kKey, 1);
        ASSERT_TRUE(m_server.Start("", {"--account"})) << "exit " << m_server.ExitStatus();
        setenv("QORVEX_ACCOUNT_URL",
               ("http://127.0.0.1:" + std::to_string(m_server.Port())).c_str(), 1);
    }

    // Every test must leave the server able to stop with status 0.
    void TearDown() override { EXPECT_EQ(m_server.Stop(), 0); }

    // Runs one operation and waits for its handler.
    template <typename Start> std::shared_ptr<RequestOutcome> Run(Start start) {
        // Each call gets a fresh outcome, and start hands its handlers to one request. EXPECT
        // rather than ASSERT means a wait that times out still returns the outcome for the test's
        // own checks.
        const auto outcome = RequestOutcome::make();
        start(*outcome);
        EXPECT_TRUE(outcome->wait());
        return outcome;
    }

    // Reads the code the server queued for the phone from its database. The result is empty unless
    // exactly one row exists, so a second code for the same phone shows up as a wrong size.
    std::string OutboxCode(const std::string& phone) {
        const auto rows = QueryRows(m_server.DataDir() + "/account.sqlite3",
                                    "SELECT code FROM sms_outbox WHERE phone = '" + phone + "'");
        return rows.size() == 1 ? rows[0].at(0) : std::string();
    }

    ServerProcess m_server;
};

TEST_F(AccountEndToEndTest, GuestTokenIsKeptRefreshedAndTheOldOneRefused) {
    // Nothing is stored before the first sign-in, since each test starts with a fresh keyring.
    ASSERT_FALSE(KeyringItem());
    const auto guest =
        Run([](RequestOutcome& o) { CRequest().UserLoginByDeviceid(o.token(), o.failure()); });
    ASSERT_TRUE(guest->succeeded) << (guest->error ? guest->error->message().toStdString()
                                                   : std::string());
    const QString token = guest->tokenValue;
    EXPECT_EQ(token.size(), 64);
    EXPECT_EQ(KeyringItem(), token) << "in the Secret Service";
    EXPECT_EQ(Account::GetToken(), token);

    const auto user =
        Run([&](RequestOutcome& o) { CRequest().FreshUserInfo(token, o.user(), o.failure()); });
    ASSERT_TRUE(user->succeeded);
    EXPECT_EQ(user->userValue.value("account_type"), "tourist");
    const QString openId = user->userValue.value("open_id").toString();
    EXPECT_EQ(openId.size(), 32);

    // A successful refresh replaces the token both in the keyring and in what Account returns.
    const auto refresh =
        Run([&](RequestOutcome& o) { CRequest().RefreshToken(token, o.done(), o.failure()); });
    ASSERT_TRUE(refresh->succeeded);
    const std::optional<QString> fresh = KeyringItem();
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, token) << "replaced";
    EXPECT_EQ(Account::GetToken(), fresh);

    // After the refresh, the old token is refused with code 4011 and the service's message.
    const auto old =
        Run([&](RequestOutcome& o) { CRequest().FreshUserInfo(token, o.user(), o.failure()); });
    ASSERT_TRUE(old->failed);
    EXPECT_EQ(old->error->code(), 4011);
    EXPECT_EQ(old->error->message(), "登录已失效，请重新登录");
    const auto oldRefresh =
        Run([&](RequestOutcome& o) { CRequest().RefreshToken(token, o.done(), o.failure()); });
    ASSERT_TRUE(oldRefresh->failed);
    EXPECT_EQ(KeyringItem(), fresh) << "a refused refresh keeps the stored token";
    const auto now =
        Run([&](RequestOutcome& o) { CRequest().FreshUserInfo(*fresh, o.user(), o.failure()); });
    EXPECT_EQ(now->userValue.value("open_id"), openId);

    // The guest sign-in finds the device's one guest again.
    const auto again =
        Run([](RequestOutcome& o) { CRequest().UserLoginByDeviceid(o.token(), o.failure()); });
    const auto same = Run([&](RequestOutcome& o) {
        CRequest().FreshUserInfo(again->tokenValue, o.user(), o.failure());
    });
    EXPECT_EQ(same->userValue.value("open_id"), openId);
}

TEST_F(AccountEndToEndTest, PhoneSignInBindingAndAvatars) {
    const auto guest =
        Run([](RequestOutcome& o) { CRequest().UserLoginByDeviceid(o.token(), o.failure()); });
    ASSERT_TRUE(guest->succeeded);

    const QString phone = QStringLiteral("13912345678");
    const auto sent = Run(
        [&](RequestOutcome& o) { CRequest().SendIdentifyingCode(phone, o.done(), o.failure()); });
    ASSERT_TRUE(sent->succeeded);
    // The code does not reach the test by SMS; it is read from the server's outbox table.
    const std::string code = OutboxCode(phone.toStdString());
    ASSERT_EQ(code.size(), 6u);
    const auto signedIn = Run([&](RequestOutcome& o) {
        CRequest().UserLoginByPhone(phone, QString::fromStdString(code), o.token(), o.failure());
    });
    ASSERT_TRUE(signedIn->succeeded);
    const QString token = signedIn->tokenValue;
    EXPECT_EQ(KeyringItem(), token);
    // A code works only once. The second sign-in fails with 4020 and leaves the stored token as it
    // was.
    const auto reused = Run([&](RequestOutcome& o) {
        CRequest().UserLoginByPhone(phone, QString::fromStdString(code), o.token(), o.failure());
    });
    ASSERT_TRUE(reused->failed);
    EXPECT_EQ(reused->error->code(), 4020) << "the code was good once";
    EXPECT_EQ(KeyringItem(), token);

    const auto user =
        Run([&](RequestOutcome& o) { CRequest().FreshUserInfo(token, o.user(), o.failure()); });
    // Saving the user info is what gives GetOpenID a value to dereference below.
    ASSERT_TRUE(Account::SaveUserInfo(user->userValue));
    const QString openId = *Account::GetOpenID();

    const auto before = Run([&](RequestOutcome& o) {
        CRequest().IsBoundWithOpenID(openId, token, o.bind(), o.failure());
    });
    EXPECT_EQ(before->bindValue, QJsonValue(false));
    // Binding turns the IsBound answer for this open id from false to true.
    const auto bound = Run([&](RequestOutcome& o) {
        CRequest().BindTouristWithOpenID(openId, token, o.bind(), o.failure());
    });
    EXPECT_EQ(bound->bindValue, QJsonValue(true));
    const auto after = Run([&](RequestOutcome& o) {
        CRequest().IsBoundWithOpenID(openId, token, o.bind(), o.failure());
    });
    EXPECT_EQ(after->bindValue, QJsonValue(true));

    const auto modified =
        Run([](RequestOutcome& o) { CRequest().ModifyAvatar(4, o.done(), o.failure()); });
    EXPECT_TRUE(modified->succeeded);
    const auto list =
        Run([](RequestOutcome& o) { CRequest().GetAvatarList(o.object(), o.failure()); });
    ASSERT_TRUE(list->succeeded);
    const QJsonObject data = list->objectValue.value("data").toObject();
    // current reflects the avatar just set, in a list of 8.
    EXPECT_EQ(data.value("current"), QJsonValue(4));
    EXPECT_EQ(data.value("list").toArray().size(), 8);
}

TEST_F(AccountEndToEndTest, AWrongSigningKeyGetsTheServicesAnswer) {
    // The key is swapped after the server started with kKey, so only the client signs with the
    // wrong one.
    setenv("QORVEX_SIGNING_KEY", "not the key the service holds...", 1);
    const auto refused =
        Run([](RequestOutcome& o) { CRequest().UserLoginByDeviceid(o.token(), o.failure()); });
    ASSERT_TRUE(refused->failed);
    EXPECT_EQ(refused->error->code(), 4010);
    EXPECT_EQ(refused->error->message(), "请求签名无效");
    // The refused sign-in stores no token and creates no account row.
    EXPECT_FALSE(KeyringItem());
    EXPECT_EQ(QueryRows(m_server.DataDir() + "/account.sqlite3", "SELECT count(*) FROM accounts")
                  .at(0)
                  .at(0),
              "0");
}

} // namespace

// Exits with 2 before any test unless QORVEX_TEST_ROOT is set and HOME lies under it.
int main(int argc, char** argv) {
    // Never the user's own keyring: only inside the session keyring-session.sh made.
    const QString root = QString::fromLocal8Bit(qgetenv("QORVEX_TEST_ROOT"));
    if (root.isEmpty() || !QDir::homePath().startsWith(root)) {
        std::fprintf(stderr, "run this test through keyring-session.sh\n");
        return 2;
    }
    // The QCoreApplication exists for the whole run, and every test runs inside it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
