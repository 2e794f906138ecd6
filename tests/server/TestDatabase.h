// The database behind a test's server, on each backend the services run on: the server's
// arguments for it, and statements the test runs on it directly (to look at what was stored, or
// to move time on as passing time would have).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class KSqlConnection;

enum class Backend {
    kSqlite,
    kPostgres,
};

// The backends this test program covers: SQLite in test_server, PostgreSQL in
// test_server_postgres, which starts its cluster once for all its tests.
std::vector<Backend> TestedBackends();
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

class TestDatabase {
public:
    using Rows = std::vector<std::vector<std::string>>;

    // For the service whose SQLite file in dataDir is fileName; on PostgreSQL a new database in
    // the program's cluster.
    TestDatabase(Backend backend, std::string dataDir, std::string fileName);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Why the backend cannot be tested on this machine; empty when it can. A cluster that is
    // installed but does not work is a failure of the test as well.
    const std::string& Unavailable() const { return m_strUnavailable; }
    // The PostgreSQL URL; empty on SQLite.
    const std::string& Url() const { return m_strUrl; }
    // What the server needs to use this database besides its data folder.
    std::vector<std::string> ServerArguments() const;

    Rows Query(const std::string& sql);
    bool Execute(const std::string& sql);

private:
    std::string SqlitePath() const;

    Backend m_backend;
    std::string m_strDataDir;
    std::string m_strFileName;
    std::string m_strUnavailable;
    std::string m_strUrl;
    std::unique_ptr<KSqlConnection> m_pConnection;
};
