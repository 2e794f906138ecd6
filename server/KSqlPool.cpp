/*
 * Hands out connections owned by m_vecAll through Lease objects whose destructor gives them back;
 * Take and Return meet on m_mutex and m_returned.
 */
#include "KSqlPool.h"

KSqlPool::Lease::~Lease() {
    m_pool.Return(m_pConnection);
}

void KSqlPool::Add(std::unique_ptr<KSqlConnection> connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecFree.push_back(connection.get());
    m_vecAll.push_back(std::move(connection));
}

KSqlPool::Lease KSqlPool::Take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Blocks with no timeout; on an empty pool it never returns.
    m_returned.wait(lock, [this] { return !m_vecFree.empty(); });
    KSqlConnection* connection = m_vecFree.back();
    m_vecFree.pop_back();
    return Lease(*this, connection);
}

void KSqlPool::Return(KSqlConnection* connection) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecFree.push_back(connection);
    }
    m_returned.notify_one();
}
