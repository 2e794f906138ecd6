// The group writer: writes that queue up while a commit runs share the next one, and a group
// that cannot commit still answers each of its writes for itself, on each backend.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "KSqlGroupWriter.h"
#include "KStorage.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace {

constexpr const char* kFileName = "words.sqlite3";

class SqlGroupWriterTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (!m_db.Unavailable().empty())
            GTEST_SKIP() << m_db.Unavailable();
        std::string error;
        std::unique_ptr<KSqlConnection> db =
            KStorage(m_dir.Path().string(), m_db.Url()).Connect(kFileName, error);
        ASSERT_TRUE(db) << error;
        ASSERT_TRUE(
            db->CreateSchema("CREATE TABLE IF NOT EXISTS words (word TEXT NOT NULL UNIQUE)"))
            << db->LastError();
        m_writer.Start(std::move(db));
    }

    // Queues a write of each word while the writer is held inside another commit, so that they
    // all go into the next commit together.
    std::vector<KSqlGroupWriter::Outcome> WriteAsOneGroup(const std::vector<std::string>& words) {
        std::promise<void> holding;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        auto hold = m_writer.Queue([&holding, released, first = true](KSqlConnection&) mutable {
            if (first) {
                first = false;
                holding.set_value();
                released.wait();
            }
            return true;
        });
        holding.get_future().wait();
        std::vector<std::future<KSqlGroupWriter::Outcome>> pending;
        for (const std::string& word : words) {
            pending.push_back(m_writer.Queue([word](KSqlConnection& db) {
                KSqlQuery insert("INSERT INTO words (word) VALUES (?)");
                insert.Bind(word);
                return db.Run(insert).Ok();
            }));
        }
        release.set_value();
        EXPECT_TRUE(hold.get().written);
        std::vector<KSqlGroupWriter::Outcome> outcomes;
        for (auto& outcome : pending)
            outcomes.push_back(outcome.get());
        return outcomes;
    }

    std::vector<std::string> Stored() {
        std::vector<std::string> words;
        for (const auto& row : m_db.Query("SELECT word FROM words ORDER BY word"))
            words.push_back(row.at(0));
        return words;
    }

    qorvex::test::TempDir m_dir;
    TestDatabase m_db{GetParam(), m_dir.Path().string(), kFileName};
    KSqlGroupWriter m_writer;
};

INSTANTIATE_TEST_SUITE_P(Backends, SqlGroupWriterTest, ::testing::ValuesIn(TestedBackends()),
                         BackendName);

TEST_P(SqlGroupWriterTest, AnswersEachWriteOfAGroupForItself) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::vector<bool> written;
        std::vector<std::string> storedAfter;
    };
    const Case cases[] = {
        {"all sound", {"b", "a", "c"}, {true, true, true}, {"a", "b", "c"}},
        {"one already stored", {"d", "a", "e"}, {true, false, true}, {"a", "b", "c", "d", "e"}},
        {"two alike in one group",
         {"f", "g", "f"},
         {true, true, false},
         {"a", "b", "c", "d", "e", "f", "g"}},
        {"none sound", {"a", "b"}, {false, false}, {"a", "b", "c", "d", "e", "f", "g"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<KSqlGroupWriter::Outcome> outcomes = WriteAsOneGroup(c.words);
        ASSERT_EQ(outcomes.size(), c.written.size());
        for (size_t i = 0; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].written, c.written[i]) << c.words[i];
            EXPECT_EQ(outcomes[i].error.empty(), c.written[i]) << outcomes[i].error;
        }
        EXPECT_EQ(Stored(), c.storedAfter);
    }
}

} // namespace
