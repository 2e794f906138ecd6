#include "KAccountStore.h"

#include <sqlite3.h>

#include "KDataFolder.h"

namespace {

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_pStatement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_pStatement);
            m_pStatement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_pStatement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(m_pStatement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, const std::string& bytes) {
        sqlite3_bind_blob(m_pStatement, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(m_pStatement, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return m_pStatement ? sqlite3_step(m_pStatement) : SQLITE_ERROR; }
    int64_t Integer(int column) const { return sqlite3_column_int64(m_pStatement, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(m_pStatement, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(m_pStatement, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* m_pStatement = nullptr;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : m_pDb(db) {
        m_bOpen = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (m_bOpen)
            sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Open() const { return m_bOpen; }
    bool Commit() {
        m_bOpen = false;
        return sqlite3_exec(m_pDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_pDb;
    bool m_bOpen = false;
};

constexpr const char* kSchema = "PRAGMA journal_mode=WAL;"
                                "PRAGMA synchronous=NORMAL;"
                                "CREATE TABLE IF NOT EXISTS accounts ("
                                "id INTEGER PRIMARY KEY, "
                                "open_id TEXT NOT NULL UNIQUE, "
                                "kind TEXT NOT NULL, "
                                "external_id TEXT NOT NULL, "
                                "nickname TEXT NOT NULL, "
                                "avatar_id INTEGER NOT NULL, "
                                "bound_to INTEGER REFERENCES accounts(id), "
                                "created_at INTEGER NOT NULL, "
                                "UNIQUE (kind, external_id));"
                                "CREATE TABLE IF NOT EXISTS tokens ("
                                "token_hash BLOB PRIMARY KEY, "
                                "account_id INTEGER NOT NULL REFERENCES accounts(id), "
                                "issued_at INTEGER NOT NULL, "
                                "expires_at INTEGER NOT NULL);"
                                "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at);"
                                "CREATE INDEX IF NOT EXISTS tokens_account ON tokens (account_id);"
                                "CREATE TABLE IF NOT EXISTS sms_codes ("
                                "phone TEXT PRIMARY KEY, "
                                "code_hash BLOB NOT NULL, "
                                "issued_at INTEGER NOT NULL, "
                                "expires_at INTEGER NOT NULL, "
                                "used INTEGER NOT NULL DEFAULT 0);"
                                "CREATE TABLE IF NOT EXISTS sms_days ("
                                "phone TEXT NOT NULL, "
                                "day INTEGER NOT NULL, "
                                "sends INTEGER NOT NULL DEFAULT 0, "
                                "failures INTEGER NOT NULL DEFAULT 0, "
                                "PRIMARY KEY (phone, day));"
                                "CREATE TABLE IF NOT EXISTS sms_clients ("
                                "client TEXT NOT NULL, "
                                "day INTEGER NOT NULL, "
                                "sends INTEGER NOT NULL DEFAULT 0, "
                                "PRIMARY KEY (client, day));"
                                "CREATE TABLE IF NOT EXISTS sms_outbox ("
                                "id INTEGER PRIMARY KEY, "
                                "phone TEXT NOT NULL, "
                                "code TEXT NOT NULL, "
                                "created_at INTEGER NOT NULL);"
                                "CREATE TABLE IF NOT EXISTS qr_codes ("
                                "identity_hash BLOB PRIMARY KEY, "
                                "expires_at INTEGER NOT NULL, "
                                "account_id INTEGER REFERENCES accounts(id));";

constexpr const char* kAccountById =
    "SELECT id, open_id, kind, external_id, nickname, avatar_id, IFNULL(bound_to, 0) "
    "FROM accounts WHERE id = ?";
constexpr const char* kAccountByKind =
    "SELECT id, open_id, kind, external_id, nickname, avatar_id, IFNULL(bound_to, 0) "
    "FROM accounts WHERE kind = ? AND external_id = ?";

// The UTC day of a moment, as a number.
int64_t DayOf(int64_t now) {
    return now / 86400;
}

} // namespace

KAccountStore::~KAccountStore() {
    if (m_pDb)
        sqlite3_close(m_pDb);
}

int KAccountStore::Fail(const char* what) {
    m_strLastError = std::string(what) + ": " + (m_pDb ? sqlite3_errmsg(m_pDb) : "no database");
    return kStoreFailed;
}

int KAccountStore::Exec(const char* sql) {
    return sqlite3_exec(m_pDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? kStoreOk
                                                                            : kStoreFailed;
}

int KAccountStore::Open(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string modeError;
    if (!KDataFolder::PrepareDatabase(path, modeError)) {
        m_strLastError = modeError;
        return kStoreFailed;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_pDb, flags, nullptr) != SQLITE_OK)
        return Fail("cannot open the database");
    sqlite3_busy_timeout(m_pDb, 5000);
    if (Exec(kSchema) != kStoreOk)
        return Fail("cannot create the tables");
    return kStoreOk;
}

// Looks an account up by id, or (id 0) by kind and external id.
int KAccountStore::ReadAccount(int64_t id, const std::string& kind, const std::string& externalId,
                               Account& account) {
    const bool byId = id != 0;
    Statement select(m_pDb, byId ? kAccountById : kAccountByKind);
    if (byId)
        select.Bind(1, id);
    else
        select.Bind(1, kind).Bind(2, externalId);
    const int step = select.Step();
    if (step == SQLITE_DONE)
        return kStoreNotFound;
    if (step != SQLITE_ROW)
        return kStoreFailed;
    account.id = select.Integer(0);
    account.openId = select.Text(1);
    account.kind = select.Text(2);
    account.externalId = select.Text(3);
    account.nickname = select.Text(4);
    account.avatarId = static_cast<int>(select.Integer(5));
    account.boundTo = select.Integer(6);
    return kStoreOk;
}

int KAccountStore::FindOrCreate(const Account& fresh, int64_t now, Account& account) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Most sign-ins find their account: a read, with no write transaction.
    const int found = ReadAccount(0, fresh.kind, fresh.externalId, account);
    if (found != kStoreNotFound)
        return found;
    Statement insert(m_pDb, "INSERT INTO accounts (open_id, kind, external_id, nickname, "
                            "avatar_id, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    insert.Bind(1, fresh.openId)
        .Bind(2, fresh.kind)
        .Bind(3, fresh.externalId)
        .Bind(4, fresh.nickname)
        .Bind(5, static_cast<int64_t>(fresh.avatarId))
        .Bind(6, now);
    if (insert.Step() != SQLITE_DONE)
        return kStoreFailed;
    return ReadAccount(0, fresh.kind, fresh.externalId, account);
}

int KAccountStore::AccountById(int64_t id, Account& account) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ReadAccount(id, {}, {}, account);
}

int KAccountStore::AddToken(int64_t accountId, const std::string& hash, int64_t now,
                            int64_t expiresAt) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Expired tokens can never be used again; sweeping them once a minute keeps the table to
    // the live ones without a delete for every sign-in.
    if (now - m_nLastSweep >= kSweepInterval) {
        Statement expired(m_pDb, "DELETE FROM tokens WHERE expires_at <= ?");
        expired.Bind(1, now);
        if (expired.Step() != SQLITE_DONE)
            return kStoreFailed;
        m_nLastSweep = now;
    }
    Transaction transaction(m_pDb);
    if (!transaction.Open())
        return kStoreFailed;
    Statement insert(m_pDb, "INSERT INTO tokens (token_hash, account_id, issued_at, expires_at) "
                            "VALUES (?, ?, ?, ?)");
    insert.BindBlob(1, hash).Bind(2, accountId).Bind(3, now).Bind(4, expiresAt);
    // Every sign-in adds a token: beyond the bound the oldest are revoked, so replaying one
    // signed body cannot pile up live tokens without end.
    Statement oldest(m_pDb, "DELETE FROM tokens WHERE account_id = ?1 AND rowid <= "
                            "(SELECT rowid FROM tokens WHERE account_id = ?1 "
                            "ORDER BY rowid DESC LIMIT 1 OFFSET ?2)");
    oldest.Bind(1, accountId).Bind(2, kMaxLiveTokens);
    if (insert.Step() != SQLITE_DONE || oldest.Step() != SQLITE_DONE)
        return kStoreFailed;
    return transaction.Commit() ? kStoreOk : kStoreFailed;
}

int KAccountStore::TokenAccount(const std::string& hash, int64_t now, int64_t& accountId,
                                int64_t& expiresAt) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement select(m_pDb, "SELECT account_id, expires_at FROM tokens "
                            "WHERE token_hash = ? AND expires_at > ?");
    select.BindBlob(1, hash).Bind(2, now);
    const int step = select.Step();
    if (step == SQLITE_DONE)
        return kStoreNotFound;
    if (step != SQLITE_ROW)
        return kStoreFailed;
    accountId = select.Integer(0);
    expiresAt = select.Integer(1);
    return kStoreOk;
}

int KAccountStore::ReplaceToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                                int64_t expiresAt, int64_t& accountId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Transaction transaction(m_pDb);
    if (!transaction.Open())
        return kStoreFailed;
    Statement select(m_pDb,
                     "SELECT account_id FROM tokens WHERE token_hash = ? AND expires_at > ?");
    select.BindBlob(1, oldHash).Bind(2, now);
    const int step = select.Step();
    if (step == SQLITE_DONE)
        return kStoreNotFound;
    if (step != SQLITE_ROW)
        return kStoreFailed;
    accountId = select.Integer(0);
    Statement revoke(m_pDb, "DELETE FROM tokens WHERE token_hash = ?");
    revoke.BindBlob(1, oldHash);
    Statement insert(m_pDb, "INSERT INTO tokens (token_hash, account_id, issued_at, expires_at) "
                            "VALUES (?, ?, ?, ?)");
    insert.BindBlob(1, newHash).Bind(2, accountId).Bind(3, now).Bind(4, expiresAt);
    if (revoke.Step() != SQLITE_DONE || insert.Step() != SQLITE_DONE)
        return kStoreFailed;
    return transaction.Commit() ? kStoreOk : kStoreFailed;
}

int KAccountStore::IssueCode(const std::string& phone, const std::string& client,
                             const std::string& codeHash, int64_t now, int64_t expiresAt,
                             const CodeLimits& limits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Transaction transaction(m_pDb);
    if (!transaction.Open())
        return kStoreFailed;
    Statement select(m_pDb, "SELECT issued_at FROM sms_codes WHERE phone = ?");
    select.Bind(1, phone);
    const int step = select.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return kStoreFailed;
    if (step == SQLITE_ROW && now - select.Integer(0) < limits.minInterval)
        return kStoreTooSoon;
    Statement sends(m_pDb, "SELECT sends FROM sms_days WHERE phone = ? AND day = ?");
    sends.Bind(1, phone).Bind(2, DayOf(now));
    const int sent = sends.Step();
    if (sent != SQLITE_ROW && sent != SQLITE_DONE)
        return kStoreFailed;
    if (sent == SQLITE_ROW && sends.Integer(0) >= limits.perNumberPerDay)
        return kStoreTooSoon;
    Statement clientSends(m_pDb, "SELECT sends FROM sms_clients WHERE client = ? AND day = ?");
    clientSends.Bind(1, client).Bind(2, DayOf(now));
    const int clientSent = clientSends.Step();
    if (clientSent != SQLITE_ROW && clientSent != SQLITE_DONE)
        return kStoreFailed;
    if (clientSent == SQLITE_ROW && clientSends.Integer(0) >= limits.perClientPerDay)
        return kStoreTooSoon;
    Statement count(m_pDb, "INSERT INTO sms_days (phone, day, sends) VALUES (?, ?, 1) "
                           "ON CONFLICT (phone, day) DO UPDATE SET sends = sends + 1");
    count.Bind(1, phone).Bind(2, DayOf(now));
    Statement clientCount(m_pDb, "INSERT INTO sms_clients (client, day, sends) VALUES (?, ?, 1) "
                                 "ON CONFLICT (client, day) DO UPDATE SET sends = sends + 1");
    clientCount.Bind(1, client).Bind(2, DayOf(now));
    Statement replace(m_pDb, "INSERT OR REPLACE INTO sms_codes (phone, code_hash, issued_at, "
                             "expires_at, used) VALUES (?, ?, ?, ?, 0)");
    replace.Bind(1, phone).BindBlob(2, codeHash).Bind(3, now).Bind(4, expiresAt);
    // Only today's counts matter; yesterday's are kept until today has begun everywhere.
    Statement stale(m_pDb, "DELETE FROM sms_days WHERE day < ?");
    stale.Bind(1, DayOf(now) - 1);
    Statement staleClients(m_pDb, "DELETE FROM sms_clients WHERE day < ?");
    staleClients.Bind(1, DayOf(now) - 1);
    // A code in the outbox stays readable only while it can be used: the new code replaces the
    // number's last one, and every code is gone once it has expired.
    Statement superseded(m_pDb, "DELETE FROM sms_outbox WHERE phone = ? OR created_at <= ?");
    superseded.Bind(1, phone).Bind(2, now - (expiresAt - now));
    if (count.Step() != SQLITE_DONE || clientCount.Step() != SQLITE_DONE ||
        replace.Step() != SQLITE_DONE || stale.Step() != SQLITE_DONE ||
        staleClients.Step() != SQLITE_DONE || superseded.Step() != SQLITE_DONE)
        return kStoreFailed;
    return transaction.Commit() ? kStoreOk : kStoreFailed;
}

int KAccountStore::UseCode(const std::string& phone, const std::string& codeHash, int64_t now,
                           int maxFailures) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Transaction transaction(m_pDb);
    if (!transaction.Open())
        return kStoreFailed;
    // The failures belong to the number and the day, not to the code: sending a new code does
    // not give a guesser new tries.
    Statement failures(m_pDb, "SELECT failures FROM sms_days WHERE phone = ? AND day = ?");
    failures.Bind(1, phone).Bind(2, DayOf(now));
    const int found = failures.Step();
    if (found != SQLITE_ROW && found != SQLITE_DONE)
        return kStoreFailed;
    if (found == SQLITE_ROW && failures.Integer(0) >= maxFailures)
        return kStoreMismatch;
    // Only the row that matches is marked used, so two requests with the same code cannot both
    // pass: the second finds it used.
    Statement use(m_pDb, "UPDATE sms_codes SET used = 1 WHERE phone = ? AND code_hash = ? AND "
                         "used = 0 AND expires_at > ?");
    use.Bind(1, phone).BindBlob(2, codeHash).Bind(3, now);
    if (use.Step() != SQLITE_DONE)
        return kStoreFailed;
    const bool used = sqlite3_changes(m_pDb) == 1;
    if (used) {
        Statement delivered(m_pDb, "DELETE FROM sms_outbox WHERE phone = ?");
        delivered.Bind(1, phone);
        if (delivered.Step() != SQLITE_DONE)
            return kStoreFailed;
    } else {
        Statement failed(m_pDb, "INSERT INTO sms_days (phone, day, failures) VALUES (?, ?, 1) "
                                "ON CONFLICT (phone, day) DO UPDATE SET failures = failures + 1");
        failed.Bind(1, phone).Bind(2, DayOf(now));
        if (failed.Step() != SQLITE_DONE)
            return kStoreFailed;
    }
    if (!transaction.Commit())
        return kStoreFailed;
    return used ? kStoreOk : kStoreMismatch;
}

int KAccountStore::AddToOutbox(const std::string& phone, const std::string& code, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement insert(m_pDb, "INSERT INTO sms_outbox (phone, code, created_at) VALUES (?, ?, ?)");
    insert.Bind(1, phone).Bind(2, code).Bind(3, now);
    return insert.Step() == SQLITE_DONE ? kStoreOk : kStoreFailed;
}

int KAccountStore::AddQrCode(const std::string& identityHash, int64_t now, int64_t expiresAt) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Codes nobody confirmed in time are of no use any more.
    Statement expired(m_pDb, "DELETE FROM qr_codes WHERE expires_at <= ?");
    expired.Bind(1, now);
    Statement insert(m_pDb, "INSERT INTO qr_codes (identity_hash, expires_at) VALUES (?, ?)");
    insert.BindBlob(1, identityHash).Bind(2, expiresAt);
    return expired.Step() == SQLITE_DONE && insert.Step() == SQLITE_DONE ? kStoreOk : kStoreFailed;
}

int KAccountStore::ConfirmQrCode(const std::string& identityHash, int64_t accountId, int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement confirm(m_pDb, "UPDATE qr_codes SET account_id = ? WHERE identity_hash = ? AND "
                             "expires_at > ? AND account_id IS NULL");
    confirm.Bind(1, accountId).BindBlob(2, identityHash).Bind(3, now);
    if (confirm.Step() != SQLITE_DONE)
        return kStoreFailed;
    return sqlite3_changes(m_pDb) == 1 ? kStoreOk : kStoreNotFound;
}

int KAccountStore::TakeQrCode(const std::string& identityHash, int64_t now, int64_t& accountId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement select(m_pDb, "SELECT IFNULL(account_id, 0) FROM qr_codes "
                            "WHERE identity_hash = ? AND expires_at > ?");
    select.BindBlob(1, identityHash).Bind(2, now);
    const int step = select.Step();
    if (step == SQLITE_DONE)
        return kStoreNotFound;
    if (step != SQLITE_ROW)
        return kStoreFailed;
    accountId = select.Integer(0);
    if (accountId == 0)
        return kStoreOk;
    Statement take(m_pDb, "DELETE FROM qr_codes WHERE identity_hash = ?");
    take.BindBlob(1, identityHash);
    return take.Step() == SQLITE_DONE ? kStoreOk : kStoreFailed;
}

int KAccountStore::SetAvatar(int64_t accountId, int avatarId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement update(m_pDb, "UPDATE accounts SET avatar_id = ? WHERE id = ?");
    update.Bind(1, static_cast<int64_t>(avatarId)).Bind(2, accountId);
    if (update.Step() != SQLITE_DONE)
        return kStoreFailed;
    return sqlite3_changes(m_pDb) == 1 ? kStoreOk : kStoreNotFound;
}

int KAccountStore::GuestOf(const std::string& deviceId, Account& account) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ReadAccount(0, "tourist", deviceId, account);
}

int KAccountStore::BindGuest(int64_t guestId, int64_t accountId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Statement bind(m_pDb, "UPDATE accounts SET bound_to = ? WHERE id = ? AND kind = 'tourist' "
                          "AND (bound_to IS NULL OR bound_to = ?)");
    bind.Bind(1, accountId).Bind(2, guestId).Bind(3, accountId);
    if (bind.Step() != SQLITE_DONE)
        return kStoreFailed;
    return sqlite3_changes(m_pDb) == 1 ? kStoreOk : kStoreConflict;
}
