// What one statement gave back: whether it ran, the rows it read (integers and texts, NULL as an
// empty text) and how many rows it changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class KSqlStatus {
    kOk,
    // Another transaction, perhaps in another server process, got in the way: running the whole
    // transaction again succeeds.
    kConflict,
    // The connection broke before the transaction's COMMIT was sent: none of it happened, and it
    // runs again on a fresh connection.
    kDisconnected,
    kFailed,
};

class KSqlResult {
public:
    KSqlResult() = default;
    explicit KSqlResult(KSqlStatus status) : m_status(status) {}

    bool Ok() const { return m_status == KSqlStatus::kOk; }
    KSqlStatus Status() const { return m_status; }

    void AddRow(std::vector<std::string> row) { m_vecRows.push_back(std::move(row)); }
    void SetChanges(int64_t changes) { m_nChanges = changes; }

    bool Empty() const { return m_vecRows.empty(); }
    size_t Rows() const { return m_vecRows.size(); }
    // The first row's column unless given another row.
    int64_t Integer(size_t column, size_t row = 0) const;
    const std::string& Text(size_t column, size_t row = 0) const;
    const std::vector<std::string>& Row(size_t row) const { return m_vecRows.at(row); }
    int64_t Changes() const { return m_nChanges; }

private:
    KSqlStatus m_status = KSqlStatus::kFailed;
    std::vector<std::vector<std::string>> m_vecRows;
    int64_t m_nChanges = 0;
};
