#include "accounts/postgres_account_store.h"

#include <iostream>
#include <pqxx/pqxx>

namespace server::accounts {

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
  expires_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS access_tokens (
  digest TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  refresh_digest TEXT NOT NULL,
  expires_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS access_by_refresh ON access_tokens(refresh_digest);
CREATE TABLE IF NOT EXISTS signin_failures (
  email_key TEXT NOT NULL,
  at_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS failures_by_email ON signin_failures(email_key, at_ms);
CREATE TABLE IF NOT EXISTS identities (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id),
  PRIMARY KEY (provider, subject));
)";

void Report(const std::exception& e) {
    std::cerr << "bubbles-server: accounts: postgresql: " << e.what() << "\n";
}

}  // namespace

std::unique_ptr<PostgresAccountStore> PostgresAccountStore::Open(const std::string& address,
                                                                 std::string& error) {
    auto store = std::unique_ptr<PostgresAccountStore>(new PostgresAccountStore());
    try {
        store->db_ = std::make_unique<pqxx::connection>(address);
        pqxx::work w(*store->db_);
        w.exec(kSchema);
        w.commit();
    } catch (const std::exception& e) {
        error = std::string("postgresql: ") + e.what();
        return nullptr;
    }
    return store;
}

PostgresAccountStore::~PostgresAccountStore() = default;

InsertResult PostgresAccountStore::InsertUser(const UserRecord& u, const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params(
            "INSERT INTO users (id, email, email_key, display_name, photo_url, password_hash) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            u.id, u.email, emailKey, u.displayName, u.photoUrl, u.passwordHash);
        w.commit();
        return InsertResult::Inserted;
    } catch (const pqxx::unique_violation&) {
        return InsertResult::Duplicate;
    } catch (const std::exception& e) {
        Report(e);
        return InsertResult::Failed;
    }
}

std::optional<UserRecord> PostgresAccountStore::FindUser(const std::string& sql, const std::string& key) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        const pqxx::result r = w.exec_params(sql, key);
        w.commit();
        if (r.empty()) return std::nullopt;
        const auto row = r[0];
        return UserRecord{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                          row[3].as<std::string>(), row[4].as<std::string>()};
    } catch (const std::exception& e) {
        Report(e);
        return std::nullopt;
    }
}

std::optional<UserRecord> PostgresAccountStore::FindByEmail(const std::string& emailKey) {
    return FindUser(
        "SELECT id, email, display_name, photo_url, password_hash FROM users WHERE email_key = $1", emailKey);
}

std::optional<UserRecord> PostgresAccountStore::FindById(const std::string& id) {
    return FindUser("SELECT id, email, display_name, photo_url, password_hash FROM users WHERE id = $1", id);
}

bool PostgresAccountStore::UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                                         const std::optional<std::string>& photoUrl) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        if (w.exec_params("SELECT 1 FROM users WHERE id = $1", id).empty()) return false;
        if (displayName) w.exec_params("UPDATE users SET display_name = $2 WHERE id = $1", id, *displayName);
        if (photoUrl) w.exec_params("UPDATE users SET photo_url = $2 WHERE id = $1", id, *photoUrl);
        w.commit();
        return true;
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
}

std::optional<std::string> PostgresAccountStore::IdentityUser(const std::string& provider,
                                                              const std::string& subject) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        const auto r = w.exec_params("SELECT user_id FROM identities WHERE provider = $1 AND subject = $2",
                                     provider, subject);
        w.commit();
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    } catch (const std::exception& e) {
        Report(e);
        return std::nullopt;
    }
}

InsertResult PostgresAccountStore::LinkIdentity(const std::string& provider, const std::string& subject,
                                                const std::string& userId) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params("INSERT INTO identities (provider, subject, user_id) VALUES ($1, $2, $3)", provider,
                      subject, userId);
        w.commit();
        return InsertResult::Inserted;
    } catch (const pqxx::unique_violation&) {
        return InsertResult::Duplicate;
    } catch (const std::exception& e) {
        Report(e);
        return InsertResult::Failed;
    }
}

InsertResult PostgresAccountStore::InsertIdentityUser(const UserRecord& u, const std::string& emailKey,
                                                      const std::string& provider,
                                                      const std::string& subject) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params(
            "INSERT INTO users (id, email, email_key, display_name, photo_url, password_hash) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            u.id, u.email, emailKey, u.displayName, u.photoUrl, u.passwordHash);
        w.exec_params("INSERT INTO identities (provider, subject, user_id) VALUES ($1, $2, $3)", provider,
                      subject, u.id);
        w.commit();
        return InsertResult::Inserted;
    } catch (const pqxx::unique_violation&) {
        return InsertResult::Duplicate;
    } catch (const std::exception& e) {
        Report(e);
        return InsertResult::Failed;
    }
}

bool PostgresAccountStore::InsertRefreshToken(const std::string& digest, const std::string& userId,
                                              std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params("INSERT INTO refresh_tokens (digest, user_id, expires_ms) VALUES ($1, $2, $3)", digest,
                      userId, expiresMs);
        w.commit();
        return true;
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
}

std::optional<std::string> PostgresAccountStore::RefreshTokenUser(const std::string& digest,
                                                                  std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        const auto r = w.exec_params(
            "SELECT user_id FROM refresh_tokens WHERE digest = $1 AND expires_ms > $2", digest, nowMs);
        w.commit();
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    } catch (const std::exception& e) {
        Report(e);
        return std::nullopt;
    }
}

bool PostgresAccountStore::RevokeRefreshToken(const std::string& digest) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params("DELETE FROM access_tokens WHERE refresh_digest = $1", digest);
        const auto r = w.exec_params("DELETE FROM refresh_tokens WHERE digest = $1", digest);
        w.commit();
        return r.affected_rows() == 1;
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
}

bool PostgresAccountStore::InsertAccessToken(const std::string& digest, const std::string& userId,
                                             const std::string& refreshDigest, std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params(
            "INSERT INTO access_tokens (digest, user_id, refresh_digest, expires_ms) VALUES ($1, $2, $3, $4)",
            digest, userId, refreshDigest, expiresMs);
        w.commit();
        return true;
    } catch (const std::exception& e) {
        Report(e);
        return false;
    }
}

std::optional<std::string> PostgresAccountStore::AccessTokenUser(const std::string& digest,
                                                                 std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        const auto r = w.exec_params(
            "SELECT user_id FROM access_tokens WHERE digest = $1 AND expires_ms > $2", digest, nowMs);
        w.commit();
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    } catch (const std::exception& e) {
        Report(e);
        return std::nullopt;
    }
}

void PostgresAccountStore::AddSigninFailure(const std::string& emailKey, std::int64_t atMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params("INSERT INTO signin_failures (email_key, at_ms) VALUES ($1, $2)", emailKey, atMs);
        w.commit();
    } catch (const std::exception& e) {
        Report(e);
    }
}

int PostgresAccountStore::CountSigninFailures(const std::string& emailKey, std::int64_t sinceMs,
                                              std::int64_t& oldestMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        const auto r = w.exec_params(
            "SELECT COUNT(*), COALESCE(MIN(at_ms), 0) FROM signin_failures WHERE email_key = $1 AND at_ms > "
            "$2",
            emailKey, sinceMs);
        w.commit();
        oldestMs = r[0][1].as<std::int64_t>();
        return static_cast<int>(r[0][0].as<std::int64_t>());
    } catch (const std::exception& e) {
        Report(e);
        return 0;
    }
}

void PostgresAccountStore::ClearSigninFailures(const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params("DELETE FROM signin_failures WHERE email_key = $1", emailKey);
        w.commit();
    } catch (const std::exception& e) {
        Report(e);
    }
}

void PostgresAccountStore::Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        w.exec_params("DELETE FROM access_tokens WHERE expires_ms <= $1", nowMs);
        w.exec_params("DELETE FROM refresh_tokens WHERE expires_ms <= $1", nowMs);
        w.exec_params("DELETE FROM signin_failures WHERE at_ms <= $1", failuresBeforeMs);
        w.commit();
    } catch (const std::exception& e) {
        Report(e);
    }
}

}  // namespace server::accounts
