/*
 * Obtains the server identifier. GetSvrid returns the stored value or runs QueryUid, which frames
 * a request with the exchange key, posts it synchronously to the service's address, then unpacks
 * and parses the reply. Each step returns none on failure and the chain stops there. The key and
 * the address are read from the settings file at each use, and a missing or unusable one is logged
 * once per process.
 */
#include "SvridImpl.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QUrl>
#include <atomic>
#include <string>

#include "Defaults.h"
#include "KAesCfb128.h"
#include "KServiceSettings.h"
#include "KSvridFrame.h"
#include "SyncRequest.h"

namespace {

Q_LOGGING_CATEGORY(lcSvrid, "qorvex.service.svrid")

constexpr const char* kAddressSetting = "QORVEX_SVRID_URL";

// Read at every exchange: there are only a few per installation, and a changed settings file
// takes effect without a restart.
std::string setting(const char* key) {
    KServiceSettings settings;
    settings.Load();
    return settings.Value(key);
}

// The exchange key, or "" (said once in the log, without the key) when it is missing or unusable.
std::string exchangeKey() {
    static std::atomic<bool> warned{false};
    const std::string key = setting(KSvridFrame::kKeySetting);
    if (KSvridFrame::IsUsableKey(key))
        return key;
    if (!warned.exchange(true))
        qCWarning(lcSvrid) << KSvridFrame::kKeySetting << "is missing or not 16 characters:"
                           << "no server identifier";
    return {};
}

// Both directions share this path; a cipher result other than kCipherOk gives none, never partial
// output.
std::optional<QByteArray> runCipher(bool encrypt, const QByteArray& data) {
    const std::string key = exchangeKey();
    if (key.empty())
        return std::nullopt;
    const std::string input(data.constData(), static_cast<size_t>(data.size()));
    std::string output;
    const int result = encrypt ? KAesCfb128::Encrypt(key, key, input, output)
                               : KAesCfb128::Decrypt(key, key, input, output);
    if (result != KAesCfb128::kCipherOk)
        return std::nullopt;
    return QByteArray(output.data(), static_cast<qsizetype>(output.size()));
}

} // namespace

// Only a non-empty string counts as stored; a value of another type, or empty text, starts an
// exchange.
QString SvridImpl::GetSvrid() {
    platform::Defaults& defaults = platform::Defaults::standard();
    const QString key = QString::fromLatin1(kServerUUIDKey);
    const QVariant stored = defaults.value(key);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    const std::optional<QString> assigned = QueryUid();
    // An empty assignment is not stored, so the next call asks the service again.
    if (!assigned || assigned->isEmpty())
        return QString();
    defaults.setValue(key, *assigned);
    return *assigned;
}

std::optional<QString> SvridImpl::QueryUid() {
    const std::optional<QByteArray> request = CreateRequestData();
    if (!request)
        return std::nullopt;
    const std::optional<QByteArray> response = QueryUidImpl(*request);
    if (!response)
        return std::nullopt;
    return ParseResponseData(*response);
}

std::optional<QByteArray> SvridImpl::CreateRequestData() {
    // The key is read here and again in ParseResponseData, since each step loads the settings
    // anew.
    const std::string key = exchangeKey();
    if (key.empty())
        return std::nullopt;
    // Both members are sent as empty strings; QJsonObject keeps its keys sorted, so the compact
    // JSON is {"desc":"","new_uuid":""}.
    const QJsonObject request{{QStringLiteral("new_uuid"), QString()},
                              {QStringLiteral("desc"), QString()}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    std::string frame;
    // Pack writes the framed bytes into frame; any result other than kFrameOk is described in the
    // log and ends the exchange.
    const int result = KSvridFrame::Pack(key, json.toStdString(), frame);
    if (result != KSvridFrame::kFrameOk) {
        qCWarning(lcSvrid) << "cannot frame the identifier request:"
                           << KSvridFrame::Describe(result);
        return std::nullopt;
    }
    return QByteArray(frame.data(), static_cast<qsizetype>(frame.size()));
}

std::optional<QByteArray> SvridImpl::QueryUidImpl(const QByteArray& requestData) {
    // A new URL is built for each exchange because it carries the current time.
    const QString url = GetURL();
    if (url.isEmpty())
        return std::nullopt;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QString error;
    // Blocks the calling thread for at most kExchangeLimit, 30 s.
    std::optional<QByteArray> response =
        SyncRequest::post(request, requestData, kExchangeLimit, error);
    if (!response)
        qCWarning(lcSvrid).noquote() << "identifier request failed:" << error;
    return response;
}

std::optional<QString> SvridImpl::ParseResponseData(const QByteArray& responseData) {
    const std::string key = exchangeKey();
    if (key.empty())
        return std::nullopt;
    std::string json;
    // Unpack turns the framed reply back into JSON text with the same exchange key.
    if (KSvridFrame::Unpack(key, reinterpret_cast<const uint8_t*>(responseData.constData()),
                            static_cast<size_t>(responseData.size()),
                            json) != KSvridFrame::kFrameOk)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCWarning(lcSvrid).noquote() << "identifier answer is no JSON:" << parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject answer = document.object();
    const QJsonValue ret = answer.value(QStringLiteral("ret"));
    // "ret" must be a JSON number equal to 0; a missing "ret" or the string "0" is a refusal too,
    // and a missing "msg" logs as empty text.
    if (!ret.isDouble() || ret.toDouble() != 0) {
        qCWarning(lcSvrid).noquote() << "identifier refused by the service:"
                                     << answer.value(QStringLiteral("msg")).toString();
        return std::nullopt;
    }
    // A missing "data" or "new_uuid" gives an undefined value, which is no string, so none; an
    // empty string passes here and is not stored by GetSvrid.
    const QJsonValue identifier =
        answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("new_uuid"));
    if (!identifier.isString())
        return std::nullopt;
    return identifier.toString();
}

std::optional<QByteArray> SvridImpl::aes128CFBEncrypt(const QByteArray& data) {
    return runCipher(true, data);
}

std::optional<QByteArray> SvridImpl::aes128CFBDecrypt(const QByteArray& data) {
    return runCipher(false, data);
}

QString SvridImpl::GetURL() {
    // Shared by all calls, so a missing address is logged once per process.
    static std::atomic<bool> warned{false};
    QString base = QString::fromStdString(setting(kAddressSetting));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty()) {
        if (!warned.exchange(true))
            qCWarning(lcSvrid) << kAddressSetting << "is not set: no server identifier";
        return QString();
    }
    // Example: address "base/" at 5123 ms since the epoch gives "base/svrid?t=5"; the integer
    // division drops the milliseconds.
    return base + QStringLiteral("/svrid?t=") +
           QString::number(QDateTime::currentMSecsSinceEpoch() / 1000);
}
