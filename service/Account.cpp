#include "Account.h"

#include <QLoggingCategory>
#include <QMutex>
#include <libsecret/secret.h>

#include "Defaults.h"
#include "KeychainManager.h"

namespace {

Q_LOGGING_CATEGORY(lcAccount, "qorvex.service.account")

// The item of the token: the service and the account, both "qor_token".
const SecretSchema kTokenSchema = {
    "org.qorvex.Token",
    SECRET_SCHEMA_NONE,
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

// The process's own copy when the Secret Service could not take the token.
struct TokenState {
    QMutex lock;
    bool migrated = false;
    bool warned = false;
    std::optional<QString> inMemory;
};

TokenState& state() {
    static TokenState tokenState;
    return tokenState;
}

// Logs why the Secret Service failed, never the token; once per process.
void warnOnce(TokenState& tokenState, const GError* error) {
    if (tokenState.warned)
        return;
    tokenState.warned = true;
    qCWarning(lcAccount) << "no Secret Service, the sign-in token is kept for this session only:"
                         << (error ? error->message : "unknown error");
}

bool storeInSecretService(const QString& token, GError** error) {
    const QByteArray utf8 = token.toUtf8();
    return secret_password_store_sync(&kTokenSchema, SECRET_COLLECTION_DEFAULT,
                                      "Qorvex sign-in token", utf8.constData(), nullptr, error,
                                      "service", Account::kTokenKey, "account", Account::kTokenKey,
                                      nullptr) != FALSE;
}

// Stores in the Secret Service, else in this process; the caller holds the lock.
void storeLocked(TokenState& tokenState, const QString& token) {
    GError* error = nullptr;
    if (storeInSecretService(token, &error)) {
        tokenState.inMemory.reset();
        return;
    }
    warnOnce(tokenState, error);
    g_clear_error(&error);
    tokenState.inMemory = token;
}

// A token in the defaults came from an older release. It leaves the defaults only once the
// Secret Service holds it; until then this process uses it and a later one moves it.
void migrateLocked(TokenState& tokenState) {
    if (tokenState.migrated)
        return;
    tokenState.migrated = true;
    platform::Defaults& defaults = platform::Defaults::standard();
    const QString key = QString::fromLatin1(Account::kTokenKey);
    const QVariant stored = defaults.value(key);
    if (stored.typeId() != QMetaType::QString)
        return;
    GError* error = nullptr;
    if (storeInSecretService(stored.toString(), &error)) {
        defaults.remove(key);
        return;
    }
    warnOnce(tokenState, error);
    g_clear_error(&error);
    tokenState.inMemory = stored.toString();
}

} // namespace

bool Account::SaveUserToken(const QVariant& token) {
    if (token.typeId() != QMetaType::QString)
        return false;
    TokenState& tokenState = state();
    QMutexLocker lock(&tokenState.lock);
    migrateLocked(tokenState);
    storeLocked(tokenState, token.toString());
    // A token of an older release still waiting in the defaults for a Secret Service is outdated.
    platform::Defaults::standard().remove(QString::fromLatin1(kTokenKey));
    return true;
}

std::optional<QString> Account::GetToken() {
    TokenState& tokenState = state();
    QMutexLocker lock(&tokenState.lock);
    migrateLocked(tokenState);
    if (tokenState.inMemory)
        return tokenState.inMemory;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&kTokenSchema, nullptr, &error, "service", kTokenKey,
                                               "account", kTokenKey, nullptr);
    if (!found) {
        if (error)
            warnOnce(tokenState, error);
        g_clear_error(&error);
        return std::nullopt;
    }
    const QString token = QString::fromUtf8(found);
    secret_password_free(found);
    return token;
}

bool Account::SaveUserInfo(const QVariantMap& userInfo) {
    return KeychainManager::sharedInstance().writeData(userInfo, QString::fromLatin1(kUserInfoKey));
}

std::optional<QString> Account::GetOpenID() {
    const QVariant stored =
        KeychainManager::sharedInstance().readDataFormKey(QString::fromLatin1(kUserInfoKey));
    const QVariant openId = stored.toMap().value(QStringLiteral("open_id"));
    if (stored.typeId() != QMetaType::QVariantMap || openId.typeId() != QMetaType::QString)
        return std::nullopt;
    return openId.toString();
}
