/*
 * Serves the account routes over HTTP POST. Answer checks the HMAC-MD5 signature over the raw
 * body, parses the JSON, checks that the body has the route's shape and calls the route's member
 * handler. The handler returns a code and a payload, which Envelope wraps under resp_common.
 * Handlers sign in through SignInAs, which finds or creates an account and issues a token, or
 * check an existing token through SignedIn. The store only ever receives SHA-256 digests of
 * tokens, codes and QR identities, never the plain values. Open must succeed, with a key and a
 * store, before requests are served. A sender set before Open is kept; otherwise Open supplies an
 * outbox sender.
 */
#include "KAccountService.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "KAccessLog.h"
#include "KHmacMd5.h"
#include "KJsonValue.h"
#include "KOutboxSmsSender.h"
#include "KServiceSettings.h"
#include "KStorage.h"
#include "KUtf8.h"

namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusBadRequest = 400;
constexpr int kStatusUnsigned = 401;
constexpr int kStatusFailed = 500;
constexpr size_t kTokenBytes = 32;
constexpr size_t kOpenIdBytes = 16;
constexpr size_t kIdentityBytes = 16;
constexpr size_t kMaxIdLength = 128;
constexpr size_t kCodeDigits = 6;

// Random bytes as lower-case hexadecimal digits; "" when OpenSSL has none.
std::string RandomHex(size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

// Six decimal digits, each digit equally likely; "" when OpenSSL has no random bytes.
std::string RandomCode() {
    // Each byte gives at most one digit: 237 gives '7', and 253 is dropped and another byte drawn.
    // The loop can therefore read more than six bytes.
    std::string code;
    while (code.size() < kCodeDigits) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            return {};
        // 250 is the largest multiple of 10 that fits: higher bytes would favour low digits.
        if (byte < 250)
            code += static_cast<char>('0' + byte % 10);
    }
    return code;
}

// What the database keeps of a token, a code or a QR identity.
std::string Sha256(const std::string& text) {
    // The result is the raw 32-byte digest, not hex text.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), size);
}

bool IsPhoneNumber(const std::string& text) {
    // An optional leading '+' is followed by 5 to 20 digits. "+8613800000000" passes; "12-34" and
    // "1234" fail. Empty text has 0 digits and fails.
    const size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    const size_t digits = text.size() - start;
    if (digits < 5 || digits > 20)
        return false;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// An identifier is kept and compared as the bytes it is: a NUL would end it early wherever it
// is read as a C string.
bool IsUsableId(const std::string& text) {
    return !text.empty() && text.size() <= kMaxIdLength && KUtf8::IsText(text);
}

// A missing or non-object "common" yields one shared empty value, so callers can look up members
// without checking first.
const KJsonValue& Common(const KJsonValue& request) {
    static const KJsonValue kNone;
    const KJsonValue* common = request.Member("common");
    return common && common->IsObject() ? *common : kNone;
}

std::string AvatarUrl(int avatarId) {
    return "/avatar/" + std::to_string(avatarId) + ".png";
}

// The number as the user sees it in the record: the middle digits hidden.
std::string MaskedPhone(const std::string& phone) {
    // "13812345678" gives "138****5678". Numbers shorter than 7 characters are returned as they
    // are.
    if (phone.size() < 7)
        return phone;
    return phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4);
}

// The payload starts with a comma and lands inside the outer object after resp_common. Ret 0 with
// payload ",\"data\":{}" gives {"resp_common":{"ret":0,"msg":""},"data":{}}.
std::string Envelope(int ret, const std::string& payload) {
    return "{\"resp_common\":{\"ret\":" + std::to_string(ret) +
           ",\"msg\":" + KJsonValue::Quote(ret == 0 ? "" : KAccountService::Message(ret)) + "}" +
           payload + "}";
}

} // namespace

// The bodies the client sends (CRequest). The token sign-in and the refresh send the same
// shape, {"common":{"token","app_id"}}: either body carries the bearer token itself, so sending
// it to the other route grants nothing its sender does not already hold.
namespace {
using Shape = KBodyShape;
constexpr auto kIdentity = KBodyShape::Common::kIdentity;
constexpr auto kIdentityAndAccount = KBodyShape::Common::kIdentityAndAccount;
constexpr auto kNamedOnly = KBodyShape::Common::kNamedOnly;
} // namespace

// Each entry gives the exact path Answer matches, the operation name noted in the access log, the
// handler, and the body shape checked before the handler runs.
const KAccountService::Route KAccountService::kRoutes[] = {
    {"/account/login/tourist", "login_tourist", &KAccountService::LoginTourist,
     Shape(kIdentity, {}, {})},
    {"/account/login/token", "login_token", &KAccountService::LoginToken,
     Shape(kNamedOnly, {"token", "app_id"}, {})},
    {"/account/login/phone", "login_phone", &KAccountService::LoginPhone,
     Shape(kIdentity, {}, {"phone_number", "code"})},
    {"/account/login/wx_h5", "login_wx_h5", &KAccountService::LoginWxWeb,
     Shape(kNamedOnly, {"code"}, {})},
    {"/account/login/apple", "login_apple", &KAccountService::LoginApple,
     Shape(kIdentity, {}, {"apple_id", "code"})},
    {"/sms/send_code", "send_code", &KAccountService::SendCode,
     Shape(kIdentity, {}, {"phone_number"})},
    {"/account/wx/official_account/login_qrcode", "qrcode", &KAccountService::QrCode,
     Shape(kIdentity, {}, {})},
    {"/account/wx/official_account/is_follow", "qrcode_state", &KAccountService::QrCodeState,
     Shape(kIdentity, {}, {"identity"})},
    {"/account/compatible/refresh_token", "refresh_token", &KAccountService::RefreshToken,
     Shape(kNamedOnly, {"token", "app_id"}, {})},
    {"/usermix/compatible/user_info", "user_info", &KAccountService::UserInfo,
     Shape(kNamedOnly, {"token", "server_id"}, {})},
    {"/account/get_tourist_bind_info", "bind_info", &KAccountService::BindInfo,
     Shape(kIdentityAndAccount, {}, {})},
    {"/api/sdk/bind_tourist_user", "bind_tourist", &KAccountService::BindTourist,
     Shape(kIdentityAndAccount, {}, {})},
    {"/account/avatar/list", "avatar_list", &KAccountService::AvatarList,
     Shape(kIdentityAndAccount, {}, {})},
    {"/account/avatar/modify", "avatar_modify", &KAccountService::AvatarModify,
     Shape(kIdentityAndAccount, {}, {"avatar_id"})},
};

KAccountService::KAccountService() = default;
KAccountService::~KAccountService() = default;

// Codes with no case of their own, such as kRetInternal, get the generic server-error text.
const char* KAccountService::Message(int ret) {
    switch (ret) {
    case kRetOk:
        return "";
    case kRetBadRequest:
        return "请求格式错误";
    case kRetOpenIdMismatch:
        return "账号信息不一致";
    case kRetBadSignature:
        return "请求签名无效";
    case kRetBadToken:
        return "登录已失效，请重新登录";
    case kRetBadCode:
        return "验证码错误或已失效";
    case kRetTooSoon:
        return "验证码发送过于频繁，请稍后再试";
    case kRetNoProvider:
        return "未配置第三方登录";
    case kRetProviderRefused:
        return "第三方登录失败";
    case kRetQrCodeExpired:
        return "二维码已失效";
    case kRetNoGuest:
        return "没有可绑定的游客账号";
    case kRetAlreadyBound:
        return "游客账号已绑定其他账号";
    case kRetSendFailed:
        return "验证码发送失败";
    default:
        return "服务器内部错误";
    }
}

void KAccountService::SetProvider(std::shared_ptr<KAccountProvider> provider) {
    m_pProvider = std::move(provider);
}

void KAccountService::SetSmsSender(std::unique_ptr<KSmsSender> sender) {
    m_pSender = std::move(sender);
}

int KAccountService::Open(const KServiceSettings& settings, const KStorage& storage,
                          std::string& error) {
    // An empty key stops Open, since no signature could be verified.
    m_strKey = settings.Value(KHmacMd5::kKeySetting);
    if (m_strKey.empty()) {
        error =
            std::string(KHmacMd5::kKeySetting) + " is not set (services.conf or the environment)";
        return 1;
    }
    // Sign-ins on PostgreSQL wait mostly for their commits: several at once share the flush.
    // SQLite has one writer whatever the connections.
    const int connections = storage.IsShared() ? kSharedConnections : 1;
    std::vector<std::unique_ptr<KSqlConnection>> pool;
    // The loop stops at the first connection error; the connections made so far are dropped with
    // the pool.
    for (int i = 0; i < connections && error.empty(); ++i)
        pool.push_back(storage.Connect(KAccountStore::kFileName, error));
    if (!error.empty() || m_store.Open(std::move(pool)) != KAccountStore::kStoreOk) {
        error = storage.Describe(KAccountStore::kFileName) + ": " +
                (error.empty() ? m_store.LastError() : error);
        return 1;
    }
    // A sender set earlier through SetSmsSender is kept.
    if (!m_pSender)
        m_pSender = std::make_unique<KOutboxSmsSender>(m_store);
    return 0;
}

void KAccountService::Register(httplib::Server& server) {
    for (const Route& route : kRoutes) {
        const std::string path = route.path;
        const char* operation = route.operation;
        // path and operation are captured by value because route does not outlive the loop. this
        // is captured too, so the service must outlive the server.
        server.Post(path, [this, path, operation](const httplib::Request& request,
                                                  httplib::Response& response) {
            // The operation is noted before Answer, so even a refused request is logged under its
            // operation.
            KAccessLog::NoteOperation(operation);
            const Reply reply = Answer(path, request.get_header_value(kSignatureHeader),
                                       request.body, request.remote_addr);
            // Never the body or the signature: they may hold tokens and codes.
            if (!reply.refusal.empty())
                std::fprintf(stderr, "qorvex-server: account: refused %s (%zu bytes) from %s: %s\n",
                             path.c_str(), request.body.size(), request.remote_addr.c_str(),
                             reply.refusal.c_str());
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        });
    }
}

KAccountService::Reply KAccountService::Answer(const std::string& path,
                                               const std::string& signature,
                                               const std::string& body, const std::string& client) {
    // The signature is checked over the raw bytes before any parsing, so an unsigned or wrongly
    // signed body never reaches the JSON parser or the store.
    if (signature.empty())
        return {kStatusUnsigned, Envelope(kRetBadSignature, ""), "no signature"};
    if (!KHmacMd5::Verify(m_strKey, body.data(), body.size(), signature))
        return {kStatusUnsigned, Envelope(kRetBadSignature, ""), "wrong signature"};
    KJsonValue request;
    if (!KJsonValue::ParseObject(body.data(), body.size(), request))
        return {kStatusBadRequest, Envelope(kRetBadRequest, ""), "not a JSON object"};
    // A path with no route falls through to the 400 after the loop.
    for (const Route& route : kRoutes) {
        if (path != route.path)
            continue;
        if (!route.shape.Fits(request))
            return {kStatusBadRequest, Envelope(kRetBadRequest, ""), "not this operation's body"};
        std::string payload;
        const int ret = (this->*route.run)({request, client}, payload);
        // Internal and send failures answer 500, and their message is logged as the refusal. Any
        // other non-zero code answers 200 with the code in the envelope and no payload.
        if (ret == kRetInternal || ret == kRetSendFailed)
            return {kStatusFailed, Envelope(ret, ""), Message(ret)};
        return {kStatusOk, Envelope(ret, ret == kRetOk ? payload : std::string()), {}};
    }
    return {kStatusBadRequest, Envelope(kRetBadRequest, ""), "no such operation"};
}

// The account is noted first, so the log names it even when issuing the token fails. The plain
// token goes only to the caller, and the store keeps its hash with the time it was issued and its
// expiry, now plus kTokenLifetime.
int KAccountService::IssueToken(const KAccountStore::Account& account, std::string& token,
                                int64_t& expiresAt) {
    KAccessLog::NoteAccount(account.id);
    token = RandomHex(kTokenBytes);
    const std::string hash = Sha256(token);
    const int64_t now = std::time(nullptr);
    expiresAt = now + kTokenLifetime;
    if (token.empty() || hash.empty() ||
        m_store.AddToken(account.id, hash, now, expiresAt) != KAccountStore::kStoreOk)
        return kRetInternal;
    return kRetOk;
}

// Only phone accounts show a number, and it is masked. Every other account kind gets "".
std::string KAccountService::UserRecord(const KAccountStore::Account& account) {
    return "{\"open_id\":" + KJsonValue::Quote(account.openId) +
           ",\"nickname\":" + KJsonValue::Quote(account.nickname) +
           ",\"account_type\":" + KJsonValue::Quote(account.kind) +
           ",\"avatar_id\":" + std::to_string(account.avatarId) +
           ",\"avatar_url\":" + KJsonValue::Quote(AvatarUrl(account.avatarId)) + ",\"phone\":" +
           KJsonValue::Quote(account.kind == "phone" ? MaskedPhone(account.externalId) : "") + "}";
}

std::string KAccountService::LoginPayload(const KAccountStore::Account& account,
                                          const std::string& token, int64_t expiresAt) const {
    return ",\"data\":{\"token_info\":{\"token\":" + KJsonValue::Quote(token) +
           ",\"expire_time\":" + std::to_string(expiresAt) +
           "},\"user_info\":" + UserRecord(account) + "}";
}

// Finds or creates the account and signs in as it with a fresh token.
int KAccountService::SignInAs(const std::string& kind, const std::string& externalId,
                              std::string& payload) {
    // The prepared record goes to FindOrCreate; the account that FindOrCreate returns is the one
    // signed in.
    KAccountStore::Account fresh;
    fresh.openId = RandomHex(kOpenIdBytes);
    if (fresh.openId.empty())
        return kRetInternal;
    fresh.kind = kind;
    fresh.externalId = externalId;
    fresh.avatarId = 1;
    // A tourist's nickname ends with the last 4 hex digits of its new open id. A phone account's
    // ends with the last 4 digits of the number, which IsPhoneNumber guarantees has at least 5
    // characters.
    if (kind == "tourist")
        fresh.nickname = "游客" + fresh.openId.substr(fresh.openId.size() - 4);
    else if (kind == "phone")
        fresh.nickname = "用户" + externalId.substr(externalId.size() - 4);
    else if (kind == "wx")
        fresh.nickname = "微信用户";
    else
        fresh.nickname = "Apple 用户";
    KAccountStore::Account account;
    if (m_store.FindOrCreate(fresh, std::time(nullptr), account) != KAccountStore::kStoreOk)
        return kRetInternal;
    std::string token;
    int64_t expiresAt = 0;
    const int ret = IssueToken(account, token, expiresAt);
    if (ret == kRetOk)
        payload = LoginPayload(account, token, expiresAt);
    return ret;
}

int KAccountService::SignedIn(const KJsonValue& request, bool openIdMustMatch,
                              KAccountStore::Account& account, int64_t* expiresAt) {
    const KJsonValue& common = Common(request);
    const std::string token = common.MemberText("token");
    if (token.empty())
        return kRetBadToken;
    int64_t accountId = 0;
    int64_t expiry = 0;
    // The token is looked up by its hash at the current time. Not found means a bad token, so the
    // client signs in again; any other store failure is internal.
    const int found = m_store.TokenAccount(Sha256(token), std::time(nullptr), accountId, expiry);
    if (found == KAccountStore::kStoreNotFound)
        return kRetBadToken;
    if (found != KAccountStore::kStoreOk ||
        m_store.AccountById(accountId, account) != KAccountStore::kStoreOk)
        return kRetInternal;
    KAccessLog::NoteAccount(account.id);
    // The bind and avatar-change routes pass true, refusing a token sent along with a different
    // account's open_id.
    if (openIdMustMatch && common.MemberText("open_id") != account.openId)
        return kRetOpenIdMismatch;
    if (expiresAt)
        *expiresAt = expiry;
    return kRetOk;
}

int KAccountService::LoginTourist(const Call& call, std::string& payload) {
    // The device id is the tourist account's external id, so the same device can sign in to the
    // same account again.
    const std::string device = Common(call.body).MemberText("device_id");
    if (!IsUsableId(device))
        return kRetBadRequest;
    return SignInAs("tourist", device, payload);
}

int KAccountService::LoginToken(const Call& call, std::string& payload) {
    KAccountStore::Account account;
    int64_t expiresAt = 0;
    const int ret = SignedIn(call.body, false, account, &expiresAt);
    if (ret == kRetOk)
        payload = LoginPayload(account, Common(call.body).MemberText("token"), expiresAt);
    return ret;
}

int KAccountService::LoginPhone(const Call& call, std::string& payload) {
    const std::string phone = call.body.MemberText("phone_number");
    const std::string code = call.body.MemberText("code");
    if (!IsPhoneNumber(phone) || code.empty())
        return kRetBadRequest;
    // UseCode compares the code's hash for this number, with at most kCodeTries attempts. A
    // mismatch is the user's error; any other failure is internal.
    const int used = m_store.UseCode(phone, Sha256(code), std::time(nullptr), kCodeTries);
    if (used == KAccountStore::kStoreMismatch)
        return kRetBadCode;
    if (used != KAccountStore::kStoreOk)
        return kRetInternal;
    return SignInAs("phone", phone, payload);
}

int KAccountService::LoginWxWeb(const Call& call, std::string& payload) {
    if (!m_pProvider)
        return kRetNoProvider;
    const std::string code = Common(call.body).MemberText("code");
    std::string wxUser;
    // A provider refusal, an empty code and a provider answer that is not a usable id all give the
    // same refusal.
    if (code.empty() || m_pProvider->WxUserOfCode(code, wxUser) != 0 || !IsUsableId(wxUser))
        return kRetProviderRefused;
    return SignInAs("wx", wxUser, payload);
}

int KAccountService::LoginApple(const Call& call, std::string& payload) {
    if (!m_pProvider)
        return kRetNoProvider;
    const std::string appleId = call.body.MemberText("apple_id");
    const std::string code = call.body.MemberText("code");
    std::string appleUser;
    if (appleId.empty() || code.empty() ||
        m_pProvider->AppleUserOf(appleId, code, appleUser) != 0 || !IsUsableId(appleUser))
        return kRetProviderRefused;
    return SignInAs("apple", appleUser, payload);
}

int KAccountService::SendCode(const Call& call, std::string& payload) {
    const std::string phone = call.body.MemberText("phone_number");
    if (!IsPhoneNumber(phone))
        return kRetBadRequest;
    // The code is made before the store applies the send limits (interval, per day, per client per
    // day). Only its hash is stored; the plain code goes only to the sender.
    const std::string code = RandomCode();
    if (code.empty())
        return kRetInternal;
    const int64_t now = std::time(nullptr);
    const KAccountStore::CodeLimits limits{kCodeInterval, kCodesPerDay, kCodesPerClientPerDay};
    const int issued =
        m_store.IssueCode(phone, call.client, Sha256(code), now, now + kCodeLifetime, limits);
    if (issued == KAccountStore::kStoreTooSoon)
        return kRetTooSoon;
    if (issued != KAccountStore::kStoreOk)
        return kRetInternal;
    if (m_pSender->Send(phone, code) != 0)
        return kRetSendFailed;
    // The payload tells the client how long the code stays valid.
    payload = ",\"data\":{\"expire_seconds\":" + std::to_string(kCodeLifetime) + "}";
    return kRetOk;
}

int KAccountService::QrCode(const Call&, std::string& payload) {
    if (!m_pProvider)
        return kRetNoProvider;
    // The identity goes back to the client in plain text, and only its hash is stored. The client
    // then polls QrCodeState with it.
    const std::string identity = RandomHex(kIdentityBytes);
    const int64_t now = std::time(nullptr);
    if (identity.empty() ||
        m_store.AddQrCode(Sha256(identity), now, now + kQrCodeLifetime) != KAccountStore::kStoreOk)
        return kRetInternal;
    payload = ",\"data\":{\"identity\":" + KJsonValue::Quote(identity) +
              ",\"qrcode_url\":" + KJsonValue::Quote(m_pProvider->QrCodeContent(identity)) +
              ",\"expire_seconds\":" + std::to_string(kQrCodeLifetime) + "}";
    return kRetOk;
}

// Called by the provider, not by a route, once the QR code has been scanned. It finds or creates
// the wx account, then ties the stored identity to that account. Not found means the identity is
// unknown or no longer valid.
int KAccountService::ConfirmQrCode(const std::string& identity, const std::string& wxUser) {
    if (identity.empty() || !IsUsableId(wxUser))
        return kRetBadRequest;
    KAccountStore::Account fresh;
    fresh.openId = RandomHex(kOpenIdBytes);
    fresh.kind = "wx";
    fresh.externalId = wxUser;
    fresh.nickname = "微信用户";
    fresh.avatarId = 1;
    KAccountStore::Account account;
    const int64_t now = std::time(nullptr);
    if (fresh.openId.empty() ||
        m_store.FindOrCreate(fresh, now, account) != KAccountStore::kStoreOk)
        return kRetInternal;
    const int confirmed = m_store.ConfirmQrCode(Sha256(identity), account.id, now);
    if (confirmed == KAccountStore::kStoreNotFound)
        return kRetQrCodeExpired;
    return confirmed == KAccountStore::kStoreOk ? kRetOk : kRetInternal;
}

int KAccountService::QrCodeState(const Call& call, std::string& payload) {
    if (!m_pProvider)
        return kRetNoProvider;
    const std::string identity = call.body.MemberText("identity");
    if (identity.empty())
        return kRetBadRequest;
    int64_t accountId = 0;
    const int taken = m_store.TakeQrCode(Sha256(identity), std::time(nullptr), accountId);
    if (taken == KAccountStore::kStoreNotFound)
        return kRetQrCodeExpired;
    if (taken != KAccountStore::kStoreOk)
        return kRetInternal;
    // An account id of 0 means no one has confirmed the code yet, so the client is told to keep
    // waiting.
    if (accountId == 0) {
        payload = ",\"data\":{\"status\":\"waiting\"}";
        return kRetOk;
    }
    KAccountStore::Account account;
    std::string token;
    int64_t expiresAt = 0;
    if (m_store.AccountById(accountId, account) != KAccountStore::kStoreOk ||
        IssueToken(account, token, expiresAt) != kRetOk)
        return kRetInternal;
    // Once confirmed, the poll gets a fresh token for the confirming account.
    payload = ",\"data\":{\"status\":\"confirmed\",\"token\":" + KJsonValue::Quote(token) + "}";
    return kRetOk;
}

int KAccountService::RefreshToken(const Call& call, std::string& payload) {
    const std::string token = Common(call.body).MemberText("token");
    if (token.empty())
        return kRetBadToken;
    const std::string fresh = RandomHex(kTokenBytes);
    if (fresh.empty())
        return kRetInternal;
    const int64_t now = std::time(nullptr);
    int64_t accountId = 0;
    // The old token's hash is swapped for the fresh token's hash in one store call, which also
    // returns the account. An unknown old token means a bad token.
    const int replaced =
        m_store.ReplaceToken(Sha256(token), Sha256(fresh), now, now + kTokenLifetime, accountId);
    if (replaced == KAccountStore::kStoreNotFound)
        return kRetBadToken;
    if (replaced != KAccountStore::kStoreOk)
        return kRetInternal;
    KAccessLog::NoteAccount(accountId);
    // This payload sits at the top level, not under "data":
    // {"resp_common":{...},"token":"…","expire_time":N}. expire_time is the same value that was
    // stored.
    payload = ",\"token\":" + KJsonValue::Quote(fresh) +
              ",\"expire_time\":" + std::to_string(now + kTokenLifetime);
    return kRetOk;
}

int KAccountService::UserInfo(const Call& call, std::string& payload) {
    KAccountStore::Account account;
    const int ret = SignedIn(call.body, false, account);
    if (ret == kRetOk)
        payload = ",\"data\":" + UserRecord(account);
    return ret;
}

int KAccountService::BindInfo(const Call& call, std::string& payload) {
    KAccountStore::Account account;
    const int ret = SignedIn(call.body, true, account);
    if (ret != kRetOk)
        return ret;
    KAccountStore::Account guest;
    // The guest is looked up by the device_id in common. No guest for that device, or a guest
    // bound elsewhere, gives is_bind false.
    const int found = m_store.GuestOf(Common(call.body).MemberText("device_id"), guest);
    if (found != KAccountStore::kStoreOk && found != KAccountStore::kStoreNotFound)
        return kRetInternal;
    const bool bound = found == KAccountStore::kStoreOk && guest.boundTo == account.id;
    payload = std::string(",\"is_bind\":") + (bound ? "true" : "false");
    return kRetOk;
}

int KAccountService::BindTourist(const Call& call, std::string& payload) {
    KAccountStore::Account account;
    const int ret = SignedIn(call.body, true, account);
    if (ret != kRetOk)
        return ret;
    // A guest is bound to a real account, never to another guest.
    if (account.kind == "tourist")
        return kRetBadRequest;
    KAccountStore::Account guest;
    const int found = m_store.GuestOf(Common(call.body).MemberText("device_id"), guest);
    if (found == KAccountStore::kStoreNotFound)
        return kRetNoGuest;
    if (found != KAccountStore::kStoreOk)
        return kRetInternal;
    // A guest already bound to another account is a conflict and is reported to the client.
    const int bound = m_store.BindGuest(guest.id, account.id);
    if (bound == KAccountStore::kStoreConflict)
        return kRetAlreadyBound;
    if (bound != KAccountStore::kStoreOk)
        return kRetInternal;
    payload = ",\"is_bind\":true";
    return kRetOk;
}

int KAccountService::AvatarList(const Call& call, std::string& payload) {
    // The catalogue is public; a token, when given, must be good and adds the current choice.
    KAccountStore::Account account;
    // Being signed in is decided only by whether a token is present. A non-empty token that is no
    // good fails the whole request instead of falling back to the public list.
    const bool signedIn = !Common(call.body).MemberText("token").empty();
    if (signedIn) {
        const int ret = SignedIn(call.body, false, account);
        if (ret != kRetOk)
            return ret;
    }
    payload = ",\"data\":{\"list\":[";
    // Every id from 1 to kAvatarCount is listed. With three avatars the list would be
    // {"avatar_id":1,…},{"avatar_id":2,…},{"avatar_id":3,…}.
    for (int id = 1; id <= kAvatarCount; ++id) {
        payload += (id > 1 ? ",{\"avatar_id\":" : "{\"avatar_id\":") + std::to_string(id) +
                   ",\"url\":" + KJsonValue::Quote(AvatarUrl(id)) + "}";
    }
    payload += "]";
    if (signedIn)
        payload += ",\"current\":" + std::to_string(account.avatarId);
    payload += "}";
    return kRetOk;
}

int KAccountService::AvatarModify(const Call& call, std::string& payload) {
    KAccountStore::Account account;
    const int ret = SignedIn(call.body, true, account);
    if (ret != kRetOk)
        return ret;
    const KJsonValue* avatar = call.body.Member("avatar_id");
    // avatar_id must be a whole number from 1 to kAvatarCount. 2 passes; 2.5, 0 and a string are
    // refused. Checking before the cast keeps the int conversion in range.
    if (!avatar || !avatar->IsNumber() || avatar->Number() != std::floor(avatar->Number()) ||
        avatar->Number() < 1 || avatar->Number() > kAvatarCount)
        return kRetBadRequest;
    if (m_store.SetAvatar(account.id, static_cast<int>(avatar->Number())) !=
        KAccountStore::kStoreOk)
        return kRetInternal;
    payload =
        ",\"data\":{\"avatar_id\":" + std::to_string(static_cast<int>(avatar->Number())) + "}";
    return kRetOk;
}
