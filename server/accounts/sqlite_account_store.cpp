/*
 * Keeps users, linked identities, tokens and sign-in failures in one SQLite database behind one
 * connection. Each public method other than Open takes mutex_ and then goes through the small
 * helpers, which prepare, bind and step a statement without locking. Work that must succeed or
 * fail as a whole runs in InTransaction under the same lock. Duplicates and storage failures are
 * told apart by SQLite's result code, so callers can answer them differently.
 */
#include "accounts/sqlite_account_store.h"

#include <sqlite3.h>

#include <optional>
#include <type_traits>
#include <utility>

#include "accounts/account_schema.h"
#include "accounts/user_row.h"

namespace server::accounts {

using platform::SqliteDb;
using platform::SqliteStatement;

namespace {

constexpr int kBusyTimeoutMs = 500;

void BindAt(SqliteStatement& st, int index, const std::string& text) { st.BindText(index, text); }
void BindAt(SqliteStatement& st, int index, std::int64_t value) { st.BindInt64(index, value); }
// An empty optional stays NULL.
void BindAt(SqliteStatement& st, int index, const std::optional<std::string>& text) {
    if (text) st.BindText(index, *text);
}

// The comma fold runs left to right, so arguments land on ?1, ?2, ... in the order given. An empty
// optional still uses up its number: ("a", nullopt, 5) binds ?1 and ?3 and leaves ?2 NULL.
template <typename... Args>
void BindAll(SqliteStatement& st, const Args&... args) {
    int index = 0;
    (BindAt(st, ++index, args), ...);
}

// The helpers below run with the store's lock held. Each prepares its constant `sql` and binds `args`
// in order to ?1, ?2, ...

// Steps once; SQLITE_ERROR when the statement did not prepare.
template <typename... Args>
int Step(const SqliteDb& db, const char* sql, const Args&... args) {
    SqliteStatement st(db, sql);
    if (!st.Ok()) return SQLITE_ERROR;
    BindAll(st, args...);
    return st.Step();
}

// A statement without rows; true when it ran to the end.
template <typename... Args>
bool Run(const SqliteDb& db, const char* sql, const Args&... args) {
    return Step(db, sql, args...) == SQLITE_DONE;
}

// Duplicate when a constraint (a unique key) refuses the row.
template <typename... Args>
InsertResult Insert(const SqliteDb& db, const char* sql, const Args&... args) {
    // The low byte holds the primary code, so extended codes match as well:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    const int rc = Step(db, sql, args...);
    if (rc == SQLITE_DONE) return InsertResult::Inserted;
    return (rc & 0xff) == SQLITE_CONSTRAINT ? InsertResult::Duplicate : InsertResult::Failed;
}

// `read(statement)` on the first row; nullopt when there is none or the statement failed.
template <typename Read, typename... Args>
std::optional<std::invoke_result_t<Read&, SqliteStatement&>> SelectOne(const SqliteDb& db, const char* sql,
                                                                       Read&& read, const Args&... args) {
    SqliteStatement st(db, sql);
    if (!st.Ok()) return std::nullopt;
    BindAll(st, args...);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    // `read` runs while the statement still stands on its row; its result must not point into the
    // statement, which is gone on return.
    return read(st);
}

// Runs `fn` between BEGIN IMMEDIATE and COMMIT, rolling back when it answers false or the commit
// fails; true when committed.
template <typename Fn>
bool InTransaction(SqliteDb& db, Fn&& fn) {
    std::string error;
    // If BEGIN fails, `fn` is not run and there is nothing to roll back. The write lock is taken
    // here, not at the first write, so a busy database shows up before any work is done.
    if (!db.Exec("BEGIN IMMEDIATE", error)) return false;
    // COMMIT is reached only when `fn` answers true. A failed COMMIT can leave the transaction
    // open, so it too goes on to ROLLBACK; otherwise the next BEGIN on this connection would fail.
    if (fn() && db.Exec("COMMIT", error)) return true;
    db.Exec("ROLLBACK", error);
    return false;
}

std::string FirstText(SqliteStatement& st) { return st.ColumnText(0); }

// UserFromRow picks columns by position, so each SELECT read this way has to list id, email,
// display_name, photo_url and password_hash in this same order.
UserRecord ReadUser(SqliteStatement& st) {
    return UserFromRow([&st](int i) { return st.ColumnText(i); });
}

// Takes no lock itself, so that InsertUser can run it alone and InsertIdentityUser inside its
// transaction, each under the lock it already holds.
InsertResult InsertUserRow(const SqliteDb& db, const UserRecord& u, const std::string& emailKey) {
    return Insert(db,
                  "INSERT INTO users (id, email, email_key, display_name, photo_url, password_hash) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                  u.id, u.email, emailKey, u.displayName, u.photoUrl, u.passwordHash);
}

InsertResult InsertIdentityRow(const SqliteDb& db, const std::string& provider, const std::string& subject,
                               const std::string& userId) {
    return Insert(db, "INSERT INTO identities (provider, subject, user_id) VALUES (?1, ?2, ?3)", provider,
                  subject, userId);
}

}  // namespace

// Gives nullptr with `error` set when the file cannot be opened or the schema fails; the half-made
// store is destroyed on the way out.
std::unique_ptr<SqliteAccountStore> SqliteAccountStore::Open(const std::string& path, std::string& error) {
    auto store = std::unique_ptr<SqliteAccountStore>(new SqliteAccountStore());
    if (!store->db_.Open(path, error)) return nullptr;
    // Another process holding the write lock makes a request fail after this long, not wait for it:
    // every request runs several statements, and a sign-in must not pass uncounted.
    sqlite3_busy_timeout(store->db_.Handle(), kBusyTimeoutMs);
    // Run at every start, also on a database that has its tables already, so the schema's
    // statements must accept existing ones.
    if (!store->db_.Exec(kSchema, error)) return nullptr;
    return store;
}

InsertResult SqliteAccountStore::InsertUser(const UserRecord& user, const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    return InsertUserRow(db_, user, emailKey);
}

std::optional<UserRecord> SqliteAccountStore::FindByEmail(const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    return SelectOne(
        db_, "SELECT id, email, display_name, photo_url, password_hash FROM users WHERE email_key = ?1",
        ReadUser, emailKey);
}

std::optional<UserRecord> SqliteAccountStore::FindById(const std::string& id) {
    std::lock_guard lock(mutex_);
    return SelectOne(db_, "SELECT id, email, display_name, photo_url, password_hash FROM users WHERE id = ?1",
                     ReadUser, id);
}

bool SqliteAccountStore::UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                                       const std::optional<std::string>& photoUrl) {
    std::lock_guard lock(mutex_);
    // An empty optional is bound as NULL, and COALESCE then keeps the old value; an empty string
    // is a value and replaces it. SQLite counts a matched row even if nothing in it changes, so a
    // count other than 1 means the id is unknown.
    return Run(db_,
               "UPDATE users SET display_name = COALESCE(?2, display_name), "
               "photo_url = COALESCE(?3, photo_url) WHERE id = ?1",
               id, displayName, photoUrl) &&
           sqlite3_changes(db_.Handle()) == 1;
}

std::optional<std::string> SqliteAccountStore::IdentityUser(const std::string& provider,
                                                            const std::string& subject) {
    std::lock_guard lock(mutex_);
    return SelectOne(db_, "SELECT user_id FROM identities WHERE provider = ?1 AND subject = ?2", FirstText,
                     provider, subject);
}

InsertResult SqliteAccountStore::LinkIdentity(const std::string& provider, const std::string& subject,
                                              const std::string& userId) {
    std::lock_guard lock(mutex_);
    return InsertIdentityRow(db_, provider, subject, userId);
}

// Creates an account and its first identity together: if the identity is already linked, the new
// user row is rolled back as well and the answer is Duplicate.
InsertResult SqliteAccountStore::InsertIdentityUser(const UserRecord& user, const std::string& emailKey,
                                                    const std::string& provider, const std::string& subject) {
    std::lock_guard lock(mutex_);  // held for the whole transaction: nobody else's statement joins it
    InsertResult result = InsertResult::Failed;
    const bool committed = InTransaction(db_, [&] {
        result = InsertUserRow(db_, user, emailKey);
        if (result == InsertResult::Inserted) result = InsertIdentityRow(db_, provider, subject, user.id);
        return result == InsertResult::Inserted;
    });
    if (committed) return InsertResult::Inserted;
    // `result` is Inserted here only when both rows went in but COMMIT failed, so it must be
    // reported as Failed. If BEGIN failed, it still has its starting value, Failed.
    return result == InsertResult::Inserted ? InsertResult::Failed : result;
}

bool SqliteAccountStore::InsertRefreshToken(const std::string& digest, const std::string& userId,
                                            std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    return Run(db_, "INSERT INTO refresh_tokens (digest, user_id, expires_ms) VALUES (?1, ?2, ?3)", digest,
               userId, expiresMs);
}

std::optional<std::string> SqliteAccountStore::RefreshTokenUser(const std::string& digest,
                                                                std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    // A token is dead at the very millisecond it expires: one with expires_ms 5000 works at 4999
    // and not at 5000. Prune deletes with <= and so keeps to the same boundary.
    return SelectOne(db_, "SELECT user_id FROM refresh_tokens WHERE digest = ?1 AND expires_ms > ?2",
                     FirstText, digest, nowMs);
}

bool SqliteAccountStore::RevokeRefreshToken(const std::string& digest) {
    std::lock_guard lock(mutex_);
    // One transaction: a server killed in between must not leave the refresh token working while the
    // access tokens under it are gone.
    return InTransaction(db_, [&] {
        // The refresh token is deleted last because sqlite3_changes tells only of the latest
        // statement. An unknown digest deletes 0 rows there, which answers false and rolls the
        // whole transaction back.
        return Run(db_, "DELETE FROM access_tokens WHERE refresh_digest = ?1", digest) &&
               Run(db_, "DELETE FROM refresh_tokens WHERE digest = ?1", digest) &&
               sqlite3_changes(db_.Handle()) == 1;
    });
}

bool SqliteAccountStore::InsertAccessToken(const std::string& digest, const std::string& userId,
                                           const std::string& refreshDigest, std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    return Run(db_,
               "INSERT INTO access_tokens (digest, user_id, refresh_digest, expires_ms) "
               "VALUES (?1, ?2, ?3, ?4)",
               digest, userId, refreshDigest, expiresMs);
}

std::optional<std::string> SqliteAccountStore::AccessTokenUser(const std::string& digest,
                                                               std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    return SelectOne(db_, "SELECT user_id FROM access_tokens WHERE digest = ?1 AND expires_ms > ?2",
                     FirstText, digest, nowMs);
}

// Counts the attempt as a failure before its outcome is known; ClearSigninFailures removes the
// rows again. With a limit of 5, four failures after sinceMs let this attempt in as the fifth, and
// five give Locked.
AttemptResult SqliteAccountStore::CountSigninAttempt(const std::string& emailKey, std::int64_t atMs,
                                                     std::int64_t sinceMs, int limit,
                                                     std::int64_t& oldestMs) {
    std::lock_guard lock(mutex_);
    // BEGIN IMMEDIATE takes the write lock first: another process cannot count between our count and
    // our insert.
    AttemptResult result = AttemptResult::Unavailable;
    const bool committed = InTransaction(db_, [&] {
        const auto failures = SelectOne(
            db_,
            "SELECT COUNT(*), COALESCE(MIN(at_ms), 0) FROM signin_failures "
            "WHERE email_key = ?1 AND at_ms > ?2",
            [](SqliteStatement& st) {
                return std::pair{st.ColumnInt64(0), st.ColumnInt64(1)};
            },
            emailKey, sinceMs);
        // COUNT(*) without GROUP BY yields one row even with no failures, so an empty result here
        // means the statement failed, and the answer stays Unavailable.
        if (!failures) return false;
        if (failures->first >= limit) {
            // Written only for Locked: the oldest failure still in the window, from which the
            // caller can tell when a place frees up.
            oldestMs = failures->second;
            result = AttemptResult::Locked;
            // Answering false rolls back, which loses nothing as no row was written; `result`
            // keeps Locked because it lives outside the transaction.
            return false;
        }
        if (!Run(db_, "INSERT INTO signin_failures (email_key, at_ms) VALUES (?1, ?2)", emailKey, atMs)) {
            return false;
        }
        result = AttemptResult::Counted;
        return true;
    });
    // An attempt whose COMMIT failed was not recorded, so it must not be reported as Counted.
    return result == AttemptResult::Counted && !committed ? AttemptResult::Unavailable : result;
}

void SqliteAccountStore::ClearSigninFailures(const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    Run(db_, "DELETE FROM signin_failures WHERE email_key = ?1", emailKey);
}

// Three independent deletes: if one fails, the others still run, and leftover tokens stay unusable
// because lookups check expiry themselves. failuresBeforeMs must not be later than the sinceMs
// used for counting, or failures still in the window would be forgotten.
void SqliteAccountStore::Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) {
    std::lock_guard lock(mutex_);
    Run(db_, "DELETE FROM access_tokens WHERE expires_ms <= ?1", nowMs);
    Run(db_, "DELETE FROM refresh_tokens WHERE expires_ms <= ?1", nowMs);
    Run(db_, "DELETE FROM signin_failures WHERE at_ms <= ?1", failuresBeforeMs);
}

bool SqliteAccountStore::Reachable() {
    std::lock_guard lock(mutex_);
    std::string error;
    // Reads the users table and not just a constant, so a missing or unreadable table is noticed;
    // an empty table still answers true.
    return db_.Exec("SELECT 1 FROM users LIMIT 1", error);
}

}  // namespace server::accounts
