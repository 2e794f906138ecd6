#include "KSqliteConnection.h"

#include <sqlite3.h>

#include "KDataFolder.h"

std::unique_ptr<KSqliteConnection> KSqliteConnection::Open(const std::string& path,
                                                           std::string& error) {
    if (!KDataFolder::PrepareDatabase(path, error))
        return nullptr;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = std::string("cannot open the database: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<KSqliteConnection> connection(new KSqliteConnection(db));
    sqlite3_busy_timeout(db, 5000);
    // With the write-ahead log, NORMAL makes every commit survive the end of the process,
    // SIGKILL included, without an fsync per commit; a power failure may lose the last commits.
    // FULL costs that fsync: about an eighth of the rate.
    if (!connection->Execute("PRAGMA journal_mode=WAL") ||
        !connection->Execute("PRAGMA synchronous=NORMAL")) {
        error = std::string("cannot set up the write-ahead log: ") + sqlite3_errmsg(db);
        return nullptr;
    }
    return connection;
}

KSqliteConnection::~KSqliteConnection() {
    for (auto& statement : m_mapStatements)
        sqlite3_finalize(statement.second);
    sqlite3_close(m_pDb);
}

std::string KSqliteConnection::ColumnType(KSqlColumn column) const {
    switch (column) {
    case KSqlColumn::kIdentity:
        return "INTEGER PRIMARY KEY";
    case KSqlColumn::kInteger:
        return "INTEGER";
    case KSqlColumn::kText:
        return "TEXT";
    case KSqlColumn::kBytes:
        return "BLOB";
    }
    return "BLOB";
}

bool KSqliteConnection::Execute(const char* sql) {
    return sqlite3_exec(m_pDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

KSqlResult KSqliteConnection::FailedHere(const std::string& what) {
    // Every transaction takes the write lock first, so none has to be run again; a lock still
    // held after the busy timeout is a failure, not a reason to wait longer.
    return Failed(KSqlStatus::kFailed, what + ": " + sqlite3_errmsg(m_pDb));
}

bool KSqliteConnection::CreateSchema(const std::string& statements) {
    if (Execute(statements.c_str()))
        return true;
    FailedHere("cannot create the tables");
    return false;
}

sqlite3_stmt* KSqliteConnection::Prepared(const std::string& sql) {
    const auto found = m_mapStatements.find(sql);
    if (found != m_mapStatements.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_pDb, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_mapStatements.emplace(sql, statement);
    return statement;
}

KSqlResult KSqliteConnection::Run(const KSqlQuery& query) {
    sqlite3_stmt* statement = Prepared(query.Sql());
    if (!statement)
        return FailedHere("cannot prepare a statement");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    int index = 1;
    for (const KSqlValue& value : query.Values()) {
        const int size = static_cast<int>(value.bytes.size());
        switch (value.type) {
        case KSqlType::kInteger:
            sqlite3_bind_int64(statement, index, value.integer);
            break;
        case KSqlType::kText:
            sqlite3_bind_text(statement, index, value.bytes.data(), size, SQLITE_TRANSIENT);
            break;
        case KSqlType::kBytes:
            sqlite3_bind_blob(statement, index, value.bytes.data(), size, SQLITE_TRANSIENT);
            break;
        }
        ++index;
    }
    KSqlResult result(KSqlStatus::kOk);
    const int columns = sqlite3_column_count(statement);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < columns; ++column) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
            row.emplace_back(text ? text : "",
                             text ? static_cast<size_t>(sqlite3_column_bytes(statement, column))
                                  : 0);
        }
        result.AddRow(std::move(row));
    }
    if (step != SQLITE_DONE) {
        KSqlResult failed = FailedHere("a statement failed");
        sqlite3_reset(statement);
        return failed;
    }
    result.SetChanges(sqlite3_changes(m_pDb));
    // A finished statement must not keep its read snapshot open.
    sqlite3_reset(statement);
    return result;
}

KSqlStatus KSqliteConnection::Begin() {
    // IMMEDIATE takes the write lock first: a transaction that read before another process wrote
    // could not commit afterwards.
    return Execute("BEGIN IMMEDIATE") ? KSqlStatus::kOk : FailedHere("cannot begin").Status();
}

KSqlStatus KSqliteConnection::Commit() {
    return Execute("COMMIT") ? KSqlStatus::kOk : FailedHere("cannot commit").Status();
}

void KSqliteConnection::Rollback() {
    Execute("ROLLBACK");
}
