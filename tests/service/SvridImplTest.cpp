// The server identifier: the request frame, the answers it accepts and refuses, the exchange's
// ends (transport error, time limit), the stored identifier, and the whole exchange against a
// real qorvex-server.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <random>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "CollectClient.h"
#include "Defaults.h"
#include "FakeSvridServer.h"
#include "KAesCfb128.h"
#include "KSvridFrame.h"
#include "LogCapture.h"
#include "ServerProcess.h"
#include "SvridImpl.h"
#include "SyncRequest.h"

namespace {

// The 16-character exchange key; SetUp exports it under KSvridFrame::kKeySetting, so SvridImpl and
// the tests' own framing use the same key.
const std::string kKey = "Qx7pL2m9Zr4Kd8Ws";

// Wraps JSON text in a frame packed with kKey. A packing failure is recorded as a test failure,
// but the partial frame is still returned.
std::string Framed(const std::string& json) {
    std::string frame;
    EXPECT_EQ(KSvridFrame::Pack(kKey, json, frame), KSvridFrame::kFrameOk);
    return frame;
}

// Builds the QByteArray from the pointer and an explicit size, so any NUL bytes in frames and
// random bodies are kept.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Overwrites the first four bytes with value in little-endian order. For example, 38 becomes 26 00
// 00 00. The rest of the frame is left alone.
void SetLengthField(std::string& frame, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<char>(value >> (8 * i));
}

// A TCP socket on 127.0.0.1 that takes connections into its queue and never answers; or, closed
// at once, a port where nothing listens.
class LocalSocket {
public:
    // Binds to port 0 so the system picks a free port, then reads the chosen port back with
    // getsockname. If bind, listen or getsockname fails, m_nPort stays 0.
    LocalSocket() : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        // A backlog of 4 lets the kernel complete a client's connect even though accept is never
        // called. That is what makes the socket silent rather than refusing.
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_fd, 4) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_nPort = ntohs(address.sin_port);
    }
    ~LocalSocket() { Close(); }
    // Safe to call twice: the descriptor is reset to -1, so the destructor does not close a number
    // the system may have handed out again.
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    // Still gives the port after Close. That turns it into the address of a port where nothing
    // listens.
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_nPort); }

private:
    int m_fd;
    int m_nPort = 0;
};

class SvridImplTest : public ::testing::Test {
protected:
    // Each test starts with the test key, no service address, and no stored identifier, so
    // GetSvrid has to run an exchange unless the test stores one.
    void SetUp() override {
        setenv(KSvridFrame::kKeySetting, kKey.c_str(), 1);
        unsetenv("QORVEX_SVRID_URL");
        m_defaults.remove(QString::fromLatin1(SvridImpl::kServerUUIDKey));
    }

    // Runs after every test: the captured log must hold no line containing the key text.
    void TearDown() override {
        EXPECT_EQ(m_log.containing(QString::fromStdString(kKey)), QStringList())
            << "the exchange key is never logged";
    }

    static void UseService(const QString& url) {
        setenv("QORVEX_SVRID_URL", url.toUtf8().constData(), 1);
    }

    // Only checks whether the key exists; an empty stored text still counts as present here.
    bool Stored() const {
        return m_defaults.contains(QString::fromLatin1(SvridImpl::kServerUUIDKey));
    }

    platform::Defaults& m_defaults = platform::Defaults::standard();
    LogCapture m_log;
};

TEST_F(SvridImplTest, RequestIsTheEncryptedJsonInAFrame) {
    const std::optional<QByteArray> request = SvridImpl::CreateRequestData();
    ASSERT_TRUE(request);
    // 37 bytes is a 12-byte header plus 25 bytes of cipher. CFB keeps the length of the
    // 25-character JSON. The first four bytes hold 0x25 = 37, the length of the whole frame,
    // little-endian; the next four must read 1.
    ASSERT_EQ(request->size(), 37);
    EXPECT_EQ(request->left(8), QByteArray("\x25\0\0\0\x01\0\0\0", 8));

    // Bytes 8 to 11 hold a CRC-32 over the cipher followed by the key, stored little-endian, and
    // are recomputed here.
    const QByteArray cipher = request->mid(12);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(cipher.constData()), cipher.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(kKey.data()), kKey.size());
    const QByteArray check = request->mid(8, 4);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint8_t>(check[0]) |
                                    static_cast<uint8_t>(check[1]) << 8 |
                                    static_cast<uint8_t>(check[2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(check[3])) << 24),
              static_cast<uint32_t>(crc));

    const std::optional<QByteArray> json = SvridImpl::aes128CFBDecrypt(cipher);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->size(), 25);
    const QJsonObject object = QJsonDocument::fromJson(*json).object();
    EXPECT_EQ(object, (QJsonObject{{"new_uuid", ""}, {"desc", ""}}));
}

TEST_F(SvridImplTest, CipherUsesTheExchangeKeyAsKeyAndVector) {
    // The lengths cover a single byte, less than one block, a partial last block, just over two
    // blocks and many blocks. CFB must match KAesCfb128 with kKey as both key and vector.
    for (int length : {1, 7, 25, 33, 257}) {
        QByteArray text(length, '\0');
        for (int i = 0; i < length; ++i)
            text[i] = static_cast<char>(i * 13 + 1);
        const std::optional<QByteArray> cipher = SvridImpl::aes128CFBEncrypt(text);
        ASSERT_TRUE(cipher);
        std::string expected;
        ASSERT_EQ(KAesCfb128::Encrypt(kKey, kKey, text.toStdString(), expected),
                  KAesCfb128::kCipherOk);
        EXPECT_EQ(*cipher, Bytes(expected)) << length;
        EXPECT_EQ(SvridImpl::aes128CFBDecrypt(*cipher), text) << length;
    }

    // Empty, 15-character and 17-character keys are all refused by encryption, request creation
    // and answer reading alike, since AES-128 needs exactly 16 bytes.
    for (const char* key : {"", "fifteen-chars!!", "seventeen-chars!!"}) {
        setenv(KSvridFrame::kKeySetting, key, 1);
        EXPECT_FALSE(SvridImpl::aes128CFBEncrypt("x")) << key;
        EXPECT_FALSE(SvridImpl::CreateRequestData()) << key;
        EXPECT_FALSE(SvridImpl::ParseResponseData(Bytes(Framed(R"({"ret":0})")))) << key;
    }
}

// Each field below is spoiled on its own while everything else stays sound, so only that one fault
// explains a refusal.
TEST_F(SvridImplTest, AnswersGiveAnIdentifierOnlyWhenEverythingHolds) {
    const std::string good = Framed(R"({"ret":0,"msg":"","data":{"new_uuid":"abc123"}})");
    std::string longer = good;
    // The length field must equal the whole frame's size exactly: one more or one less than
    // good.size() is refused.
    SetLengthField(longer, static_cast<uint32_t>(good.size() + 1));
    std::string shorter = good;
    SetLengthField(shorter, static_cast<uint32_t>(good.size() - 1));
    std::string badCheck = good;
    // Byte 9 lies inside the check value, so flipping one bit there breaks the CRC match while the
    // cipher is untouched.
    badCheck[9] ^= 0x20;
    struct Case {
        const char* name;
        std::string body;
        std::optional<QString> identifier;
    };
    const Case cases[] = {
        {"good", good, QStringLiteral("abc123")},
        {"member order and spaces", Framed(R"({ "data" : {"new_uuid":"x"}, "ret" : 0 })"),
         QStringLiteral("x")},
        {"length field one more", longer, std::nullopt},
        {"length field one less", shorter, std::nullopt},
        {"one byte appended", good + "!", std::nullopt},
        {"check value changed", badCheck, std::nullopt},
        {"three bytes", good.substr(0, 3), std::nullopt},
        {"empty", "", std::nullopt},
        {"ret 0 without data", Framed(R"({"ret":0,"msg":""})"), std::nullopt},
        {"data without new_uuid", Framed(R"({"ret":0,"data":{}})"), std::nullopt},
        {"new_uuid not a text", Framed(R"({"ret":0,"data":{"new_uuid":7}})"), std::nullopt},
        {"ret not 0", Framed(R"({"ret":3,"msg":"no","data":{"new_uuid":"x"}})"), std::nullopt},
        {"ret missing", Framed(R"({"data":{"new_uuid":"x"}})"), std::nullopt},
        {"ret a text", Framed(R"({"ret":"0","data":{"new_uuid":"x"}})"), std::nullopt},
        {"not JSON", Framed("ret=0"), std::nullopt},
        {"a JSON array", Framed(R"([{"ret":0}])"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SvridImpl::ParseResponseData(Bytes(c.body)), c.identifier) << c.name;
}

// The path is appended to the address without doubling its trailing slash. The t parameter must be
// whole seconds lying between the clock readings taken before and after the call.
TEST_F(SvridImplTest, UrlIsTheAddressWithPathAndWholeSeconds) {
    EXPECT_EQ(SvridImpl::GetURL(), QString()) << "no address";
    UseService(QStringLiteral("http://127.0.0.1:9/"));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString url = SvridImpl::GetURL();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:9/svrid\\?t=(\\d+)$"))
            .match(url);
    ASSERT_TRUE(match.hasMatch()) << url.toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), before);
    EXPECT_LE(match.captured(1).toLongLong(), after);
}

// Closing the socket first leaves a port that refuses connections, so the exchange ends on a
// transport error instead of waiting out its limit.
TEST_F(SvridImplTest, UnreachableServiceEndsTheExchangeAtOnce) {
    LocalSocket socket;
    const QString url = socket.Url();
    socket.Close();
    UseService(url);
    QElapsedTimer elapsed;
    elapsed.start();
    // A failed exchange gives an empty text and stores nothing.
    EXPECT_EQ(SvridImpl::GetSvrid(), QString());
    // Far below the exchange's 30 s limit: the refused connection ends the wait.
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_FALSE(Stored());
    EXPECT_EQ(SvridImpl::GetSvrid(), QString()) << "the next call tries again";
}

TEST_F(SvridImplTest, SilentServiceEndsTheExchangeAtTheTimeLimit) {
    LocalSocket silent;
    // This socket stays open and queues the connection, so the post is connected but unanswered
    // and can end only through the 300 ms limit.
    QNetworkRequest request{QUrl(silent.Url() + QStringLiteral("/svrid"))};
    QString error;
    EXPECT_FALSE(SyncRequest::post(request, "x", std::chrono::milliseconds(300), error));
    EXPECT_EQ(error, QStringLiteral("no answer within 300 ms"));
}

TEST_F(SvridImplTest, AnswerWithoutDataStoresNothing) {
    // ret 0 with no data member is not an identifier; the one request is still made.
    FakeSvridServer service(Framed(R"({"ret":0,"msg":""})"));
    UseService(service.Url());
    EXPECT_EQ(SvridImpl::GetSvrid(), QString());
    EXPECT_EQ(service.Requests(), 1);
    EXPECT_FALSE(Stored());
}

TEST_F(SvridImplTest, StoredIdentifierIsReturnedWithoutARequest) {
    FakeSvridServer service(Framed(R"({"ret":0,"msg":"","data":{"new_uuid":"fresh"}})"));
    UseService(service.Url());
    const QString key = QString::fromLatin1(SvridImpl::kServerUUIDKey);

    // A stored empty text is treated as no identifier, so a request is made and its answer
    // replaces the empty text.
    ASSERT_TRUE(m_defaults.setValue(key, QString()));
    EXPECT_EQ(SvridImpl::GetSvrid(), QStringLiteral("fresh")) << "an empty text is no identifier";
    EXPECT_EQ(service.Requests(), 1);
    // The exchange posts the frame under this content type.
    EXPECT_EQ(service.LastContentType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(m_defaults.value(key), QVariant(QStringLiteral("fresh")));

    // A non-empty stored value is returned as is; the request count stays at 1.
    ASSERT_TRUE(m_defaults.setValue(key, QStringLiteral("kept")));
    EXPECT_EQ(SvridImpl::GetSvrid(), QStringLiteral("kept"));
    EXPECT_EQ(service.Requests(), 1);
}

TEST_F(SvridImplTest, RealServiceAssignsAndRecordsOneIdentifier) {
    ServerProcess server;
    // The real server runs with its --svrid service only; its exit status is printed if it fails
    // to start.
    ASSERT_TRUE(server.Start("", {"--svrid"})) << "exit status " << server.ExitStatus();
    UseService(QStringLiteral("http://127.0.0.1:%1").arg(server.Port()));

    const QString identifier = SvridImpl::GetSvrid();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(identifier).hasMatch())
        << identifier.toStdString();
    EXPECT_EQ(m_defaults.value(QString::fromLatin1(SvridImpl::kServerUUIDKey)),
              QVariant(identifier));
    // The second call returns the stored value, which is why the server's table holds exactly one
    // row below.
    EXPECT_EQ(SvridImpl::GetSvrid(), identifier);

    const auto rows = QueryRows(server.DataDir() + "/svrid.sqlite3",
                                "SELECT server_uuid, issued_at FROM server_ids");
    ASSERT_EQ(rows.size(), 1u) << "the second call made no request";
    EXPECT_EQ(rows[0][0], identifier.toStdString());
    // issued_at is a time in seconds that must lie within a minute of the test's clock.
    EXPECT_NEAR(std::stoll(rows[0][1]), QDateTime::currentSecsSinceEpoch(), 60);
    EXPECT_EQ(server.Stop(), 0);
}

// Threads without an event loop of their own (report queues, request threads) run the exchange
// too; with nothing stored each may run its own, and one of theirs is kept.
TEST_F(SvridImplTest, CallersOnSeveralThreadsEachGetAnIdentifier) {
    ServerProcess server;
    ASSERT_TRUE(server.Start("", {"--svrid"})) << "exit status " << server.ExitStatus();
    UseService(QStringLiteral("http://127.0.0.1:%1").arg(server.Port()));

    // Each thread writes only its own element, so the threads need no lock among themselves; join
    // orders the writes before the reads below.
    std::vector<QString> seen(4);
    std::vector<std::thread> threads;
    for (QString& identifier : seen)
        threads.emplace_back([&identifier] { identifier = SvridImpl::GetSvrid(); });
    for (std::thread& thread : threads)
        thread.join();

    std::set<std::string> issued;
    for (const auto& row :
         QueryRows(server.DataDir() + "/svrid.sqlite3", "SELECT server_uuid FROM server_ids"))
        issued.insert(row[0]);
    // Every identifier a thread got must be one the server issued, but the threads need not agree.
    // The stored value must also be among those issued.
    for (const QString& identifier : seen)
        EXPECT_EQ(issued.count(identifier.toStdString()), 1u) << identifier.toStdString();
    const QString stored =
        m_defaults.value(QString::fromLatin1(SvridImpl::kServerUUIDKey)).toString();
    EXPECT_EQ(issued.count(stored.toStdString()), 1u);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(SvridImplTest, ThousandsOfRandomAndMutatedAnswersAreReadWithoutHarm) {
    // The fixed seed makes the 3000 rounds the same on every run.
    std::mt19937 random(7);
    const std::string good = Framed(R"({"ret":0,"msg":"","data":{"new_uuid":"abc"}})");
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string body;
        // Even rounds send up to 79 random bytes. These must always be refused, since a matching
        // length field and CRC are not expected by chance.
        if (round % 2 == 0) {
            body.resize(random() % 80);
            for (char& c : body)
                c = static_cast<char>(random());
            EXPECT_FALSE(SvridImpl::ParseResponseData(Bytes(body))) << "round " << round;
            continue;
        }
        // Mutated plain texts in a sound frame reach the JSON reader.
        std::string json = R"({"ret":0,"msg":"","data":{"new_uuid":"abc"}})";
        const int changes = 1 + random() % 3;
        for (int i = 0; i < changes; ++i)
            json[random() % json.size()] = static_cast<char>(random());
        // Odd rounds divisible by 3 (3, 9, 15, …) change one byte of the sound frame, which breaks
        // its length field, check value or cipher. Other odd rounds frame a JSON text with one to
        // three bytes changed.
        body = round % 3 == 0 ? good : Framed(json);
        if (round % 3 == 0)
            body[random() % body.size()] = static_cast<char>(random());
        if (SvridImpl::ParseResponseData(Bytes(body)))
            ++decoded;
    }
    // Some mutations leave a sound answer, so the reader's whole path was walked too.
    EXPECT_GT(decoded, 0);
}

} // namespace
