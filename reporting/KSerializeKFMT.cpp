/*
 * Parses a KFMT schema, a head token name:id followed by space-separated name:type fields, and
 * then writes a block through the KInstallSerialize base. Each WriteField accepts only the next
 * field in schema order, with the matching name and a type the overload can write, and advances on
 * success. ParseFormat resets that position and must run before any write.
 */
#include "KSerializeKFMT.h"

#include <charconv>

namespace {

// A token without a colon gives an empty name and an empty type.
std::pair<std::string, std::string> SplitField(const std::string& token) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos)
        return {};
    return {token.substr(0, colon), token.substr(colon + 1)};
}

// Leading decimal digits with an optional sign; whatever follows them is ignored.
bool ParseLeadingNumber(const std::string& text, int32_t& value) {
    size_t start = 0;
    if (!text.empty() && text[0] == '+')
        start = 1;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // A '-' after a '+' is refused; from_chars accepts a leading '-' but not '+'.
    if (first != last && *first == '-' && start == 1)
        return false;
    // A value outside int32 makes from_chars report an error, so the parse fails.
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr != first;
}

} // namespace

KSerializeKFMT::KSerializeKFMT(uint8_t nStringMask) : KInstallSerialize(nStringMask) {}

KSerializeKFMT::~KSerializeKFMT() = default;

bool KSerializeKFMT::ParseHead(const std::string& token) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos)
        return false;
    int32_t id = 0;
    // For example, "public:1" gives the name public and id 1, "t:12x" gives 12, and "t:" fails.
    if (!ParseLeadingNumber(token.substr(colon + 1), id))
        return false;
    m_strTableName = token.substr(0, colon);
    m_nSchemaId = id;
    // m_nSchemaId keeps the id as parsed, but the table id is its low 16 bits; 65537 writes table
    // 1.
    SetTableId(static_cast<uint16_t>(id));
    return true;
}

bool KSerializeKFMT::ParseFormat(const std::string& schema) {
    // Reset before anything is checked, so after any failed parse there are no fields and every
    // WriteField returns false.
    m_vecFields.clear();
    m_nSchemaId = 0;
    m_nNextField = 0;
    if (schema.empty())
        return false;
    bool headRead = false;
    size_t position = 0;
    for (;;) {
        const size_t space = schema.find(' ', position);
        // The last token becomes a field only after a head has been read; a schema with no space
        // is a lone head and fails.
        if (space == std::string::npos) {
            if (!headRead)
                return false;
            // A trailing space leaves an empty last token: a field with no name and no type.
            m_vecFields.push_back(SplitField(schema.substr(position)));
            break;
        }
        const std::string token = schema.substr(position, space - position);
        if (!headRead) {
            if (!ParseHead(token))
                return false;
            headRead = true;
        } else {
            m_vecFields.push_back(SplitField(token));
        }
        position = space + 1;
    }
    return !m_vecFields.empty();
}

const std::string* KSerializeKFMT::ExpectedType(const std::string& name) const {
    // Only the field at m_nNextField is accepted, so fields must be written in schema order, none
    // skipped or repeated.
    if (m_nNextField >= m_vecFields.size() || m_vecFields[m_nNextField].first != name)
        return nullptr;
    return &m_vecFields[m_nNextField].second;
}

bool KSerializeKFMT::WriteField(const std::string& name, const std::string& text) {
    const std::string* type = ExpectedType(name);
    if (!type || *type != "string")
        return false;
    WriteString(text);
    ++m_nNextField;
    return true;
}

bool KSerializeKFMT::WriteField(const std::string& name, int32_t value) {
    const std::string* type = ExpectedType(name);
    if (!type)
        return false;
    // This overload serves every integer type. For example, 300 written to a byte field stores 44
    // (300 mod 256); any positive value sets a bit field, while 0 and negatives clear it.
    if (*type == "bit")
        WriteBit(value > 0);
    else if (*type == "byte")
        WriteByte(static_cast<uint8_t>(value));
    else if (*type == "short")
        WriteShort(static_cast<uint16_t>(value));
    else if (*type == "int")
        WriteInt(value);
    else if (*type == "int64")
        WriteInt64(value);
    else
        return false;
    ++m_nNextField;
    return true;
}

bool KSerializeKFMT::WriteField(const std::string& name, int64_t value) {
    const std::string* type = ExpectedType(name);
    // An int64 value is accepted only by int64 fields; the int32 overload can also fill them by
    // sign extension.
    if (!type || *type != "int64")
        return false;
    WriteInt64(value);
    ++m_nNextField;
    return true;
}

bool KSerializeKFMT::WriteField(const std::string& name, const uint8_t* data, uint16_t size) {
    const std::string* type = ExpectedType(name);
    if (!type || *type != "binary")
        return false;
    WriteBinary(data, size);
    ++m_nNextField;
    return true;
}
