// The collection database: one table per record table, one row per record with the public
// block's values and the receiving time. A batch is stored in one transaction, so it is
// there completely or not at all.
//
// One writer thread commits the batches in the order they arrive. Request threads queue their
// batch and wait for its commit; a plain mutex let a few threads take turns while others waited
// for hundreds of milliseconds. The batches that queued up during one commit go into the next
// one together: a database that flushes each commit to disk (PostgreSQL) pays that flush once for
// all of them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KBatchReader.h"
#include "KSqlConnection.h"

class KCollectStore {
public:
    enum Result {
        kStoreOk = 0,
        kStoreFailed,
    };

    struct DayCount {
        std::string table;
        std::string day;
        int64_t records;
    };

    static constexpr const char* kFileName = "collect.sqlite3";

    KCollectStore() = default;
    ~KCollectStore();
    KCollectStore(const KCollectStore&) = delete;
    KCollectStore& operator=(const KCollectStore&) = delete;

    // Takes the connection and creates a table for each record table where it is missing.
    int Open(std::unique_ptr<KSqlConnection> db,
             const std::vector<KDirectRavik::KReadKFMT>& tables);
    // Safe to call from several threads; returns after the commit (or the failure).
    int Store(const KDirectRavik::KBatchContent& content, int64_t receivedAt, std::string& error);

    // Records per table and receiving day (UTC) in the SQLite file at path, read without writing
    // to it.
    static int CountByDay(const std::string& path,
                          const std::vector<KDirectRavik::KReadKFMT>& tables,
                          std::vector<DayCount>& counts, std::string& error);

    // Why Open failed.
    const std::string& LastError() const { return m_strLastError; }

private:
    struct Job {
        const KDirectRavik::KBatchContent* content;
        int64_t receivedAt;
        std::string error;
        std::promise<int> done;
    };

    void WriteJobs();
    // The jobs' batches in one transaction; kStoreFailed stores none of them.
    int Commit(const std::deque<Job*>& jobs);
    int CreateTable(const KDirectRavik::KReadKFMT& table);
    bool InsertRecord(const KDirectRavik::KBatchContent& content,
                      const KDirectRavik::KRecordValues& record, int64_t receivedAt);

    std::unique_ptr<KSqlConnection> m_pDb;
    // Table id → its insert statement.
    std::map<uint16_t, std::string> m_mapInsert;
    std::string m_strLastError;

    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<Job*> m_queue;
    bool m_bStopping = false;
    std::thread m_writer;
};
