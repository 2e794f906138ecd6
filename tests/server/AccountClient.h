// What the account-service tests send: bodies signed as the client signs them (or not, or
// wrongly), posted over HTTP, and the answer's envelope read back.
#pragma once

#include <optional>
#include <string>

#include "KJsonValue.h"

struct AccountAnswer {
    // -1 when no answer came.
    int status = -1;
    // -1 when the body had no envelope.
    int ret = -1;
    std::string msg;
    std::string body;
    KJsonValue json;

    // The text at a path of members ("data", "token_info", "token"); "" when any is missing.
    std::string Text(std::initializer_list<const char*> path) const;
};

// signature: the header's value; none sends no header.
AccountAnswer PostAccount(int port, const std::string& path, const std::string& body,
                          const std::optional<std::string>& signature);
// Signed with the key as the client signs.
AccountAnswer PostSigned(int port, const std::string& path, const std::string& body,
                         const std::string& key);
