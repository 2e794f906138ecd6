// The collection database: one SQLite table per record table, one row per record with the
// public block's values and the receiving time. A batch is stored in one transaction, so it is
// there completely or not at all.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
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
    // Safe to call from several threads; returns only after the commit.
    int Store(const KDirectRavik::KBatchContent& content, int64_t receivedAt, std::string& error);

    // Records per table and receiving day (UTC), read without writing to the database.
    static int CountByDay(const std::string& path,
                          const std::vector<KDirectRavik::KReadKFMT>& tables,
                          std::vector<DayCount>& counts, std::string& error);

    // Why Open failed.
    const std::string& LastError() const { return m_strLastError; }

private:
    int Fail(const char* what);
    int CreateTable(const KDirectRavik::KReadKFMT& table);
    int InsertRecord(const KDirectRavik::KBatchContent& content,
                     const KDirectRavik::KRecordValues& record, int64_t receivedAt);
    bool Execute(const char* sql);

    std::mutex m_mutex;
    sqlite3* m_pDb = nullptr;
    std::map<uint16_t, sqlite3_stmt*> m_mapInsert;
    std::string m_strLastError;
};
