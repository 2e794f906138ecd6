// The sign-in token of the account service, kept in the Secret Service (libsecret) as the item
// whose service and account are both "qor_token".
//
// Without a reachable Secret Service (a headless machine, no keyring) the token is kept for the
// running process only, with one warning in the log; it is never written to a file in the clear.
// A token that an older release left in the defaults is moved into the Secret Service once and
// removed from the defaults.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Account {
public:
    static constexpr const char* kTokenKey = "qor_token";
    static constexpr const char* kUserInfoKey = "qor_user_info";

    // False, and nothing stored, when the token is not a text.
    static bool SaveUserToken(const QVariant& token);
    static std::optional<QString> GetToken();

    // The user record of the signed-in account, which the sign-in screens keep (archived in the
    // defaults; it holds no token).
    static bool SaveUserInfo(const QVariantMap& userInfo);
    // Its "open_id"; none without a record or without a text there.
    static std::optional<QString> GetOpenID();
};
