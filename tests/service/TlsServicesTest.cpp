// The clients of the three services against a real qorvex-server that serves HTTPS with a
// certificate of a private authority: trusted through QORVEX_CA_FILE, and refused by the client
// whenever the authority or the host name does not match.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "CRequest.h"
#include "CollectClient.h"
#include "Defaults.h"
#include "KServiceTrust.h"
#include "KSvridFrame.h"
#include "NetworkManager.h"
#include "RavikClient.h"
#include "RavikReporter.h"
#include "RequestOutcome.h"
#include "ServerProcess.h"
#include "SvridImpl.h"
#include "TestCertificates.h"

namespace {

using namespace std::chrono_literals;

// The report mask is given both to the server at start and to the client through
// QORVEX_REPORT_MASK, so the two sides use the same value.
constexpr const char* kMask = "0x5A";
constexpr const char* kSigningKey = "k3Y!of-the-account*tests_0123456";
constexpr const char* kExchangeKey = "Qx7pL2m9Zr4Kd8Ws";
// Bound on every wait in these tests: sign-in, pending reports and the refused request.
constexpr auto kLimit = 30s;

// The three services' address settings; UseServices points them all at one server and TearDown
// clears them.
const char* const kAddressSettings[] = {"QORVEX_ACCOUNT_URL", "QORVEX_SVRID_URL",
                                        RavikReporter::kAddressSetting};

class TlsServicesTest : public ::testing::Test {
protected:
    // The server is started with the collect, svrid and account services plus the certificate
    // arguments, and the stored identifier is removed, so GetSvrid must reach the server.
    void SetUp() override {
        ASSERT_TRUE(m_certificates.IsMade()) << "the openssl program could not make them";
        setenv("QORVEX_REPORT_MASK", kMask, 1);
        setenv("QORVEX_SIGNING_KEY", kSigningKey, 1);
        setenv(KSvridFrame::kKeySetting, kExchangeKey, 1);
        platform::Defaults::standard().remove(QString::fromLatin1(SvridImpl::kServerUUIDKey));
        std::vector<std::string> arguments = {"--collect", "--svrid", "--account"};
        for (const std::string& argument : m_certificates.ServerArguments())
            arguments.push_back(argument);
        ASSERT_TRUE(m_server.Start(kMask, arguments)) << "exit status " << m_server.ExitStatus();
    }

    // Pending reports are awaited before the address and trust settings are cleared and the server
    // is stopped, so a late report still finds its settings and server.
    void TearDown() override {
        EXPECT_TRUE(RavikReporter::WaitForPending(kLimit));
        for (const char* setting : kAddressSettings)
            unsetenv(setting);
        unsetenv(KServiceTrust::kCaFileSetting);
        EXPECT_EQ(m_server.Stop(), 0);
    }

    // host picks the name the client connects to and checks against the certificate; authority is
    // the file written to KServiceTrust::kCaFileSetting.
    void UseServices(const std::string& host, const std::string& authority) {
        const std::string base = "https://" + host + ":" + std::to_string(m_server.Port());
        for (const char* setting : kAddressSettings)
            setenv(setting, base.c_str(), 1);
        setenv(KServiceTrust::kCaFileSetting, authority.c_str(), 1);
    }

    // Returns the count as the text of the first row's first column; at throws if the query yields
    // no row.
    std::string Count(const std::string& database, const std::string& table) const {
        return QueryRows(m_server.DataDir() + "/" + database, "SELECT count(*) FROM " + table)
            .at(0)
            .at(0);
    }

    TestCertificates m_certificates;
    ServerProcess m_server;
};

TEST_F(TlsServicesTest, EveryServiceAnswersOverHttps) {
    // The matching host name and the authority that signed the server certificate: the one case
    // expected to pass verification.
    UseServices(TestCertificates::kHostName, m_certificates.Authority());

    const QString identifier = SvridImpl::GetSvrid();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(identifier).hasMatch())
        << identifier.toStdString();

    const auto signIn = RequestOutcome::make();
    CRequest().UserLoginByDeviceid(signIn->token(), signIn->failure());
    ASSERT_TRUE(signIn->wait(kLimit));
    EXPECT_TRUE(signIn->succeeded) << (signIn->error ? signIn->error->message().toStdString() : "");
    EXPECT_FALSE(signIn->tokenValue.isEmpty());

    RavikClient::ReportActive();
    // ReportActive only queues the report; waiting here makes sure the row has been written before
    // the counts are read.
    ASSERT_TRUE(RavikReporter::WaitForPending(kLimit));

    // Each service records exactly one row, showing each request passed TLS and reached its
    // handler.
    EXPECT_EQ(Count("svrid.sqlite3", "server_ids"), "1");
    EXPECT_EQ(Count("account.sqlite3", "accounts"), "1");
    EXPECT_EQ(Count("collect.sqlite3", "kelb_startup"), "1");
}

struct Untrusted {
    const char* name;
    std::string host;
    // Trust the authority that did not sign the server's certificate.
    bool otherAuthority;
    // False clears the CA file setting, leaving only the system authorities.
    bool withAuthority;
};

void PrintTo(const Untrusted& c, std::ostream* out) {
    *out << c.name;
}

class UntrustedServerTest : public TlsServicesTest,
                            public ::testing::WithParamInterface<Untrusted> {};

TEST_P(UntrustedServerTest, IsRefusedBeforeAnyRequestIsSent) {
    const Untrusted& c = GetParam();
    UseServices(c.host,
                c.otherAuthority ? m_certificates.OtherAuthority() : m_certificates.Authority());
    if (!c.withAuthority)
        unsetenv(KServiceTrust::kCaFileSetting);

    std::mutex mutex;
    std::condition_variable ended;
    // The outer optional becomes set once the callback has run; the inner one holds the error, if
    // any.
    std::optional<std::optional<QorError>> outcome;
    NetworkManager::sendPOSTRequestWithURL(QStringLiteral("https://%1:%2/account/login/tourist")
                                               .arg(QString::fromStdString(c.host))
                                               .arg(m_server.Port()),
                                           QJsonObject{{QStringLiteral("common"), QJsonObject{}}},
                                           [&](const std::optional<QByteArray>&,
                                               const std::optional<NetworkManager::Response>&,
                                               const std::optional<QorError>& error) {
                                               std::lock_guard lock(mutex);
                                               outcome = error;
                                               ended.notify_all();
                                           });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(ended.wait_for(lock, kLimit, [&] { return outcome.has_value(); }));
    // An empty inner value means the request got an answer, which these cases must not allow.
    ASSERT_TRUE(outcome->has_value()) << "the request was answered";
    EXPECT_EQ((*outcome)->code(), static_cast<int>(QNetworkReply::SslHandshakeFailedError))
        << (*outcome)->message().toStdString();
    // No account row shows the handshake failed before the login request reached the server.
    EXPECT_EQ(Count("account.sqlite3", "accounts"), "0");
}

INSTANTIATE_TEST_SUITE_P(Certificates, UntrustedServerTest,
                         ::testing::Values(Untrusted{"other_authority", TestCertificates::kHostName,
                                                     true, true},
                                           Untrusted{"system_authorities_only",
                                                     TestCertificates::kHostName, false, false},
                                           Untrusted{"other_host_name", "127.0.0.1", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
