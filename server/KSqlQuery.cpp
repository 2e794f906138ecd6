/*
 * Each Bind appends one value in call order for the next "?"; the unused field stays zero or
 * empty.
 */
#include "KSqlQuery.h"

KSqlQuery& KSqlQuery::Bind(int64_t value) {
    m_vecValues.push_back({KSqlType::kInteger, value, {}});
    return *this;
}

KSqlQuery& KSqlQuery::Bind(const std::string& text) {
    m_vecValues.push_back({KSqlType::kText, 0, text});
    return *this;
}

KSqlQuery& KSqlQuery::BindBytes(const std::string& bytes) {
    m_vecValues.push_back({KSqlType::kBytes, 0, bytes});
    return *this;
}
