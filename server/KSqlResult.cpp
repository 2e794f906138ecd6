/*
 * Integer parses the stored text, giving 0 when no digits lead; at() throws beyond the rows.
 */
#include "KSqlResult.h"

#include <cstdlib>

int64_t KSqlResult::Integer(size_t column, size_t row) const {
    return std::strtoll(Text(column, row).c_str(), nullptr, 10);
}

const std::string& KSqlResult::Text(size_t column, size_t row) const {
    return m_vecRows.at(row).at(column);
}
