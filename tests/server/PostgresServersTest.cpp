// Two qorvex-server processes on one PostgreSQL database behave as one account service: one
// account per guest device, tokens good on both, each SMS limit counted once for both, even when
// the requests race each other from the two servers. And the database's password is written
// nowhere, and a server killed with SIGKILL loses nothing it answered.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <latch>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AccountClient.h"
#include "KAccountService.h"
#include "KAccountStore.h"
#include "KHmacMd5.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "TestDatabase.h"

namespace {

// The key is set into KHmacMd5's environment setting for both servers and used by PostSigned to
// sign, so the two sides agree.
const std::string kKey = "k3Y!of-the-two-servers*0123456789";

// The same device string always names the same guest, which is what lets racing sign-ins compete
// for one account.
std::string TouristBody(const std::string& device) {
    return R"({"common":{"uuid":")" + device +
           R"(","server_id":"","tryno":"1060","tid1":5000,"tid2":66,"app_id":"13",)"
           R"("install_time":"1712345678","device_id":")" +
           device + R"("}})";
}

std::string TokenBody(const std::string& token) {
    return R"({"common":{"token":")" + token + R"(","app_id":"13"}})";
}

std::string UserInfoBody(const std::string& token) {
    return R"({"common":{"token":")" + token + R"(","server_id":""}})";
}

// The code member is left out when code is empty. PhoneBody("139", "42") gives
// {"common":{},"phone_number":"139","code":"42"}.
std::string PhoneBody(const std::string& phone, const std::string& code = {}) {
    return R"({"common":{},"phone_number":")" + phone + "\"" +
           (code.empty() ? std::string() : R"(,"code":")" + code + "\"") + "}";
}

// This reads the whole file as bytes. A file that cannot be opened gives an empty string, so a
// search in it finds nothing.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class PostgresServersTest : public ::testing::Test {
protected:
    // Tests skip when no database is available. Otherwise the signing key is set before either
    // server starts, and both servers are pointed at the same database URL.
    void SetUp() override {
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
        setenv(KHmacMd5::kKeySetting, kKey.c_str(), 1);
        for (ServerProcess* server : {&m_first, &m_second})
            ASSERT_TRUE(server->Start("", {"--account", "--db", m_db.Url()}))
                << "exit " << server->ExitStatus();
    }

    // Request i goes to the first server when i is even, else to the second.
    AccountAnswer Post(int i, const std::string& path, const std::string& body) {
        // Alternating by parity spreads a Race evenly: with 40 requests, 20 go to each server.
        return PostSigned(i % 2 ? m_second.Port() : m_first.Port(), path, body, kKey);
    }

    // request(0) … request(count - 1), each from its own thread, all let go at once.
    std::vector<AccountAnswer> Race(int count, const std::function<AccountAnswer(int)>& request) {
        // Each thread writes only its own answers[i], so no lock is needed.
        std::vector<AccountAnswer> answers(count);
        // The latch counts down once per thread, and arrive_and_wait blocks until all count
        // threads have arrived. That makes the requests leave together.
        std::latch start(count);
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                answers[i] = request(i);
            });
        }
        // Joining every thread before returning keeps the references captured by the threads valid
        // while they run.
        for (std::thread& thread : threads)
            thread.join();
        return answers;
    }

    // A success is an answer whose ret is 0.
    static int Successes(const std::vector<AccountAnswer>& answers) {
        int ok = 0;
        for (const AccountAnswer& answer : answers)
            ok += answer.ret == 0 ? 1 : 0;
        return ok;
    }

    // This returns the first column of the first row, or "no row". A missing row then shows up as
    // a readable mismatch instead of an out-of-range access.
    std::string Value(const std::string& sql) {
        const auto rows = m_db.Query(sql);
        return rows.empty() || rows[0].empty() ? std::string("no row") : rows[0][0];
    }

    // ORDER BY id DESC picks the newest code sent to the phone.
    std::string OutboxCode(const std::string& phone) {
        return Value("SELECT code FROM sms_outbox WHERE phone = '" + phone +
                     "' ORDER BY id DESC LIMIT 1");
    }

    ServerProcess m_first;
    ServerProcess m_second;
    // m_db is declared after m_first, so m_first.DataDir() is ready when m_db is constructed.
    TestDatabase m_db{Backend::kPostgres, m_first.DataDir(), "account.sqlite3"};
};

TEST_F(PostgresServersTest, AGuestSigningInThroughBothGetsOneAccount) {
    // All 40 sign-ins carry the same device, half through each server.
    const int signIns = 40;
    const auto answers = Race(signIns, [this](int i) {
        return Post(i, "/account/login/tourist", TouristBody("RACING-DEVICE"));
    });
    std::set<std::string> openIds;
    std::set<std::string> tokens;
    for (const AccountAnswer& answer : answers) {
        ASSERT_EQ(answer.ret, 0) << answer.body;
        openIds.insert(answer.Text({"data", "user_info", "open_id"}));
        tokens.insert(answer.Text({"data", "token_info", "token"}));
    }
    EXPECT_EQ(openIds.size(), 1u);
    // Every sign-in, even one racing for the same account, gets its own token.
    EXPECT_EQ(tokens.size(), static_cast<size_t>(signIns));
    EXPECT_EQ(Value("SELECT count(*) FROM accounts"), "1");
    // The table holds exactly the store's bound, not one row per sign-in, even though the two
    // servers issued tokens concurrently.
    EXPECT_EQ(Value("SELECT count(*) FROM tokens"), std::to_string(KAccountStore::kMaxLiveTokens))
        << "the bound on live tokens holds across both servers";
    // A stop status of 0 means each server also exits cleanly after the race.
    EXPECT_EQ(m_first.Stop(), 0);
    EXPECT_EQ(m_second.Stop(), 0);
}

TEST_F(PostgresServersTest, ATokenOfOneServerIsAcceptedAndRefreshedByTheOther) {
    const AccountAnswer guest = Post(0, "/account/login/tourist", TouristBody("DEVICE-ONE"));
    const std::string token = guest.Text({"data", "token_info", "token"});
    const std::string openId = guest.Text({"data", "user_info", "open_id"});
    // A token issued by the first server must be 64 characters before it is tried on the second.
    ASSERT_EQ(token.size(), 64u) << guest.body;

    EXPECT_EQ(
        Post(1, "/usermix/compatible/user_info", UserInfoBody(token)).Text({"data", "open_id"}),
        openId);
    // A refresh answer carries its new token at the top level, under "token".
    const AccountAnswer refreshed = Post(1, "/account/compatible/refresh_token", TokenBody(token));
    const std::string fresh = refreshed.Text({"token"});
    ASSERT_EQ(fresh.size(), 64u) << refreshed.body;
    // After the refresh, the old token is refused by both servers, not only by the one that
    // refreshed it.
    for (int server : {0, 1})
        EXPECT_EQ(Post(server, "/usermix/compatible/user_info", UserInfoBody(token)).ret,
                  KAccountService::kRetBadToken)
            << "revoked on server " << server;
    EXPECT_EQ(
        Post(0, "/account/login/token", TokenBody(fresh)).Text({"data", "user_info", "open_id"}),
        openId);

    // Both servers asked to refresh one token at the same moment: one of them does.
    std::string current = fresh;
    // In each round both servers refresh the same token at once. Exactly one must win, and the
    // loser must get kRetBadToken. current takes the winner's token, so the next round races on
    // that token.
    for (int round = 0; round < 8; ++round) {
        const auto answers = Race(2, [&](int i) {
            return Post(i, "/account/compatible/refresh_token", TokenBody(current));
        });
        ASSERT_EQ(Successes(answers), 1) << "round " << round;
        for (const AccountAnswer& answer : answers) {
            if (answer.ret == 0)
                current = answer.Text({"token"});
            else
                EXPECT_EQ(answer.ret, KAccountService::kRetBadToken) << answer.body;
        }
    }
    // After all the rotations, only the latest token is left stored.
    EXPECT_EQ(Value("SELECT count(*) FROM tokens"), "1");
    EXPECT_EQ(Post(1, "/usermix/compatible/user_info", UserInfoBody(current)).ret, 0);
}

TEST_F(PostgresServersTest, SmsLimitsHoldAcrossBoth) {
    // Wrong codes tried through both servers at once all count against the number.
    const std::string guessed = "13900139000";
    ASSERT_EQ(Post(0, "/sms/send_code", PhoneBody(guessed)).ret, 0);
    const std::string code = OutboxCode(guessed);
    // The wrong guess is picked to differ from the real code, whatever the real code is.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // kCodeTries wrong guesses race from both servers. Every one must be counted, so none can be
    // lost to a concurrent update.
    const auto guesses = Race(KAccountService::kCodeTries, [&](int i) {
        return Post(i, "/account/login/phone", PhoneBody(guessed, wrong));
    });
    EXPECT_EQ(Successes(guesses), 0);
    EXPECT_EQ(Value("SELECT failures FROM sms_days WHERE phone = '" + guessed + "'"),
              std::to_string(KAccountService::kCodeTries));
    // Once the tries are used up, even the right code is refused, on the server that counted none
    // of them.
    EXPECT_EQ(Post(1, "/account/login/phone", PhoneBody(guessed, code)).ret,
              KAccountService::kRetBadCode)
        << "no tries left, whichever server counted them";

    // One number asked for a code through both at once gets one.
    const int numbers = 5;
    // i / 2 pairs the requests. i = 0 and 1 ask for "13800138000", and i = 8 and 9 ask for
    // "13800138004". With parity routing, each pair sends one request to each server.
    const auto pairs = Race(2 * numbers, [&](int i) {
        return Post(i, "/sms/send_code", PhoneBody("1380013800" + std::to_string(i / 2)));
    });
    // Exactly one of each pair gets a code, and the other must be told kRetTooSoon.
    EXPECT_EQ(Successes(pairs), numbers);
    for (const AccountAnswer& answer : pairs) {
        if (answer.ret != 0) {
            EXPECT_EQ(answer.ret, KAccountService::kRetTooSoon) << answer.body;
        }
    }

    // This client's sends for the day, split between the servers, stop at the cap.
    const int used = 1 + numbers;
    const int cap = static_cast<int>(KAccountService::kCodesPerClientPerDay);
    // These are cap requests to distinct numbers, "13700001000" onward. Only cap - used can still
    // succeed, so the sends stop at the cap whichever server handles each one.
    const auto many = Race(cap, [&](int i) {
        return Post(i, "/sms/send_code", PhoneBody("1370000" + std::to_string(1000 + i)));
    });
    EXPECT_EQ(Successes(many), cap - used);
    // Total sends and stored codes both add up to 1 + numbers + (cap - used), which equals cap.
    EXPECT_EQ(Value("SELECT sum(sends) FROM sms_clients"), std::to_string(cap));
    EXPECT_EQ(Value("SELECT count(*) FROM sms_codes"), std::to_string(cap));
}

// A server killed with SIGKILL in the middle of sign-ins loses no token it issued: the other
// server accepts every one of them.
TEST_F(PostgresServersTest, EveryIssuedTokenSurvivesSigkill) {
    // Eight threads keep signing in new devices on the first server. Every token it answered with
    // is collected under the mutex.
    std::mutex mutex;
    std::vector<std::string> issued;
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int client = 0; client < 8; ++client) {
        clients.emplace_back([&, client] {
            // killed is read before each request, so each thread stops after its current request
            // once the flag is set.
            for (int n = 0; !killed; ++n) {
                const std::string device =
                    "KILLED-" + std::to_string(client) + "-" + std::to_string(n);
                const AccountAnswer answer = Post(0, "/account/login/tourist", TouristBody(device));
                if (answer.ret == 0) {
                    std::lock_guard<std::mutex> lock(mutex);
                    issued.push_back(answer.Text({"data", "token_info", "token"}));
                }
            }
        });
    }
    // The threads run for one and a half seconds before the SIGKILL.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    m_first.Kill();
    // The flag is set only after the kill, so requests in flight at that moment fail rather than
    // being dropped from the check. Only answered tokens are recorded.
    killed = true;
    for (std::thread& thread : clients)
        thread.join();
    // More than 20 tokens ensures the kill landed on a server that was under real load.
    ASSERT_GT(issued.size(), 20u);
    // Every token the killed server answered with must be live on the surviving server.
    for (const std::string& token : issued)
        EXPECT_EQ(Post(1, "/usermix/compatible/user_info", UserInfoBody(token)).ret, 0)
            << token << " was issued but is not live";
    EXPECT_EQ(m_second.Stop(), 0);
}

// The password of the database URL, wherever the URL came from, and whether the database was
// there or not.
TEST(PostgresServersCommandLine, NeverWritesThePassword) {
    // Shared returns null when no cluster could be had. That is a failure if PostgreSQL is
    // installed, and a skip if it is not.
    PostgresCluster* cluster = PostgresCluster::Shared();
    if (!cluster && PostgresCluster::Installed())
        FAIL() << PostgresCluster::Unavailable();
    if (!cluster)
        GTEST_SKIP() << PostgresCluster::Unavailable();
    setenv(KHmacMd5::kKeySetting, kKey.c_str(), 1);
    const std::string secret = "pw-Secret-4711";
    // The new database's URL must hold the password, or the searches below would prove nothing.
    const std::string url = cluster->CreateDatabase(secret);
    ASSERT_NE(url.find(secret), std::string::npos);

    qorvex::test::TempDir folder;
    const std::string urlFile = (folder / "database-url").string();
    std::ofstream(urlFile) << url << "\n";
    for (const std::vector<std::string>& source :
         {std::vector<std::string>{"--db", url}, std::vector<std::string>{"--db-file", urlFile}}) {
        ServerProcess server;
        std::vector<std::string> arguments = {"--account"};
        arguments.insert(arguments.end(), source.begin(), source.end());
        ASSERT_TRUE(server.Start("", arguments)) << source[0];
        const std::string commandLine =
            FileText("/proc/" + std::to_string(server.Pid()) + "/cmdline");
        // The secret must be absent exactly when the URL came from --db-file.
        EXPECT_EQ(commandLine.find(secret) == std::string::npos, source[0] == "--db-file")
            << "only a file keeps it out of the process list";
        EXPECT_EQ(
            PostSigned(server.Port(), "/account/login/tourist", TouristBody("PW-DEVICE"), kKey).ret,
            0);
        EXPECT_EQ(server.Stop(), 0);
        // The logs are searched only after Stop.
        for (const char* log : {"server.log", "access.log"})
            EXPECT_EQ(FileText(server.DataDir() + "/" + log).find(secret), std::string::npos)
                << log;
    }

    // The database name, between "@/" and the "?", is replaced. For example, "...@/db?host=x"
    // becomes "...@/nosuchdb?host=x". This assumes the URL has both markers.
    std::string missing = url;
    missing.replace(missing.find("@/") + 2, missing.find('?') - missing.find("@/") - 2, "nosuchdb");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    // Exit status 1 is expected for a URL or file that cannot be used, and 2 for an unsupported
    // scheme or conflicting options.
    const Case cases[] = {
        {"a database that is not there", {"--db", missing}, 1},
        {"another kind of database", {"--db", "mysql://u:" + secret + "@host/db"}, 2},
        {"both a URL and a file", {"--db", url, "--db-file", urlFile}, 2},
        {"an unreadable file", {"--db-file", (folder / "none").string()}, 1},
    };
    for (const Case& c : cases) {
        // RunToEnd runs the server until it exits and collects its output. Every case must fail
        // before serving.
        std::vector<std::string> arguments = {"--account", "--listen", "127.0.0.1:0", "--data",
                                              folder.Path().string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string output;
        EXPECT_EQ(ServerProcess::RunToEnd(arguments, output), c.status) << c.name << ": " << output;
        // Even the error messages must not echo the password.
        EXPECT_EQ(output.find(secret), std::string::npos) << c.name << ": " << output;
    }
}

} // namespace
