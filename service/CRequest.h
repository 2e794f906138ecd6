// The operations of the account service. A CRequest keeps no state: create one per use. Every
// operation returns at once and later calls exactly one of its handlers, on the network thread
// (callers that touch windows move to the main thread themselves), with two exceptions: a QR-code
// check whose answer carries no token yet calls neither, and a sign-in answer whose "token_info"
// holds no token calls the failure handler without an error.
//
// Bodies that carry the identity block may wait on the calling thread for the server identifier
// when none is stored yet (SvridImpl::GetSvrid).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "QorError.h"

class CRequest {
public:
    using Failure = std::function<void(const std::optional<QorError>& error)>;
    using TokenSuccess = std::function<void(const QString& token)>;
    using Success = std::function<void()>;
    using ObjectSuccess = std::function<void(const QJsonObject& object)>;
    using UserSuccess = std::function<void(const QVariantMap& userInfo)>;
    using BindSuccess = std::function<void(const QJsonValue& isBind)>;

    static constexpr const char* kTryNo = "1060";
    static constexpr int kTid1 = 5000;
    static constexpr int kTid2 = 66;
    static constexpr const char* kAppId = "13";

    // The five sign-ins; the token has been stored when the success handler runs.
    void UserLoginByPhone(const QString& phone, const QString& code, TokenSuccess success,
                          Failure failure) const;
    void UserLoginByToken(const QString& token, TokenSuccess success, Failure failure) const;
    void UserLoginByCode(const QString& code, TokenSuccess success, Failure failure) const;
    void UserLoginByDeviceid(TokenSuccess success, Failure failure) const;
    void UserLoginByAppleid(const QString& appleId, const QString& code, TokenSuccess success,
                            Failure failure) const;
    // A sign-in of the kind with the body; 1001 at once (no request) for a kind without address.
    void UserLogin(quint8 kind, const QJsonObject& parameters, TokenSuccess success,
                   Failure failure) const;

    void SendIdentifyingCode(const QString& phone, Success success, Failure failure) const;
    // The success handler gets the answer's "data": the code to show and its "identity".
    void GetWXLoginQrCode(ObjectSuccess success, Failure failure) const;
    // Once the code is confirmed, continues with the token sign-in and the same handlers.
    void CheckLoginState(const QString& identity, TokenSuccess success, Failure failure) const;
    // The refreshed token has been stored when the success handler runs.
    void RefreshToken(const QString& token, Success success, Failure failure) const;
    void FreshUserInfo(const QString& token, UserSuccess success, Failure failure) const;
    void IsBoundWithOpenID(const QString& openId, const QString& token, BindSuccess success,
                           Failure failure) const;
    void BindTouristWithOpenID(const QString& openId, const QString& token, BindSuccess success,
                               Failure failure) const;
    // The success handler gets the whole answer.
    void GetAvatarList(ObjectSuccess success, Failure failure) const;
    void ModifyAvatar(int avatarId, Success success, Failure failure) const;

    // The identity block: device identifier, server identifier, install time and the fixed
    // product numbers. A value that is missing is left out.
    static void MakeCommonInfo(QJsonObject& common);
    // The non-empty "data" → "token" of a QR-code check, else none.
    static std::optional<QString> unpackWxLoginToken(const QJsonObject& answer);

private:
    // Sends the body; the success handler gets the unpacked answer.
    using BodyHandler = std::function<void(const std::optional<QByteArray>& body)>;
    // Hands the answer's body to `handle`; a request that got no answer goes to `failure`.
    static void Post(const QString& url, const QJsonObject& parameters, BodyHandler handle,
                     Failure failure);
    void Send(const QString& url, const QJsonObject& parameters, bool hasUserData,
              ObjectSuccess success, Failure failure) const;
    static QJsonObject IdentityBody();
    static QJsonObject SignedInBody(const QString& openId, const std::optional<QString>& token);
};
