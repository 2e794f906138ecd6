// The server identifier: assigned once by the server-identifier service in an encrypted framed
// exchange (see KSvridFrame) and kept as plain text in the defaults under "qor_server_uuid".
//
// The service's address (QORVEX_SVRID_URL) and the exchange key (QORVEX_EXCHANGE_KEY) are
// settings shared with the service; without them there is no exchange, and the log says so once.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

class SvridImpl {
public:
    static constexpr const char* kServerUUIDKey = "qor_server_uuid";
    static constexpr std::chrono::seconds kExchangeLimit{30};

    // The stored identifier, else a freshly assigned one (stored when not empty); "" when the
    // exchange failed in any way, so that the next call tries again. Callers on several threads
    // may each run an exchange; the last one to finish is stored.
    static QString GetSvrid();
    // The whole exchange; none when any step fails.
    static std::optional<QString> QueryUid();
    static std::optional<QByteArray> CreateRequestData();
    // Waits on the calling thread for the answer, at most kExchangeLimit, and not at all past a
    // transport error.
    static std::optional<QByteArray> QueryUidImpl(const QByteArray& requestData);
    static std::optional<QString> ParseResponseData(const QByteArray& responseData);
    // With the exchange key as key and vector; none without a usable key.
    static std::optional<QByteArray> aes128CFBEncrypt(const QByteArray& data);
    // Kept as the published inverse of the encryption; KSvridFrame decrypts the service's replies.
    static std::optional<QByteArray> aes128CFBDecrypt(const QByteArray& data);
    // The service's address followed by "/svrid?t=" and the current whole seconds since
    // 1970-01-01 UTC; "" without an address.
    static QString GetURL();
};
