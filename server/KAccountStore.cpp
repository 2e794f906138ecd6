/*
 * Keeps accounts, sign-in tokens, SMS codes with their daily counters, a readable outbox of codes
 * and QR codes in SQL tables, and answers every call with a kStore code. Open builds or upgrades
 * the schema through the first connection and only then fills the pool that every other method
 * leases one connection from for the length of its call. Writes of several steps run through
 * InTransaction, which rolls back only when the work returns kStoreFailed. Tokens, SMS codes and
 * QR identities arrive already hashed and are bound as bytes, so only outbox codes are kept as
 * readable text.
 */
#include "KAccountStore.h"

namespace {

// The id numbers the tokens in the order they were issued: the oldest go first.
std::string TokensTable(const KSqlConnection& db) {
    // Column types come from the connection, so the same statement text fits whichever database it
    // speaks to.
    const std::string integer = db.ColumnType(KSqlColumn::kInteger);
    return "CREATE TABLE IF NOT EXISTS tokens (id " + db.ColumnType(KSqlColumn::kIdentity) +
           ", token_hash " + db.ColumnType(KSqlColumn::kBytes) + " NOT NULL UNIQUE, account_id " +
           integer + " NOT NULL REFERENCES accounts(id), issued_at " + integer +
           " NOT NULL, expires_at " + integer + " NOT NULL)";
}

// Shared by Schema and AddTokenIds, so a rebuilt tokens table gets the same indexes: the expiry
// index serves the sweep in AddToken, the account index serves the bound on live tokens.
const std::string kTokenIndexes[] = {
    "CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens (expires_at)",
    "CREATE INDEX IF NOT EXISTS tokens_account ON tokens (account_id)",
};

// Joins every statement with "; " into one text for CreateSchema; each is IF NOT EXISTS, so it
// runs again harmlessly on every Open.
std::string Schema(const KSqlConnection& db) {
    const std::string id = "id " + db.ColumnType(KSqlColumn::kIdentity);
    const std::string integer = " " + db.ColumnType(KSqlColumn::kInteger);
    const std::string bytes = " " + db.ColumnType(KSqlColumn::kBytes);
    // UNIQUE (kind, external_id) is what FindOrCreate's ON CONFLICT leans on; sms_codes holds one
    // row per number, so a new code overwrites the last; sms_days carries both sends and failures
    // per number and day; a qr_codes row has a null account_id until it is confirmed.
    const std::string tables[] = {
        "CREATE TABLE IF NOT EXISTS accounts (" + id +
            ", open_id TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, external_id TEXT NOT NULL, "
            "nickname TEXT NOT NULL, avatar_id" +
            integer + " NOT NULL, bound_to" + integer + " REFERENCES accounts(id), created_at" +
            integer + " NOT NULL, UNIQUE (kind, external_id))",
        TokensTable(db),
        kTokenIndexes[0],
        kTokenIndexes[1],
        "CREATE TABLE IF NOT EXISTS sms_codes (phone TEXT PRIMARY KEY, code_hash" + bytes +
            " NOT NULL, issued_at" + integer + " NOT NULL, expires_at" + integer +
            " NOT NULL, used" + integer + " NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS sms_days (phone TEXT NOT NULL, day" + integer +
            " NOT NULL, sends" + integer + " NOT NULL DEFAULT 0, failures" + integer +
            " NOT NULL DEFAULT 0, PRIMARY KEY (phone, day))",
        "CREATE TABLE IF NOT EXISTS sms_clients (client TEXT NOT NULL, day" + integer +
            " NOT NULL, sends" + integer + " NOT NULL DEFAULT 0, PRIMARY KEY (client, day))",
        "CREATE TABLE IF NOT EXISTS sms_outbox (" + id +
            ", phone TEXT NOT NULL, code TEXT NOT NULL, created_at" + integer + " NOT NULL)",
        "CREATE TABLE IF NOT EXISTS qr_codes (identity_hash" + bytes + " PRIMARY KEY, expires_at" +
            integer + " NOT NULL, account_id" + integer + " REFERENCES accounts(id))",
    };
    std::string schema;
    for (const std::string& table : tables)
        schema += (schema.empty() ? "" : "; ") + table;
    return schema;
}

// SQLite databases of earlier versions have a tokens table without the id, whose order was
// SQLite's rowid: rebuilt in that order, so the bound on live tokens still revokes the oldest.
bool AddTokenIds(KSqlConnection& db) {
    // When id can be selected the table already has it and nothing is rebuilt.
    if (db.Run(KSqlQuery("SELECT id FROM tokens LIMIT 0")).Ok())
        return true;
    // Renaming first lets TokensTable create the new table under the old name. The indexes come
    // after the drop: in SQLite the old indexes follow the renamed table and keep their names
    // until it is dropped, so created earlier, IF NOT EXISTS would skip them and the drop would
    // then remove them.
    const std::string steps[] = {
        "ALTER TABLE tokens RENAME TO tokens_without_id",
        TokensTable(db),
        "INSERT INTO tokens (token_hash, account_id, issued_at, expires_at) SELECT token_hash, "
        "account_id, issued_at, expires_at FROM tokens_without_id ORDER BY rowid",
        "DROP TABLE tokens_without_id",
        kTokenIndexes[0],
        kTokenIndexes[1],
    };
    bool rebuilt = false;
    // The && stops at the first failing step, so later steps never run on a half-built table and
    // the whole rebuild rolls back.
    const bool done = db.Transact([&] {
        rebuilt = true;
        for (const std::string& step : steps)
            rebuilt = rebuilt && db.Run(KSqlQuery(step)).Ok();
        return rebuilt ? KSqlEnd::kCommit : KSqlEnd::kRollback;
    });
    // True only when the transaction went through and every step succeeded.
    return done && rebuilt;
}

// Both lookups return the same columns in the same order, which ReadAccount reads by position;
// COALESCE turns an unbound guest's null bound_to into 0.
constexpr const char* kAccountById =
    "SELECT id, open_id, kind, external_id, nickname, avatar_id, COALESCE(bound_to, 0) "
    "FROM accounts WHERE id = ?";
constexpr const char* kAccountByKind =
    "SELECT id, open_id, kind, external_id, nickname, avatar_id, COALESCE(bound_to, 0) "
    "FROM accounts WHERE kind = ? AND external_id = ?";
// Shared by AddToken and ReplaceToken so both write a token row the same way.
constexpr const char* kInsertToken =
    "INSERT INTO tokens (token_hash, account_id, issued_at, expires_at) VALUES (?, ?, ?, ?)";

// The UTC day of a moment, as a number.
int64_t DayOf(int64_t now) {
    // Whole days since the epoch: 172799 gives day 1 and 172800 gives day 2, so every counter
    // keyed by day rolls over at UTC midnight.
    return now / 86400;
}

} // namespace

// Needs at least one connection. On failure the error is kept in m_strLastError and none of the
// connections reaches the pool.
int KAccountStore::Open(std::vector<std::unique_ptr<KSqlConnection>> connections) {
    KSqlConnection& first = *connections.front();
    if (!first.CreateSchema(Schema(first)) || !AddTokenIds(first)) {
        m_strLastError = first.LastError();
        return kStoreFailed;
    }
    for (auto& connection : connections)
        m_pool.Add(std::move(connection));
    return kStoreOk;
}

int KAccountStore::InTransaction(KSqlConnection& db, const std::function<int()>& work) {
    // Starts as a failure, so a transaction that cannot begin or cannot commit reports
    // kStoreFailed whatever the work returned.
    int result = kStoreFailed;
    const bool done = db.Transact([&] {
        result = work();
        // Every other code commits, kStoreNotFound and kStoreTooSoon included; UseCode relies on
        // this to keep the failure it counts before answering kStoreMismatch.
        return result == kStoreFailed ? KSqlEnd::kRollback : KSqlEnd::kCommit;
    });
    return done ? result : kStoreFailed;
}

// Looks an account up by id, or (id 0) by kind and external id.
int KAccountStore::ReadAccount(KSqlConnection& db, int64_t id, const std::string& kind,
                               const std::string& externalId, Account& account) {
    // Id 0 means a lookup by kind and external id.
    const bool byId = id != 0;
    KSqlQuery select(byId ? kAccountById : kAccountByKind);
    if (byId)
        select.Bind(id);
    else
        select.Bind(kind).Bind(externalId);
    const KSqlResult row = db.Run(select);
    // A failed query and a missing row give different codes: kStoreFailed and kStoreNotFound.
    if (!row.Ok())
        return kStoreFailed;
    if (row.Empty())
        return kStoreNotFound;
    account.id = row.Integer(0);
    account.openId = row.Text(1);
    account.kind = row.Text(2);
    account.externalId = row.Text(3);
    account.nickname = row.Text(4);
    account.avatarId = static_cast<int>(row.Integer(5));
    account.boundTo = row.Integer(6);
    return kStoreOk;
}

int KAccountStore::FindOrCreate(const Account& fresh, int64_t now, Account& account) {
    // One leased connection serves the read, the insert and the read back.
    const KSqlPool::Lease db = m_pool.Take();
    // Most sign-ins find their account: a read, with no write transaction.
    const int found = ReadAccount(*db, 0, fresh.kind, fresh.externalId, account);
    // Returns kStoreOk with the stored account, or kStoreFailed; only a missing account goes on to
    // the insert.
    if (found != kStoreNotFound)
        return found;
    // Two servers may create the same account at once: the unique kind and external id keep
    // one, and both read that one back.
    KSqlQuery insert("INSERT INTO accounts (open_id, kind, external_id, nickname, avatar_id, "
                     "created_at) VALUES (?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (kind, external_id) DO NOTHING");
    insert.Bind(fresh.openId)
        .Bind(fresh.kind)
        .Bind(fresh.externalId)
        .Bind(fresh.nickname)
        .Bind(static_cast<int64_t>(fresh.avatarId))
        .Bind(now);
    // A conflict is not an error here: DO NOTHING leaves the existing row and the run still
    // succeeds.
    if (!db->Run(insert).Ok())
        return kStoreFailed;
    // The account read back is the stored one, so when another server won the race its open id and
    // nickname are returned, not those in fresh.
    return ReadAccount(*db, 0, fresh.kind, fresh.externalId, account);
}

int KAccountStore::AccountById(int64_t id, Account& account) {
    const KSqlPool::Lease db = m_pool.Take();
    return ReadAccount(*db, id, {}, {}, account);
}

int KAccountStore::AddToken(int64_t accountId, const std::string& hash, int64_t now,
                            int64_t expiresAt) {
    const KSqlPool::Lease db = m_pool.Take();
    // Expired tokens can never be used again; sweeping them once a minute keeps the table to
    // the live ones without a delete for every sign-in.
    if (now - m_nLastSweep >= kSweepInterval) {
        if (!db->Run(KSqlQuery("DELETE FROM tokens WHERE expires_at <= ?").Bind(now)).Ok())
            return kStoreFailed;
        m_nLastSweep = now;
    }
    return InTransaction(*db, [&]() -> int {
        KSqlQuery insert(kInsertToken);
        insert.BindBytes(hash).Bind(accountId).Bind(now).Bind(expiresAt);
        // Every sign-in adds a token: beyond the bound the oldest are revoked, so replaying one
        // signed body cannot pile up live tokens without end.
        KSqlQuery oldest("DELETE FROM tokens WHERE account_id = ? AND id <= "
                         "(SELECT id FROM tokens WHERE account_id = ? "
                         "ORDER BY id DESC LIMIT 1 OFFSET ?)");
        oldest.Bind(accountId).Bind(accountId).Bind(kMaxLiveTokens);
        return db->Run(insert).Ok() && db->Run(oldest).Ok() ? kStoreOk : kStoreFailed;
    });
}

int KAccountStore::TokenAccount(const std::string& hash, int64_t now, int64_t& accountId,
                                int64_t& expiresAt) {
    const KSqlPool::Lease db = m_pool.Take();
    KSqlQuery select("SELECT account_id, expires_at FROM tokens "
                     "WHERE token_hash = ? AND expires_at > ?");
    select.BindBytes(hash).Bind(now);
    const KSqlResult row = db->Run(select);
    if (!row.Ok())
        return kStoreFailed;
    if (row.Empty())
        return kStoreNotFound;
    accountId = row.Integer(0);
    expiresAt = row.Integer(1);
    return kStoreOk;
}

int KAccountStore::ReplaceToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                                int64_t expiresAt, int64_t& accountId) {
    const KSqlPool::Lease db = m_pool.Take();
    // The check, revocation and insert are one transaction, so two refreshes of one token cannot
    // both succeed. A missing or expired old token answers kStoreNotFound with nothing written.
    // One row leaves as one comes in, so the count of live tokens stays the same.
    return InTransaction(*db, [&]() -> int {
        KSqlQuery select("SELECT account_id FROM tokens WHERE token_hash = ? AND expires_at > ?");
        select.BindBytes(oldHash).Bind(now);
        const KSqlResult row = db->Run(select);
        if (!row.Ok())
            return kStoreFailed;
        if (row.Empty())
            return kStoreNotFound;
        accountId = row.Integer(0);
        KSqlQuery revoke("DELETE FROM tokens WHERE token_hash = ?");
        revoke.BindBytes(oldHash);
        KSqlQuery insert(kInsertToken);
        insert.BindBytes(newHash).Bind(accountId).Bind(now).Bind(expiresAt);
        return db->Run(revoke).Ok() && db->Run(insert).Ok() ? kStoreOk : kStoreFailed;
    });
}

int KAccountStore::IssueCode(const std::string& phone, const std::string& client,
                             const std::string& codeHash, int64_t now, int64_t expiresAt,
                             const CodeLimits& limits) {
    const KSqlPool::Lease db = m_pool.Take();
    const int64_t day = DayOf(now);
    return InTransaction(*db, [&]() -> int {
        const KSqlResult last =
            db->Run(KSqlQuery("SELECT issued_at FROM sms_codes WHERE phone = ?").Bind(phone));
        const KSqlResult sends =
            db->Run(KSqlQuery("SELECT sends FROM sms_days WHERE phone = ? AND day = ?")
                        .Bind(phone)
                        .Bind(day));
        const KSqlResult clientSends =
            db->Run(KSqlQuery("SELECT sends FROM sms_clients WHERE client = ? AND day = ?")
                        .Bind(client)
                        .Bind(day));
        if (!last.Ok() || !sends.Ok() || !clientSends.Ok())
            return kStoreFailed;
        // Any one limit refuses with the same kStoreTooSoon. The interval is measured from the
        // last code whatever its day; with perNumberPerDay at 10, a number that has had 10 sends
        // today is refused.
        if ((!last.Empty() && now - last.Integer(0) < limits.minInterval) ||
            (!sends.Empty() && sends.Integer(0) >= limits.perNumberPerDay) ||
            (!clientSends.Empty() && clientSends.Integer(0) >= limits.perClientPerDay))
            return kStoreTooSoon;
        KSqlQuery count("INSERT INTO sms_days (phone, day, sends) VALUES (?, ?, 1) "
                        "ON CONFLICT (phone, day) DO UPDATE SET sends = sms_days.sends + 1");
        count.Bind(phone).Bind(day);
        KSqlQuery clientCount(
            "INSERT INTO sms_clients (client, day, sends) VALUES (?, ?, 1) "
            "ON CONFLICT (client, day) DO UPDATE SET sends = sms_clients.sends + 1");
        clientCount.Bind(client).Bind(day);
        // Resetting used to 0 makes the fresh code usable even if the previous one was spent.
        KSqlQuery replace("INSERT INTO sms_codes (phone, code_hash, issued_at, expires_at, used) "
                          "VALUES (?, ?, ?, ?, 0) ON CONFLICT (phone) DO UPDATE SET "
                          "code_hash = excluded.code_hash, issued_at = excluded.issued_at, "
                          "expires_at = excluded.expires_at, used = 0");
        replace.Bind(phone).BindBytes(codeHash).Bind(now).Bind(expiresAt);
        // Only today's counts matter; yesterday's are kept until today has begun everywhere.
        KSqlQuery stale("DELETE FROM sms_days WHERE day < ?");
        // On day 100 this deletes days 98 and earlier and keeps 99 and 100.
        stale.Bind(day - 1);
        KSqlQuery staleClients("DELETE FROM sms_clients WHERE day < ?");
        staleClients.Bind(day - 1);
        // A code in the outbox stays readable only while it can be used: the new code replaces
        // the number's last one, and every code is gone once it has expired.
        KSqlQuery superseded("DELETE FROM sms_outbox WHERE phone = ? OR created_at <= ?");
        superseded.Bind(phone).Bind(now - (expiresAt - now));
        // In this order; the first failing write returns kStoreFailed and everything, counters
        // included, rolls back.
        for (const KSqlQuery* write :
             {&count, &clientCount, &replace, &stale, &staleClients, &superseded}) {
            if (!db->Run(*write).Ok())
                return kStoreFailed;
        }
        return kStoreOk;
    });
}

int KAccountStore::UseCode(const std::string& phone, const std::string& codeHash, int64_t now,
                           int maxFailures) {
    const KSqlPool::Lease db = m_pool.Take();
    return InTransaction(*db, [&]() -> int {
        // The failures belong to the number and the day, not to the code: sending a new code
        // does not give a guesser new tries.
        KSqlQuery failures("SELECT failures FROM sms_days WHERE phone = ? AND day = ?");
        failures.Bind(phone).Bind(DayOf(now));
        const KSqlResult failed = db->Run(failures);
        if (!failed.Ok())
            return kStoreFailed;
        // Once the day's failures reach the limit even the right code is refused, and the refusal
        // itself is not counted; the counter restarts with the next UTC day.
        if (!failed.Empty() && failed.Integer(0) >= maxFailures)
            return kStoreMismatch;
        // Only the row that matches is marked used, so two requests with the same code cannot
        // both pass: the second finds it used.
        KSqlQuery use("UPDATE sms_codes SET used = 1 WHERE phone = ? AND code_hash = ? AND "
                      "used = 0 AND expires_at > ?");
        use.Bind(phone).BindBytes(codeHash).Bind(now);
        const KSqlResult used = db->Run(use);
        if (!used.Ok())
            return kStoreFailed;
        // The number is the primary key, so a match changes exactly one row.
        if (used.Changes() == 1) {
            KSqlQuery delivered("DELETE FROM sms_outbox WHERE phone = ?");
            delivered.Bind(phone);
            return db->Run(delivered).Ok() ? kStoreOk : kStoreFailed;
        }
        // A wrong, expired, already used or absent code all count as one failure for the number
        // and the day, and all answer kStoreMismatch.
        KSqlQuery wrong("INSERT INTO sms_days (phone, day, failures) VALUES (?, ?, 1) "
                        "ON CONFLICT (phone, day) DO UPDATE SET failures = sms_days.failures + 1");
        wrong.Bind(phone).Bind(DayOf(now));
        return db->Run(wrong).Ok() ? kStoreMismatch : kStoreFailed;
    });
}

int KAccountStore::AddToOutbox(const std::string& phone, const std::string& code, int64_t now) {
    const KSqlPool::Lease db = m_pool.Take();
    // The code is kept as plain text for reading; a number can have several rows until IssueCode
    // or UseCode deletes them.
    KSqlQuery insert("INSERT INTO sms_outbox (phone, code, created_at) VALUES (?, ?, ?)");
    insert.Bind(phone).Bind(code).Bind(now);
    return db->Run(insert).Ok() ? kStoreOk : kStoreFailed;
}

int KAccountStore::AddQrCode(const std::string& identityHash, int64_t now, int64_t expiresAt) {
    const KSqlPool::Lease db = m_pool.Take();
    // Codes nobody confirmed in time are of no use any more.
    KSqlQuery expired("DELETE FROM qr_codes WHERE expires_at <= ?");
    expired.Bind(now);
    KSqlQuery insert("INSERT INTO qr_codes (identity_hash, expires_at) VALUES (?, ?)");
    insert.BindBytes(identityHash).Bind(expiresAt);
    return db->Run(expired).Ok() && db->Run(insert).Ok() ? kStoreOk : kStoreFailed;
}

int KAccountStore::ConfirmQrCode(const std::string& identityHash, int64_t accountId, int64_t now) {
    const KSqlPool::Lease db = m_pool.Take();
    // Only a live, unconfirmed code is confirmed; a second confirmation, an expired code and an
    // unknown identity all give kStoreNotFound.
    KSqlQuery confirm("UPDATE qr_codes SET account_id = ? WHERE identity_hash = ? AND "
                      "expires_at > ? AND account_id IS NULL");
    confirm.Bind(accountId).BindBytes(identityHash).Bind(now);
    const KSqlResult confirmed = db->Run(confirm);
    if (!confirmed.Ok())
        return kStoreFailed;
    return confirmed.Changes() == 1 ? kStoreOk : kStoreNotFound;
}

int KAccountStore::TakeQrCode(const std::string& identityHash, int64_t now, int64_t& accountId) {
    const KSqlPool::Lease db = m_pool.Take();
    // One transaction: two servers polling the same code must not both hand out its token.
    return InTransaction(*db, [&]() -> int {
        KSqlQuery select("SELECT COALESCE(account_id, 0) FROM qr_codes "
                         "WHERE identity_hash = ? AND expires_at > ?");
        select.BindBytes(identityHash).Bind(now);
        const KSqlResult row = db->Run(select);
        if (!row.Ok())
            return kStoreFailed;
        if (row.Empty())
            return kStoreNotFound;
        accountId = row.Integer(0);
        // kStoreOk with account 0 means the code still waits for its scan; the row stays for later
        // polls.
        if (accountId == 0)
            return kStoreOk;
        // A confirmed code is deleted as it is taken, so later polls find nothing and get
        // kStoreNotFound.
        KSqlQuery take("DELETE FROM qr_codes WHERE identity_hash = ?");
        take.BindBytes(identityHash);
        return db->Run(take).Ok() ? kStoreOk : kStoreFailed;
    });
}

int KAccountStore::SetAvatar(int64_t accountId, int avatarId) {
    const KSqlPool::Lease db = m_pool.Take();
    KSqlQuery update("UPDATE accounts SET avatar_id = ? WHERE id = ?");
    // Any avatar number is stored; kStoreNotFound means no account has that id.
    update.Bind(static_cast<int64_t>(avatarId)).Bind(accountId);
    const KSqlResult updated = db->Run(update);
    if (!updated.Ok())
        return kStoreFailed;
    return updated.Changes() == 1 ? kStoreOk : kStoreNotFound;
}

int KAccountStore::GuestOf(const std::string& deviceId, Account& account) {
    const KSqlPool::Lease db = m_pool.Take();
    // A guest is the account of kind "tourist" whose external id is the device id.
    return ReadAccount(*db, 0, "tourist", deviceId, account);
}

int KAccountStore::BindGuest(int64_t guestId, int64_t accountId) {
    const KSqlPool::Lease db = m_pool.Take();
    // Binding again to the same account matches its own bound_to, so a repeated request succeeds.
    KSqlQuery bind("UPDATE accounts SET bound_to = ? WHERE id = ? AND kind = 'tourist' "
                   "AND (bound_to IS NULL OR bound_to = ?)");
    bind.Bind(accountId).Bind(guestId).Bind(accountId);
    const KSqlResult bound = db->Run(bind);
    if (!bound.Ok())
        return kStoreFailed;
    // A guest bound to another account, an id that is not a guest and an unknown id all give
    // kStoreConflict.
    return bound.Changes() == 1 ? kStoreOk : kStoreConflict;
}
