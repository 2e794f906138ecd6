/*
 * Looks up the sign-in token straight through libsecret's synchronous password lookup, with a
 * schema built here that matches on the service and account attributes alone, and returns the
 * secret as a QString or nullopt when no item matches.
 */
#include "KeyringItem.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

std::optional<QString> KeyringItem() {
    // SECRET_SCHEMA_DONT_MATCH_NAME makes the lookup match on attributes only, whatever schema
    // name the item was stored under; the nullptr entry ends the attribute list.
    static const SecretSchema schema = {
        "org.qorvex.Token",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&schema, nullptr, &error, "service", "qor_token",
                                               "account", "qor_token", nullptr);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    g_clear_error(&error);
    if (!found)
        return std::nullopt;
    const QString token = QString::fromUtf8(found);
    secret_password_free(found);
    return token;
}
