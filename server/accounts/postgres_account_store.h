/*
 * Offers the AccountStore interface on top of a single PostgreSQL connection. Objects come only
 * from Open, since the constructor is private, so a caller never holds a store without a
 * connection and tables. Calls from several threads queue on mutex_, and each runs as its own
 * transaction; servers sharing the database are kept apart by PostgreSQL itself.
 */
#pragma once
// The account store on PostgreSQL, for several servers sharing their accounts.
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <string>

#include "accounts/account_store.h"

namespace server::accounts {

class PostgresAccountStore final : public AccountStore {
  public:
    // Connects (a libpq address such as postgresql://user@host:port/db) and makes the tables; nullptr
    // with a reason on failure.
    static std::unique_ptr<PostgresAccountStore> Open(const std::string& address, std::string& error);
    ~PostgresAccountStore() override;

    InsertResult InsertUser(const UserRecord& user, const std::string& emailKey) override;
    std::optional<UserRecord> FindByEmail(const std::string& emailKey) override;
    std::optional<UserRecord> FindById(const std::string& id) override;
    // An empty optional leaves that field as it is; false when no such user exists or the update
    // fails.
    bool UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                       const std::optional<std::string>& photoUrl) override;
    std::optional<std::string> IdentityUser(const std::string& provider, const std::string& subject) override;
    InsertResult LinkIdentity(const std::string& provider, const std::string& subject,
                              const std::string& userId) override;
    // Adds the user and the link together, or neither of them.
    InsertResult InsertIdentityUser(const UserRecord& user, const std::string& emailKey,
                                    const std::string& provider, const std::string& subject) override;
    bool InsertRefreshToken(const std::string& digest, const std::string& userId,
                            std::int64_t expiresMs) override;
    std::optional<std::string> RefreshTokenUser(const std::string& digest, std::int64_t nowMs) override;
    // Also removes the access tokens issued under it; true only when a refresh token was deleted.
    bool RevokeRefreshToken(const std::string& digest) override;
    bool InsertAccessToken(const std::string& digest, const std::string& userId,
                           const std::string& refreshDigest, std::int64_t expiresMs) override;
    std::optional<std::string> AccessTokenUser(const std::string& digest, std::int64_t nowMs) override;
    void AddSigninFailure(const std::string& emailKey, std::int64_t atMs) override;
    // Counts failures strictly later than sinceMs. oldestMs is set only when the query succeeds,
    // and is 0 when nothing matched.
    int CountSigninFailures(const std::string& emailKey, std::int64_t sinceMs,
                            std::int64_t& oldestMs) override;
    void ClearSigninFailures(const std::string& emailKey) override;
    void Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) override;

  private:
    PostgresAccountStore() = default;
    std::optional<UserRecord> FindUser(const std::string& sql, const std::string& key);

    std::mutex mutex_;  // one connection, one transaction at a time
    std::unique_ptr<pqxx::connection> db_;
};

}  // namespace server::accounts
