/*
 * Collects a record's named values in any order, then writes them in schema order into its
 * KSerializeKFMT block. The block's typed WriteField checks each write against the schema. The
 * calls must come in this order: SetFormat, the Add calls, Serialize, then TakeBlock. After
 * TakeBlock the collector has no block, so Serialize fails until SetFormat makes a new one.
 */
#include "ReportRavikData.h"

namespace Reporter {

ReportRavikData::ReportRavikData(uint8_t nStringMask) : m_nStringMask(nStringMask) {}

ReportRavikData::~ReportRavikData() = default;

// The block is made on the first SetFormat and reused by later calls. The field list is cleared
// before parsing, so a rejected schema leaves no fields and no block, and Serialize then returns
// false.
bool ReportRavikData::SetFormat(const std::string& schema) {
    if (!m_pBlock)
        m_pBlock = std::make_unique<KSerializeKFMT>(m_nStringMask);
    m_vecFields.clear();
    if (!m_pBlock->ParseFormat(schema)) {
        m_pBlock.reset();
        return false;
    }
    m_vecFields = m_pBlock->Fields();
    return true;
}

// A null text is kept as "". Each Add call always succeeds and keeps duplicates, but Find returns
// only the first value of a name.
bool ReportRavikData::AddString(const std::string& name, const char* text) {
    m_vecValues.push_back({name, Kind::Text, text ? text : "", 0});
    return true;
}

bool ReportRavikData::AddInt(const std::string& name, int32_t value) {
    m_vecValues.push_back({name, Kind::Number, {}, value});
    return true;
}

bool ReportRavikData::AddInt64(const std::string& name, int64_t value) {
    m_vecValues.push_back({name, Kind::Number64, {}, value});
    return true;
}

// Binary values are capped at kMaxBinarySize: 40000 bytes keeps the first 32767. The cap keeps the
// uint16_t cast in Write from wrapping. A null pointer or zero size stores an empty value.
bool ReportRavikData::AddBinary(const std::string& name, const uint8_t* data, size_t size) {
    const size_t kept = size < kMaxBinarySize ? size : kMaxBinarySize;
    std::string bytes;
    if (data && kept != 0)
        bytes.assign(reinterpret_cast<const char*>(data), kept);
    m_vecValues.push_back({name, Kind::Binary, std::move(bytes), 0});
    return true;
}

const ReportRavikData::Value* ReportRavikData::Find(const std::string& name) const {
    for (const Value& value : m_vecValues) {
        if (value.name == name)
            return &value;
    }
    return nullptr;
}

// The value's kind picks the WriteField overload, and that choice is what the block checks against
// the field's type. A Number came from an int32_t, so narrowing it back loses nothing.
bool ReportRavikData::Write(const std::string& field, const Value& value) {
    switch (value.kind) {
    case Kind::Text:
        return m_pBlock->WriteField(field, value.bytes);
    case Kind::Number:
        return m_pBlock->WriteField(field, static_cast<int32_t>(value.number));
    case Kind::Number64:
        return m_pBlock->WriteField(field, value.number);
    case Kind::Binary:
        return m_pBlock->WriteField(field, reinterpret_cast<const uint8_t*>(value.bytes.data()),
                                    static_cast<uint16_t>(value.bytes.size()));
    }
    // Reached only for a kind outside the enum.
    return false;
}

// A refused write would leave a block cut short at that field; the collection service could not
// even find where the block ends, so such a record is not produced at all.
bool ReportRavikData::Serialize() {
    // There is no block when SetFormat was never called, when it failed, or after TakeBlock.
    if (!m_pBlock)
        return false;
    // Values whose names are in no schema field are ignored. The first field with no value, or
    // whose value is refused, stops the loop.
    for (const auto& field : m_vecFields) {
        const Value* value = Find(field.first);
        if (!value || !Write(field.first, *value))
            return false;
    }
    m_pBlock->Finish();
    return true;
}

// Moves the block out, which leaves m_pBlock null.
std::unique_ptr<KSerializeKFMT> ReportRavikData::TakeBlock() {
    return std::move(m_pBlock);
}

} // namespace Reporter
