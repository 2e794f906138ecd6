// The server identifiers issued so far: one row per identifier with the time it was issued
// (seconds since 1970-01-01 UTC). An identifier is unique; issuing one twice fails. The
// identifiers recorded during one commit share the next.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KSqlConnection.h"
#include "KSqlGroupWriter.h"

class KSvridStore {
public:
    enum Result {
        kStoreOk = 0,
        kStoreFailed,
    };

    static constexpr const char* kFileName = "svrid.sqlite3";

    KSvridStore() = default;
    KSvridStore(const KSvridStore&) = delete;
    KSvridStore& operator=(const KSvridStore&) = delete;

    // Takes the connection and creates the table where it is missing.
    int Open(std::unique_ptr<KSqlConnection> db);
    // Safe to call from several threads; returns after the commit (or the failure).
    int Record(const std::string& identifier, int64_t issuedAt, std::string& error);

    // Why Open failed.
    const std::string& LastError() const { return m_strLastError; }

private:
    std::string m_strLastError;
    KSqlGroupWriter m_writer;
};
