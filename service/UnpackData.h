// The answers of the account service: the common envelope
//
//   {"resp_common":{"ret":0,"msg":"..."}, "data":..., ...}
//
// and the sign-in and token-refresh answers, whose tokens are stored on the way.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "QorError.h"

class UnpackData {
    Q_DECLARE_TR_FUNCTIONS(UnpackData)

public:
    static constexpr int kNoUrl = 1001;
    static constexpr int kBadAnswer = 1002;

    UnpackData() = delete;

    // The answer as an object; none with the error set when there is no body, it is not a JSON
    // object, it has no "resp_common" with a "ret", "ret" is not 0 (the error is "ret" and
    // "msg"), or "data" is required and missing or null.
    static std::optional<QJsonObject> unpackRresponse(const std::optional<QByteArray>& body,
                                                      bool hasUserData,
                                                      std::optional<QorError>& error);
    // The token of a sign-in answer ("data" → "token_info" → "token"), stored before it is
    // returned. None with the error set on failure, or with no error when "token_info" holds no
    // token.
    static std::optional<QString> unpackLoginData(const std::optional<QByteArray>& body,
                                                  std::optional<QorError>& error);
    // Stores the top-level "token" of a refresh answer; false with the error set on failure.
    static bool unpackRefreshToken(const std::optional<QByteArray>& body,
                                   std::optional<QorError>& error);

    // 1001 "服务器异常" and 1002 "服务器返回数据异常".
    static QorError noUrlError();
    static QorError badAnswerError();
};
