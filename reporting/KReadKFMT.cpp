/*
 * Reads blocks written by KInstallSerialize. ParseFormat parses the schema with KSerializeKFMT,
 * accepts it only if every field has a name and a known type, and counts the bit fields. ReadBlock
 * then checks the table id and the bit area's padding, and reads each field in schema order: bits
 * from the area, everything else from the body.
 */
#include "KReadKFMT.h"

namespace KDirectRavik {

namespace {

// Byte width of the fixed-size number types; 0 marks bit, string, binary and unknown types.
size_t NumberWidth(const std::string& type) {
    if (type == "byte")
        return 1;
    if (type == "short")
        return 2;
    if (type == "int")
        return 4;
    if (type == "int64")
        return 8;
    return 0;
}

bool IsKnownType(const std::string& type) {
    return type == "bit" || type == "string" || type == "binary" || NumberWidth(type) != 0;
}

} // namespace

bool KReadKFMT::ParseFormat(const std::string& schema) {
    KSerializeKFMT parser(m_nStringMask);
    if (!parser.ParseFormat(schema))
        return false;
    size_t bits = 0;
    for (const auto& field : parser.Fields()) {
        // A trailing space in the schema yields a field with an empty name, and the schema is
        // refused here.
        if (field.first.empty() || !IsKnownType(field.second))
            return false;
        if (field.second == "bit")
            ++bits;
    }
    m_strTableName = parser.TableName();
    m_nTableId = parser.TableId();
    // Members change only after every field has passed, so a failed parse keeps the previous
    // schema.
    m_vecFields = parser.Fields();
    m_nBitCount = bits;
    return true;
}

int KReadKFMT::ReadBody(KByteCursor& cursor, const std::string& type, KFieldValue& value) const {
    uint64_t raw = 0;
    const size_t width = NumberWidth(type);
    if (width != 0) {
        if (!cursor.ReadLittleEndian(width, raw))
            return kReadTruncated;
        value.m_bIsNumber = true;
        // Only int is sign-extended: bytes FF FF FF FF give -1 as int, while FF gives 255 as byte.
        // int64 takes all 8 bytes as signed.
        if (type == "int")
            value.m_nNumber = static_cast<int32_t>(static_cast<uint32_t>(raw));
        else
            value.m_nNumber = static_cast<int64_t>(raw);
        return kReadOk;
    }
    const uint8_t* bytes = nullptr;
    // String and binary fields both carry a 2-byte length followed by that many bytes. ReadBytes
    // refuses a length longer than what remains.
    if (!cursor.ReadLittleEndian(2, raw) || !cursor.ReadBytes(raw, bytes))
        return kReadTruncated;
    value.m_strBytes.assign(reinterpret_cast<const char*>(bytes), raw);
    if (type == "string") {
        for (char& c : value.m_strBytes)
            c = static_cast<char>(c ^ m_nStringMask);
    }
    return kReadOk;
}

int KReadKFMT::ReadBlock(KByteCursor& cursor, std::vector<KFieldValue>& values) const {
    uint64_t tableId = 0;
    if (!cursor.ReadLittleEndian(2, tableId))
        return kReadTruncated;
    if (tableId != m_nTableId)
        return kReadWrongTable;
    const uint8_t* area = nullptr;
    if (!cursor.ReadBytes((m_nBitCount + 7) / 8, area))
        return kReadTruncated;
    // For example, with 3 bit fields only the low 3 bits of the single area byte may be set; any
    // of the 5 higher bits fails the block.
    if (m_nBitCount % 8 != 0 && (area[m_nBitCount / 8] >> (m_nBitCount % 8)) != 0)
        return kReadBadPadding;
    values.assign(m_vecFields.size(), KFieldValue());
    size_t bit = 0;
    for (size_t i = 0; i < m_vecFields.size(); ++i) {
        const std::string& type = m_vecFields[i].second;
        if (type == "bit") {
            values[i].m_bIsNumber = true;
            // Bits are taken in schema order wherever they sit among the other fields, matching
            // the packing in Finish.
            values[i].m_nNumber = (area[bit / 8] >> (bit % 8)) & 1;
            ++bit;
            continue;
        }
        const int result = ReadBody(cursor, type, values[i]);
        if (result != kReadOk)
            return result;
    }
    return kReadOk;
}

} // namespace KDirectRavik
