// The account service: sign-in (guest by device, phone and SMS code, token, WeChat web code,
// Apple, WeChat QR code), token refresh, the user record, guest binding and avatars.
//
// Every request is a POST of a JSON object whose body is signed: "X-MM-Authorization" carries
// HMAC-MD5 of the exact body bytes with the shared signing key (QORVEX_SIGNING_KEY). A request
// without a valid signature gets 401 and changes nothing. Every answer is a JSON object
//
//   {"resp_common":{"ret":0,"msg":""}, ...}
//
// with a non-zero "ret" and a message for the user on failure. Tokens are 256 random bits; the
// database keeps only their SHA-256 and an expiry. Refreshing a token revokes the old one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KAccountProvider.h"
#include "KAccountStore.h"
#include "KBodyShape.h"
#include "KServerService.h"
#include "KSmsSender.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class KJsonValue;

class KAccountService final : public KServerService {
public:
    static constexpr const char* kSignatureHeader = "X-MM-Authorization";
    static constexpr int64_t kTokenLifetime = 30 * 24 * 3600;
    static constexpr int64_t kCodeLifetime = 5 * 60;
    static constexpr int64_t kCodeInterval = 60;
    // Per number and UTC day.
    static constexpr int kCodeTries = 5;
    static constexpr int64_t kCodesPerDay = 10;
    // Per client address and UTC day, whatever the numbers: many users may share an address
    // behind a carrier's NAT, but one client cannot have codes sent to any number it likes.
    static constexpr int64_t kCodesPerClientPerDay = 30;
    static constexpr int64_t kQrCodeLifetime = 5 * 60;
    static constexpr int kAvatarCount = 8;

    enum AnswerCode {
        kRetOk = 0,
        kRetBadRequest = 4000,
        kRetOpenIdMismatch = 4003,
        kRetBadSignature = 4010,
        kRetBadToken = 4011,
        kRetBadCode = 4020,
        kRetTooSoon = 4029,
        kRetNoProvider = 4030,
        kRetProviderRefused = 4031,
        kRetQrCodeExpired = 4040,
        kRetNoGuest = 4041,
        kRetAlreadyBound = 4090,
        kRetInternal = 5000,
        kRetSendFailed = 5030,
    };

    KAccountService();
    ~KAccountService() override;

    // Both before the server starts. Without a provider the WeChat and Apple sign-ins are
    // refused; without a sender the codes go to the outbox table.
    void SetProvider(std::shared_ptr<KAccountProvider> provider);
    void SetSmsSender(std::unique_ptr<KSmsSender> sender);

    const char* Name() const override { return "account"; }
    int Open(const KServiceSettings& settings, const KStorage& storage,
             std::string& error) override;
    void Register(httplib::Server& server) override;

    // The provider's hook: the WeChat user has scanned and confirmed the QR code of this
    // identity. Non-zero when there is no such waiting code.
    int ConfirmQrCode(const std::string& identity, const std::string& wxUser);

    struct Reply {
        int status;
        std::string body;
        // Why the request was refused before it reached its operation; "" otherwise.
        std::string refusal;
    };
    // client: the address the request came from.
    Reply Answer(const std::string& path, const std::string& signature, const std::string& body,
                 const std::string& client);

    // The message of an answer code.
    static const char* Message(int ret);

private:
    // Connections to a shared database: each sign-in holds one while it runs.
    static constexpr int kSharedConnections = 8;

    struct Call {
        const KJsonValue& body;
        const std::string& client;
    };
    using Operation = int (KAccountService::*)(const Call& call, std::string& payload);
    struct Route {
        const char* path;
        // Its name in the access log.
        const char* operation;
        Operation run;
        KBodyShape shape;
    };
    static const Route kRoutes[];

    int LoginTourist(const Call& call, std::string& payload);
    int LoginToken(const Call& call, std::string& payload);
    int LoginPhone(const Call& call, std::string& payload);
    int LoginWxWeb(const Call& call, std::string& payload);
    int LoginApple(const Call& call, std::string& payload);
    int SendCode(const Call& call, std::string& payload);
    int QrCode(const Call& call, std::string& payload);
    int QrCodeState(const Call& call, std::string& payload);
    int RefreshToken(const Call& call, std::string& payload);
    int UserInfo(const Call& call, std::string& payload);
    int BindInfo(const Call& call, std::string& payload);
    int BindTourist(const Call& call, std::string& payload);
    int AvatarList(const Call& call, std::string& payload);
    int AvatarModify(const Call& call, std::string& payload);

    // The account of the common "token"; with openIdMustMatch, the common "open_id" must be
    // that account's.
    int SignedIn(const KJsonValue& request, bool openIdMustMatch, KAccountStore::Account& account,
                 int64_t* expiresAt = nullptr);
    int SignInAs(const std::string& kind, const std::string& externalId, std::string& payload);
    int IssueToken(const KAccountStore::Account& account, std::string& token, int64_t& expiresAt);
    std::string LoginPayload(const KAccountStore::Account& account, const std::string& token,
                             int64_t expiresAt) const;
    static std::string UserRecord(const KAccountStore::Account& account);

    std::string m_strKey;
    KAccountStore m_store;
    std::shared_ptr<KAccountProvider> m_pProvider;
    std::unique_ptr<KSmsSender> m_pSender;
};
