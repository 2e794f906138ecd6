// The sign-in token's item as any Secret Service client sees it (service and account both
// "qor_token"), looked up without the client's own schema, so the tests check what is really
// stored.
#pragma once

#include <QString>
#include <optional>

std::optional<QString> KeyringItem();
