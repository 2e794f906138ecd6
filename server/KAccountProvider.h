// The outside sign-in providers (WeChat, Apple) of the account service. This machine reaches
// none of them, so qorvex-server runs without one and refuses those sign-ins; a deployment that
// can reach them sets a provider before the server starts. A provider that learns of a scanned
// QR code (WeChat's event for the official account) confirms it with
// KAccountService::ConfirmQrCode.
#pragma once

#include <string>

class KAccountProvider {
public:
    virtual ~KAccountProvider() = default;

    // The WeChat user behind a web sign-in code; non-zero when WeChat does not accept the code.
    virtual int WxUserOfCode(const std::string& code, std::string& wxUser) = 0;
    // The Apple user behind an Apple ID sign-in; non-zero when Apple does not accept it.
    virtual int AppleUserOf(const std::string& appleId, const std::string& code,
                            std::string& appleUser) = 0;
    // What the QR code for a sign-in identity shows (WeChat's address for it).
    virtual std::string QrCodeContent(const std::string& identity) = 0;
};
