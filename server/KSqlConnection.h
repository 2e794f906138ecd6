// One connection to the database of a service, SQLite or PostgreSQL: the stores are written once
// against it. Not safe to share between threads; each store serialises its own calls.
#pragma once

#include <functional>
#include <string>

#include "KSqlQuery.h"
#include "KSqlResult.h"

// The column types that are spelled differently from one database to the other.
enum class KSqlColumn {
    // A 64-bit key the database numbers in insertion order.
    kIdentity,
    kInteger,
    kText,
    kBytes,
};

// What a transaction's work asks for once it has run.
enum class KSqlEnd {
    kCommit,
    kRollback,
};

class KSqlConnection {
public:
    virtual ~KSqlConnection() = default;
    KSqlConnection(const KSqlConnection&) = delete;
    KSqlConnection& operator=(const KSqlConnection&) = delete;

    virtual std::string ColumnType(KSqlColumn column) const = 0;
    // Runs statements separated by ";", creating what is missing; several servers starting on one
    // database at once create it once.
    virtual bool CreateSchema(const std::string& statements) = 0;
    // One statement; outside Transact it commits on its own.
    virtual KSqlResult Run(const KSqlQuery& query) = 0;

    // Runs work in one transaction that no concurrent one can interleave with, from this process
    // or another; when the database reports a conflict the transaction is rolled back and work
    // runs again from the start, so work sets all its results on each run; so does a connection
    // that broke before COMMIT was sent, once it is open again. False when the
    // transaction could not be carried out as work asked (the reason in LastError).
    bool Transact(const std::function<KSqlEnd()>& work);

    const std::string& LastError() const { return m_strLastError; }

protected:
    KSqlConnection() = default;

    virtual KSqlStatus Begin() = 0;
    virtual KSqlStatus Commit() = 0;
    virtual void Rollback() = 0;
    // Every failure of a statement goes through here: a conflict or a broken connection inside
    // Transact makes it run the work again.
    KSqlResult Failed(KSqlStatus status, const std::string& reason);
    bool InTransaction() const { return m_bInTransaction; }

private:
    static constexpr int kMaxAttempts = 20;

    std::string m_strLastError;
    bool m_bInTransaction = false;
    bool m_bRunAgain = false;
};
