/*
 * Checks the account service's answers in layers: unpackRresponse parses the body and the common
 * envelope, and the sign-in and refresh readers build on it, pull out their token and store it
 * through Account. A failure fills error with the envelope's code and message when the service
 * refused, a JSON parse code when the body is no JSON, and 1002 otherwise.
 */
#include "UnpackData.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

#include "Account.h"

namespace {

Q_LOGGING_CATEGORY(lcUnpack, "qorvex.service.unpack")

// A non-empty text member, else none.
std::optional<QString> nonEmptyText(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

QorError UnpackData::noUrlError() {
    return QorError(kNoUrl, tr("服务器异常"));
}

QorError UnpackData::badAnswerError() {
    return QorError(kBadAnswer, tr("服务器返回数据异常"));
}

std::optional<QJsonObject> UnpackData::unpackRresponse(const std::optional<QByteArray>& body,
                                                       bool hasUserData,
                                                       std::optional<QorError>& error) {
    // An absent body and an empty one are treated alike, as a bad answer.
    if (!body || body->isEmpty()) {
        error = badAnswerError();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The error code is the QJsonParseError value, a small number that can coincide with the
        // service's own "ret" codes.
        error = QorError(static_cast<int>(parseError.error), parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = badAnswerError();
        return std::nullopt;
    }
    const QJsonObject answer = document.object();
    const QJsonValue common = answer.value(QStringLiteral("resp_common"));
    const QJsonValue ret = common.toObject().value(QStringLiteral("ret"));
    // toObject() on a non-object gives an empty object, so reading "ret" before this check needs
    // no guard.
    if (!common.isObject() || !ret.isDouble()) {
        error = badAnswerError();
        return std::nullopt;
    }
    if (ret.toDouble() != 0) {
        const QString message = common.toObject().value(QStringLiteral("msg")).toString();
        qCWarning(lcUnpack).noquote()
            << "account service refused, ret" << ret.toDouble() << ":" << message;
        // A fractional "ret" such as 2.5 becomes the error code 2.
        error = QorError(static_cast<int>(ret.toDouble()), message);
        return std::nullopt;
    }
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // Only undefined or null fails; an empty object or any other value passes.
    if (hasUserData && (data.isUndefined() || data.isNull())) {
        error = badAnswerError();
        return std::nullopt;
    }
    return answer;
}

std::optional<QString> UnpackData::unpackLoginData(const std::optional<QByteArray>& body,
                                                   std::optional<QorError>& error) {
    const std::optional<QJsonObject> answer = unpackRresponse(body, true, error);
    if (!answer)
        return std::nullopt;
    const QJsonObject data = answer->value(QStringLiteral("data")).toObject();
    const QJsonValue tokenInfo = data.value(QStringLiteral("token_info"));
    // Both must be objects, though only token_info is read further.
    if (!tokenInfo.isObject() || !data.value(QStringLiteral("user_info")).isObject()) {
        qCWarning(lcUnpack) << "sign-in answer lacks its token_info or user_info";
        error = badAnswerError();
        return std::nullopt;
    }
    const std::optional<QString> token =
        nonEmptyText(tokenInfo.toObject(), QStringLiteral("token"));
    // The token is stored only here, so a failed sign-in leaves the stored token as it was.
    if (token)
        Account::SaveUserToken(*token);
    return token;
}

bool UnpackData::unpackRefreshToken(const std::optional<QByteArray>& body,
                                    std::optional<QorError>& error) {
    const std::optional<QJsonObject> answer = unpackRresponse(body, false, error);
    if (!answer) {
        qCWarning(lcUnpack) << "token refresh answer unreadable or refused";
        return false;
    }
    // "data" is not required here (false above), since the refresh token sits at the top level of
    // the answer.
    const std::optional<QString> token = nonEmptyText(*answer, QStringLiteral("token"));
    if (!token) {
        qCWarning(lcUnpack) << "token refresh answer holds no token";
        error = badAnswerError();
        return false;
    }
    Account::SaveUserToken(*token);
    return true;
}
