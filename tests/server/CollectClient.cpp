#include "CollectClient.h"

#include <httplib.h>
#include <sqlite3.h>

#include "KInstallReport.h"

std::string BatchOf(Reporter::ReportRavikData& record, const KDirectRavik::KPublicValues& values,
                    uint8_t mask) {
    const auto report = KDirectRavik::KInstallReport::FromRecord(record, values, mask);
    // When FromRecord gives nothing, the result is an empty string, so a caller can still post it
    // as an empty body.
    if (!report)
        return {};
    const std::vector<uint8_t> bytes = report->Compose();
    return std::string(bytes.begin(), bytes.end());
}

int PostBatch(int port, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    client.set_write_timeout(10);
    const auto result = client.Post("/c/v2/", body, "application/octet-stream");
    // A missing result, such as a refused connection or a timeout, becomes -1, which no HTTP
    // status can equal.
    return result ? result->status : -1;
}

std::vector<std::vector<std::string>> QueryRows(const std::string& database,
                                                const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The handle is closed even after a failed open. The failure comes back as one row whose
        // only cell is the message, so a row comparison shows it.
        sqlite3_close(db);
        return {{"cannot open " + database}};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        rows.push_back({std::string("bad query: ") + sqlite3_errmsg(db)});
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                // The length comes from sqlite3_column_bytes, so a text value keeps every byte,
                // including any NUL inside it.
                row.push_back(text ? std::string(reinterpret_cast<const char*>(text),
                                                 sqlite3_column_bytes(statement, i))
                                   : "NULL");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}
