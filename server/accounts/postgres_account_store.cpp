/*
 * Runs each account operation as one short transaction on a single PostgreSQL connection. The
 * public methods pass a lambda to Transact, which locks the mutex, opens the transaction, runs the
 * lambda, commits, and turns exceptions into the caller's failure value; inserts go through
 * Insert, which adds the duplicate case. Values reach the SQL as numbered parameters, so their
 * text is not parsed as SQL. The mutex is held while a lambda runs and is not recursive, so a
 * lambda must work on its transaction directly and not call the store's own methods.
 */
#include "accounts/postgres_account_store.h"

#include <iostream>
#include <pqxx/pqxx>
#include <sstream>
#include <utility>

#include "accounts/account_schema.h"
#include "accounts/user_row.h"

namespace server::accounts {

namespace {

// libpq's messages run over several lines (a hint on the next, tab-indented): one line for the log.
std::string OneLine(const char* message) {
    std::istringstream in(message);
    std::string line, out;
    while (std::getline(in, line)) {
        const auto b = line.find_first_not_of(" \t\r");
        // Blank lines are dropped, so below at least one character is left and find_last_not_of
        // cannot fail: "ERROR: x\n\tHINT: y\n" becomes "ERROR: x HINT: y".
        if (b == std::string::npos) continue;
        const auto e = line.find_last_not_of(" \t\r");
        out += (out.empty() ? "" : " ") + line.substr(b, e - b + 1);
    }
    return out;
}

void Report(const std::exception& e) {
    std::cerr << "bubbles-server: accounts: postgresql: " << OneLine(e.what()) << "\n";
}

// No row gives nullopt. A NULL in the first column would throw in the conversion, which Transact
// turns into its failure value.
std::optional<std::string> FirstText(const pqxx::result& r) {
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
}

// Works in the caller's transaction, so that InsertIdentityUser can pair it with an identity row.
// A clash throws and becomes Duplicate in Insert.
void InsertUserRow(pqxx::work& w, const UserRecord& u, const std::string& emailKey) {
    w.exec_params(
        "INSERT INTO users (id, email, email_key, display_name, photo_url, password_hash) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        u.id, u.email, emailKey, u.displayName, u.photoUrl, u.passwordHash);
}

void InsertIdentityRow(pqxx::work& w, const std::string& provider, const std::string& subject,
                       const std::string& userId) {
    w.exec_params("INSERT INTO identities (provider, subject, user_id) VALUES ($1, $2, $3)", provider,
                  subject, userId);
}

}  // namespace

std::unique_ptr<PostgresAccountStore> PostgresAccountStore::Open(const std::string& address,
                                                                 std::string& error) {
    // The constructor is private, which std::make_unique cannot reach.
    auto store = std::unique_ptr<PostgresAccountStore>(new PostgresAccountStore());
    try {
        store->db_ = std::make_unique<pqxx::connection>(address);
        pqxx::work w(*store->db_);
        // Runs at every opening, so the schema must also succeed on a database that already has
        // its tables.
        w.exec(kSchema);
        w.commit();
    } catch (const std::exception& e) {
        error = "postgresql: " + OneLine(e.what());
        return nullptr;
    }
    return store;
}

PostgresAccountStore::~PostgresAccountStore() = default;

// The transaction is declared inside the try block: when anything throws before the commit, it is
// destroyed and rolled back before a handler runs, with the mutex still held. Any normal return of
// `fn`, even of false or nullopt, is committed.
template <typename Result, typename Fn>
Result PostgresAccountStore::Transact(Result failed, Fn&& fn, std::optional<Result> duplicate) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        // Kept until the commit has succeeded: a commit that throws answers `failed`, whatever
        // `fn` returned.
        Result result = fn(w);
        w.commit();
        // The unique_violation handler must stay ahead of the general one, which would otherwise
        // catch it too.
        return result;
    } catch (const pqxx::unique_violation& e) {
        if (duplicate) return *duplicate;
        Report(e);
    } catch (const std::exception& e) {
        Report(e);
    }
    return failed;
}

template <typename Fn>
InsertResult PostgresAccountStore::Insert(Fn&& fn) {
    return Transact(
        InsertResult::Failed,
        [&](pqxx::work& w) {
            fn(w);
            return InsertResult::Inserted;
        },
        std::optional(InsertResult::Duplicate));
}

InsertResult PostgresAccountStore::InsertUser(const UserRecord& u, const std::string& emailKey) {
    return Insert([&](pqxx::work& w) { InsertUserRow(w, u, emailKey); });
}

// `sql` takes the key as $1 and must select the columns in the order UserFromRow reads them by
// index. nullopt means either no such user or a failed query; only the log tells them apart.
std::optional<UserRecord> PostgresAccountStore::FindUser(const char* sql, const std::string& key) {
    // The result type is spelled out because it would be deduced as nullopt_t from the first
    // argument.
    return Transact<std::optional<UserRecord>>(std::nullopt, [&](pqxx::work& w) -> std::optional<UserRecord> {
        const pqxx::result r = w.exec_params(sql, key);
        if (r.empty()) return std::nullopt;
        return UserFromRow([&r](int i) { return r[0][i].as<std::string>(); });
    });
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
    return Transact(false, [&](pqxx::work& w) {
        // Tells an unknown id (false) from a known one with nothing to change (true). An absent
        // field keeps its stored value, while a present empty string is written.
        if (w.exec_params("SELECT 1 FROM users WHERE id = $1", id).empty()) return false;
        if (displayName) w.exec_params("UPDATE users SET display_name = $2 WHERE id = $1", id, *displayName);
        if (photoUrl) w.exec_params("UPDATE users SET photo_url = $2 WHERE id = $1", id, *photoUrl);
        return true;
    });
}

std::optional<std::string> PostgresAccountStore::IdentityUser(const std::string& provider,
                                                              const std::string& subject) {
    return Transact<std::optional<std::string>>(std::nullopt, [&](pqxx::work& w) {
        return FirstText(w.exec_params("SELECT user_id FROM identities WHERE provider = $1 AND subject = $2",
                                       provider, subject));
    });
}

InsertResult PostgresAccountStore::LinkIdentity(const std::string& provider, const std::string& subject,
                                                const std::string& userId) {
    return Insert([&](pqxx::work& w) { InsertIdentityRow(w, provider, subject, userId); });
}

InsertResult PostgresAccountStore::InsertIdentityUser(const UserRecord& u, const std::string& emailKey,
                                                      const std::string& provider,
                                                      const std::string& subject) {
    // Both rows share a transaction, so a clash on the identity also undoes the user row.
    // Duplicate does not say which of the two clashed.
    return Insert([&](pqxx::work& w) {
        InsertUserRow(w, u, emailKey);
        InsertIdentityRow(w, provider, subject, u.id);
    });
}

bool PostgresAccountStore::InsertRefreshToken(const std::string& digest, const std::string& userId,
                                              std::int64_t expiresMs) {
    // No duplicate answer is given, so a clashing digest is logged and returns false like other
    // failures.
    return Transact(false, [&](pqxx::work& w) {
        w.exec_params("INSERT INTO refresh_tokens (digest, user_id, expires_ms) VALUES ($1, $2, $3)", digest,
                      userId, expiresMs);
        return true;
    });
}

std::optional<std::string> PostgresAccountStore::RefreshTokenUser(const std::string& digest,
                                                                  std::int64_t nowMs) {
    return Transact<std::optional<std::string>>(std::nullopt, [&](pqxx::work& w) {
        // A token ends at its expiry instant: with expires_ms 5000 it is found at 4999 but not at
        // 5000, the same boundary at which Prune deletes it.
        return FirstText(w.exec_params(
            "SELECT user_id FROM refresh_tokens WHERE digest = $1 AND expires_ms > $2", digest, nowMs));
    });
}

bool PostgresAccountStore::RevokeRefreshToken(const std::string& digest) {
    return Transact(false, [&](pqxx::work& w) {
        // Access tokens carry the digest of their refresh token, so they end together with it in
        // one transaction. They are deleted even if the refresh row is already gone.
        w.exec_params("DELETE FROM access_tokens WHERE refresh_digest = $1", digest);
        // True only for the call that removed the row; revoking the same digest again answers
        // false.
        return w.exec_params("DELETE FROM refresh_tokens WHERE digest = $1", digest).affected_rows() == 1;
    });
}

bool PostgresAccountStore::InsertAccessToken(const std::string& digest, const std::string& userId,
                                             const std::string& refreshDigest, std::int64_t expiresMs) {
    return Transact(false, [&](pqxx::work& w) {
        w.exec_params(
            "INSERT INTO access_tokens (digest, user_id, refresh_digest, expires_ms) VALUES ($1, $2, $3, $4)",
            digest, userId, refreshDigest, expiresMs);
        return true;
    });
}

std::optional<std::string> PostgresAccountStore::AccessTokenUser(const std::string& digest,
                                                                 std::int64_t nowMs) {
    return Transact<std::optional<std::string>>(std::nullopt, [&](pqxx::work& w) {
        return FirstText(w.exec_params(
            "SELECT user_id FROM access_tokens WHERE digest = $1 AND expires_ms > $2", digest, nowMs));
    });
}

// With a limit of 5 and four attempts after sinceMs, the call records a fifth and answers Counted;
// the next finds five and answers Locked. A locked attempt is not recorded, so retrying does not
// prolong the lock. oldestMs is written only for Locked.
AttemptResult PostgresAccountStore::CountSigninAttempt(const std::string& emailKey, std::int64_t atMs,
                                                       std::int64_t sinceMs, int limit,
                                                       std::int64_t& oldestMs) {
    return Transact(AttemptResult::Unavailable, [&](pqxx::work& w) {
        // Servers sharing the database count one address's attempts one at a time.
        w.exec_params("SELECT pg_advisory_xact_lock(hashtext($1))", emailKey);
        // Counting in a statement after the lock matters: under PostgreSQL's default isolation it
        // sees the rows committed by the previous holder. Without the lock two servers could both
        // count four and both insert. The lock ends with the transaction, and keys with equal
        // hashes merely wait for each other.
        const auto r = w.exec_params(
            "SELECT COUNT(*), COALESCE(MIN(at_ms), 0) FROM signin_failures WHERE email_key = $1 AND at_ms > "
            "$2",
            emailKey, sinceMs);
        if (r[0][0].as<std::int64_t>() >= limit) {
            // COALESCE keeps this readable when no row matched, as with a limit of 0, where MIN
            // alone would be NULL.
            oldestMs = r[0][1].as<std::int64_t>();
            return AttemptResult::Locked;
        }
        w.exec_params("INSERT INTO signin_failures (email_key, at_ms) VALUES ($1, $2)", emailKey, atMs);
        return AttemptResult::Counted;
    });
}

void PostgresAccountStore::ClearSigninFailures(const std::string& emailKey) {
    // The value only satisfies Transact and is discarded; a failure shows up just in the log.
    Transact(false, [&](pqxx::work& w) {
        w.exec_params("DELETE FROM signin_failures WHERE email_key = $1", emailKey);
        return true;
    });
}

void PostgresAccountStore::Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) {
    // One transaction: if any of the deletes fails, none of them takes effect.
    Transact(false, [&](pqxx::work& w) {
        w.exec_params("DELETE FROM access_tokens WHERE expires_ms <= $1", nowMs);
        w.exec_params("DELETE FROM refresh_tokens WHERE expires_ms <= $1", nowMs);
        w.exec_params("DELETE FROM signin_failures WHERE at_ms <= $1", failuresBeforeMs);
        return true;
    });
}

// Makes a real round trip to the server, and waits for the mutex behind any transaction in
// progress.
bool PostgresAccountStore::Reachable() {
    return Transact(false, [](pqxx::work& w) {
        w.exec("SELECT 1");
        return true;
    });
}

}  // namespace server::accounts
