/*
 * Decides whether a parsed request body has exactly the members one operation allows: Fits checks
 * the top level against the beside list, then each member of "common" against the set the Common
 * kind chooses.
 */
#include "KBodyShape.h"

#include <algorithm>

#include "KJsonValue.h"

namespace {

const char* const kIdentity[] = {"uuid", "server_id", "tryno",        "tid1",
                                 "tid2", "app_id",    "install_time", "device_id"};
const char* const kAccount[] = {"token", "open_id"};

// Linear search, used both for the fixed name arrays and for the vectors.
template <typename Names> bool Contains(const Names& names, const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

} // namespace

KBodyShape::KBodyShape(Common common, std::initializer_list<const char*> named,
                       std::initializer_list<const char*> beside)
    : m_common(common), m_vecNamed(named.begin(), named.end()),
      m_vecBeside(beside.begin(), beside.end()) {}

bool KBodyShape::MayBeInCommon(const std::string& name) const {
    switch (m_common) {
    case Common::kIdentityAndAccount:
        return Contains(kAccount, name) || Contains(kIdentity, name);
    case Common::kIdentity:
        return Contains(kIdentity, name);
    case Common::kNamedOnly:
        return Contains(m_vecNamed, name);
    }
    // Reached only for a value outside the enum; the name is then refused.
    return false;
}

bool KBodyShape::Fits(const KJsonValue& body) const {
    const KJsonValue* common = body.Member("common");
    // Member names are unique, so the count and the names below pin the members down.
    if (!common || !common->IsObject() || body.Members().size() != m_vecBeside.size() + 1)
        return false;
    // With beside {"phone"}, a body fits only with exactly two members, "common" and "phone".
    for (const auto& [name, value] : body.Members()) {
        if (name != "common" && !Contains(m_vecBeside, name))
            return false;
    }
    // An empty "common" object fits every kind.
    return std::all_of(common->Members().begin(), common->Members().end(),
                       [this](const auto& member) { return MayBeInCommon(member.first); });
}
