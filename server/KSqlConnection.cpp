/*
 * Transactions that conflict or lose their connection run again after a random pause. Failed
 * records a statement's error and, inside Transact, flags the run to be repeated. Transact checks
 * that flag after work returns and gives up after kMaxAttempts attempts.
 */
#include "KSqlConnection.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace {

// Two servers that conflicted once would conflict again if both retried at once.
void WaitBeforeRetry(int attempt) {
    // Seeded once per thread from random_device, so threads do not share one generator.
    thread_local std::minstd_rand random(std::random_device{}());
    // Attempt 1 waits up to 4 ms and attempt 3 up to 16 ms; from attempt 6 on, the cap stays at
    // 128 ms.
    const int most = 2 << std::min(attempt, 6);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(1, most)(random)));
}

} // namespace

KSqlResult KSqlConnection::Failed(KSqlStatus status, const std::string& reason) {
    m_strLastError = reason;
    // Outside a transaction the error is only recorded; the statement is not repeated.
    if (m_bInTransaction &&
        (status == KSqlStatus::kConflict || status == KSqlStatus::kDisconnected))
        m_bRunAgain = true;
    return KSqlResult(status);
}

bool KSqlConnection::Transact(const std::function<KSqlEnd()>& work) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (attempt > 0)
            WaitBeforeRetry(attempt);
        const KSqlStatus begun = Begin();
        // A BEGIN that may succeed later uses up an attempt; any other failure ends at once.
        if (begun == KSqlStatus::kConflict || begun == KSqlStatus::kDisconnected)
            continue;
        if (begun != KSqlStatus::kOk)
            return false;
        m_bInTransaction = true;
        m_bRunAgain = false;
        const KSqlEnd end = work();
        m_bInTransaction = false;
        // Checked before the work's own answer, so a retryable failure wins over both kCommit and
        // kRollback.
        if (m_bRunAgain) {
            Rollback();
            continue;
        }
        if (end == KSqlEnd::kRollback) {
            Rollback();
            return true;
        }
        const KSqlStatus committed = Commit();
        if (committed == KSqlStatus::kOk)
            return true;
        Rollback();
        // A connection that broke during COMMIT may have committed: never run the work twice.
        if (committed != KSqlStatus::kConflict)
            return false;
    }
    m_strLastError = "the transaction kept conflicting with others";
    return false;
}
