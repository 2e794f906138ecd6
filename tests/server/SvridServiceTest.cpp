// The server-identifier service: answers to sound and broken frames, the identifiers it records,
// hostile bodies by the thousand (in process and over HTTP), and its command line.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CollectClient.h"
#include "KServiceSettings.h"
#include "KStorage.h"
#include "KSvridFrame.h"
#include "KSvridService.h"
#include "ServerProcess.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace {

const std::string kKey = "Qx7pL2m9Zr4Kd8Ws";
const std::string kRequestJson = R"({"new_uuid":"","desc":""})";

std::string Framed(const std::string& json) {
    std::string frame;
    EXPECT_EQ(KSvridFrame::Pack(kKey, json, frame), KSvridFrame::kFrameOk);
    return frame;
}

std::string Opened(const std::string& frame) {
    std::string json;
    EXPECT_EQ(KSvridFrame::Unpack(kKey, reinterpret_cast<const uint8_t*>(frame.data()),
                                  frame.size(), json),
              KSvridFrame::kFrameOk);
    return json;
}

void SetField(std::string& frame, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        frame[offset + i] = static_cast<char>(value >> (8 * i));
}

// A frame whose head is consistent with whatever its cipher holds.
std::string Consistent(std::string frame) {
    SetField(frame, 0, static_cast<uint32_t>(frame.size()));
    const std::string cipher = frame.substr(12);
    SetField(frame, 8,
             KSvridFrame::CheckValue(kKey, reinterpret_cast<const uint8_t*>(cipher.data()),
                                     cipher.size()));
    return frame;
}

const std::regex kIssued(R"re(\{"ret":0,"msg":"","data":\{"new_uuid":"([0-9a-f]{32})"\}\})re");

class SvridServiceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
        std::ofstream(m_dir / "services.conf") << "QORVEX_EXCHANGE_KEY=" << kKey << "\n";
        ASSERT_TRUE(m_settings.LoadFile((m_dir / "services.conf").string()));
        std::string error;
        ASSERT_EQ(m_service.Open(m_settings, KStorage(m_dir.Path().string(), m_db.Url()), error), 0)
            << error;
    }

    std::vector<std::vector<std::string>> Issued() {
        return m_db.Query("SELECT server_uuid, issued_at FROM server_ids ORDER BY id");
    }

    qorvex::test::TempDir m_dir;
    KServiceSettings m_settings;
    TestDatabase m_db{GetParam(), m_dir.Path().string(), "svrid.sqlite3"};
    KSvridService m_service;
};

INSTANTIATE_TEST_SUITE_P(Backends, SvridServiceTest, ::testing::ValuesIn(TestedBackends()),
                         BackendName);

TEST_P(SvridServiceTest, IssuesAFreshIdentifierAndRecordsIt) {
    std::set<std::string> identifiers;
    for (int i = 0; i < 3; ++i) {
        const KSvridService::Reply reply = m_service.Answer(Framed(kRequestJson));
        ASSERT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.framed);
        EXPECT_EQ(reply.refusal, "");
        std::smatch match;
        const std::string json = Opened(reply.body);
        ASSERT_TRUE(std::regex_match(json, match, kIssued)) << json;
        identifiers.insert(match[1]);
    }
    EXPECT_EQ(identifiers.size(), 3u);

    const auto rows = Issued();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_EQ(identifiers.count(row[0]), 1u) << row[0];
        EXPECT_NEAR(std::stoll(row[1]), std::time(nullptr), 60);
    }
}

TEST_P(SvridServiceTest, RefusesBrokenFramesAndRequests) {
    const std::string good = Framed(kRequestJson);
    std::string longer = good;
    SetField(longer, 0, static_cast<uint32_t>(good.size() + 1));
    std::string badCheck = good;
    badCheck[10] ^= 0x04;
    std::string headOnly = good.substr(0, 12);
    SetField(headOnly, 0, 12);
    std::string tooLarge = Consistent(std::string(12, '\0') + std::string(5000, 'x'));
    struct Case {
        const char* name;
        std::string body;
        int status;
        int ret; // -1: a plain-text answer
    };
    const Case cases[] = {
        {"empty", "", 400, -1},
        {"three bytes", "abc", 400, -1},
        {"length field one more", longer, 400, -1},
        {"one byte appended", good + "x", 400, -1},
        {"head without cipher", headOnly, 400, -1},
        {"larger than a frame may be", tooLarge, 400, -1},
        {"check value changed", badCheck, 200, KSvridService::kRetBadFrame},
        {"not JSON", Framed("new_uuid="), 200, KSvridService::kRetNotAnObject},
        {"a JSON array", Framed("[]"), 200, KSvridService::kRetNotAnObject},
        {"a JSON text", Framed(R"("x")"), 200, KSvridService::kRetNotAnObject},
        {"an object cut short", Framed(R"({"new_uuid":"")"), 200, KSvridService::kRetNotAnObject},
        {"nested too deep", Framed("{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}"),
         200, KSvridService::kRetNotAnObject},
    };
    for (const Case& c : cases) {
        const KSvridService::Reply reply = m_service.Answer(c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_NE(reply.refusal, "") << c.name;
        EXPECT_EQ(reply.framed, c.ret >= 0) << c.name;
        if (c.ret >= 0) {
            const std::string json = Opened(reply.body);
            EXPECT_EQ(json.find("\"ret\":" + std::to_string(c.ret) + ",\"msg\":\""), 1u)
                << c.name << ": " << json;
            EXPECT_EQ(json.find("new_uuid"), std::string::npos) << c.name;
        }
    }
    EXPECT_TRUE(Issued().empty());
}

TEST_P(SvridServiceTest, ThousandsOfHostileBodiesAreAnsweredWithoutHarm) {
    std::mt19937 random(99);
    const std::string good = Framed(kRequestJson);
    int issued = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string body;
        switch (round % 4) {
        case 0:
            body.resize(random() % 100);
            for (char& c : body)
                c = static_cast<char>(random());
            break;
        case 1:
            body = good;
            body[random() % body.size()] = static_cast<char>(random());
            break;
        default: {
            // Garbage behind a sound head reaches the JSON check.
            std::string json = kRequestJson;
            for (int i = 0; i < 1 + static_cast<int>(random() % 3); ++i)
                json[random() % json.size()] = static_cast<char>(random());
            if (round % 4 == 3)
                json += std::string(random() % 40, static_cast<char>(random()));
            body = Consistent(Framed(json));
        }
        }
        const KSvridService::Reply reply = m_service.Answer(body);
        ASSERT_TRUE(reply.status == 200 || reply.status == 400) << "round " << round;
        if (reply.refusal.empty())
            ++issued;
    }
    EXPECT_EQ(Issued().size(), static_cast<size_t>(issued));
}

TEST(SvridServer, AnswersOverHttpAndSurvivesHostileBodies) {
    setenv("QORVEX_EXCHANGE_KEY", kKey.c_str(), 1);
    ServerProcess server;
    ASSERT_TRUE(server.Start("", {"--svrid"})) << "exit status " << server.ExitStatus();
    httplib::Client client("127.0.0.1", server.Port());

    const auto answer = client.Post("/svrid?t=1712345678", Framed(kRequestJson),
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    std::smatch match;
    const std::string json = Opened(answer->body);
    ASSERT_TRUE(std::regex_match(json, match, kIssued)) << json;

    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string body(random() % 200, '\0');
        for (char& c : body)
            c = static_cast<char>(random());
        if (round % 2)
            body = Consistent(std::string(12, '\0') + body);
        const auto reply = client.Post("/svrid", body, "application/octet-stream");
        ASSERT_TRUE(reply) << "round " << round;
        EXPECT_TRUE(reply->status == 200 || reply->status == 400) << "round " << round;
    }
    const auto after = client.Post("/svrid", Framed(kRequestJson), "application/octet-stream");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);

    const auto rows =
        QueryRows(server.DataDir() + "/svrid.sqlite3",
                  "SELECT count(*) FROM server_ids WHERE server_uuid = '" + match[1].str() + "'");
    EXPECT_EQ(rows.at(0).at(0), "1");
    EXPECT_EQ(server.Stop(), 0);
}

TEST(SvridServer, WithoutAServiceFlagRunsEveryService) {
    setenv("QORVEX_EXCHANGE_KEY", kKey.c_str(), 1);
    setenv("QORVEX_SIGNING_KEY", "signing-key-of-the-server-tests!", 1);
    ServerProcess server;
    ASSERT_TRUE(server.Start("0x5A", {})) << "exit status " << server.ExitStatus();
    httplib::Client client("127.0.0.1", server.Port());
    const auto svrid = client.Post("/svrid", Framed(kRequestJson), "application/octet-stream");
    ASSERT_TRUE(svrid);
    EXPECT_EQ(svrid->status, 200);
    const auto collect = client.Post("/c/v2/", "not a batch", "application/octet-stream");
    ASSERT_TRUE(collect);
    EXPECT_EQ(collect->status, 400) << "the collection service read it";
    const auto account = client.Post("/account/login/tourist", "{}", "application/json");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->status, 401) << "the account service read it";
    EXPECT_EQ(server.Stop(), 0);
}

TEST(SvridServer, RefusesToStartWithoutAUsableKey) {
    struct Case {
        const char* name;
        const char* key; // nullptr: not set
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"no key", nullptr, {"--svrid"}, 1, "QORVEX_EXCHANGE_KEY is not set"},
        {"short key", "0123456789", {"--svrid"}, 1, "QORVEX_EXCHANGE_KEY is not 16 characters"},
        {"account without a signing key",
         kKey.c_str(),
         {"--svrid", "--account"},
         1,
         "QORVEX_SIGNING_KEY is not set"},
    };
    unsetenv("QORVEX_SIGNING_KEY");
    for (const Case& c : cases) {
        if (c.key)
            setenv("QORVEX_EXCHANGE_KEY", c.key, 1);
        else
            unsetenv("QORVEX_EXCHANGE_KEY");
        qorvex::test::TempDir folder;
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(),
                         {"--listen", "127.0.0.1:0", "--data", folder.Path().string()});
        std::string output;
        EXPECT_EQ(ServerProcess::RunToEnd(arguments, output), c.status) << c.name;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(output.find(kKey), std::string::npos) << c.name << ": the key is never printed";
    }
}

} // namespace
