// A batch answered 200 is committed: killing the server with SIGKILL in the middle of a load
// loses none of them, and the database opens cleanly afterwards, on every backend.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CollectClient.h"
#include "RavikRecords.h"
#include "ServerProcess.h"
#include "TestDatabase.h"

namespace {

// The mask is given twice, as a byte for building records here and as decimal text for the server;
// 0x33 is 51, so both sides use the same value.
constexpr uint8_t kMask = 0x33;
constexpr const char* kMaskSetting = "51";

class CollectDurability : public ::testing::TestWithParam<Backend> {};

INSTANTIATE_TEST_SUITE_P(Backends, CollectDurability, ::testing::ValuesIn(TestedBackends()),
                         BackendName);

TEST_P(CollectDurability, EveryAcknowledgedBatchSurvivesSigkill) {
    ServerProcess first;
    TestDatabase db(GetParam(), first.DataDir(), "collect.sqlite3");
    if (!db.Unavailable().empty())
        GTEST_SKIP() << db.Unavailable();
    std::vector<std::string> arguments = {"--collect"};
    for (const std::string& argument : db.ServerArguments())
        arguments.push_back(argument);
    ASSERT_TRUE(first.Start(kMaskSetting, arguments));
    KDirectRavik::KPublicValues values;
    values.SetDeviceId("FEDCBA9876543210FEDCBA9876543210");

    std::mutex mutex;
    std::set<std::string> acknowledged;
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    // Eight clients post one batch at a time until killed is set; each tag is unique to its client
    // and attempt, such as "batch 3-17", so a stored row can be matched to exactly one post.
    for (int client = 0; client < 8; ++client) {
        clients.emplace_back([&, client] {
            for (int n = 0; !killed; ++n) {
                const std::string tag = "batch " + std::to_string(client) + "-" + std::to_string(n);
                const auto record = Reporter::RavikRecords::Feedback(kMask, tag, "c", "CN");
                const int status = PostBatch(first.Port(), BatchOf(*record, values, kMask));
                // Only a 200 counts as acknowledged; a post cut off by the kill is not recorded,
                // and it may or may not have been stored.
                if (status == 200) {
                    std::lock_guard<std::mutex> lock(mutex);
                    acknowledged.insert(tag);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The server is killed before the clients are told to stop, so requests are in flight at the
    // moment of the kill.
    first.Kill();
    killed = true;
    for (std::thread& thread : clients)
        thread.join();
    // With 20 or fewer acknowledged batches the check below would prove little, so such a run
    // fails here.
    ASSERT_GT(acknowledged.size(), 20u);

    // The second server opens the first one's data folder, which is where the killed server left
    // its database.
    ServerProcess second(first.DataDir());
    ASSERT_TRUE(second.Start(kMaskSetting, arguments));
    std::set<std::string> stored;
    for (const auto& row : db.Query("SELECT fedback FROM kelb_feedback"))
        stored.insert(row.at(0));
    for (const std::string& tag : acknowledged)
        EXPECT_TRUE(stored.count(tag)) << tag << " was answered 200 but is not stored";
    // Each of the 8 clients has at most one post in flight at the kill, and that post may have
    // been committed without its answer arriving, so at most 8 stored tags lack an
    // acknowledgement.
    EXPECT_LE(stored.size(), acknowledged.size() + 8);
    if (GetParam() == Backend::kSqlite) {
        EXPECT_EQ(db.Query("PRAGMA integrity_check").at(0).at(0), "ok");
    }

    // The recovered database must still accept writes, and a normal stop must end with exit status
    // 0.
    const auto record = Reporter::RavikRecords::Feedback(kMask, "after restart", "c", "CN");
    EXPECT_EQ(PostBatch(second.Port(), BatchOf(*record, values, kMask)), 200);
    EXPECT_EQ(second.Stop(), 0);
}

} // namespace
