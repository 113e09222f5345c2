#pragma once
// Hands a signed-in player's finished matches to the account service, which plays each replay again
// before it counts the score. A match is kept in the account's ScoreQueue from the moment it ends until
// the service has answered for it: sent at once when the service can be reached, else later, oldest
// first and one at a time. A busy service (503, 429, Retry-After) or no answer is tried again after a
// pause that doubles from 2 s up to 5 minutes; an expired token is renewed once and the match sent again;
// any other refusal drops the match with a log line. The service counts a match id once, so a match
// sent again after a lost answer is never counted twice. Guests' matches are not sent.
#include <functional>
#include <memory>
#include <string>

#include "net/leaderboard_client.h"
#include "platform/world.h"

namespace platform {
class AuthService;
}

namespace bubbles {

class ScoreSubmitter : public platform::WorldSystem {
  public:
    static constexpr double kFirstPauseSec = 2.0;
    static constexpr double kLongestPauseSec = 300.0;
    // Seconds on a steady clock; injectable so the pauses can be followed without waiting.
    using Clock = std::function<double()>;

    ScoreSubmitter(platform::AuthService& auth, platform::AuthServiceSettings settings, Clock clock = {});
    ~ScoreSubmitter() override;
    // The run's submitter, on the default account client and registered with the world.
    static ScoreSubmitter& DefaultInstance();

    // Keeps a finished match for the service; false (with a log line) for a guest's match, a text that
    // is no replay, or a match of another account than the signed-in one.
    bool Submit(const std::string& replayText);
    // Sends the signed-in account's oldest waiting match when nothing is on its way and its time has come.
    void Pump();
    // Blocks until the default submitter has nothing on its way, at most maxSec, and applies the answer.
    static void WaitForAnswers(double maxSec);

    bool Busy() const { return busy_; }
    // When the next attempt may go, on the clock; 0 while nothing holds it back.
    double NextAttemptAt() const { return nextAttemptAt_; }
    // Runs after each answer has been applied to the queue.
    std::function<void(const std::string& matchId, const platform::SubmitResult&)> answered;

    void PollInput() override;

  private:
    void Send(const std::string& accountId, const std::string& matchId, bool tokenRenewed);
    void Apply(const std::string& accountId, const std::string& matchId, const platform::SubmitResult& r,
               bool tokenRenewed);
    void PauseAfterFailure(int retryAfterSec);

    platform::AuthService& auth_;
    std::unique_ptr<platform::LeaderboardClient> client_;
    Clock clock_;
    bool busy_ = false;
    double nextAttemptAt_ = 0.0;
    double pauseSec_ = 0.0;
    std::string pausedFor_;  // the account the pause belongs to
};

}  // namespace bubbles
