#include "TestDatabase.h"

#include <sqlite3.h>

#include "CollectClient.h"
#include "KPgConnection.h"
#include "PostgresCluster.h"

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Backend backend, std::string dataDir, std::string fileName)
    : m_backend(backend), m_strDataDir(std::move(dataDir)), m_strFileName(std::move(fileName)) {
    if (m_backend == Backend::kSqlite)
        return;
    PostgresCluster* cluster = PostgresCluster::Shared();
    if (!cluster) {
        m_strUnavailable = PostgresCluster::Unavailable();
        if (PostgresCluster::Installed())
            ADD_FAILURE() << m_strUnavailable;
        return;
    }
    m_strUrl = cluster->CreateDatabase();
    if (m_strUrl.empty()) {
        m_strUnavailable = "cannot create a database in the test cluster";
        ADD_FAILURE() << m_strUnavailable;
    }
}

TestDatabase::~TestDatabase() = default;

std::string TestDatabase::SqlitePath() const {
    return m_strDataDir + "/" + m_strFileName;
}

std::vector<std::string> TestDatabase::ServerArguments() const {
    if (m_backend == Backend::kSqlite)
        return {};
    return {"--db", m_strUrl};
}

TestDatabase::Rows TestDatabase::Query(const std::string& sql) {
    if (m_backend == Backend::kSqlite)
        return QueryRows(SqlitePath(), sql);
    std::string error;
    if (!m_pConnection)
        m_pConnection = KPgConnection::Open(m_strUrl, error);
    if (!m_pConnection)
        return {{error}};
    const KSqlResult result = m_pConnection->Run(KSqlQuery(sql));
    if (!result.Ok())
        return {{"bad query: " + m_pConnection->LastError()}};
    Rows rows;
    for (size_t i = 0; i < result.Rows(); ++i)
        rows.push_back(result.Row(i));
    return rows;
}

bool TestDatabase::Execute(const std::string& sql) {
    if (m_backend == Backend::kPostgres)
        return Query(sql).empty();
    sqlite3* db = nullptr;
    bool done =
        sqlite3_open_v2(SqlitePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    done = done && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}
