// The addresses of the account service's operations: the service's base address
// (QORVEX_ACCOUNT_URL, scheme, host and port) with the operation's path. Without a base address
// every address is "" and the log says so once.
#pragma once

#include <QString>

class KProgramContext {
public:
    static constexpr const char* kAddressSetting = "QORVEX_ACCOUNT_URL";

    enum LoginKind : quint8 {
        kLoginPhone = 2,
        kLoginToken = 4,
        kLoginWxCode = 5,
        kLoginDevice = 6,
        kLoginApple = 7,
    };

    KProgramContext() = delete;

    // "" for any other kind.
    static QString GetLoginUrl(quint8 kind);
    static QString GetSendCodeUrl();
    static QString GetMpLoginUrl();
    static QString GetCheckLoginUrl();
    static QString GetAvatarLisrUrl();
    static QString GetSaveAvatarUrl();
    static QString RefreshTokenUrl();
    static QString RefreshUserInfoUrl();
    static QString GetBindTouristUserUrl();
    static QString GetBindInfoUrl();

    // The base address with its path replaced by this one, as an absolute URL.
    static QString GetUrl(const QString& path);
};
