// Connections to one database shared by the request threads: each call leases one for itself and
// gives it back at the end of its scope, waiting while all are leased. With PostgreSQL several
// transactions then run at once and share the flush of their commits; SQLite gets one connection,
// its writers take turns anyway.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "KSqlConnection.h"

class KSqlPool {
public:
    class Lease {
    public:
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        KSqlConnection* operator->() const { return m_pConnection; }
        KSqlConnection& operator*() const { return *m_pConnection; }

    private:
        friend class KSqlPool;
        Lease(KSqlPool& pool, KSqlConnection* connection)
            : m_pool(pool), m_pConnection(connection) {}

        KSqlPool& m_pool;
        KSqlConnection* m_pConnection;
    };

    void Add(std::unique_ptr<KSqlConnection> connection);
    // Waits for a free connection; the pool must not be empty.
    Lease Take();

private:
    void Return(KSqlConnection* connection);

    std::vector<std::unique_ptr<KSqlConnection>> m_vecAll;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<KSqlConnection*> m_vecFree;
};
