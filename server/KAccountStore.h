// The account service's database: accounts, sign-in tokens (only their SHA-256, with an expiry),
// SMS codes (only their SHA-256) with the outbox of the built-in sender, and the QR-code sign-ins
// waiting for their confirmation. Every statement has bound values. Each call leases a connection
// of its own from a pool: safe to call from the server's worker threads. Each check of a limit and
// the write it allows are one transaction, so the limits hold for several servers on one database
// too.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KSqlConnection.h"
#include "KSqlPool.h"

class KAccountStore {
public:
    static constexpr const char* kFileName = "account.sqlite3";
    // Live tokens per account: one per device and a few more.
    static constexpr int64_t kMaxLiveTokens = 10;

    enum Result {
        kStoreOk = 0,
        kStoreFailed,
        kStoreNotFound,
        kStoreTooSoon,
        kStoreMismatch,
        kStoreConflict,
    };

    struct Account {
        int64_t id = 0;
        std::string openId;
        // "tourist", "phone", "wx" or "apple".
        std::string kind;
        // The device, the phone number or the provider's user, by kind.
        std::string externalId;
        std::string nickname;
        int avatarId = 0;
        // For a guest: the account it is bound to, else 0.
        int64_t boundTo = 0;
    };

    KAccountStore() = default;
    KAccountStore(const KAccountStore&) = delete;
    KAccountStore& operator=(const KAccountStore&) = delete;

    // Takes the connections (at least one) and creates the tables where they are missing; the
    // reason in LastError.
    int Open(std::vector<std::unique_ptr<KSqlConnection>> connections);
    const std::string& LastError() const { return m_strLastError; }

    // The account of that kind and external id; a new one with the given open id, nickname and
    // avatar when there is none.
    int FindOrCreate(const Account& fresh, int64_t now, Account& account);
    int AccountById(int64_t id, Account& account);

    int AddToken(int64_t accountId, const std::string& hash, int64_t now, int64_t expiresAt);
    // The account of a token that has not expired, and its expiry.
    int TokenAccount(const std::string& hash, int64_t now, int64_t& accountId, int64_t& expiresAt);
    // Revokes a live token and issues the new one to its account in one step.
    int ReplaceToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                     int64_t expiresAt, int64_t& accountId);

    struct CodeLimits {
        // Seconds from one code for a number to the next.
        int64_t minInterval;
        // Codes per UTC day for one number, and for one client address whatever the numbers.
        int64_t perNumberPerDay;
        int64_t perClientPerDay;
    };
    // Records a new code for the number, sent at the client's request, and drops the number's
    // last one from the outbox; kStoreTooSoon when a limit would be passed.
    int IssueCode(const std::string& phone, const std::string& client, const std::string& codeHash,
                  int64_t now, int64_t expiresAt, const CodeLimits& limits);
    // A code is good once, before it expires and while its number has had fewer than
    // maxFailures wrong tries on this UTC day, whichever code they were for. A used code leaves
    // the outbox.
    int UseCode(const std::string& phone, const std::string& codeHash, int64_t now,
                int maxFailures);
    // The built-in sender's outbox: what a gateway would send.
    int AddToOutbox(const std::string& phone, const std::string& code, int64_t now);

    // Also forgets the codes that expired unconfirmed.
    int AddQrCode(const std::string& identityHash, int64_t now, int64_t expiresAt);
    int ConfirmQrCode(const std::string& identityHash, int64_t accountId, int64_t now);
    // accountId 0 while the code waits; a confirmed code is taken away, so it is reported once.
    int TakeQrCode(const std::string& identityHash, int64_t now, int64_t& accountId);

    int SetAvatar(int64_t accountId, int avatarId);
    // The guest account of a device.
    int GuestOf(const std::string& deviceId, Account& account);
    // kStoreConflict when the guest is bound to another account already.
    int BindGuest(int64_t guestId, int64_t accountId);

private:
    static int ReadAccount(KSqlConnection& db, int64_t id, const std::string& kind,
                           const std::string& externalId, Account& account);
    // Runs work in one transaction, rolled back when work returns kStoreFailed and committed
    // otherwise; work's result, or kStoreFailed when the transaction failed.
    static int InTransaction(KSqlConnection& db, const std::function<int()>& work);

    static constexpr int64_t kSweepInterval = 60;

    KSqlPool m_pool;
    std::atomic<int64_t> m_nLastSweep{0};
    std::string m_strLastError;
};
