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
    bool UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                       const std::optional<std::string>& photoUrl) override;
    std::optional<std::string> IdentityUser(const std::string& provider, const std::string& subject) override;
    InsertResult LinkIdentity(const std::string& provider, const std::string& subject,
                              const std::string& userId) override;
    InsertResult InsertIdentityUser(const UserRecord& user, const std::string& emailKey,
                                    const std::string& provider, const std::string& subject) override;
    bool InsertRefreshToken(const std::string& digest, const std::string& userId,
                            std::int64_t expiresMs) override;
    std::optional<std::string> RefreshTokenUser(const std::string& digest, std::int64_t nowMs) override;
    bool RevokeRefreshToken(const std::string& digest) override;
    bool InsertAccessToken(const std::string& digest, const std::string& userId,
                           const std::string& refreshDigest, std::int64_t expiresMs) override;
    std::optional<std::string> AccessTokenUser(const std::string& digest, std::int64_t nowMs) override;
    AttemptResult CountSigninAttempt(const std::string& emailKey, std::int64_t atMs, std::int64_t sinceMs,
                                     int limit, std::int64_t& oldestMs) override;
    void ClearSigninFailures(const std::string& emailKey) override;
    void Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) override;
    bool Reachable() override;

  private:
    PostgresAccountStore() = default;
    // Runs `fn(work)` in one transaction under the lock and commits it. A failure is reported and
    // answers `failed`; with `duplicate` given, a unique violation answers that instead, unreported.
    template <typename Result, typename Fn>
    Result Transact(Result failed, Fn&& fn, std::optional<Result> duplicate = std::nullopt);
    // Runs inserts the same way: Inserted, Duplicate on a unique violation, else Failed.
    template <typename Fn>
    InsertResult Insert(Fn&& fn);
    std::optional<UserRecord> FindUser(const char* sql, const std::string& key);

    std::mutex mutex_;  // one connection, one transaction at a time
    std::unique_ptr<pqxx::connection> db_;
};

}  // namespace server::accounts
