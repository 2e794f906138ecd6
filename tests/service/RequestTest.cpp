// The signed requests of the account service against a stand-in responder: what goes over the
// wire (signature, headers, bodies), how answers are unpacked, and the sign-in, refresh and
// QR-code flows with their failures.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Account.h"
#include "CRequest.h"
#include "KProgramContext.h"
#include "KeychainManager.h"
#include "NetworkManager.h"
#include "RequestOutcome.h"
#include "TestResponder.h"
#include "UnpackData.h"

namespace {

// The HMAC key put in QORVEX_SIGNING_KEY. The signature test recomputes the X-MM-Authorization
// header from it.
const QByteArray kKey = "Zq8#signing-key-for-the-tests-42";

// A sign-in answer with ret 0, token "tok-1" and an open_id. It serves for tourist sign-in and, in
// the QR-code test, for token sign-in.
const std::string kLoginAnswer =
    R"({"resp_common":{"ret":0,"msg":""},"data":{"token_info":{"token":"tok-1","expire_time":1},)"
    R"("user_info":{"open_id":"oid-1"}}})";

// A body that is not a JSON object parses to an empty QJsonObject rather than failing.
QJsonObject Json(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

class RequestTest : public ::testing::Test {
protected:
    // Runs before each test, so tests that unset or replace these variables affect only
    // themselves.
    void SetUp() override {
        setenv("QORVEX_ACCOUNT_URL", m_responder.Url().toUtf8().constData(), 1);
        setenv("QORVEX_SIGNING_KEY", kKey.constData(), 1);
    }

    // Constructed before SetUp runs, so its Url is ready for the environment variable.
    TestResponder m_responder;
};

TEST_F(RequestTest, SignatureCoversExactlyTheBytesSent) {
    m_responder.Answer("/account/login/tourist", kLoginAnswer);
    const auto outcome = RequestOutcome::make();
    // The CRequest is a temporary; only the handlers' shared pointers keep the outcome alive until
    // they run.
    CRequest().UserLoginByDeviceid(outcome->token(), outcome->failure());
    ASSERT_TRUE(outcome->wait());
    EXPECT_TRUE(outcome->succeeded);
    // The success handler ran off the application's thread.
    EXPECT_TRUE(outcome->onNetworkThread);
    EXPECT_EQ(outcome->tokenValue, "tok-1");
    // A successful sign-in also stores the token, which the test reads back through Account.
    EXPECT_EQ(Account::GetToken(), "tok-1") << "stored by the sign-in";

    const auto requests = m_responder.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestResponder::Received& sent = requests[0];
    EXPECT_EQ(sent.path, "/account/login/tourist");
    EXPECT_EQ(sent.Header("X-MM-Productid"), "13");
    EXPECT_EQ(sent.Header("Accept"), "application/json");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    const QByteArray body = QByteArray::fromStdString(sent.body);
    // The expected signature is HMAC-MD5 over exactly the body bytes received, with kKey, in hex.
    // The header must match it.
    const QByteArray expected =
        QMessageAuthenticationCode::hash(body, kKey, QCryptographicHash::Md5).toHex();
    EXPECT_EQ(QByteArray::fromStdString(sent.Header("X-MM-Authorization")), expected);
    // Reparsing and writing the body compactly gives the same bytes, so the signed body carries no
    // extra whitespace.
    EXPECT_EQ(QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact), body) << "compact";

    // Flips the low bit of the first, middle and last byte; for a 200-byte body these are indexes
    // 0, 100 and 199. Every change must give a different signature.
    for (qsizetype at : {qsizetype(0), body.size() / 2, body.size() - 1}) {
        QByteArray changed = body;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_NE(NetworkManager::Hmac_md5(changed, QString::fromLatin1(kKey)).toLatin1(), expected)
            << "byte " << at;
    }
    // RFC 2202, HMAC-MD5 test case 2.
    EXPECT_EQ(NetworkManager::Hmac_md5("what do ya want for nothing?", QStringLiteral("Jefe")),
              "750c783e6ab0b503eaa86e310a5db738");

    // The common block every signed body carries, with the identity values checked one by one.
    const QJsonObject common = QJsonDocument::fromJson(body).object().value("common").toObject();
    EXPECT_EQ(common.value("tryno"), QJsonValue("1060"));
    EXPECT_EQ(common.value("tid1"), QJsonValue(5000));
    EXPECT_EQ(common.value("tid2"), QJsonValue(66));
    EXPECT_EQ(common.value("app_id"), QJsonValue("13"));
    // server_id is empty because no server-identifier service is configured for these tests.
    EXPECT_EQ(common.value("server_id"), QJsonValue("")) << "no server identifier service here";
    EXPECT_TRUE(
        QRegularExpression("^[0-9]+$").match(common.value("install_time").toString()).hasMatch());
    const std::optional<QString> device = KeychainManager::sharedInstance().getUUID();
    // uuid is present only when the keychain holds an identifier. device_id must equal it, and
    // both missing compare equal as undefined values.
    EXPECT_EQ(common.contains("uuid"), device.has_value());
    EXPECT_EQ(common.value("uuid"), common.value("device_id"));
}

// A POST with no parameters sends an empty body with no Content-Type and no signature, but still
// carries the product id header.
TEST_F(RequestTest, WithoutParametersNoContentTypeAndNoSignature) {
    m_responder.Answer("/plain", R"({"resp_common":{"ret":0}})");
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<QByteArray> received;
    std::optional<NetworkManager::Response> response;
    NetworkManager::sendPOSTRequestWithURL(
        m_responder.Url() + "/plain", std::nullopt,
        [&](const std::optional<QByteArray>& body,
            const std::optional<NetworkManager::Response>& answer,
            const std::optional<QorError>& error) {
            // The callback runs on another thread, so it writes the shared variables under the
            // mutex that the waiting test thread uses.
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_FALSE(error);
            received = body;
            response = answer;
            finished = true;
            done.notify_all();
        });
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 200);
    // The callback gets the raw answer body, not the unpacked data.
    EXPECT_EQ(received, QByteArray(R"({"resp_common":{"ret":0}})"));
    const auto requests = m_responder.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].Has("Content-Type"));
    EXPECT_FALSE(requests[0].Has("X-MM-Authorization"));
    EXPECT_EQ(requests[0].Header("X-MM-Productid"), "13");
    EXPECT_EQ(requests[0].body, "");
}

// Each case gives a body and whether user data is required. Code 0 means the body unpacks; any
// other code is the expected error. Every malformed shape, including a missing or null data when
// it is required, yields 1002 with the same message.
TEST(UnpackData, Envelopes) {
    struct Case {
        const char* name;
        std::optional<QByteArray> body;
        bool hasUserData;
        int code; // 0: unpacked
        const char* message;
    };
    const char* bad = "服务器返回数据异常";
    const Case cases[] = {
        {"data null, required", R"({"resp_common":{"ret":0},"data":null})", true, 1002, bad},
        {"data null, not required", R"({"resp_common":{"ret":0},"data":null})", false, 0, ""},
        {"data missing, required", R"({"resp_common":{"ret":0}})", true, 1002, bad},
        {"data present", R"({"resp_common":{"ret":0},"data":{}})", true, 0, ""},
        {"service failure", R"({"resp_common":{"ret":4001,"msg":"x"}})", false, 4001, "x"},
        {"no resp_common", R"({"data":{}})", false, 1002, bad},
        {"resp_common not an object", R"({"resp_common":3})", false, 1002, bad},
        {"no ret", R"({"resp_common":{"msg":"y"}})", false, 1002, bad},
        {"not an object", "[1,2]", false, 1002, bad},
        {"no body", std::nullopt, false, 1002, bad},
        {"empty body", QByteArray(), false, 1002, bad},
    };
    for (const Case& c : cases) {
        std::optional<QorError> error;
        const std::optional<QJsonObject> answer =
            UnpackData::unpackRresponse(c.body, c.hasUserData, error);
        EXPECT_EQ(answer.has_value(), c.code == 0) << c.name;
        EXPECT_EQ(error.has_value(), c.code != 0) << c.name;
        if (error) {
            EXPECT_EQ(error->code(), c.code) << c.name;
            EXPECT_EQ(error->message(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(error->domain(), "QorvexDomain") << c.name;
        }
    }
    // Truncated JSON fails in the parser itself, so its error code differs from 1002 and its
    // message is not empty.
    std::optional<QorError> syntax;
    EXPECT_FALSE(UnpackData::unpackRresponse(QByteArray("{\"resp_common\":"), false, syntax));
    ASSERT_TRUE(syntax);
    EXPECT_NE(syntax->code(), 1002) << "the JSON reader's own error";
    EXPECT_FALSE(syntax->message().isEmpty());
}

// Four operations are in flight at once, and each answer must reach its own outcome's handlers.
TEST_F(RequestTest, AnswersReachTheRightHandler) {
    m_responder.Answer("/usermix/compatible/user_info", R"({"resp_common":{"ret":0},"data":null})");
    m_responder.Answer("/sms/send_code", R"({"resp_common":{"ret":0},"data":null})");
    m_responder.Answer("/account/login/tourist", R"({"resp_common":{"ret":4001,"msg":"x"}})");
    // This answer has no resp_common, so the phone sign-in fails with 1002 even though it holds a
    // token.
    m_responder.Answer("/account/login/phone", R"({"data":{"token_info":{"token":"t"}}})");

    const auto user = RequestOutcome::make();
    CRequest().FreshUserInfo("t", user->user(), user->failure());
    const auto code = RequestOutcome::make();
    CRequest().SendIdentifyingCode("13800138000", code->done(), code->failure());
    const auto guest = RequestOutcome::make();
    CRequest().UserLoginByDeviceid(guest->token(), guest->failure());
    const auto phone = RequestOutcome::make();
    CRequest().UserLoginByPhone("13800138000", "123456", phone->token(), phone->failure());
    for (const auto& outcome : {user, code, guest, phone})
        ASSERT_TRUE(outcome->wait());

    ASSERT_TRUE(user->failed);
    EXPECT_EQ(user->error->code(), 1002) << "data is required";
    EXPECT_TRUE(code->succeeded) << "data is not required";
    ASSERT_TRUE(guest->failed);
    EXPECT_EQ(guest->error->code(), 4001);
    EXPECT_EQ(guest->error->message(), "x");
    ASSERT_TRUE(phone->failed);
    EXPECT_EQ(phone->error->code(), 1002);
    EXPECT_EQ(phone->error->message(), "服务器返回数据异常");
    // Neither failed sign-in wrote a token.
    EXPECT_FALSE(Account::GetToken()) << "nothing stored by failures";
}

TEST_F(RequestTest, SignInKindsAndTheirAddresses) {
    // Only kinds 2, 4, 5, 6 and 7 have addresses; any other kind, up to 255, gives an empty
    // QString.
    const std::pair<quint8, const char*> kinds[] = {
        {2, "/account/login/phone"},
        {4, "/account/login/token"},
        {5, "/account/login/wx_h5"},
        {6, "/account/login/tourist"},
        {7, "/account/login/apple"},
        {0, nullptr},
        {1, nullptr},
        {3, nullptr},
        {8, nullptr},
        {255, nullptr},
    };
    for (const auto& [kind, path] : kinds)
        EXPECT_EQ(KProgramContext::GetLoginUrl(kind),
                  path ? m_responder.Url() + QString::fromLatin1(path) : QString())
            << int(kind);

    const auto outcome = RequestOutcome::make();
    // Kind 3 has no address, so the failure handler gets 1001 with no request made.
    CRequest().UserLogin(3, QJsonObject{{"common", QJsonObject()}}, outcome->token(),
                         outcome->failure());
    ASSERT_TRUE(outcome->wait());
    ASSERT_TRUE(outcome->failed);
    EXPECT_EQ(outcome->error->code(), 1001);
    EXPECT_EQ(outcome->error->message(), "服务器异常");
    EXPECT_TRUE(m_responder.Requests().empty()) << "no request at all";

    // Without the account URL, sign-in also fails with 1001.
    unsetenv("QORVEX_ACCOUNT_URL");
    const auto noAddress = RequestOutcome::make();
    CRequest().UserLoginByDeviceid(noAddress->token(), noAddress->failure());
    ASSERT_TRUE(noAddress->wait());
    ASSERT_TRUE(noAddress->failed);
    EXPECT_EQ(noAddress->error->code(), 1001);

    // With the URL back but no signing key, it fails with 1001 again. Requests stay empty across
    // all three cases, so nothing was sent unsigned.
    setenv("QORVEX_ACCOUNT_URL", m_responder.Url().toUtf8().constData(), 1);
    unsetenv("QORVEX_SIGNING_KEY");
    const auto noKey = RequestOutcome::make();
    CRequest().UserLoginByDeviceid(noKey->token(), noKey->failure());
    ASSERT_TRUE(noKey->wait());
    ASSERT_TRUE(noKey->failed);
    EXPECT_EQ(noKey->error->code(), 1001);
    EXPECT_TRUE(m_responder.Requests().empty()) << "nothing goes out unsigned";
}

TEST_F(RequestTest, AvatarBodiesCarryTheTokenOnlyWhenThereIsOne) {
    m_responder.Answer("/account/avatar/modify", R"({"resp_common":{"ret":0}})");
    // Returns the parsed body of the latest request, which is the one this call just made.
    auto modify = [&] {
        const auto outcome = RequestOutcome::make();
        CRequest().ModifyAvatar(7, outcome->done(), outcome->failure());
        EXPECT_TRUE(outcome->wait());
        EXPECT_TRUE(outcome->succeeded);
        return Json(m_responder.Requests().back().body);
    };
    // The test requires that no token is stored when it starts.
    ASSERT_FALSE(Account::GetToken());
    const QJsonObject without = modify();
    EXPECT_FALSE(without.value("common").toObject().contains("token"));
    EXPECT_FALSE(without.value("common").toObject().contains("open_id"));
    EXPECT_EQ(without.value("avatar_id"), QJsonValue(7));

    // Once a token and user info are saved, the common block carries the token, the open_id from
    // the user info and the identity fields.
    ASSERT_TRUE(Account::SaveUserToken(QStringLiteral("stored-token")));
    ASSERT_TRUE(Account::SaveUserInfo(QVariantMap{{"open_id", "oid-9"}, {"nickname", "n"}}));
    const QJsonObject with = modify().value("common").toObject();
    EXPECT_EQ(with.value("token"), QJsonValue("stored-token"));
    EXPECT_EQ(with.value("open_id"), QJsonValue("oid-9"));
    EXPECT_EQ(with.value("tryno"), QJsonValue("1060")) << "with the identity block";
}

TEST_F(RequestTest, SignInAndRefreshAnswersThatHoldNoToken) {
    m_responder.Answer("/account/login/tourist",
                       R"({"resp_common":{"ret":0},"data":{"token_info":{},"user_info":{}}})");
    m_responder.Answer("/account/login/token",
                       R"({"resp_common":{"ret":0},"data":{"token_info":{"token":"t"}}})");
    m_responder.Answer("/account/compatible/refresh_token",
                       R"({"resp_common":{"ret":0},"token":""})");

    // An empty token_info makes the failure handler run with nullopt, so neither succeeded nor
    // failed is set.
    const auto noToken = RequestOutcome::make();
    CRequest().UserLoginByDeviceid(noToken->token(), noToken->failure());
    ASSERT_TRUE(noToken->wait());
    EXPECT_FALSE(noToken->succeeded);
    EXPECT_FALSE(noToken->error) << "the failure handler without an error object";

    const auto noUser = RequestOutcome::make();
    // A token sign-in answer without user_info fails with 1002.
    CRequest().UserLoginByToken("t", noUser->token(), noUser->failure());
    ASSERT_TRUE(noUser->wait());
    ASSERT_TRUE(noUser->failed);
    EXPECT_EQ(noUser->error->code(), 1002);

    const auto emptyRefresh = RequestOutcome::make();
    // A refresh answer with an empty token fails with 1002 and stores nothing.
    CRequest().RefreshToken("t", emptyRefresh->done(), emptyRefresh->failure());
    ASSERT_TRUE(emptyRefresh->wait());
    ASSERT_TRUE(emptyRefresh->failed);
    EXPECT_EQ(emptyRefresh->error->code(), 1002);
    EXPECT_FALSE(Account::GetToken());

    // Registering the same path again replaces its answer for the following request.
    m_responder.Answer("/account/compatible/refresh_token",
                       R"({"resp_common":{"ret":0},"token":"refreshed"})");
    const auto refreshed = RequestOutcome::make();
    CRequest().RefreshToken("t", refreshed->done(), refreshed->failure());
    ASSERT_TRUE(refreshed->wait());
    EXPECT_TRUE(refreshed->succeeded);
    EXPECT_EQ(Account::GetToken(), "refreshed");
    const QJsonObject sent = Json(m_responder.Requests().back().body);
    // The refresh body's common block holds only the token and app_id, with no identity fields.
    EXPECT_EQ(sent, Json(R"({"common":{"token":"t","app_id":"13"}})"));
}

TEST_F(RequestTest, QrCodeCheckWaitsThenSignsInWithTheToken) {
    m_responder.Answer("/account/wx/official_account/login_qrcode",
                       R"({"resp_common":{"ret":0},"data":{"identity":"id-5","qrcode_url":"u"}})");
    m_responder.Answer("/account/wx/official_account/is_follow",
                       R"({"resp_common":{"ret":0},"data":{"status":"waiting"}})");
    m_responder.Answer("/account/login/token", kLoginAnswer);

    const auto code = RequestOutcome::make();
    CRequest().GetWXLoginQrCode(code->object(), code->failure());
    ASSERT_TRUE(code->wait());
    const QString identity = code->objectValue.value("identity").toString();
    EXPECT_EQ(identity, "id-5");

    const auto waiting = RequestOutcome::make();
    // While the status is "waiting", no handler runs within 500 ms. The responder has seen two
    // requests: the QR code and this check.
    CRequest().CheckLoginState(identity, waiting->token(), waiting->failure());
    EXPECT_FALSE(waiting->wait(std::chrono::milliseconds(500))) << "no handler without a token";
    ASSERT_EQ(m_responder.Requests().size(), 2u);
    EXPECT_EQ(Json(m_responder.Requests()[1].body).value("identity"), QJsonValue("id-5"));

    // Once is_follow answers with a token, the check goes on to a token sign-in with it. The
    // handler gets "tok-1" from that sign-in's answer.
    m_responder.Answer("/account/wx/official_account/is_follow",
                       R"({"resp_common":{"ret":0},"data":{"token":"qr-token"}})");
    const auto confirmed = RequestOutcome::make();
    CRequest().CheckLoginState(identity, confirmed->token(), confirmed->failure());
    ASSERT_TRUE(confirmed->wait());
    EXPECT_TRUE(confirmed->succeeded);
    EXPECT_EQ(confirmed->tokenValue, "tok-1");
    const auto requests = m_responder.Requests();
    // The four requests are the QR code, two status checks and the token sign-in.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].path, "/account/login/token");
    EXPECT_EQ(Json(requests[3].body), Json(R"({"common":{"token":"qr-token","app_id":"13"}})"));
    // The first check stays silent even after the later requests have finished.
    EXPECT_EQ(waiting->calls, 0);
}

TEST_F(RequestTest, ConcurrentRequestsEachEndOnce) {
    m_responder.Answer("/account/login/tourist", kLoginAnswer);
    m_responder.Answer("/sms/send_code", R"({"resp_common":{"ret":0}})");
    // Four threads each start six operations, 24 in total: even indexes sign in as a tourist and
    // odd ones request an SMS code.
    constexpr int kCallers = 4;
    constexpr int kEach = 6;
    std::vector<std::shared_ptr<RequestOutcome>> outcomes;
    for (int i = 0; i < kCallers * kEach; ++i)
        outcomes.push_back(RequestOutcome::make());
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&outcomes, caller] {
            for (int i = caller * kEach; i < (caller + 1) * kEach; ++i) {
                if (i % 2 == 0)
                    CRequest().UserLoginByDeviceid(outcomes[i]->token(), outcomes[i]->failure());
                else
                    CRequest().SendIdentifyingCode("1380013800" + QString::number(i % 10),
                                                   outcomes[i]->done(), outcomes[i]->failure());
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome->wait());
        EXPECT_TRUE(outcome->succeeded);
    }
    // Gives a late second handler call time to arrive before the calls are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome->calls, 1);
    // One request per outcome, so no operation was sent twice.
    EXPECT_EQ(m_responder.Requests().size(), outcomes.size());
}

TEST_F(RequestTest, TransportErrorsAreTheClientsOwn) {
    // A port where nothing listens.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // The zeroed port asks the system for a free one, getsockname reads which port it was, and
    // closing the socket leaves nothing there, since it never listened.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    close(fd);
    setenv("QORVEX_ACCOUNT_URL",
           QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)).toUtf8().constData(),
           1);
    const auto outcome = RequestOutcome::make();
    CRequest().GetAvatarList(outcome->object(), outcome->failure());
    ASSERT_TRUE(outcome->wait());
    ASSERT_TRUE(outcome->failed);
    // A refused connection is reported with the client's own error, not the unpacking code 1002,
    // and with a non-empty message.
    EXPECT_NE(outcome->error->code(), 1002);
    EXPECT_FALSE(outcome->error->message().isEmpty());
}

} // namespace
