/*
 * Declares an AccountStore kept in one SQLite file, covering users, linked identities, refresh and
 * access tokens, and sign-in attempts. An instance comes from Open, which hands sole ownership to
 * the caller, who can then work through the AccountStore interface. Times are passed in as
 * milliseconds, so expiry is judged against the caller's clock value.
 */
#pragma once
// The account store on one SQLite file (the default of a single server).
#include <memory>
#include <mutex>
#include <string>

#include "accounts/account_store.h"
#include "platform/sqlite_db.h"

namespace server::accounts {

class SqliteAccountStore final : public AccountStore {
  public:
    // Opens or creates the file and its tables; nullptr with a reason on failure.
    static std::unique_ptr<SqliteAccountStore> Open(const std::string& path, std::string& error);

    InsertResult InsertUser(const UserRecord& user, const std::string& emailKey) override;
    std::optional<UserRecord> FindByEmail(const std::string& emailKey) override;
    std::optional<UserRecord> FindById(const std::string& id) override;
    bool UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                       const std::optional<std::string>& photoUrl) override;
    std::optional<std::string> IdentityUser(const std::string& provider, const std::string& subject) override;
    InsertResult LinkIdentity(const std::string& provider, const std::string& subject,
                              const std::string& userId) override;
    // Takes the user and the identity in one call, so a first sign-in through a provider needs no
    // separate InsertUser and LinkIdentity.
    InsertResult InsertIdentityUser(const UserRecord& user, const std::string& emailKey,
                                    const std::string& provider, const std::string& subject) override;
    bool InsertRefreshToken(const std::string& digest, const std::string& userId,
                            std::int64_t expiresMs) override;
    std::optional<std::string> RefreshTokenUser(const std::string& digest, std::int64_t nowMs) override;
    bool RevokeRefreshToken(const std::string& digest) override;
    // The refresh digest ties the access token to the refresh token it came with.
    bool InsertAccessToken(const std::string& digest, const std::string& userId,
                           const std::string& refreshDigest, std::int64_t expiresMs) override;
    std::optional<std::string> AccessTokenUser(const std::string& digest, std::int64_t nowMs) override;
    // Answers in two places: the return value and oldestMs, which is passed by reference.
    AttemptResult CountSigninAttempt(const std::string& emailKey, std::int64_t atMs, std::int64_t sinceMs,
                                     int limit, std::int64_t& oldestMs) override;
    void ClearSigninFailures(const std::string& emailKey) override;
    void Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) override;
    bool Reachable() override;

  private:
    // A mutex member makes the class neither copyable nor movable, which fits Open returning a
    // pointer.
    std::mutex mutex_;  // one connection, one statement at a time
    platform::SqliteDb db_;
};

}  // namespace server::accounts
