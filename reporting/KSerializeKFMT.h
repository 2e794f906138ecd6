// A block writer driven by a KFMT schema ("table:id field:type ..."): it accepts a write only
// when it names the next field of the schema and the value's kind fits that field's type.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "KInstallSerialize.h"

// Field name and type name, in wire order.
using KFieldList = std::vector<std::pair<std::string, std::string>>;

class KSerializeKFMT : public KDirectRavik::KInstallSerialize {
public:
    explicit KSerializeKFMT(uint8_t nStringMask);
    ~KSerializeKFMT() override;

    // True when the schema yields at least one field.
    bool ParseFormat(const std::string& schema);

    bool WriteField(const std::string& name, const std::string& text);
    bool WriteField(const std::string& name, int32_t value);
    bool WriteField(const std::string& name, int64_t value);
    bool WriteField(const std::string& name, const uint8_t* data, uint16_t size);

    const std::string& TableName() const { return m_strTableName; }
    int32_t SchemaId() const { return m_nSchemaId; }
    const KFieldList& Fields() const { return m_vecFields; }
    uint64_t NextField() const { return m_nNextField; }

private:
    bool ParseHead(const std::string& token);
    // The type of the next field when it is called name, otherwise null.
    const std::string* ExpectedType(const std::string& name) const;

    std::string m_strTableName;
    int32_t m_nSchemaId = 0;
    KFieldList m_vecFields;
    uint64_t m_nNextField = 0;
};
