// The collection database: one table per record table, one row per record with the public
// block's values and the receiving time. A batch is stored in one transaction, so it is
// there completely or not at all; the batches that arrive during one commit share the next.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KBatchReader.h"
#include "KSqlConnection.h"
#include "KSqlGroupWriter.h"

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
    int CreateTable(KSqlConnection& db, const KDirectRavik::KReadKFMT& table);
    bool InsertRecord(KSqlConnection& db, const KDirectRavik::KBatchContent& content,
                      const KDirectRavik::KRecordValues& record, int64_t receivedAt) const;

    // Table id → its insert statement.
    std::map<uint16_t, std::string> m_mapInsert;
    std::string m_strLastError;
    KSqlGroupWriter m_writer;
};
