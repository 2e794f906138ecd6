// The client's usage reports end to end: RavikClient's records reach a real qorvex-server over
// HTTP on 127.0.0.1 and are stored with the installation's values; records that cannot be made
// and a client without settings send nothing; callers never wait for the network.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "CollectClient.h"
#include "CountingResponder.h"
#include "Defaults.h"
#include "KRavikPublicInfo.h"
#include "KSvridFrame.h"
#include "KeychainManager.h"
#include "LogCapture.h"
#include "RavikClient.h"
#include "RavikRecords.h"
#include "RavikReporter.h"
#include "ServerProcess.h"
#include "SvridImpl.h"

namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;

// The mask put in QORVEX_REPORT_MASK before each test. The servers in the first two tests are
// started with the same value.
const char* const kMask = "0x5A";
// Set as the KSvridFrame key only in the test whose server also runs with --svrid.
const char* const kExchangeKey = "Qx7pL2m9Zr4Kd8Ws";
// Upper bound for every WaitForPending and WaitForRequests call, so a stuck record fails the test
// instead of hanging it.
constexpr auto kLimit = 30s;

// toStdString yields UTF-8, so expected rows compare byte for byte with the text the server
// stored.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

class RavikClientTest : public ::testing::Test {
protected:
    // Each test starts with the known mask and no collector address, server identifier URL or key.
    // It also starts with no stored device identifier, install time or server identifier, so every
    // value a test sees comes from what it sets itself.
    void SetUp() override {
        setenv("QORVEX_REPORT_MASK", kMask, 1);
        unsetenv(RavikReporter::kAddressSetting);
        unsetenv("QORVEX_SVRID_URL");
        unsetenv(KSvridFrame::kKeySetting);
        for (const char* key : {KeychainManager::kDeviceUUIDKey, KeychainManager::kInstallTimeKey,
                                SvridImpl::kServerUUIDKey})
            m_defaults.remove(QString::fromLatin1(key));
        // The region column follows the default locale: China gives "CN" here, Germany "DE" and
        // the C locale an empty region in the feedback test.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    void TearDown() override {
        // A test that leaves a record in flight fails here, so its late request cannot reach the
        // next test's server or responder.
        EXPECT_TRUE(RavikReporter::WaitForPending(kLimit)) << "every record ends";
        QLocale::setDefault(QLocale::c());
    }

    // Pointing the reporter at a collector only sets an environment variable. The int overload
    // builds a loopback address with a trailing slash.
    static void UseCollector(const QString& url) {
        setenv(RavikReporter::kAddressSetting, url.toUtf8().constData(), 1);
    }

    static void UseCollector(int port) {
        UseCollector(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }

    // The install time, as seconds since 1970 with the fraction dropped.
    qint64 InstallDaysAgo(int days) {
        // Goes back days plus one hour, less 13 ms more. For days = 3 that is (3*86400 +
        // 3600)*1000 + 13 ms before now. The extra hour keeps the days column at exactly 3, and
        // the 13 ms leaves a non-zero fraction that the seconds must drop.
        const qint64 moment = QDateTime::currentMSecsSinceEpoch() -
                              (static_cast<qint64>(days) * 86400 + 3600) * 1000 - 13;
        EXPECT_TRUE(KeychainManager::sharedInstance().writeData(
            QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC),
            QString::fromLatin1(KeychainManager::kInstallTimeKey)));
        // The moment is positive, so integer division truncates. For example, 1700000000987 ms
        // gives 1700000000.
        return moment / 1000;
    }

    // What the block carries as device id: the stored identifier, or zeros without one.
    static std::string ExpectedDevice() {
        const std::optional<QString> device = KeychainManager::sharedInstance().getUUID();
        // The stored identifier upper-cased, or 32 '0' characters when there is none.
        return device ? Utf8(device->toUpper()) : std::string(32, '0');
    }

    platform::Defaults& m_defaults = platform::Defaults::standard();
    // A member, so its capture starts empty before SetUp and runs until the fixture is destroyed,
    // after TearDown.
    LogCapture m_log;
};

TEST_F(RavikClientTest, FirstLaunchAndActiveAreStoredAsTwoRows) {
    setenv(KSvridFrame::kKeySetting, kExchangeKey, 1);
    ServerProcess server;
    // One server both collects records and answers server-identifier requests; QORVEX_SVRID_URL is
    // pointed at the same port.
    ASSERT_TRUE(server.Start(kMask, {"--collect", "--svrid"}));
    UseCollector(server.Port());
    setenv("QORVEX_SVRID_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.Port()).toUtf8(),
           1);
    const qint64 installed = InstallDaysAgo(3);
    const std::string device = ExpectedDevice();
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    // Both calls return at once. Only the WaitForPending below makes the rows present before the
    // queries.
    RavikClient::ReportFirstLaunch();
    RavikClient::ReportActive();
    ASSERT_TRUE(RavikReporter::WaitForPending(kLimit));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const std::string install = std::to_string(installed);
    // install_time is the truncated seconds from InstallDaysAgo, and region is "CN" from the
    // fixture's locale.
    EXPECT_EQ(QueryRows(server.Database(),
                        "SELECT device_id, install_time, region, point, reason, "
                        "netbar_user, name, tryno, tid1, tid2 FROM kelb_install"),
              (Rows{{device, install, "CN", "1", "0", "0", "", "1060", "5000", "66"}}));
    // days is "3" because the install time lies three days and one hour back.
    EXPECT_EQ(QueryRows(server.Database(), "SELECT device_id, install_time, region, days, ver, "
                                           "isdefview, fastpdf, isvip FROM kelb_startup"),
              (Rows{{device, install, "CN", "3", "3", "2", "2", "0"}}));
    // Each table must hold exactly one row. Its sent_at must fall between the seconds taken before
    // the first report and after the wait. The server's stats output must count that row as
    // "table<TAB>received-date<TAB>1".
    for (const char* table : {"kelb_install", "kelb_startup"}) {
        const Rows sent = QueryRows(server.Database(),
                                    std::string("SELECT sent_at, date(received_at, 'unixepoch') "
                                                "FROM ") +
                                        table);
        ASSERT_EQ(sent.size(), 1u) << table;
        EXPECT_GE(std::stoll(sent[0][0]), before) << table;
        EXPECT_LE(std::stoll(sent[0][0]), after) << table;

        std::string stats;
        // Runs the server program as a separate process over the same data directory; it must exit
        // with 0.
        ASSERT_EQ(ServerProcess::RunToEnd({"stats", "--data", server.DataDir()}, stats), 0);
        EXPECT_NE(stats.find(std::string(table) + "\t" + sent[0][1] + "\t1\n"), std::string::npos)
            << stats;
    }
    // The first report also obtained a server identifier and wrote it to the defaults.
    EXPECT_FALSE(
        m_defaults.value(QString::fromLatin1(SvridImpl::kServerUUIDKey)).toString().isEmpty())
        << "the first report obtained a server identifier";
}

// The cases cover a multi-line text with a tab and an emoji, a text of only spaces, and 6000
// repeated characters under the C locale, whose region is empty.
TEST_F(RavikClientTest, FeedbackTextsArriveExactly) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(kMask));
    UseCollector(server.Port());
    struct Case {
        QString feedback;
        QString contact;
        QLocale locale;
        std::string region;
    };
    const Case cases[] = {
        {QStringLiteral("解压到一半提示“数据错误”，换了电脑也一样。😀\n第二行\t制表"),
         QStringLiteral("微信：qorvex_用户 / 138 0013 8000"),
         QLocale(QLocale::Chinese, QLocale::China), "CN"},
        {QStringLiteral("   "), QStringLiteral("ä@example.org"),
         QLocale(QLocale::German, QLocale::Germany), "DE"},
        {QString(6000, QChar(0x957F)), QStringLiteral("QQ 12345"), QLocale::c(), ""},
    };
    Rows expected;
    for (const Case& c : cases) {
        // The locale is changed before each call, and each row expects the region of the locale
        // current at its own call.
        QLocale::setDefault(c.locale);
        RavikClient::ReportFeedBack(c.feedback, c.contact);
        // product "13" and ver "1" are the same for every feedback row; only the texts and the
        // region differ.
        expected.push_back({Utf8(c.feedback), Utf8(c.contact), c.region, "13", "1"});
    }
    ASSERT_TRUE(RavikReporter::WaitForPending(kLimit));

    // Every record has its own queue, so they may arrive in any order.
    Rows stored = QueryRows(server.Database(),
                            "SELECT fedback, contact, region, product, ver FROM kelb_feedback");
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

// Each case breaks the record against its schema: a missing contact field, a text where the schema
// wants an int, a head without a colon, and a trailing space.
TEST_F(RavikClientTest, RecordThatCannotBeMadeSendsNoRequest) {
    CountingResponder responder;
    UseCollector(responder.Url());
    struct Case {
        const char* name;
        const char* schema;
        bool withContact;
        bool productAsText;
    };
    const Case cases[] = {
        {"a field without a value", Reporter::RavikRecords::kFeedbackSchema, false, false},
        {"a text for an int field", Reporter::RavikRecords::kFeedbackSchema, true, true},
        {"a head without a colon", "kelb_feedback product:int", true, false},
        {"a trailing space", "kelb_feedback:148 product:int ", true, false},
    };
    for (const Case& c : cases) {
        // A fresh reporter for each case; its StringMask goes into the record it will send.
        const RavikReporter reporter;
        auto record = std::make_unique<Reporter::ReportRavikData>(reporter.StringMask());
        record->SetFormat(c.schema);
        if (c.productAsText)
            record->AddString("product", "13");
        else
            record->AddInt("product", 13);
        record->AddString("fedback", "x");
        record->AddInt("ver", 1);
        if (c.withContact)
            record->AddString("contact", "y");
        record->AddString("region", "CN");
        // Send takes ownership of the record, and the WaitForPending below returns only once it
        // has been dealt with.
        reporter.Send(std::move(record));
        ASSERT_TRUE(RavikReporter::WaitForPending(kLimit)) << c.name;
        EXPECT_EQ(responder.Requests().size(), 0u) << c.name;
    }

    // A complete feedback record through RavikClient does reach the same responder. This shows the
    // zero counts above come from the records and not from the setup.
    RavikClient::ReportFeedBack(QStringLiteral("好"), QStringLiteral("y"));
    ASSERT_TRUE(RavikReporter::WaitForPending(kLimit));
    const std::vector<CountingResponder::Request> requests = responder.Requests();
    ASSERT_EQ(requests.size(), 1u) << "a complete record is sent";
    EXPECT_EQ(requests[0].path, "/c/v2/");
    ASSERT_GE(requests[0].body.size(), 13u);
    const auto& body = requests[0].body;
    // The first two body bytes, read little-endian, equal the whole body length; a 300-byte body
    // starts 0x2C 0x01. The size check above keeps these reads inside the body.
    EXPECT_EQ(
        static_cast<size_t>(static_cast<uint8_t>(body[0]) | static_cast<uint8_t>(body[1]) << 8),
        body.size());
}

// Cases cover a missing address, a missing mask and a two-byte mask. None of the three reports may
// send anything, and the log must name the missing setting.
TEST_F(RavikClientTest, WithoutSettingsNothingIsSentAndTheLogSaysSoOnce) {
    CountingResponder responder;
    struct Case {
        const char* name;
        bool address;
        const char* mask;
        const char* setting;
    };
    const Case cases[] = {
        {"no address", false, kMask, RavikReporter::kAddressSetting},
        {"no mask", true, nullptr, "QORVEX_REPORT_MASK"},
        {"a mask of two bytes", true, "0x5A5A", "QORVEX_REPORT_MASK"},
    };
    for (const Case& c : cases) {
        if (c.address)
            UseCollector(responder.Url());
        else
            unsetenv(RavikReporter::kAddressSetting);
        // A null mask in the table means the variable is removed rather than set.
        if (c.mask)
            setenv("QORVEX_REPORT_MASK", c.mask, 1);
        else
            unsetenv("QORVEX_REPORT_MASK");
        RavikClient::ReportFirstLaunch();
        RavikClient::ReportActive();
        RavikClient::ReportFeedBack(QStringLiteral("x"), QStringLiteral("y"));
        ASSERT_TRUE(RavikReporter::WaitForPending(kLimit)) << c.name;
        EXPECT_EQ(responder.Requests().size(), 0u) << c.name;
        EXPECT_EQ(m_log.containing(QString::fromLatin1(c.setting)).size(), 1) << c.name;
    }

    // Nothing was kept for later either: once configured, exactly the new record goes out.
    UseCollector(responder.Url());
    // With address and mask both set, the single new report is the only request, so nothing from
    // the unconfigured calls was queued for later.
    setenv("QORVEX_REPORT_MASK", kMask, 1);
    RavikClient::ReportActive();
    ASSERT_TRUE(RavikReporter::WaitForPending(kLimit));
    EXPECT_EQ(responder.Requests().size(), 1u);
}

TEST_F(RavikClientTest, CallersReturnWhileTheRequestsAreStillOpen) {
    CountingResponder responder;
    UseCollector(responder.Url());
    // Hold makes the responder keep incoming requests open without answering until Release.
    responder.Hold();
    RavikClient::ReportFirstLaunch();
    RavikClient::ReportActive();
    RavikClient::ReportFeedBack(QStringLiteral("x"), QStringLiteral("y"));

    // All three are at the collector at once, none answered: each record went its own way.
    ASSERT_TRUE(responder.WaitForRequests(3, kLimit));
    // A record still counts as pending while its request is unanswered, so a 50 ms wait must run
    // out.
    EXPECT_FALSE(RavikReporter::WaitForPending(50ms)) << "a record ends with its request";
    responder.Release();
    // After Release, all three requests complete and nothing stays pending.
    EXPECT_TRUE(RavikReporter::WaitForPending(kLimit));
}

// Collect reads the identity stores on each call. The same object first reports "0" with no
// install time, then reports the stored seconds once InstallDaysAgo has written them.
TEST_F(RavikClientTest, PublicInfoComesFromTheIdentityStores) {
    KRavikPublicInfo info;
    info.Collect();
    EXPECT_EQ(info.Values().m_strInstallTime, "0") << "no install time recorded";
    EXPECT_FALSE(KeychainManager::sharedInstance()
                     .readDataFormKey(QString::fromLatin1(KeychainManager::kInstallTimeKey))
                     .isValid())
        << "collecting never records an install time";
    EXPECT_EQ(info.Values().DeviceIdText(), ExpectedDevice());

    // 400 days, and the same info object as before, so the second Collect must replace its earlier
    // values.
    const qint64 installed = InstallDaysAgo(400);
    info.Collect();
    EXPECT_EQ(info.Values().m_strInstallTime, std::to_string(installed));
    EXPECT_EQ(info.Values().DeviceIdText(), ExpectedDevice());
}

} // namespace
