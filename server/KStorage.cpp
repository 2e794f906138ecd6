/*
 * Picks where each service keeps its data: without a URL, a SQLite file named per service under
 * the data folder; with one, the single PostgreSQL database that URL names, whatever the file
 * name. Connect opens that place and Describe names the same place for messages, passing a shared
 * URL through WithoutPassword first.
 */
#include "KStorage.h"

#include <algorithm>
#include <filesystem>

#include "KPgConnection.h"
#include "KSqliteConnection.h"

namespace {

constexpr const char* kSchemes[] = {"postgresql://", "postgres://"};

} // namespace

KStorage::KStorage(std::string dataDir, std::string databaseUrl)
    : m_strDataDir(std::move(dataDir)), m_strDatabaseUrl(std::move(databaseUrl)) {}

bool KStorage::IsDatabaseUrl(const std::string& url) {
    for (const char* scheme : kSchemes) {
        if (url.rfind(scheme, 0) == 0)
            return true;
    }
    return false;
}

std::string KStorage::WithoutPassword(const std::string& url) {
    std::string shown = url;
    const size_t authority = shown.find("://");
    if (authority == std::string::npos)
        return shown;
    const size_t start = authority + 3;
    const size_t end = std::min(shown.find_first_of("/?#", start), shown.size());
    // The last "@" of the authority ends the user information: a password may hold "@" itself.
    const size_t at = end > start ? shown.rfind('@', end - 1) : std::string::npos;
    const size_t colon = shown.find(':', start);
    // Masks only a "user:password@" form whose colon comes before the "@": in "u@h:5432" the colon
    // follows the "@", and with no colon find gives npos, so neither is changed.
    if (at != std::string::npos && at >= start && colon < at)
        shown = shown.substr(0, colon + 1) + "***" + shown.substr(at);
    // libpq also takes the password as a parameter of the query.
    const size_t query = shown.find('?');
    // Visits the "?" and then each "&", so "?password=x&sslmode=require" becomes
    // "?password=***&sslmode=require"; without a "?" the loop does not run.
    for (size_t name = query; name != std::string::npos; name = shown.find('&', name + 1)) {
        if (shown.compare(name + 1, 9, "password=") != 0)
            continue;
        const size_t value = name + 10;
        const size_t next = std::min(shown.find('&', value), shown.size());
        shown.replace(value, next - value, "***");
    }
    return shown;
}

std::unique_ptr<KSqlConnection> KStorage::Connect(const std::string& fileName,
                                                  std::string& error) const {
    // A shared database ignores fileName: every service gets a connection to the same URL.
    if (IsShared())
        return KPgConnection::Open(m_strDatabaseUrl, error);
    return KSqliteConnection::Open((std::filesystem::path(m_strDataDir) / fileName).string(),
                                   error);
}

std::string KStorage::Describe(const std::string& fileName) const {
    if (IsShared())
        return WithoutPassword(m_strDatabaseUrl);
    return (std::filesystem::path(m_strDataDir) / fileName).string();
}
