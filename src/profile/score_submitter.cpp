/*
 * Sends queued replays of the signed-in account to the leaderboard service, one at a time and
 * oldest first. Submit checks a replay, stores it in ScoreQueue and calls Pump, which starts a
 * request when nothing is running and no pause is in force. The answer goes to Apply, which
 * removes the match, renews the access token once or sets a growing pause. A match leaves the
 * queue when it is recorded, refused or found without its text, so unanswered ones survive a
 * restart.
 */
#include "profile/score_submitter.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "net/auth_service.h"
#include "platform/log.h"
#include "profile/score_queue.h"

namespace bubbles {

using platform::SubmitOutcome;
using platform::SubmitResult;

namespace {

// Created on first use by DefaultInstance and cleared by the destructor, so the static functions
// do not reach a destroyed object.
ScoreSubmitter* defaultInstance = nullptr;

// A steady clock keeps the pauses right when the device's time of day is changed.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Answer(const SubmitResult& r) {
    if (r.status == 0) return "no answer";
    std::string text = std::to_string(r.status) + " " + r.reason;
    if (!r.detail.empty()) text += ": " + r.detail;
    return text;
}

}  // namespace

// A caller may pass its own clock to control the pauses; an empty one falls back to the steady
// clock.
ScoreSubmitter::ScoreSubmitter(platform::AuthService& auth, platform::AuthServiceSettings settings,
                               Clock clock)
    : auth_(auth),
      client_(std::make_unique<platform::LeaderboardClient>(std::move(settings))),
      clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

ScoreSubmitter::~ScoreSubmitter() {
    if (defaultInstance == this) defaultInstance = nullptr;
}

ScoreSubmitter& ScoreSubmitter::DefaultInstance() {
    if (!defaultInstance) {
        defaultInstance = new ScoreSubmitter(platform::AuthService::DefaultInstance(),
                                             platform::AuthServiceSettings::FromPrefs());
        platform::World::Get().AddSystem(defaultInstance);
    }
    return *defaultInstance;
}

bool ScoreSubmitter::Submit(const std::string& replayText) {
    const auto replay = ReadReplayIdentity(replayText);
    if (!replay) {
        platform::LogWarning("Score submission: the finished match's replay cannot be read; not sent");
        return false;
    }
    if (replay->accountId.empty()) return false;  // a guest's match stays on the device
    if (replay->ownRules) {
        // The boards compare the game everyone plays; the service would refuse it all the same.
        platform::Log("Score submission: match " + replay->matchId +
                      " was played with options of the command line; not sent");
        return false;
    }
    const auto& user = auth_.CurrentUser();
    // The request carries the signed-in user's token, so a replay of another account must not go
    // out with it.
    if (!user || user->UserId != replay->accountId) {
        platform::LogWarning("Score submission: match " + replay->matchId +
                             " belongs to an account that is not signed in; not sent");
        return false;
    }
    // Stored before any sending, so a failed request or a closed game does not lose the match.
    ScoreQueue::Add(replay->accountId, replay->matchId, replayText);
    platform::Log("Score submission: match " + replay->matchId + " (" + replay->mode + ", " +
                  std::to_string(replay->score) + ") kept for the leaderboards");
    // This may send an older match first, or nothing during a pause. The true returned below means
    // the match is queued, not that the service has recorded it.
    Pump();
    return true;
}

void ScoreSubmitter::Pump() {
    // Dispatch comes before the busy test, so an answer delivered here can free the way for the
    // next match in the same call.
    client_->Dispatch();
    if (busy_) return;
    const auto& user = auth_.CurrentUser();
    if (!user || auth_.AccessToken().empty()) return;
    if (pausedFor_ != user->UserId) {
        // Another account's pause says nothing about this one's matches.
        pausedFor_ = user->UserId;
        nextAttemptAt_ = 0.0;
        pauseSec_ = 0.0;
    }
    // A nextAttemptAt_ of 0 means no pause is set.
    if (nextAttemptAt_ > 0.0 && clock_() < nextAttemptAt_) return;
    const auto ids = ScoreQueue::MatchIds(user->UserId);
    if (ids.empty()) return;
    // Just the head of the queue goes out; the next match has to wait until this one is removed.
    Send(user->UserId, ids.front(), false);
}

// tokenRenewed marks the second attempt after a token renewal; Apply reads it to avoid renewing
// again and again.
void ScoreSubmitter::Send(const std::string& accountId, const std::string& matchId, bool tokenRenewed) {
    const auto replay = ScoreQueue::Replay(accountId, matchId);
    if (!replay) {
        // The list named a match whose text is gone (a damaged store): nothing left to send.
        ScoreQueue::Remove(accountId, matchId);
        return;
    }
    busy_ = true;
    // The ids are captured because the signed-in user may change before the answer comes. busy_ is
    // cleared before Apply, since Apply may set it again for a token renewal and clearing it
    // afterwards would let Pump start a second request. The answered callback also runs for an
    // answer that merely led to a renewal.
    client_->Submit(*replay, auth_.AccessToken(), [this, accountId, matchId, tokenRenewed](SubmitResult r) {
        busy_ = false;
        Apply(accountId, matchId, r, tokenRenewed);
        if (answered) answered(matchId, r);
    });
}

void ScoreSubmitter::Apply(const std::string& accountId, const std::string& matchId, const SubmitResult& r,
                           bool tokenRenewed) {
    switch (r.outcome) {
        case SubmitOutcome::Recorded:
            ScoreQueue::Remove(accountId, matchId);
            nextAttemptAt_ = 0.0;
            pauseSec_ = 0.0;
            platform::Log("Score submission: match " + matchId + " recorded (rank " + std::to_string(r.rank) +
                          ", best " + std::to_string(r.best) + ")");
            return;
        case SubmitOutcome::Refused:
            // Sending the same replay again would hold up the matches behind it, so a refusal
            // removes it just as a recording does.
            ScoreQueue::Remove(accountId, matchId);
            platform::LogWarning("Score submission: match " + matchId + " refused (" + Answer(r) +
                                 "); dropped");
            return;
        case SubmitOutcome::SignIn:
            // The first sign-in answer starts one renewal, with busy_ holding Pump back meanwhile.
            // If the resent match gets the same answer, it falls through to the pause below
            // instead of looping.
            if (!tokenRenewed) {
                busy_ = true;
                auth_.RefreshAccessTokenAsync([this, accountId, matchId](bool ok, platform::AuthError) {
                    busy_ = false;
                    const auto& user = auth_.CurrentUser();
                    // The account is compared again because another user may have signed in during
                    // the renewal, and the match must not go out with that user's token.
                    if (ok && user && user->UserId == accountId) return Send(accountId, matchId, true);
                    platform::LogWarning("Score submission: match " + matchId +
                                         " waits for the next sign-in (the token was not renewed)");
                    PauseAfterFailure(0);
                });
                return;
            }
            break;
        case SubmitOutcome::Retry:
            break;
    }
    // The pause is set before the log line, which works out the remaining seconds from
    // nextAttemptAt_; adding 0.5 rounds them to the nearest whole second.
    PauseAfterFailure(r.retryAfterSec);
    platform::Log("Score submission: match " + matchId + " kept for later (" + Answer(r) + "); next try in " +
                  std::to_string(static_cast<int>(nextAttemptAt_ - clock_() + 0.5)) + " s");
}

void ScoreSubmitter::PauseAfterFailure(int retryAfterSec) {
    // The first failure waits kFirstPauseSec and each further one doubles it up to
    // kLongestPauseSec, until a recorded match or a change of account resets it.
    pauseSec_ = pauseSec_ <= 0.0 ? kFirstPauseSec : std::min(pauseSec_ * 2.0, kLongestPauseSec);
    // The service can lengthen this wait but not shorten it, and a negative value counts as 0. If
    // the pause has just doubled from 20 to 40 and the service asks for 90, the wait is 90, yet
    // the next doubling starts from 40.
    const double wait = std::max(pauseSec_, static_cast<double>(std::max(retryAfterSec, 0)));
    nextAttemptAt_ = clock_() + wait;
}

// Blocks the calling thread for up to about maxSec while requests are in flight, and does nothing
// if no default instance exists.
void ScoreSubmitter::WaitForAnswers(double maxSec) {
    if (!defaultInstance) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSec);
    while (defaultInstance->client_->InFlight() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Hands over answers that arrived during the wait, so that finished matches leave the queue.
    // One still unanswered stays stored and is sent again later.
    defaultInstance->client_->Dispatch();
}

void ScoreSubmitter::PollInput() { Pump(); }

}  // namespace bubbles
