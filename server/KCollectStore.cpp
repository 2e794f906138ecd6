/*
 * Turns each record schema into a table and an INSERT text, then writes decoded batches through a
 * group writer. Open must run first: it creates every table and index on the one connection and
 * fills the table-id to statement map. Only then does it hand the connection to the writer. Store
 * queues one job per batch that inserts its records in order and waits for the writer's outcome.
 * CountByDay opens the file by path, read-only, on a handle of its own that is independent of the
 * writer.
 */
#include "KCollectStore.h"

#include <sqlite3.h>

using KDirectRavik::KBatchContent;
using KDirectRavik::KReadKFMT;
using KDirectRavik::KRecordValues;

namespace {

// The columns every record row carries before its own fields.
constexpr const char* kPublicColumns[] = {"received_at", "sent_at", "device_id", "install_time",
                                          "tryno",       "tid1",    "tid2"};

// Table and column names come from our own schemas, never from a batch; checking them anyway
// keeps every statement's text free of anything but plain identifiers.
bool IsPlainIdentifier(const std::string& name) {
    // An empty name would give an empty quoted identifier, so it is refused.
    if (name.empty())
        return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Any field type other than "string" and "binary" is stored as an integer.
KSqlColumn ColumnOf(const std::string& fieldType) {
    if (fieldType == "string")
        return KSqlColumn::kText;
    if (fieldType == "binary")
        return KSqlColumn::kBytes;
    return KSqlColumn::kInteger;
}

// Linear scan over the columns gathered so far.
bool HasColumn(const std::vector<std::string>& columns, const std::string& name) {
    for (const std::string& column : columns) {
        if (column == name)
            return true;
    }
    return false;
}

} // namespace

// At the first table that fails, the connection is destroyed with its unique pointer and the
// writer never starts; m_strLastError says why.
int KCollectStore::Open(std::unique_ptr<KSqlConnection> db, const std::vector<KReadKFMT>& tables) {
    for (const KReadKFMT& table : tables) {
        if (CreateTable(*db, table) != kStoreOk)
            return kStoreFailed;
    }
    m_writer.Start(std::move(db));
    return kStoreOk;
}

int KCollectStore::CreateTable(KSqlConnection& db, const KReadKFMT& table) {
    // The list starts with the seven public columns, so field names are checked against those too,
    // and the INSERT binds them first.
    std::vector<std::string> columns(std::begin(kPublicColumns), std::end(kPublicColumns));
    const std::string integer = db.ColumnType(KSqlColumn::kInteger);
    std::string create = "CREATE TABLE IF NOT EXISTS \"" + table.TableName() + "\" (id " +
                         db.ColumnType(KSqlColumn::kIdentity) + ", received_at " + integer +
                         " NOT NULL, sent_at " + integer +
                         ", device_id TEXT, install_time TEXT, tryno " + integer + ", tid1 " +
                         integer + ", tid2 " + integer;
    if (!IsPlainIdentifier(table.TableName())) {
        m_strLastError = "unusable table name " + table.TableName();
        return kStoreFailed;
    }
    // Example: a table "sessions" with fields ("length", "int") and ("name", "string") gets id,
    // the seven public columns, "length" as an integer and "name" as text.
    for (const auto& field : table.Fields()) {
        // A field that repeats a public column, such as "tryno", or repeats an earlier field, is
        // refused, since the table can hold only one column of that name.
        if (!IsPlainIdentifier(field.first) || HasColumn(columns, field.first)) {
            m_strLastError = "unusable column " + field.first + " in " + table.TableName();
            return kStoreFailed;
        }
        columns.push_back(field.first);
        create += ", \"" + field.first + "\" " + db.ColumnType(ColumnOf(field.second));
    }
    create += ")";
    const std::string index = "CREATE INDEX IF NOT EXISTS \"" + table.TableName() +
                              "_received\" ON \"" + table.TableName() + "\" (received_at)";
    // Table and index are created in one call. Both use IF NOT EXISTS, so reopening an existing
    // file changes nothing, and an existing table with other columns is left as it is.
    if (!db.CreateSchema(create + "; " + index)) {
        m_strLastError = db.LastError();
        return kStoreFailed;
    }

    std::string insert = "INSERT INTO \"" + table.TableName() + "\" (";
    std::string placeholders;
    // With the example's two fields this yields nine quoted column names and nine placeholders; id
    // is left for the database to fill.
    for (size_t i = 0; i < columns.size(); ++i) {
        insert += (i ? ", \"" : "\"") + columns[i] + "\"";
        placeholders += i ? ", ?" : "?";
    }
    m_mapInsert[table.TableId()] = insert + ") VALUES (" + placeholders + ")";
    return kStoreOk;
}

bool KCollectStore::InsertRecord(KSqlConnection& db, const KBatchContent& content,
                                 const KRecordValues& record, int64_t receivedAt) const {
    // at throws std::out_of_range for a table id that Open never saw.
    KSqlQuery insert(m_mapInsert.at(record.m_pTable->TableId()));
    insert.Bind(receivedAt)
        .Bind(content.m_nSentAt)
        .Bind(content.m_public.DeviceIdText())
        .Bind(content.m_public.m_strInstallTime)
        .Bind(content.m_public.m_nTryNo)
        .Bind(content.m_public.m_nTid1)
        .Bind(content.m_public.m_nTid2);
    // Values bind in the schema's field order, which is the order CreateTable gave the columns
    // after the public ones.
    const auto& fields = record.m_pTable->Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto& value = record.m_vecValues[i];
        // A value read as a number binds as an integer whatever its field's type; otherwise
        // "binary" fields bind as bytes and all others as text.
        if (value.m_bIsNumber)
            insert.Bind(value.m_nNumber);
        else if (fields[i].second == "binary")
            insert.BindBytes(value.m_strBytes);
        else
            insert.Bind(value.m_strBytes);
    }
    return db.Run(insert).Ok();
}

int KCollectStore::Store(const KBatchContent& content, int64_t receivedAt, std::string& error) {
    const KSqlGroupWriter::Outcome outcome =
        m_writer
            .Queue([&](KSqlConnection& db) {
                for (const KRecordValues& record : content.m_vecRecords) {
                    // The first failed insert makes the job return false, which fails the whole
                    // batch.
                    if (!InsertRecord(db, content, record, receivedAt))
                        return false;
                }
                return true;
            })
            .get();
    if (!outcome.written) {
        error = outcome.error;
        return kStoreFailed;
    }
    return kStoreOk;
}

int KCollectStore::CountByDay(const std::string& path, const std::vector<KReadKFMT>& tables,
                              std::vector<DayCount>& counts, std::string& error) {
    counts.clear();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of being created; the handle is
    // closed even on failure, since it may have been allocated.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = std::string("cannot open ") + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return kStoreFailed;
    }
    // Waits up to five seconds for a lock held by a running server before a statement gives up as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    int result = kStoreOk;
    sqlite3_stmt* exists = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &exists, nullptr) != SQLITE_OK)
        result = kStoreFailed;
    // A table is skipped, not failed, when its name is not a plain identifier or the file lacks
    // it, so a file missing some tables still counts the rest.
    for (size_t i = 0; result == kStoreOk && i < tables.size(); ++i) {
        const std::string& name = tables[i].TableName();
        sqlite3_reset(exists);
        sqlite3_bind_text(exists, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (!IsPlainIdentifier(name) || sqlite3_step(exists) != SQLITE_ROW)
            continue;
        // Groups by the UTC calendar day of received_at; for example, 86400 becomes "1970-01-02".
        const std::string sql = "SELECT date(received_at, 'unixepoch'), count(*) FROM \"" + name +
                                "\" GROUP BY 1 ORDER BY 1";
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
            result = kStoreFailed;
            break;
        }
        int step;
        while ((step = sqlite3_step(query)) == SQLITE_ROW) {
            const unsigned char* day = sqlite3_column_text(query, 0);
            // A NULL day becomes an empty string.
            counts.push_back({name, day ? reinterpret_cast<const char*>(day) : "",
                              sqlite3_column_int64(query, 1)});
        }
        // Any step result other than SQLITE_DONE fails the count, though the rows pushed so far
        // stay in counts.
        if (step != SQLITE_DONE)
            result = kStoreFailed;
        sqlite3_finalize(query);
    }
    // The message names the path and SQLite's last error on this handle.
    if (result != kStoreOk)
        error = std::string("cannot read ") + path + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(exists);
    sqlite3_close(db);
    return result;
}
