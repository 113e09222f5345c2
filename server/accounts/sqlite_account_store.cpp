#include "accounts/sqlite_account_store.h"

#include <sqlite3.h>

namespace server::accounts {

using platform::SqliteStatement;

namespace {

const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  photo_url TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS refresh_tokens (
  digest TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS access_tokens (
  digest TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  refresh_digest TEXT NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS access_by_refresh ON access_tokens(refresh_digest);
CREATE TABLE IF NOT EXISTS signin_failures (
  email_key TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS failures_by_email ON signin_failures(email_key, at_ms);
CREATE TABLE IF NOT EXISTS identities (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id),
  PRIMARY KEY (provider, subject));
)";

}  // namespace

std::unique_ptr<SqliteAccountStore> SqliteAccountStore::Open(const std::string& path, std::string& error) {
    auto store = std::unique_ptr<SqliteAccountStore>(new SqliteAccountStore());
    if (!store->db_.Open(path, error)) return nullptr;
    sqlite3_busy_timeout(store->db_.Handle(), 5000);
    if (!store->db_.Exec(kSchema, error)) return nullptr;
    return store;
}

InsertResult SqliteAccountStore::InsertUser(const UserRecord& user, const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    return InsertUserLocked(user, emailKey);
}

InsertResult SqliteAccountStore::InsertUserLocked(const UserRecord& user, const std::string& emailKey) {
    SqliteStatement st(db_,
                       "INSERT INTO users (id, email, email_key, display_name, photo_url, password_hash) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!st.Ok()) return InsertResult::Failed;
    st.BindText(1, user.id);
    st.BindText(2, user.email);
    st.BindText(3, emailKey);
    st.BindText(4, user.displayName);
    st.BindText(5, user.photoUrl);
    st.BindText(6, user.passwordHash);
    const int rc = st.Step();
    if (rc == SQLITE_DONE) return InsertResult::Inserted;
    return (rc & 0xff) == SQLITE_CONSTRAINT ? InsertResult::Duplicate : InsertResult::Failed;
}

std::optional<UserRecord> SqliteAccountStore::FindUser(const char* sql, const std::string& key) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, sql);
    if (!st.Ok()) return std::nullopt;
    st.BindText(1, key);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return UserRecord{st.ColumnText(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3),
                      st.ColumnText(4)};
}

std::optional<UserRecord> SqliteAccountStore::FindByEmail(const std::string& emailKey) {
    return FindUser(
        "SELECT id, email, display_name, photo_url, password_hash FROM users WHERE email_key = ?1", emailKey);
}

std::optional<UserRecord> SqliteAccountStore::FindById(const std::string& id) {
    return FindUser("SELECT id, email, display_name, photo_url, password_hash FROM users WHERE id = ?1", id);
}

bool SqliteAccountStore::UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                                       const std::optional<std::string>& photoUrl) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_,
                       "UPDATE users SET display_name = COALESCE(?2, display_name), "
                       "photo_url = COALESCE(?3, photo_url) WHERE id = ?1");
    if (!st.Ok()) return false;
    st.BindText(1, id);
    if (displayName) st.BindText(2, *displayName);
    if (photoUrl) st.BindText(3, *photoUrl);
    return st.Run() && sqlite3_changes(db_.Handle()) == 1;
}

std::optional<std::string> SqliteAccountStore::IdentityUser(const std::string& provider,
                                                            const std::string& subject) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, "SELECT user_id FROM identities WHERE provider = ?1 AND subject = ?2");
    if (!st.Ok()) return std::nullopt;
    st.BindText(1, provider);
    st.BindText(2, subject);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return st.ColumnText(0);
}

InsertResult SqliteAccountStore::InsertIdentity(const std::string& provider, const std::string& subject,
                                                const std::string& userId) {
    SqliteStatement st(db_, "INSERT INTO identities (provider, subject, user_id) VALUES (?1, ?2, ?3)");
    if (!st.Ok()) return InsertResult::Failed;
    st.BindText(1, provider);
    st.BindText(2, subject);
    st.BindText(3, userId);
    const int rc = st.Step();
    if (rc == SQLITE_DONE) return InsertResult::Inserted;
    return (rc & 0xff) == SQLITE_CONSTRAINT ? InsertResult::Duplicate : InsertResult::Failed;
}

InsertResult SqliteAccountStore::LinkIdentity(const std::string& provider, const std::string& subject,
                                              const std::string& userId) {
    std::lock_guard lock(mutex_);
    return InsertIdentity(provider, subject, userId);
}

InsertResult SqliteAccountStore::InsertIdentityUser(const UserRecord& user, const std::string& emailKey,
                                                    const std::string& provider, const std::string& subject) {
    std::lock_guard lock(mutex_);  // held for the whole transaction: nobody else's statement joins it
    std::string error;
    if (!db_.Exec("BEGIN IMMEDIATE", error)) return InsertResult::Failed;
    InsertResult result = InsertUserLocked(user, emailKey);
    if (result == InsertResult::Inserted) result = InsertIdentity(provider, subject, user.id);
    if (result == InsertResult::Inserted && db_.Exec("COMMIT", error)) return result;
    db_.Exec("ROLLBACK", error);
    return result == InsertResult::Inserted ? InsertResult::Failed : result;
}

bool SqliteAccountStore::InsertRefreshToken(const std::string& digest, const std::string& userId,
                                            std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, "INSERT INTO refresh_tokens (digest, user_id, expires_ms) VALUES (?1, ?2, ?3)");
    if (!st.Ok()) return false;
    st.BindText(1, digest);
    st.BindText(2, userId);
    st.BindInt64(3, expiresMs);
    return st.Run();
}

std::optional<std::string> SqliteAccountStore::TokenUser(const char* sql, const std::string& digest,
                                                         std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, sql);
    if (!st.Ok()) return std::nullopt;
    st.BindText(1, digest);
    st.BindInt64(2, nowMs);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return st.ColumnText(0);
}

std::optional<std::string> SqliteAccountStore::RefreshTokenUser(const std::string& digest,
                                                                std::int64_t nowMs) {
    return TokenUser("SELECT user_id FROM refresh_tokens WHERE digest = ?1 AND expires_ms > ?2", digest,
                     nowMs);
}

bool SqliteAccountStore::RevokeRefreshToken(const std::string& digest) {
    std::lock_guard lock(mutex_);
    // One transaction: a server killed in between must not leave the refresh token working while the
    // access tokens under it are gone.
    std::string error;
    if (!db_.Exec("BEGIN IMMEDIATE", error)) return false;
    bool revoked = false;
    {
        SqliteStatement access(db_, "DELETE FROM access_tokens WHERE refresh_digest = ?1");
        SqliteStatement refresh(db_, "DELETE FROM refresh_tokens WHERE digest = ?1");
        if (access.Ok() && refresh.Ok()) {
            access.BindText(1, digest);
            refresh.BindText(1, digest);
            revoked = access.Run() && refresh.Run() && sqlite3_changes(db_.Handle()) == 1;
        }
    }
    if (!db_.Exec(revoked ? "COMMIT" : "ROLLBACK", error)) {
        db_.Exec("ROLLBACK", error);
        return false;
    }
    return revoked;
}

bool SqliteAccountStore::InsertAccessToken(const std::string& digest, const std::string& userId,
                                           const std::string& refreshDigest, std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_,
                       "INSERT INTO access_tokens (digest, user_id, refresh_digest, expires_ms) "
                       "VALUES (?1, ?2, ?3, ?4)");
    if (!st.Ok()) return false;
    st.BindText(1, digest);
    st.BindText(2, userId);
    st.BindText(3, refreshDigest);
    st.BindInt64(4, expiresMs);
    return st.Run();
}

std::optional<std::string> SqliteAccountStore::AccessTokenUser(const std::string& digest,
                                                               std::int64_t nowMs) {
    return TokenUser("SELECT user_id FROM access_tokens WHERE digest = ?1 AND expires_ms > ?2", digest,
                     nowMs);
}

void SqliteAccountStore::AddSigninFailure(const std::string& emailKey, std::int64_t atMs) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, "INSERT INTO signin_failures (email_key, at_ms) VALUES (?1, ?2)");
    if (!st.Ok()) return;
    st.BindText(1, emailKey);
    st.BindInt64(2, atMs);
    st.Run();
}

int SqliteAccountStore::CountSigninFailures(const std::string& emailKey, std::int64_t sinceMs,
                                            std::int64_t& oldestMs) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_,
                       "SELECT COUNT(*), COALESCE(MIN(at_ms), 0) FROM signin_failures "
                       "WHERE email_key = ?1 AND at_ms > ?2");
    if (!st.Ok()) return 0;
    st.BindText(1, emailKey);
    st.BindInt64(2, sinceMs);
    if (st.Step() != SQLITE_ROW) return 0;
    oldestMs = st.ColumnInt64(1);
    return static_cast<int>(st.ColumnInt64(0));
}

void SqliteAccountStore::ClearSigninFailures(const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, "DELETE FROM signin_failures WHERE email_key = ?1");
    if (!st.Ok()) return;
    st.BindText(1, emailKey);
    st.Run();
}

void SqliteAccountStore::Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) {
    std::lock_guard lock(mutex_);
    const char* statements[] = {"DELETE FROM access_tokens WHERE expires_ms <= ?1",
                                "DELETE FROM refresh_tokens WHERE expires_ms <= ?1"};
    for (const char* sql : statements) {
        SqliteStatement st(db_, sql);
        if (!st.Ok()) continue;
        st.BindInt64(1, nowMs);
        st.Run();
    }
    SqliteStatement failures(db_, "DELETE FROM signin_failures WHERE at_ms <= ?1");
    if (!failures.Ok()) return;
    failures.BindInt64(1, failuresBeforeMs);
    failures.Run();
}

}  // namespace server::accounts
