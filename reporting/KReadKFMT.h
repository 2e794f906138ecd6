// Reads a finished block back by its KFMT schema, field by field, with the texts unmasked. The
// collection service's counterpart of KSerializeKFMT; it parses schemas with KSerializeKFMT, so
// writer and reader cannot read a schema differently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KByteCursor.h"
#include "KSerializeKFMT.h"

namespace KDirectRavik {

// One field as read: bit, byte and short values are unsigned, int and int64 signed; string
// and binary fields fill m_strBytes (texts unmasked).
struct KFieldValue {
    bool m_bIsNumber = false;
    int64_t m_nNumber = 0;
    std::string m_strBytes;
};

class KReadKFMT {
public:
    enum Result {
        kReadOk = 0,
        kReadTruncated,
        kReadWrongTable,
        // Bits above the last bit field are never written; set ones mean this is not our block.
        kReadBadPadding,
    };

    explicit KReadKFMT(uint8_t nStringMask) : m_nStringMask(nStringMask) {}

    // Only schemas a block can be read by: at least one field, every field named and of a
    // known type.
    bool ParseFormat(const std::string& schema);

    // Reads one block from the cursor into one value per field, in schema order. On failure the
    // cursor may have moved.
    int ReadBlock(KByteCursor& cursor, std::vector<KFieldValue>& values) const;

    const std::string& TableName() const { return m_strTableName; }
    uint16_t TableId() const { return m_nTableId; }
    const KFieldList& Fields() const { return m_vecFields; }

private:
    int ReadBody(KByteCursor& cursor, const std::string& type, KFieldValue& value) const;

    uint8_t m_nStringMask;
    std::string m_strTableName;
    uint16_t m_nTableId = 0;
    KFieldList m_vecFields;
    size_t m_nBitCount = 0;
};

} // namespace KDirectRavik
