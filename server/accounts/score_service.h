#pragma once
// Verified scores and the leaderboards: POST /v1/scores plays the submitted replay again in the sandbox
// and files the score only when the verifier got the same; GET /v1/leaderboards reads the boards. Safe
// to call from several threads at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/account_service.h"
#include "accounts/rate_limiter.h"
#include "accounts/replay_claim.h"
#include "accounts/replay_verifier.h"
#include "accounts/score_store.h"

namespace server::accounts {

struct ScoreOptions {
    VerifierOptions verifier;
    int submissionsPerMinute = 10;  // per account; verifying is the costliest thing a client can ask for
    std::function<std::int64_t()> nowMs;  // empty: the system clock
    // Where refusals are told (one line, never a token or an address); empty: nowhere.
    std::function<void(const std::string&)> log;
};

class ScoreService {
  public:
    ScoreService(std::unique_ptr<ScoreStore> store, ScoreOptions options);

    // True for the paths this service answers (a query string aside).
    static bool Serves(const std::string& path);
    // True for the requests that run the verifier: they wait in a pool of their own.
    static bool Verifies(const AccountRequest& request);
    // `userId`: the account of the request's bearer token; nullopt for none or one that is not valid.
    AccountResponse Handle(const AccountRequest& request, const std::optional<std::string>& userId);
    // Ends the verifications under way (their submissions get 503, so the game sends them again) and
    // refuses new ones the same way: for a prompt stop.
    void Stop();
    ~ScoreService();

  private:
    AccountResponse Submit(const std::string& body, const std::optional<std::string>& userId);
    AccountResponse Leaderboard(const std::string& target, const std::optional<std::string>& userId);
    // The answer for a game filed already (nullopt when it is not): its 200, or 403 for another account's.
    std::optional<AccountResponse> Known(const std::string& userId, const ReplayClaim& claim,
                                         const std::string& who);
    // The 200 of a filed score: its place on its board and the account's best there.
    AccountResponse Filed(const ScoreRecord& record);
    void Log(const std::string& line) const;
    std::int64_t Now() const;

    std::unique_ptr<ScoreStore> store_;
    ScoreOptions options_;
    RateLimiter submissions_;
    int stopFd_ = -1;  // an eventfd, written once by Stop()
};

}  // namespace server::accounts
