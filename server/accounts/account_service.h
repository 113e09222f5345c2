#pragma once
// The account service's request handling: JSON in, status and JSON out, without sockets, so that the
// listener and the tests share it. Safe to call from several threads at once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/account_crypto.h"
#include "accounts/account_store.h"
#include "accounts/identity_providers.h"
#include "accounts/rate_limiter.h"

namespace server::accounts {

class ScoreService;

struct AccountRequest {
    std::string method;  // "GET", "POST", "PATCH", ...
    std::string target;  // path, e.g. "/v1/signin" (a query string is ignored)
    std::string authorization;
    std::string body;
    std::string client;  // the client's address as the limits count it (an IPv6 client by its /64)
};

struct AccountResponse {
    int status = 200;
    std::string body;       // JSON
    int retryAfterSec = 0;  // > 0: sent as Retry-After
};

struct AccountOptions {
    HashCost hashCost;
    int accessTokenTtlSec = 60 * 60;             // one hour
    int refreshTokenTtlSec = 30 * 24 * 60 * 60;  // thirty days
    int lockoutFailures = 5;                     // failed sign-ins per address ...
    int lockoutWindowSec = 10 * 60;              // ... within this long lock the address
    // Sign-ups per client address and per address signed up, within each window: so that nobody can
    // test at any rate which addresses have accounts.
    int signupsPerClient = 10;
    int signupsPerAddress = 3;
    int signupWindowSec = 10 * 60;
    std::function<std::int64_t()> nowMs;  // empty: the system clock
    // The identity providers trusted by /v1/signin/idp; null or empty: none configured.
    std::shared_ptr<const IdentityProviders> providers;
    // Where refusals of provider tokens are told (never with the token); empty: nowhere.
    std::function<void(const std::string&)> log;
    // Verified scores and the leaderboards; null: their paths are not found.
    std::shared_ptr<ScoreService> scores;
};

// Request bodies above this are refused with 413 before they reach the handler.
constexpr std::size_t kMaxAccountBodyBytes = 64 * 1024;
// A submitted replay may be larger.
constexpr std::size_t kMaxReplayBodyBytes = 256 * 1024;
// The limit for a request to `target`.
std::size_t MaxBodyBytes(std::string_view target);

// The token of an "Authorization: Bearer TOKEN" header (the scheme in any case, blanks around the
// token dropped); nullopt for any other header.
std::optional<std::string> BearerToken(const std::string& authorization);

class AccountService {
  public:
    AccountService(std::unique_ptr<AccountStore> store, AccountOptions options);

    AccountResponse Handle(const AccountRequest& request);
    // The answer for a request whose body was too large to read.
    static AccountResponse TooLarge();
    // 503 for a request the server has no room for now, with Retry-After.
    static AccountResponse Busy(int retryAfterSec);
    // True for the requests that hash a password or ask an identity provider.
    static bool Costly(const AccountRequest& request);
    // The answer to a request whose handling failed unexpectedly: 500, and one log line with the cause.
    AccountResponse InternalError(const std::string& cause) const;

  private:
    AccountResponse SignUp(const std::string& body, const std::string& client);
    // Where the development provider serves its pictures (empty without it).
    std::string OwnPictures() const;
    AccountResponse SignIn(const std::string& body);
    AccountResponse SignInWithProvider(const std::string& body);
    AccountResponse GetMe(const std::string& authorization);
    AccountResponse PatchMe(const std::string& authorization, const std::string& body);
    AccountResponse Refresh(const std::string& body);
    AccountResponse SignOut(const std::string& body);

    // A fresh pair of tokens for the user, as the sign-up and sign-in answers carry them.
    AccountResponse Issue(int status, const UserRecord& user);
    // The account of a verified provider identity: found by (provider, subject), else linked to the
    // account of a verified e-mail address, else created.
    AccountResponse SignInAsIdentity(const std::string& provider, const ProviderIdentity& identity);
    std::optional<std::string> BearerUser(const std::string& authorization);
    std::int64_t Now() const;

    std::unique_ptr<AccountStore> store_;
    AccountOptions options_;
    std::string decoyHash_;  // verified against for unknown addresses, so they cost as much as known ones
    RateLimiter signupsByClient_;
    RateLimiter signupsByAddress_;
};

}  // namespace server::accounts
