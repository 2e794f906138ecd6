// The members one account operation's body has: those "common" may hold and those that stand
// beside it. The client sends no others, so a body with another member, or without one of those
// beside "common", was made for another operation and is refused before anything is read from
// it. A member of "common" may be missing (the client leaves out what it does not have, a token
// for one); the operation answers for that itself.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class KJsonValue;

class KBodyShape {
public:
    // What "common" may hold.
    enum class Common {
        // The identity block.
        kIdentity,
        // The identity block plus the signed-in account's "token" and "open_id".
        kIdentityAndAccount,
        // Only the members named.
        kNamedOnly,
    };

    KBodyShape(Common common, std::initializer_list<const char*> named,
               std::initializer_list<const char*> beside);

    bool Fits(const KJsonValue& body) const;

private:
    bool MayBeInCommon(const std::string& name) const;

    Common m_common;
    std::vector<std::string> m_vecNamed;
    std::vector<std::string> m_vecBeside;
};
