// The value collector of one usage record: values go in by name, in any order, before or after
// the schema; they are bound to the schema's fields only when the record is serialised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Reporter {

class IReportRavikData {
public:
    // True when the schema yields at least one field.
    virtual bool SetFormat(const std::string& schema) = 0;
    // A null text is the empty text.
    virtual bool AddString(const std::string& name, const char* text) = 0;
    virtual bool AddInt(const std::string& name, int32_t value) = 0;
    virtual bool AddInt64(const std::string& name, int64_t value) = 0;
    // At most 32767 bytes are kept.
    virtual bool AddBinary(const std::string& name, const uint8_t* data, size_t size) = 0;

protected:
    // Collectors are owned through their concrete type, never deleted through this interface.
    ~IReportRavikData() = default;
};

} // namespace Reporter
