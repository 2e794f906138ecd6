// The collection database: one SQLite table per record table, one row per record with the
// public block's values and the receiving time. A batch is stored in one transaction, so it is
// there completely or not at all.
//
// One writer thread commits the batches in the order they arrive. Request threads queue their
// batch and wait for its commit; a plain mutex let a few threads take turns while others waited
// for hundreds of milliseconds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KBatchReader.h"

struct sqlite3;
struct sqlite3_stmt;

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

    // Opens or creates the database in write-ahead-log mode with a table for each record table.
    int Open(const std::string& path, const std::vector<KDirectRavik::KReadKFMT>& tables);
    // Safe to call from several threads; returns after the commit (or the failure).
    int Store(const KDirectRavik::KBatchContent& content, int64_t receivedAt, std::string& error);

    // Records per table and receiving day (UTC), read without writing to the database.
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
    int Commit(const KDirectRavik::KBatchContent& content, int64_t receivedAt);
    int Fail(const char* what);
    int CreateTable(const KDirectRavik::KReadKFMT& table);
    int InsertRecord(const KDirectRavik::KBatchContent& content,
                     const KDirectRavik::KRecordValues& record, int64_t receivedAt);
    bool Execute(const char* sql);

    sqlite3* m_pDb = nullptr;
    std::map<uint16_t, sqlite3_stmt*> m_mapInsert;
    std::string m_strLastError;

    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<Job*> m_queue;
    bool m_bStopping = false;
    std::thread m_writer;
};
