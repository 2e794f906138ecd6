// The services' shared PostgreSQL database, for more than one server process: transactions are
// SERIALIZABLE, so the limits they enforce hold across processes, and each statement is
// prepared once per connection.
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

    explicit KPgConnection(std::unique_ptr<Connection> connection);

    // Runs a statement text as it is (no values).
    KSqlStatus Execute(const std::string& sql, const char* what);

    std::unique_ptr<Connection> m_pConnection;
    // Statement text → the name it was prepared under.
    std::map<std::string, std::string> m_mapPrepared;
};
