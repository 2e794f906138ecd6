// The transport of the account service: a JSON POST signed with HMAC-MD5, sent asynchronously.
//
// Requests run on the process's network thread (AsyncRequest); the completion is called there,
// never on the caller's thread, except for a request that cannot be made at all. An HTTP answer of
// any status is an answer (its body is handed on, the envelope inside says what failed); only a
// request that got no answer at all ends with an error.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "QorError.h"

class NetworkManager {
    Q_DECLARE_TR_FUNCTIONS(NetworkManager)

public:
    static constexpr const char* kProductHeader = "X-MM-Productid";
    static constexpr const char* kProductId = "13";
    static constexpr const char* kSignatureHeader = "X-MM-Authorization";

    struct Response {
        int statusCode = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    using Completion = std::function<void(const std::optional<QByteArray>& body,
                                          const std::optional<Response>& response,
                                          const std::optional<QorError>& error)>;

    NetworkManager() = delete;

    // With parameters the body is their compact JSON, signed with the signing key
    // (QORVEX_SIGNING_KEY) in "X-MM-Authorization"; without them the request has no body, no
    // "Content-Type" and no signature. Without a signing key nothing is sent and the completion
    // gets an error at once, on the caller's thread. Returns at once.
    static void sendPOSTRequestWithURL(const QString& url,
                                       const std::optional<QJsonObject>& parameters,
                                       Completion completion);
    // HMAC-MD5 of exactly these bytes, keyed with the key's UTF-8 bytes: 32 lower-case
    // hexadecimal digits.
    static QString Hmac_md5(const QByteArray& data, const QString& key);
};
