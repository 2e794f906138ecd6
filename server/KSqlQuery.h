// One SQL statement and the values bound to it, written once for every database the services run
// on: each "?" in the text stands for the next value, and each connection turns the marks into its
// own placeholders. The text itself never holds a value from a request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class KSqlType {
    kInteger,
    kText,
    kBytes,
};

struct KSqlValue {
    KSqlType type;
    int64_t integer = 0;
    // The text or the bytes.
    std::string bytes;
};

class KSqlQuery {
public:
    explicit KSqlQuery(std::string sql) : m_strSql(std::move(sql)) {}

    KSqlQuery& Bind(int64_t value);
    KSqlQuery& Bind(const std::string& text);
    KSqlQuery& BindBytes(const std::string& bytes);

    const std::string& Sql() const { return m_strSql; }
    const std::vector<KSqlValue>& Values() const { return m_vecValues; }

private:
    std::string m_strSql;
    std::vector<KSqlValue> m_vecValues;
};
