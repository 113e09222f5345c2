#pragma once
// Where the account service keeps users, tokens and failed sign-ins. Implementations are safe to call
// from several threads at once.
#include <cstdint>
#include <optional>
#include <string>

namespace server::accounts {

struct UserRecord {
    std::string id;
    std::string email;  // as the user gave it
    std::string displayName;
    std::string photoUrl;
    std::string passwordHash;  // Argon2id string; empty for an identity-provider account
};

enum class InsertResult { Inserted, Duplicate, Failed };
enum class AttemptResult { Counted, Locked, Unavailable };

class AccountStore {
  public:
    virtual ~AccountStore() = default;

    // `emailKey` is the address folded for comparison (lower case).
    virtual InsertResult InsertUser(const UserRecord& user, const std::string& emailKey) = 0;
    virtual std::optional<UserRecord> FindByEmail(const std::string& emailKey) = 0;
    virtual std::optional<UserRecord> FindById(const std::string& id) = 0;
    // Empty optionals leave the field as it is. False when the user is gone or the store failed.
    virtual bool UpdateProfile(const std::string& id, const std::optional<std::string>& displayName,
                               const std::optional<std::string>& photoUrl) = 0;

    // Identity-provider accounts: the user linked to the provider's subject (its stable user id).
    virtual std::optional<std::string> IdentityUser(const std::string& provider,
                                                    const std::string& subject) = 0;
    // Links (provider, subject) to an existing user; Duplicate when that identity is linked already.
    virtual InsertResult LinkIdentity(const std::string& provider, const std::string& subject,
                                      const std::string& userId) = 0;
    // Creates the user and links the identity to it in one transaction; Duplicate (and nothing stored)
    // when the identity or the e-mail key is taken.
    virtual InsertResult InsertIdentityUser(const UserRecord& user, const std::string& emailKey,
                                            const std::string& provider, const std::string& subject) = 0;

    // Tokens are handed in as digests only; times are milliseconds since the epoch.
    virtual bool InsertRefreshToken(const std::string& digest, const std::string& userId,
                                    std::int64_t expiresMs) = 0;
    // The user of a refresh token that has not expired at `nowMs`.
    virtual std::optional<std::string> RefreshTokenUser(const std::string& digest, std::int64_t nowMs) = 0;
    // Removes the refresh token and every access token issued under it; false when it was unknown.
    virtual bool RevokeRefreshToken(const std::string& digest) = 0;
    virtual bool InsertAccessToken(const std::string& digest, const std::string& userId,
                                   const std::string& refreshDigest, std::int64_t expiresMs) = 0;
    virtual std::optional<std::string> AccessTokenUser(const std::string& digest, std::int64_t nowMs) = 0;

    // Failed sign-ins per address, for the lockout. An attempt is counted as a failure before its
    // password is checked, in one step with the count, so that simultaneous attempts cannot all pass
    // the count: Counted while fewer than `limit` failures lie after `sinceMs` (the attempt is then one
    // of them, until a success clears them), Locked otherwise (nothing counted; `oldestMs` the oldest),
    // Unavailable when the store could not write.
    virtual AttemptResult CountSigninAttempt(const std::string& emailKey, std::int64_t atMs,
                                             std::int64_t sinceMs, int limit, std::int64_t& oldestMs) = 0;
    virtual void ClearSigninFailures(const std::string& emailKey) = 0;
    // Drops expired tokens and failures older than `failuresBeforeMs`.
    virtual void Prune(std::int64_t nowMs, std::int64_t failuresBeforeMs) = 0;
    // The store answers a read now (for the server's readiness check).
    virtual bool Reachable() = 0;
};

}  // namespace server::accounts
