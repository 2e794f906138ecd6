// The collector of one record: keeps the values as they were added and, on Serialize, writes
// them in schema order into its KSerializeKFMT, which the upload batch then takes over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IReportRavikData.h"
#include "KSerializeKFMT.h"

namespace Reporter {

class ReportRavikData final : public IReportRavikData {
public:
    explicit ReportRavikData(uint8_t nStringMask);
    ~ReportRavikData();
    ReportRavikData(const ReportRavikData&) = delete;
    ReportRavikData& operator=(const ReportRavikData&) = delete;

    bool SetFormat(const std::string& schema) override;
    bool AddString(const std::string& name, const char* text) override;
    bool AddInt(const std::string& name, int32_t value) override;
    bool AddInt64(const std::string& name, int64_t value) override;
    bool AddBinary(const std::string& name, const uint8_t* data, size_t size) override;

    // Binds every schema field to the first value of its name and finishes the block. False
    // without a schema, when a field has no value, or when a value does not fit its field.
    bool Serialize();

    // The record block, for the batch; the collector holds none afterwards.
    std::unique_ptr<KSerializeKFMT> TakeBlock();

    static constexpr size_t kMaxBinarySize = 32767;

private:
    enum class Kind { Text, Number, Number64, Binary };
    struct Value {
        std::string name;
        Kind kind;
        std::string bytes;
        int64_t number;
    };

    const Value* Find(const std::string& name) const;
    bool Write(const std::string& field, const Value& value);

    uint8_t m_nStringMask;
    std::unique_ptr<KSerializeKFMT> m_pBlock;
    std::vector<Value> m_vecValues;
    KFieldList m_vecFields;
};

} // namespace Reporter
