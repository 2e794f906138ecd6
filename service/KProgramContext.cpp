/*
 * Maps each account operation to an absolute URL by putting a fixed path onto the base address
 * read from the service settings. GetUrl is the only place that reads the settings and checks the
 * base. Every getter goes through it, so an unset or unusable address makes them all return "",
 * which callers treat as "send nothing".
 */
#include "KProgramContext.h"

#include <QLoggingCategory>
#include <QUrl>
#include <atomic>

#include "KServiceSettings.h"

namespace {

Q_LOGGING_CATEGORY(lcContext, "qorvex.service.context")

} // namespace

QString KProgramContext::GetLoginUrl(quint8 kind) {
    // The kinds are not contiguous; any other value, such as 3, gives "".
    switch (kind) {
    case kLoginPhone:
        return GetUrl(QStringLiteral("/account/login/phone"));
    case kLoginToken:
        return GetUrl(QStringLiteral("/account/login/token"));
    case kLoginWxCode:
        return GetUrl(QStringLiteral("/account/login/wx_h5"));
    case kLoginDevice:
        return GetUrl(QStringLiteral("/account/login/tourist"));
    case kLoginApple:
        return GetUrl(QStringLiteral("/account/login/apple"));
    default:
        return QString();
    }
}

QString KProgramContext::GetSendCodeUrl() {
    return GetUrl(QStringLiteral("/sms/send_code"));
}

QString KProgramContext::GetMpLoginUrl() {
    return GetUrl(QStringLiteral("/account/wx/official_account/login_qrcode"));
}

QString KProgramContext::GetCheckLoginUrl() {
    return GetUrl(QStringLiteral("/account/wx/official_account/is_follow"));
}

QString KProgramContext::GetAvatarLisrUrl() {
    return GetUrl(QStringLiteral("/account/avatar/list"));
}

QString KProgramContext::GetSaveAvatarUrl() {
    return GetUrl(QStringLiteral("/account/avatar/modify"));
}

QString KProgramContext::RefreshTokenUrl() {
    return GetUrl(QStringLiteral("/account/compatible/refresh_token"));
}

QString KProgramContext::RefreshUserInfoUrl() {
    return GetUrl(QStringLiteral("/usermix/compatible/user_info"));
}

QString KProgramContext::GetBindTouristUserUrl() {
    return GetUrl(QStringLiteral("/api/sdk/bind_tourist_user"));
}

QString KProgramContext::GetBindInfoUrl() {
    return GetUrl(QStringLiteral("/account/get_tourist_bind_info"));
}

QString KProgramContext::GetUrl(const QString& path) {
    // exchange() lets only the first caller log, even when several threads meet a missing address
    // at once.
    static std::atomic<bool> warned{false};
    // Read at every request: a changed settings file takes effect without a restart.
    KServiceSettings settings;
    settings.Load();
    QUrl url(QString::fromStdString(settings.Value(kAddressSetting)));
    // The base needs both a scheme and a host. An empty setting fails the scheme test.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        if (!warned.exchange(true))
            qCWarning(lcContext) << kAddressSetting << "is not set: no account requests";
        return QString();
    }
    url.setPath(path);
    return url.toString();
}
