#include "KCollectStore.h"

#include <sqlite3.h>

#include "KDataFolder.h"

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

const char* ColumnType(const std::string& fieldType) {
    if (fieldType == "string")
        return "TEXT";
    if (fieldType == "binary")
        return "BLOB";
    return "INTEGER";
}

bool HasColumn(const std::vector<std::string>& columns, const std::string& name) {
    for (const std::string& column : columns) {
        if (column == name)
            return true;
    }
    return false;
}

} // namespace

KCollectStore::~KCollectStore() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_bStopping = true;
    }
    m_wake.notify_one();
    if (m_writer.joinable())
        m_writer.join();
    for (auto& insert : m_mapInsert)
        sqlite3_finalize(insert.second);
    if (m_pDb)
        sqlite3_close(m_pDb);
}

int KCollectStore::Fail(const char* what) {
    m_strLastError = std::string(what) + ": " + (m_pDb ? sqlite3_errmsg(m_pDb) : "no database");
    return kStoreFailed;
}

bool KCollectStore::Execute(const char* sql) {
    return sqlite3_exec(m_pDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int KCollectStore::Open(const std::string& path, const std::vector<KReadKFMT>& tables) {
    std::string modeError;
    if (!KDataFolder::PrepareDatabase(path, modeError)) {
        m_strLastError = modeError;
        return kStoreFailed;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_pDb, flags, nullptr) != SQLITE_OK)
        return Fail("cannot open the database");
    sqlite3_busy_timeout(m_pDb, 5000);
    // With the write-ahead log, NORMAL makes every commit survive the end of the process,
    // SIGKILL included, without an fsync per batch; a power failure may lose the last commits,
    // which clients never send again anyway. FULL costs that fsync: about an eighth of the rate.
    if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA synchronous=NORMAL"))
        return Fail("cannot set up the write-ahead log");
    for (const KReadKFMT& table : tables) {
        if (CreateTable(table) != kStoreOk)
            return kStoreFailed;
    }
    m_writer = std::thread(&KCollectStore::WriteJobs, this);
    return kStoreOk;
}

int KCollectStore::CreateTable(const KReadKFMT& table) {
    std::vector<std::string> columns(std::begin(kPublicColumns), std::end(kPublicColumns));
    std::string create = "CREATE TABLE IF NOT EXISTS \"" + table.TableName() +
                         "\" (id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL, "
                         "sent_at INTEGER, device_id TEXT, install_time TEXT, tryno INTEGER, "
                         "tid1 INTEGER, tid2 INTEGER";
    if (!IsPlainIdentifier(table.TableName())) {
        m_strLastError = "unusable table name " + table.TableName();
        return kStoreFailed;
    }
    for (const auto& field : table.Fields()) {
        if (!IsPlainIdentifier(field.first) || HasColumn(columns, field.first)) {
            m_strLastError = "unusable column " + field.first + " in " + table.TableName();
            return kStoreFailed;
        }
        columns.push_back(field.first);
        create += ", \"" + field.first + "\" " + ColumnType(field.second);
    }
    create += ")";
    const std::string index = "CREATE INDEX IF NOT EXISTS \"" + table.TableName() +
                              "_received\" ON \"" + table.TableName() + "\" (received_at)";
    if (!Execute(create.c_str()) || !Execute(index.c_str()))
        return Fail("cannot create the tables");

    std::string insert = "INSERT INTO \"" + table.TableName() + "\" (";
    std::string placeholders;
    for (size_t i = 0; i < columns.size(); ++i) {
        insert += (i ? ", \"" : "\"") + columns[i] + "\"";
        placeholders += i ? ", ?" : "?";
    }
    insert += ") VALUES (" + placeholders + ")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_pDb, insert.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return Fail("cannot prepare the insert");
    m_mapInsert[table.TableId()] = statement;
    return kStoreOk;
}

int KCollectStore::InsertRecord(const KBatchContent& content, const KRecordValues& record,
                                int64_t receivedAt) {
    sqlite3_stmt* statement = m_mapInsert.at(record.m_pTable->TableId());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const std::string device = content.m_public.DeviceIdText();
    const std::string& install = content.m_public.m_strInstallTime;
    int column = 1;
    sqlite3_bind_int64(statement, column++, receivedAt);
    sqlite3_bind_int64(statement, column++, content.m_nSentAt);
    sqlite3_bind_text(statement, column++, device.data(), static_cast<int>(device.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, column++, install.data(), static_cast<int>(install.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, column++, content.m_public.m_nTryNo);
    sqlite3_bind_int64(statement, column++, content.m_public.m_nTid1);
    sqlite3_bind_int64(statement, column++, content.m_public.m_nTid2);
    const auto& fields = record.m_pTable->Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto& value = record.m_vecValues[i];
        const int size = static_cast<int>(value.m_strBytes.size());
        if (value.m_bIsNumber)
            sqlite3_bind_int64(statement, column++, value.m_nNumber);
        else if (fields[i].second == "binary")
            sqlite3_bind_blob(statement, column++, value.m_strBytes.data(), size, SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(statement, column++, value.m_strBytes.data(), size, SQLITE_TRANSIENT);
    }
    return sqlite3_step(statement) == SQLITE_DONE ? kStoreOk : Fail("cannot insert a record");
}

int KCollectStore::Commit(const KBatchContent& content, int64_t receivedAt) {
    if (!Execute("BEGIN IMMEDIATE"))
        return Fail("cannot begin a transaction");
    int result = kStoreOk;
    for (const KRecordValues& record : content.m_vecRecords) {
        result = InsertRecord(content, record, receivedAt);
        if (result != kStoreOk)
            break;
    }
    if (result == kStoreOk && !Execute("COMMIT"))
        result = Fail("cannot commit");
    if (result != kStoreOk)
        Execute("ROLLBACK");
    return result;
}

void KCollectStore::WriteJobs() {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        std::deque<Job*> jobs;
        jobs.swap(m_queue);
        lock.unlock();
        for (Job* job : jobs) {
            const int result = Commit(*job->content, job->receivedAt);
            if (result != kStoreOk)
                job->error = m_strLastError;
            job->done.set_value(result);
        }
        lock.lock();
    }
}

int KCollectStore::Store(const KBatchContent& content, int64_t receivedAt, std::string& error) {
    Job job{&content, receivedAt, {}, {}};
    std::future<int> done = job.done.get_future();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_writer.joinable() || m_bStopping) {
            error = "the database is not open";
            return kStoreFailed;
        }
        m_queue.push_back(&job);
    }
    m_wake.notify_one();
    const int result = done.get();
    if (result != kStoreOk)
        error = job.error;
    return result;
}

int KCollectStore::CountByDay(const std::string& path, const std::vector<KReadKFMT>& tables,
                              std::vector<DayCount>& counts, std::string& error) {
    counts.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = std::string("cannot open ") + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return kStoreFailed;
    }
    sqlite3_busy_timeout(db, 5000);
    int result = kStoreOk;
    sqlite3_stmt* exists = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &exists, nullptr) != SQLITE_OK)
        result = kStoreFailed;
    for (size_t i = 0; result == kStoreOk && i < tables.size(); ++i) {
        const std::string& name = tables[i].TableName();
        sqlite3_reset(exists);
        sqlite3_bind_text(exists, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (!IsPlainIdentifier(name) || sqlite3_step(exists) != SQLITE_ROW)
            continue;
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
            counts.push_back({name, day ? reinterpret_cast<const char*>(day) : "",
                              sqlite3_column_int64(query, 1)});
        }
        if (step != SQLITE_DONE)
            result = kStoreFailed;
        sqlite3_finalize(query);
    }
    if (result != kStoreOk)
        error = std::string("cannot read ") + path + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(exists);
    sqlite3_close(db);
    return result;
}
