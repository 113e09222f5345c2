#pragma once
// The account service's score requests, client side: POST /v1/scores hands in a finished match's replay,
// GET /v1/leaderboards reads a board. Requests go out one after another on an HTTP client of their own
// (a large replay never holds up a sign-in); every callback runs in Dispatch() on the frame loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/auth_service.h"
#include "net/leaderboard.h"

namespace platform {

class HttpClient;

// What became of one submission, by what the game must do with the queued match.
enum class SubmitOutcome {
    Recorded,  // 200: verified and counted (also for a match sent again)
    Retry,     // 503, 429, another 5xx or no answer: keep it and try again later
    SignIn,    // 401: the token is no longer taken; keep it for a fresh token
    Refused,   // any other 4xx: the service will never take it
};

struct SubmitResult {
    SubmitOutcome outcome = SubmitOutcome::Retry;
    int status = 0;
    std::string reason;  // the service's refusal ("replay_rejected", ...) or "unreachable"
    std::string detail;  // the verifier's reason for replay_rejected
    int retryAfterSec = 0;
    int rank = 0;  // Recorded: the player's place on the mode's all-time board
    long long best = 0;
};

struct LeaderboardQuery {
    std::string mode;    // as in the replay: "tap", "gun", ..., "daily"
    std::string period;  // "all", "week" or "day"
    std::string day;     // "YYYY-MM-DD", only for the daily board; empty: today
};

struct FetchResult {
    std::optional<Leaderboard> board;  // set when the service answered with a readable board
    int status = 0;
    std::string reason;
};

// Maps an answer of POST /v1/scores to what the queue does with it.
SubmitResult ClassifySubmitAnswer(int status, const std::string& body, int retryAfterSec);

class LeaderboardClient {
  public:
    // Without settings, each request goes where the stored settings say at the time.
    LeaderboardClient();
    explicit LeaderboardClient(AuthServiceSettings settings);
    ~LeaderboardClient();
    LeaderboardClient(const LeaderboardClient&) = delete;
    LeaderboardClient& operator=(const LeaderboardClient&) = delete;

    // Sends the replay text as it is, with the account's access token.
    void Submit(const std::string& replayText, const std::string& bearer,
                std::function<void(SubmitResult)> done);
    // Reads one board; the bearer (empty for a guest) makes the answer carry the player's own place.
    void Fetch(const LeaderboardQuery& query, const std::string& bearer,
               std::function<void(FetchResult)> done);

    void Dispatch();
    bool Idle();
    // True while a request is queued or under way (answers waiting for Dispatch do not count).
    bool InFlight();
    AuthServiceSettings Settings() const;

    // The run's client for reading boards (the stored settings' address), made on first use and kept for
    // the run, so a window that closes never waits for its request.
    static LeaderboardClient& Shared();
    // Blocks until the shared client (if made) has no request on its way, at most maxSec seconds.
    static void WaitForShared(double maxSec);

  private:
    std::optional<AuthServiceSettings> settings_;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace platform
