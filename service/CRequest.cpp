/*
 * Builds the JSON bodies of the account service's operations, posts them and routes each answer to
 * the caller's handlers. Every body is a single "common" object. It is either the identity block
 * from MakeCommonInfo (with "open_id" and "token" added by SignedInBody), or a small block holding
 * only a token or a code. Post is the one path to the network: transport errors go straight to the
 * failure handler, and bodies go to a parser chosen by each operation. Send adds the generic
 * UnpackData answer check on top of Post, and the five sign-ins share UserLogin, which picks the
 * address by kind.
 */
#include "CRequest.h"

#include <QLoggingCategory>

#include "Account.h"
#include "KProgramContext.h"
#include "KeychainManager.h"
#include "NetworkManager.h"
#include "SvridImpl.h"
#include "UnpackData.h"

namespace {

Q_LOGGING_CATEGORY(lcRequest, "qorvex.service.request")

const QString kCommon = QStringLiteral("common");

// The block used where the token alone identifies the caller. Token sign-in and token refresh send
// it without the device, server or install values.
QJsonObject tokenCommon(const QString& token) {
    return QJsonObject{{QStringLiteral("token"), token},
                       {QStringLiteral("app_id"), QString::fromLatin1(CRequest::kAppId)}};
}

} // namespace

// Every identity body calls this, so any such request may create the stored install time on its
// first use. The device value goes under both "uuid" and "device_id". Both keys are left out
// together when the keychain has no device identifier.
void CRequest::MakeCommonInfo(QJsonObject& common) {
    KeychainManager& keychain = KeychainManager::sharedInstance();
    const std::optional<QString> device = keychain.getUUID();
    if (device)
        common.insert(QStringLiteral("uuid"), *device);
    common.insert(QStringLiteral("server_id"), SvridImpl::GetSvrid());
    common.insert(QStringLiteral("tryno"), QString::fromLatin1(kTryNo));
    common.insert(QStringLiteral("tid1"), kTid1);
    common.insert(QStringLiteral("tid2"), kTid2);
    common.insert(QStringLiteral("app_id"), QString::fromLatin1(kAppId));
    common.insert(QStringLiteral("install_time"), keychain.installTime());
    if (device)
        common.insert(QStringLiteral("device_id"), *device);
}

QJsonObject CRequest::IdentityBody() {
    QJsonObject common;
    MakeCommonInfo(common);
    return QJsonObject{{kCommon, common}};
}

// An empty openId drops "open_id", but only an absent token drops "token": an empty token string
// is still sent.
QJsonObject CRequest::SignedInBody(const QString& openId, const std::optional<QString>& token) {
    QJsonObject common;
    MakeCommonInfo(common);
    if (!openId.isEmpty())
        common.insert(QStringLiteral("open_id"), openId);
    if (token)
        common.insert(QStringLiteral("token"), *token);
    return QJsonObject{{kCommon, common}};
}

// Example: {"data":{"token":"abc"}} gives "abc". A missing or non-object "data", a non-string
// token, or "" all give no token, and the QR-code check treats that as still waiting.
std::optional<QString> CRequest::unpackWxLoginToken(const QJsonObject& answer) {
    const QJsonValue token =
        answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}

void CRequest::Post(const QString& url, const QJsonObject& parameters, BodyHandler handle,
                    Failure failure) {
    // The response metadata from NetworkManager is ignored; only the body and the error are used.
    // On a transport error the body parser never runs.
    NetworkManager::sendPOSTRequestWithURL(
        url, parameters,
        [handle = std::move(handle), failure = std::move(failure)](
            const std::optional<QByteArray>& body, const std::optional<NetworkManager::Response>&,
            const std::optional<QorError>& error) {
            if (error)
                failure(error);
            else
                handle(body);
        });
}

// hasUserData is passed unchanged to UnpackData::unpackRresponse. Only the QR-code request and the
// QR-code check pass true. `failure` is copied rather than moved into the lambda because the same
// handler also serves as Post's transport-failure path.
void CRequest::Send(const QString& url, const QJsonObject& parameters, bool hasUserData,
                    ObjectSuccess success, Failure failure) const {
    Post(
        url, parameters,
        [hasUserData, success = std::move(success),
         failure](const std::optional<QByteArray>& body) {
            std::optional<QorError> unpackError;
            const std::optional<QJsonObject> answer =
                UnpackData::unpackRresponse(body, hasUserData, unpackError);
            // When unpacking fails, the failure handler gets whatever error the unpacker set,
            // which may be none.
            if (answer)
                success(*answer);
            else
                failure(unpackError);
        },
        failure);
}

void CRequest::UserLogin(quint8 kind, const QJsonObject& parameters, TokenSuccess success,
                         Failure failure) const {
    const QString url = KProgramContext::GetLoginUrl(kind);
    // An unknown kind and an unset service address both give an empty URL. The failure then runs
    // synchronously on the caller's thread, before UserLogin returns, rather than on the network
    // thread.
    if (url.isEmpty()) {
        failure(UnpackData::noUrlError());
        return;
    }
    Post(
        url, parameters,
        [success = std::move(success), failure](const std::optional<QByteArray>& body) {
            std::optional<QorError> unpackError;
            const std::optional<QString> token = UnpackData::unpackLoginData(body, unpackError);
            if (token) {
                success(*token);
                return;
            }
            if (unpackError)
                qCWarning(lcRequest) << "解析失败";
            // A missing token with no unpack error still reaches here, so the failure handler can
            // receive an empty optional.
            failure(unpackError);
        },
        failure);
}

void CRequest::UserLoginByPhone(const QString& phone, const QString& code, TokenSuccess success,
                                Failure failure) const {
    QJsonObject body = IdentityBody();
    body.insert(QStringLiteral("phone_number"), phone);
    body.insert(QStringLiteral("code"), code);
    UserLogin(KProgramContext::kLoginPhone, body, std::move(success), std::move(failure));
}

void CRequest::UserLoginByToken(const QString& token, TokenSuccess success, Failure failure) const {
    UserLogin(KProgramContext::kLoginToken, QJsonObject{{kCommon, tokenCommon(token)}},
              std::move(success), std::move(failure));
}

void CRequest::UserLoginByCode(const QString& code, TokenSuccess success, Failure failure) const {
    // The code is the whole common block: no device or server identifiers go with it.
    UserLogin(KProgramContext::kLoginWxCode,
              QJsonObject{{kCommon, QJsonObject{{QStringLiteral("code"), code}}}},
              std::move(success), std::move(failure));
}

void CRequest::UserLoginByDeviceid(TokenSuccess success, Failure failure) const {
    // The tourist sign-in sends only the identity block, so the device identifier is the
    // credential.
    UserLogin(KProgramContext::kLoginDevice, IdentityBody(), std::move(success),
              std::move(failure));
}

void CRequest::UserLoginByAppleid(const QString& appleId, const QString& code, TokenSuccess success,
                                  Failure failure) const {
    QJsonObject body = IdentityBody();
    body.insert(QStringLiteral("apple_id"), appleId);
    body.insert(QStringLiteral("code"), code);
    UserLogin(KProgramContext::kLoginApple, body, std::move(success), std::move(failure));
}

void CRequest::SendIdentifyingCode(const QString& phone, Success success, Failure failure) const {
    QJsonObject body = IdentityBody();
    body.insert(QStringLiteral("phone_number"), phone);
    // The answer's content is discarded; success only signals that the answer unpacked.
    Send(
        KProgramContext::GetSendCodeUrl(), body, false,
        [success = std::move(success)](const QJsonObject&) { success(); }, std::move(failure));
}

void CRequest::GetWXLoginQrCode(ObjectSuccess success, Failure failure) const {
    Send(
        KProgramContext::GetMpLoginUrl(), IdentityBody(), true,
        [success = std::move(success)](const QJsonObject& answer) {
            success(answer.value(QStringLiteral("data")).toObject());
        },
        std::move(failure));
}

void CRequest::CheckLoginState(const QString& identity, TokenSuccess success,
                               Failure failure) const {
    QJsonObject body = IdentityBody();
    body.insert(QStringLiteral("identity"), identity);
    // The lambda keeps its own copy of this stateless request so the token sign-in can run after
    // the caller's object is gone. success and failure are copied, not moved, because failure is
    // also passed to Send as the transport path.
    Send(
        KProgramContext::GetCheckLoginUrl(), body, true,
        [request = *this, success, failure](const QJsonObject& answer) {
            // No token yet: the caller's next check continues the wait.
            if (const std::optional<QString> token = unpackWxLoginToken(answer))
                request.UserLoginByToken(*token, success, failure);
        },
        failure);
}

void CRequest::RefreshToken(const QString& token, Success success, Failure failure) const {
    Post(
        KProgramContext::RefreshTokenUrl(), QJsonObject{{kCommon, tokenCommon(token)}},
        [success = std::move(success), failure](const std::optional<QByteArray>& body) {
            std::optional<QorError> unpackError;
            // Only the truth of unpackRefreshToken's result is used; the refreshed value is not
            // passed to success.
            if (UnpackData::unpackRefreshToken(body, unpackError))
                success();
            else
                failure(unpackError);
        },
        failure);
}

void CRequest::FreshUserInfo(const QString& token, UserSuccess success, Failure failure) const {
    // Unlike the other signed-in bodies, this one carries only the token and the server
    // identifier, without the identity block.
    const QJsonObject common{{QStringLiteral("token"), token},
                             {QStringLiteral("server_id"), SvridImpl::GetSvrid()}};
    Post(
        KProgramContext::RefreshUserInfoUrl(), QJsonObject{{kCommon, common}},
        [success = std::move(success), failure](const std::optional<QByteArray>& body) {
            std::optional<QorError> unpackError;
            const std::optional<QJsonObject> answer =
                UnpackData::unpackRresponse(body, true, unpackError);
            const QJsonValue data = answer ? answer->value(QStringLiteral("data")) : QJsonValue();
            if (!data.isObject()) {
                qCWarning(lcRequest) << "解析失败";
                // An answer that unpacked but has no object "data" reports badAnswerError, while
                // an answer that did not unpack reports the unpacker's error. Example: {"data":[]}
                // unpacks, fails the object test and gets badAnswerError.
                failure(answer ? UnpackData::badAnswerError() : unpackError);
                return;
            }
            // The user's fields are handed over as a QVariantMap converted from the "data" object.
            success(data.toObject().toVariantMap());
        },
        failure);
}

void CRequest::IsBoundWithOpenID(const QString& openId, const QString& token, BindSuccess success,
                                 Failure failure) const {
    Send(
        KProgramContext::GetBindInfoUrl(), SignedInBody(openId, token), false,
        [success = std::move(success)](const QJsonObject& answer) {
            // Success gets the raw "is_bind" value, which is undefined when the key is absent, so
            // the caller decides how to read it.
            success(answer.value(QStringLiteral("is_bind")));
        },
        std::move(failure));
}

void CRequest::BindTouristWithOpenID(const QString& openId, const QString& token,
                                     BindSuccess success, Failure failure) const {
    Send(
        KProgramContext::GetBindTouristUserUrl(), SignedInBody(openId, token), false,
        [success = std::move(success)](const QJsonObject& answer) {
            success(answer.value(QStringLiteral("is_bind")));
        },
        std::move(failure));
}

void CRequest::GetAvatarList(ObjectSuccess success, Failure failure) const {
    // Without a stored open ID, the empty string makes SignedInBody leave "open_id" out. Without a
    // token, "token" is left out. The request is sent either way.
    Send(KProgramContext::GetAvatarLisrUrl(),
         SignedInBody(Account::GetOpenID().value_or(QString()), Account::GetToken()), false,
         std::move(success), std::move(failure));
}

void CRequest::ModifyAvatar(int avatarId, Success success, Failure failure) const {
    QJsonObject body = SignedInBody(Account::GetOpenID().value_or(QString()), Account::GetToken());
    // The avatar number goes beside "common" at the top level of the body, not inside the identity
    // block.
    body.insert(QStringLiteral("avatar_id"), avatarId);
    Send(
        KProgramContext::GetSaveAvatarUrl(), body, false,
        [success = std::move(success)](const QJsonObject&) { success(); }, std::move(failure));
}
