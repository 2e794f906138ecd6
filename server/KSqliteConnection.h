// A service's own SQLite file in the data folder: write-ahead log, every statement prepared once
// and kept for the connection's life.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "KSqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

class KSqliteConnection final : public KSqlConnection {
public:
    // Creates the file private to this user if it is missing; null with a reason.
    static std::unique_ptr<KSqliteConnection> Open(const std::string& path, std::string& error);
    ~KSqliteConnection() override;

    std::string ColumnType(KSqlColumn column) const override;
    bool CreateSchema(const std::string& statements) override;
    KSqlResult Run(const KSqlQuery& query) override;

protected:
    KSqlStatus Begin() override;
    KSqlStatus Commit() override;
    void Rollback() override;

private:
    explicit KSqliteConnection(sqlite3* db) : m_pDb(db) {}

    bool Execute(const char* sql);
    sqlite3_stmt* Prepared(const std::string& sql);
    KSqlResult FailedHere(const std::string& what);

    sqlite3* m_pDb;
    std::map<std::string, sqlite3_stmt*> m_mapStatements;
};
