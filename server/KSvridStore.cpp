#include "KSvridStore.h"

int KSvridStore::Open(std::unique_ptr<KSqlConnection> db) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string schema = "CREATE TABLE IF NOT EXISTS server_ids (id " +
                               db->ColumnType(KSqlColumn::kIdentity) +
                               ", server_uuid TEXT NOT NULL UNIQUE, issued_at " +
                               db->ColumnType(KSqlColumn::kInteger) + " NOT NULL)";
    if (!db->CreateSchema(schema)) {
        m_strLastError = db->LastError();
        return kStoreFailed;
    }
    m_pDb = std::move(db);
    return kStoreOk;
}

int KSvridStore::Record(const std::string& identifier, int64_t issuedAt, std::string& error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pDb) {
        error = "the database is not open";
        return kStoreFailed;
    }
    KSqlQuery insert("INSERT INTO server_ids (server_uuid, issued_at) VALUES (?, ?)");
    insert.Bind(identifier).Bind(issuedAt);
    if (!m_pDb->Run(insert).Ok()) {
        error = "cannot record the identifier: " + m_pDb->LastError();
        return kStoreFailed;
    }
    return kStoreOk;
}
