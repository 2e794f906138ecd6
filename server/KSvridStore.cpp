#include "KSvridStore.h"

#include <sqlite3.h>

#include "KDataFolder.h"

KSvridStore::~KSvridStore() {
    sqlite3_finalize(m_pInsert);
    if (m_pDb)
        sqlite3_close(m_pDb);
}

int KSvridStore::Fail(const char* what) {
    m_strLastError = std::string(what) + ": " + (m_pDb ? sqlite3_errmsg(m_pDb) : "no database");
    return kStoreFailed;
}

int KSvridStore::Open(const std::string& path) {
    std::string modeError;
    if (!KDataFolder::PrepareDatabase(path, modeError)) {
        m_strLastError = modeError;
        return kStoreFailed;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_pDb, flags, nullptr) != SQLITE_OK)
        return Fail("cannot open the database");
    sqlite3_busy_timeout(m_pDb, 5000);
    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE IF NOT EXISTS server_ids ("
                        "id INTEGER PRIMARY KEY, "
                        "server_uuid TEXT NOT NULL UNIQUE, "
                        "issued_at INTEGER NOT NULL)";
    if (sqlite3_exec(m_pDb, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail("cannot create the table");
    if (sqlite3_prepare_v2(m_pDb, "INSERT INTO server_ids (server_uuid, issued_at) VALUES (?, ?)",
                           -1, &m_pInsert, nullptr) != SQLITE_OK)
        return Fail("cannot prepare the insert");
    return kStoreOk;
}

int KSvridStore::Record(const std::string& identifier, int64_t issuedAt, std::string& error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pInsert) {
        error = "the database is not open";
        return kStoreFailed;
    }
    sqlite3_reset(m_pInsert);
    sqlite3_bind_text(m_pInsert, 1, identifier.data(), static_cast<int>(identifier.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_pInsert, 2, issuedAt);
    if (sqlite3_step(m_pInsert) != SQLITE_DONE) {
        error = std::string("cannot record the identifier: ") + sqlite3_errmsg(m_pDb);
        return kStoreFailed;
    }
    return kStoreOk;
}
