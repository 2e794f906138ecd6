// The server identifiers issued so far: one SQLite row per identifier with the time it was
// issued (seconds since 1970-01-01 UTC). An identifier is unique; issuing one twice fails.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class KSvridStore {
public:
    enum Result {
        kStoreOk = 0,
        kStoreFailed,
    };

    static constexpr const char* kFileName = "svrid.sqlite3";

    KSvridStore() = default;
    ~KSvridStore();
    KSvridStore(const KSvridStore&) = delete;
    KSvridStore& operator=(const KSvridStore&) = delete;

    // Opens or creates the database in write-ahead-log mode.
    int Open(const std::string& path);
    // Safe to call from several threads.
    int Record(const std::string& identifier, int64_t issuedAt, std::string& error);

    // Why Open failed.
    const std::string& LastError() const { return m_strLastError; }

private:
    int Fail(const char* what);

    sqlite3* m_pDb = nullptr;
    sqlite3_stmt* m_pInsert = nullptr;
    std::mutex m_mutex;
    std::string m_strLastError;
};
