#include "NetworkManager.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QUrl>
#include <atomic>

#include "AsyncRequest.h"
#include "KHmacMd5.h"
#include "KServiceSettings.h"

namespace {

Q_LOGGING_CATEGORY(lcNetwork, "qorvex.service.network")

// The code of a request that cannot be made: the one the callers know for a missing address.
constexpr int kNoSigningKey = 1001;

// The signing key, or "" (said once in the log, without the key) when it is not set.
QString signingKey() {
    static std::atomic<bool> warned{false};
    KServiceSettings settings;
    settings.Load();
    const QString key = QString::fromStdString(settings.Value(KHmacMd5::kKeySetting));
    if (key.isEmpty() && !warned.exchange(true))
        qCWarning(lcNetwork) << KHmacMd5::kKeySetting << "is not set: no account requests";
    return key;
}

} // namespace

void NetworkManager::sendPOSTRequestWithURL(const QString& url,
                                            const std::optional<QJsonObject>& parameters,
                                            Completion completion) {
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader(kProductHeader, kProductId);
    request.setRawHeader("Accept", "application/json");
    // Qt's default transfer time-out: a request ends even when the peer never answers.
    request.setTransferTimeout();
    QByteArray body;
    if (parameters) {
        const QString key = signingKey();
        if (key.isEmpty()) {
            completion(std::nullopt, std::nullopt,
                       QorError(kNoSigningKey, tr("服务器异常")));
            return;
        }
        body = QJsonDocument(*parameters).toJson(QJsonDocument::Compact);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader(kSignatureHeader, Hmac_md5(body, key).toLatin1());
    }
    AsyncRequest::post(
        request, body, [completion = std::move(completion)](const AsyncRequest::Outcome& outcome) {
            if (outcome.status == 0) {
                completion(std::nullopt, std::nullopt,
                           QorError(static_cast<int>(outcome.error), outcome.errorText));
                return;
            }
            Response response;
            response.statusCode = outcome.status;
            response.headers = outcome.headers;
            completion(outcome.body, response, std::nullopt);
        });
}

QString NetworkManager::Hmac_md5(const QByteArray& data, const QString& key) {
    return QString::fromLatin1(
        KHmacMd5::Hex(key.toStdString(), data.constData(), static_cast<size_t>(data.size())));
}
