// The services' shared PostgreSQL database, for more than one server process: transactions are
// SERIALIZABLE, so the limits they enforce hold across processes, and each statement is
// prepared once per connection. A connection the database dropped (a restart, a terminated
// backend) is opened afresh before the next transaction or statement of its own.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "KSqlConnection.h"

namespace pqxx {
template <typename CONNECTPOLICY> class basic_connection_base;
class connect_direct;
} // namespace pqxx

class KPgConnection final : public KSqlConnection {
public:
    // url: a libpq connection URI (postgresql://…); null with a reason that never holds the
    // password.
    static std::unique_ptr<KPgConnection> Open(const std::string& url, std::string& error);
    ~KPgConnection() override;

    std::string ColumnType(KSqlColumn column) const override;
    bool CreateSchema(const std::string& statements) override;
    KSqlResult Run(const KSqlQuery& query) override;

protected:
    KSqlStatus Begin() override;
    KSqlStatus Commit() override;
    void Rollback() override;

private:
    using Connection = pqxx::basic_connection_base<pqxx::connect_direct>;

    KPgConnection(std::string url, std::unique_ptr<Connection> connection);

    // Runs a statement text as it is (no values).
    KSqlStatus Execute(const std::string& sql, const char* what);
    // What the exception being handled means; a broken connection marks this one to be opened
    // again.
    KSqlStatus Failure(std::string& reason);
    // Before anything that starts on its own: opens the connection again when the database
    // dropped it.
    KSqlStatus Ready();
    // Whether the database has closed this idle connection: it sends nothing unasked (no LISTEN
    // here), so anything waiting on the socket is its farewell.
    bool Dropped() const;

    std::string m_strUrl;
    std::unique_ptr<Connection> m_pConnection;
    // Set when a statement found the connection broken: nothing more runs on it, not even a
    // ROLLBACK, until Ready opens a new one.
    bool m_bBroken = false;
    // Statement text → the name it was prepared under.
    std::map<std::string, std::string> m_mapPrepared;
};
