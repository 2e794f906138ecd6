// Connections the database dropped between two requests, by a restart or by ending their
// backends: the next request succeeds on a fresh connection, a transaction that broke before its
// COMMIT runs again once and only once, and nothing is stored twice.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "AccountClient.h"
#include "KHmacMd5.h"
#include "KPgConnection.h"
#include "KSvridFrame.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace {

const std::string kSigningKey = "k3Y!of-the-reconnecting-server*01";
const std::string kExchangeKey = "Qx7pL2m9Zr4Kd8Ws";
// Each of the 12 devices signs in once before the drop and once after, and only the second round
// asks for identifiers, so the final checks expect 12 accounts and 12 identifier rows rather than
// 24.
constexpr int kRequests = 12;

// INSTANTIATE_TEST_SUITE_P below runs every test of the suite once for each of these two ways of
// dropping the connections.
enum class Drop {
    kTerminateBackends,
    kRestartCluster,
};

// Gives each instantiated test a readable suffix instead of the parameter's index.
std::string DropName(const ::testing::TestParamInfo<Drop>& info) {
    return info.param == Drop::kTerminateBackends ? "TerminateBackends" : "RestartCluster";
}

std::string TouristBody(int device) {
    // The id is "D", the device number and a fixed tail. Device 3 gives
    // "D30123456789ABCDEF01234567". It is used both as uuid and as device_id, so the same i names
    // the same guest in both rounds.
    const std::string id = "D" + std::to_string(device) + "0123456789ABCDEF01234567";
    return R"({"common":{"uuid":")" + id +
           R"(","server_id":"","tryno":"1060","tid1":5000,"tid2":66,"app_id":"13",)"
           R"("install_time":"1712345678","device_id":")" +
           id + R"("}})";
}

class PostgresReconnectTest : public ::testing::TestWithParam<Drop> {
protected:
    void SetUp() override {
        // Unavailable carries the reason no PostgreSQL database could be had. Tests are skipped,
        // not failed, when it is non-empty.
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
    }

    // Ends every session on the test's database but the one looking, and waits until they are
    // gone, so that the next request meets a closed connection rather than a dying one.
    void DropConnections() {
        // An ASSERT or FAIL in this void helper only returns from the helper, so the calling test
        // goes on after a failed drop and fails later on its own checks.
        if (GetParam() == Drop::kRestartCluster) {
            std::string error;
            ASSERT_TRUE(PostgresCluster::Shared()->Restart(error)) << error;
            return;
        }
        // This is the shared condition for the terminate query and the count query. Excluding
        // pg_backend_pid() keeps m_db's own session, which does the looking, alive.
        const std::string others =
            "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
        // count() over pg_terminate_backend gives one row holding the number of sessions that were
        // signalled.
        const TestDatabase::Rows ended =
            m_db.Query("SELECT count(pg_terminate_backend(pid)) " + others);
        ASSERT_EQ(ended.size(), 1u);
        // A count of "0" means nothing was connected, so the drop would exercise nothing.
        ASSERT_NE(ended[0][0], "0") << "no session to end";
        // This polls at most 500 times, 20 ms apart, which is about ten seconds, until no other
        // session remains.
        for (int i = 0; i < 500; ++i) {
            if (m_db.Query("SELECT count(*) " + others) == TestDatabase::Rows{{"0"}})
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "the ended sessions did not go away";
    }

    qorvex::test::TempDir m_dir;
    // m_db is declared after m_dir and so is constructed after it, which makes the folder's path
    // ready to hand over.
    TestDatabase m_db{Backend::kPostgres, m_dir.Path().string(), "reconnect.sqlite3"};
};

TEST_P(PostgresReconnectTest, ConnectionRunsItsNextTransactionAndStatementAfresh) {
    std::string error;
    const std::unique_ptr<KPgConnection> db = KPgConnection::Open(m_db.Url(), error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->CreateSchema("CREATE TABLE IF NOT EXISTS runs (work TEXT NOT NULL)"));
    // This first statement puts a connection in use, so the drop below has something to break.
    ASSERT_TRUE(db->Run(KSqlQuery("INSERT INTO runs VALUES ('before')")).Ok()) << db->LastError();

    DropConnections();
    int runs = 0;
    // Transact calls the lambda, and runs counts each call. A second call would mean the
    // transaction was replayed.
    ASSERT_TRUE(db->Transact([&] {
        ++runs;
        return db->Run(KSqlQuery("INSERT INTO runs VALUES ('transaction')")).Ok()
                   ? KSqlEnd::kCommit
                   : KSqlEnd::kRollback;
    })) << db->LastError();
    EXPECT_EQ(runs, 1) << "a dropped idle connection is replaced before BEGIN";

    // The second drop checks a plain statement outside any transaction on the same connection
    // object.
    DropConnections();
    const KSqlResult counted = db->Run(
        KSqlQuery("SELECT count(*) FROM runs WHERE work = ?").Bind(std::string("transaction")));
    ASSERT_TRUE(counted.Ok()) << db->LastError();
    // Exactly one 'transaction' row shows the committed transaction was neither lost nor stored
    // twice.
    EXPECT_EQ(counted.Integer(0), 1);
}

TEST_P(PostgresReconnectTest, TransactionBrokenBeforeCommitRunsAgainOnce) {
    std::string error;
    const std::unique_ptr<KPgConnection> db = KPgConnection::Open(m_db.Url(), error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->CreateSchema("CREATE TABLE IF NOT EXISTS runs (work TEXT NOT NULL)"));

    int runs = 0;
    // On the first call, 'first' is inserted on the old connection, then the drop breaks it and
    // the 'second' insert fails. Transact is still expected to succeed, by calling the lambda
    // again on a fresh connection.
    ASSERT_TRUE(db->Transact([&] {
        ++runs;
        if (!db->Run(KSqlQuery("INSERT INTO runs VALUES ('first')")).Ok())
            return KSqlEnd::kRollback;
        // The connection breaks in the middle of the first run, before its COMMIT.
        if (runs == 1)
            DropConnections();
        return db->Run(KSqlQuery("INSERT INTO runs VALUES ('second')")).Ok() ? KSqlEnd::kCommit
                                                                             : KSqlEnd::kRollback;
    })) << db->LastError();
    EXPECT_EQ(runs, 2);
    // One row of each kind shows that the first call's 'first' insert died with its broken
    // transaction, and only the replay was stored.
    EXPECT_EQ(m_db.Query("SELECT work, count(*) FROM runs GROUP BY work ORDER BY work"),
              (TestDatabase::Rows{{"first", "1"}, {"second", "1"}}));
}

TEST_P(PostgresReconnectTest, ServerAnswersEveryRequestAfterTheDrop) {
    setenv(KHmacMd5::kKeySetting, kSigningKey.c_str(), 1);
    setenv(KSvridFrame::kKeySetting, kExchangeKey.c_str(), 1);
    ServerProcess server;
    ASSERT_TRUE(server.Start("", {"--account", "--svrid", "--db", m_db.Url()}))
        << "exit " << server.ExitStatus();
    std::string frame;
    ASSERT_EQ(KSvridFrame::Pack(kExchangeKey, R"({"new_uuid":"","desc":""})", frame),
              KSvridFrame::kFrameOk);
    httplib::Client client("127.0.0.1", server.Port());
    // Every pooled connection has been used before the drop.
    for (int i = 0; i < kRequests; ++i)
        ASSERT_EQ(
            PostSigned(server.Port(), "/account/login/tourist", TouristBody(i), kSigningKey).ret,
            0);

    DropConnections();
    for (int i = 0; i < kRequests; ++i) {
        const AccountAnswer signedIn =
            PostSigned(server.Port(), "/account/login/tourist", TouristBody(i), kSigningKey);
        EXPECT_EQ(signedIn.status, 200) << "sign-in " << i;
        EXPECT_EQ(signedIn.ret, 0) << signedIn.body;
        const auto issued = client.Post("/svrid", frame, "application/x-www-form-urlencoded");
        ASSERT_TRUE(issued);
        EXPECT_EQ(issued->status, 200) << "identifier " << i;
    }
    EXPECT_EQ(m_db.Query("SELECT count(*) FROM accounts"),
              (TestDatabase::Rows{{std::to_string(kRequests)}}));
    EXPECT_EQ(m_db.Query("SELECT count(*) FROM server_ids"),
              (TestDatabase::Rows{{std::to_string(kRequests)}}));
}

INSTANTIATE_TEST_SUITE_P(Drops, PostgresReconnectTest,
                         ::testing::Values(Drop::kTerminateBackends, Drop::kRestartCluster),
                         DropName);

} // namespace
