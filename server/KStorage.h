// Where the services keep their data: by default a SQLite file each in the data folder, for one
// machine; with a PostgreSQL URL one database for all of them, which several server processes on
// several machines may share.
#pragma once

#include <memory>
#include <string>

#include "KSqlConnection.h"

class KStorage {
public:
    // databaseUrl: empty for SQLite, else a postgresql:// (or postgres://) URI.
    explicit KStorage(std::string dataDir, std::string databaseUrl = {});

    const std::string& DataDir() const { return m_strDataDir; }
    bool IsShared() const { return !m_strDatabaseUrl.empty(); }

    // A connection for the service whose SQLite file is named fileName; null with a reason.
    std::unique_ptr<KSqlConnection> Connect(const std::string& fileName, std::string& error) const;
    // Where that service's data goes, for messages: never the password.
    std::string Describe(const std::string& fileName) const;

    static bool IsDatabaseUrl(const std::string& url);
    // The URL with its password, if any, replaced by "***".
    static std::string WithoutPassword(const std::string& url);

private:
    std::string m_strDataDir;
    std::string m_strDatabaseUrl;
};
