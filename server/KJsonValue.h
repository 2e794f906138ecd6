// A JSON value read from a request body that anyone may have sent. Reading is strict (RFC 8259,
// UTF-8 only, no duplicate member names) and nesting is bounded, so no input can exhaust the
// stack or leave two readers disagreeing about a member.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class KJsonValue {
public:
    static constexpr int kMaxDepth = 64;

    enum Type {
        kNull = 0,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject,
    };

    // False, with out left as null, for anything but one well-formed JSON object.
    static bool ParseObject(const char* data, size_t size, KJsonValue& out);
    // The text as a JSON string literal, quotes included.
    static std::string Quote(const std::string& text);

    Type GetType() const { return m_nType; }
    bool IsString() const { return m_nType == kString; }
    bool IsNumber() const { return m_nType == kNumber; }
    bool IsObject() const { return m_nType == kObject; }
    const std::string& Text() const { return m_strText; }
    double Number() const { return m_dNumber; }

    // The member of an object, or nullptr.
    const KJsonValue* Member(const std::string& name) const;
    // The text of a member that is a string; "" otherwise.
    std::string MemberText(const std::string& name) const;
    // An object's members in the order they came; empty for anything else.
    const std::vector<std::pair<std::string, KJsonValue>>& Members() const { return m_vecMembers; }

private:
    friend class KJsonReader;

    Type m_nType = kNull;
    double m_dNumber = 0;
    std::string m_strText;
    std::vector<KJsonValue> m_vecItems;
    std::vector<std::pair<std::string, KJsonValue>> m_vecMembers;
};
