/*
 * Keeps the issued identifiers in one table. Open builds it with the connection's own column types
 * and only then hands the connection to the group writer; Record queues one insert and waits for
 * the writer's outcome.
 */
#include "KSvridStore.h"

int KSvridStore::Open(std::unique_ptr<KSqlConnection> db) {
    // On SQLite the id column becomes "INTEGER PRIMARY KEY" and issued_at "INTEGER", so the same
    // text serves either database.
    const std::string schema = "CREATE TABLE IF NOT EXISTS server_ids (id " +
                               db->ColumnType(KSqlColumn::kIdentity) +
                               ", server_uuid TEXT NOT NULL UNIQUE, issued_at " +
                               db->ColumnType(KSqlColumn::kInteger) + " NOT NULL)";
    // On failure the connection is dropped with db and the writer is never started.
    if (!db->CreateSchema(schema)) {
        m_strLastError = db->LastError();
        return kStoreFailed;
    }
    m_writer.Start(std::move(db));
    return kStoreOk;
}

int KSvridStore::Record(const std::string& identifier, int64_t issuedAt, std::string& error) {
    const KSqlGroupWriter::Outcome outcome =
        m_writer
            .Queue([&](KSqlConnection& db) {
                KSqlQuery insert("INSERT INTO server_ids (server_uuid, issued_at) VALUES (?, ?)");
                insert.Bind(identifier).Bind(issuedAt);
                return db.Run(insert).Ok();
            })
            .get();
    if (!outcome.written) {
        error = "cannot record the identifier: " + outcome.error;
        return kStoreFailed;
    }
    return kStoreOk;
}
