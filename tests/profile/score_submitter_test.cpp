// The device's submission queue against a scripted account service on loopback: a finished match is kept
// in the stored settings until the service answered for it, across restarts, sent once it can be, kept on
// the answers that say "later" and dropped on the ones that say "never".
#include "profile/score_submitter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "../net/service_stand_in.h"
#include "net/auth_service.h"
#include "platform/log.h"
#include "profile/score_queue.h"
#include "profile_fixture.h"

namespace {

using nlohmann::json;
using testing_support::ServiceStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

// The oldest-first test queues kMatchB before kMatchA, although A sorts first as text, so a queue
// ordered by id would fail it.
const std::string kMatchA = "0123456789abcdef0123456789abcdef";
const std::string kMatchB = "fedcba9876543210fedcba9876543210";

// The account is passed as json rather than a string so that nullptr becomes a JSON null, which is
// how a guest's match looks. The default score equals the one Recorded answers with.
std::string ReplayText(const std::string& matchId, const json& accountId, int score = 120) {
    return json{{"format", "bubbles-replay"},
                {"formatVersion", 1},
                {"gameVersion", "test"},
                {"matchId", matchId},
                {"accountId", accountId},
                {"mode", "tap"},
                {"seed", 7},
                {"score", score},
                {"finishedAt", "2027-01-02T08:00:00Z"},
                {"digest", "d"}}
        .dump();
}

// Signs in as "ann" (access token "a1", renewed as "a2") and answers scores with `scores`.
ServiceStandIn::Script Service(std::function<StandInAnswer(const StandInRequest&)> scores) {
    // Copies the handler into the script, so it outlives this call. Variables the handler itself
    // captures by reference are declared before the ServiceStandIn in each test and so outlive it.
    // The last value of an answer is its Retry-After in seconds, with 0 for none.
    return [scores](const StandInRequest& r) -> StandInAnswer {
        if (r.target == "/v1/signin")
            return {200, json{{"userId", "ann"}, {"accessToken", "a1"}, {"refreshToken", "r1"}}.dump(), 0};
        if (r.target == "/v1/token") return {200, json{{"accessToken", "a2"}}.dump(), 0};
        if (r.target == "/v1/scores") return scores(r);
        // A request to any other target gets 404, so a wrong path shows up as a failed test
        // instead of a silent success.
        return {404, R"({"error":"not_found"})", 0};
    };
}

// Takes the match id from the request, so the answer names the match that was really sent; the
// other values are fixed.
StandInAnswer Recorded(const StandInRequest& r) {
    const json replay = json::parse(r.body);
    return {200,
            json{{"matchId", replay["matchId"]}, {"mode", "tap"}, {"score", 120}, {"rank", 1}, {"best", 120}}
                .dump(),
            0};
}

// Holds one signed-in account and one submitter and drives both from the test's own thread. The
// submitter is built on *auth_ and is declared after it, so it is destroyed first.
class ScoreSubmitterTest : public ProfileTest {
  protected:
    void Start(ServiceStandIn& service) {
        platform::AuthServiceSettings settings;
        settings.port = service.port();
        settings.startEmbedded = false;
        settings_ = settings;
        auth_ = std::make_unique<platform::AuthService>(settings);
        bool done = false;
        auth_->SignInWithEmailAndPasswordAsync("ann@example.org", "correct horse",
                                               [&done](platform::AuthResult) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_TRUE(auth_->CurrentUser());
        Restart();
    }
    // A new submitter on the same stored settings, as the next start of the game makes one.
    void Restart() {
        // The old submitter goes before the new one is built; assigning directly would leave both
        // alive for a moment on the same stored queue. answers_ and now_ are kept, so only what
        // the submitter held in memory is lost.
        submitter_.reset();
        // The submitter reads its time from now_, so its pauses pass only when a test moves that
        // value, not while the test waits.
        submitter_ = std::make_unique<bubbles::ScoreSubmitter>(*auth_, settings_, [this] { return now_; });
        submitter_->answered = [this](const std::string& id, const platform::SubmitResult& r) {
            answers_.emplace_back(id, r);
        };
    }
    // Tests the condition before pumping, so one that already holds returns without sending
    // anything. The limit of 15 seconds is real time, unlike the submitter's clock, and turns a
    // missing answer into a failure instead of a hang.
    template <class Pred>
    bool PumpUntil(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (auth_) auth_->Dispatch();
            // During the sign-in in Start there is no submitter yet.
            if (submitter_) submitter_->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits for an answer newer than those present at the call. One that came in earlier does not
    // count, so call it after the step that should cause the answer.
    bool NextAnswer() {
        const std::size_t seen = answers_.size();
        return PumpUntil([&] { return answers_.size() > seen; });
    }

    platform::AuthServiceSettings settings_;
    std::unique_ptr<platform::AuthService> auth_;
    std::unique_ptr<bubbles::ScoreSubmitter> submitter_;
    std::vector<std::pair<std::string, platform::SubmitResult>> answers_;
    // Seconds on the submitter's clock; changed only by the tests.
    double now_ = 1000.0;
};

TEST_F(ScoreSubmitterTest, AMatchIsKeptAcrossARestartUntilTheServiceTakesItAndIsSentOnce) {
    // Captured by reference, so setting it to false later changes the running service's answers.
    bool busy = true;
    ServiceStandIn service(Service([&busy](const StandInRequest& r) -> StandInAnswer {
        if (busy) return {503, R"({"error":"server_busy"})", 1};
        return Recorded(r);
    }));
    Start(service);
    // Submit stores the match first, which is why it is still listed after the 503 below.
    ASSERT_TRUE(submitter_->Submit(ReplayText(kMatchA, "ann")));
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(answers_.back().second.outcome, platform::SubmitOutcome::Retry);
    EXPECT_EQ(bubbles::ScoreQueue::MatchIds("ann"), std::vector<std::string>{kMatchA});

    // The game is closed and started again, now with the service free.
    platform::Prefs::Close();
    // Closing and opening the settings makes the queue come from the file again, not from memory.
    ASSERT_TRUE(platform::Prefs::Open(Dir() / "prefs.db"));
    busy = false;
    Restart();
    // now_ has not moved since the failure, so this also shows that a pause does not carry over a
    // restart.
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(answers_.back().first, kMatchA);
    EXPECT_EQ(answers_.back().second.outcome, platform::SubmitOutcome::Recorded);
    EXPECT_TRUE(bubbles::ScoreQueue::MatchIds("ann").empty());
    EXPECT_FALSE(bubbles::ScoreQueue::Replay("ann", kMatchA));

    // Nothing more goes out for it, however long the game runs.
    now_ += 3600;
    // An hour is longer than the longest pause, so a match still queued would be due. Waiting for
    // Busy to clear then lets any request under way arrive before they are counted.
    for (int i = 0; i < 50; ++i) submitter_->Pump();
    ASSERT_TRUE(PumpUntil([&] { return !submitter_->Busy(); }));
    const auto sent = service.RequestsTo("/v1/scores");
    // One send for the 503 and one for the success. Both carry the first token, so no renewal took
    // place.
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(json::parse(r.body)["matchId"], kMatchA);
        EXPECT_EQ(r.bearer, "a1");
    }
}

// Sends the same match once per answer and checks whether it stays queued. Of these, 429 and the
// 5xx answers keep it, while the other 4xx answers drop it and must leave a line in the log.
TEST_F(ScoreSubmitterTest, EachAnswerKeepsOrDropsTheMatch) {
    struct Case {
        int status;
        const char* body;
        bool kept;
    };
    const Case cases[] = {
        {503, R"({"error":"server_busy"})", true},
        {429, R"({"error":"too_many_attempts"})", true},
        {500, "", true},
        {422, R"({"error":"replay_rejected","reason":"score_mismatch"})", false},
        {403, R"({"error":"wrong_account"})", false},
        {409, R"({"error":"daily_already_played"})", false},
        {400, R"({"error":"malformed_request"})", false},
        {413, R"({"error":"body_too_large"})", false},
    };
    // The handler reads these two by reference, so each round only has to assign them before it
    // submits.
    int status = 0;
    std::string body;
    ServiceStandIn service(Service([&](const StandInRequest&) -> StandInAnswer {
        return {status, body, 0};
    }));
    Start(service);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        body = c.body;
        std::vector<std::string> logged;
        // Listens before the submit so that the refusal is not missed. The listener refers to this
        // round's logged list and has to be removed before the list goes out of scope.
        const int listener = platform::AddLogListener(
            [&logged](platform::LogLevel, const std::string& text) { logged.emplace_back(text); });
        ASSERT_TRUE(submitter_->Submit(ReplayText(kMatchA, "ann")));
        ASSERT_TRUE(NextAnswer());
        platform::RemoveLogListener(listener);
        EXPECT_EQ(bubbles::ScoreQueue::MatchIds("ann").size(), c.kept ? 1u : 0u);
        // The list of ids and the stored text are checked separately, so neither may remain
        // without the other.
        EXPECT_EQ(bubbles::ScoreQueue::Replay("ann", kMatchA).has_value(), c.kept);
        if (!c.kept) {
            // Only the start of the message is compared, up to the status, as in "refused (422";
            // the rest may change freely.
            const std::string expected = "match " + kMatchA + " refused (" + std::to_string(c.status);
            EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& l) {
                return l.find(expected) != std::string::npos;
            }));
        }
        // Clears a match that was kept, so the next round starts empty. The restart drops the
        // pause after a failure, which would never end here because now_ stands still.
        bubbles::ScoreQueue::Remove("ann", kMatchA);
        Restart();
    }
}

// Follows the pause through one first failure and ten repeats: it doubles each time until it
// reaches kLongestPauseSec. Time is moved by hand to just before and then exactly onto each
// planned attempt.
TEST_F(ScoreSubmitterTest, PausesGrowAfterEachFailureAndFollowRetryAfter) {
    int retryAfter = 0;
    ServiceStandIn service(Service([&](const StandInRequest&) -> StandInAnswer {
        return {503, R"({"error":"server_busy"})", retryAfter};
    }));
    Start(service);
    ASSERT_TRUE(submitter_->Submit(ReplayText(kMatchA, "ann")));
    ASSERT_TRUE(NextAnswer());
    double expected = bubbles::ScoreSubmitter::kFirstPauseSec;
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        // NextAttemptAt is a point on the submitter's clock, so the current time is subtracted to
        // get the pause.
        EXPECT_DOUBLE_EQ(submitter_->NextAttemptAt() - now_, expected);
        // Not before its time,
        now_ += expected - 0.5;
        submitter_->Pump();
        EXPECT_FALSE(submitter_->Busy());
        // then at once.
        now_ += 0.5;
        // The clock now equals the planned time exactly, so an attempt is due at that moment and
        // not only after it.
        ASSERT_TRUE(NextAnswer());
        expected = std::min(expected * 2, bubbles::ScoreSubmitter::kLongestPauseSec);
    }
    EXPECT_DOUBLE_EQ(submitter_->NextAttemptAt() - now_, bubbles::ScoreSubmitter::kLongestPauseSec);
    // A Retry-After longer than the pause wins.
    retryAfter = 900;
    now_ = submitter_->NextAttemptAt();
    ASSERT_TRUE(NextAnswer());
    EXPECT_DOUBLE_EQ(submitter_->NextAttemptAt() - now_, 900.0);
    // One first attempt, ten in the loop and one with Retry-After make 12, so no early pump sent
    // anything.
    EXPECT_EQ(service.RequestsTo("/v1/scores").size(), 12u);
}

TEST_F(ScoreSubmitterTest, AnExpiredTokenIsRenewedAndTheMatchSentAgain) {
    ServiceStandIn service(Service([](const StandInRequest& r) -> StandInAnswer {
        // Only the first token is refused, so the match can be recorded only after a renewal.
        if (r.bearer == "a1") return {401, R"({"error":"invalid_token"})", 0};
        return Recorded(r);
    }));
    Start(service);
    ASSERT_TRUE(submitter_->Submit(ReplayText(kMatchA, "ann")));
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(answers_.back().second.outcome, platform::SubmitOutcome::SignIn);
    // now_ is unchanged, so the second send follows the renewal without a pause, and without
    // another Submit.
    ASSERT_TRUE(NextAnswer());
    EXPECT_EQ(answers_.back().second.outcome, platform::SubmitOutcome::Recorded);
    EXPECT_TRUE(bubbles::ScoreQueue::MatchIds("ann").empty());
    const auto sent = service.RequestsTo("/v1/scores");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bearer, "a2");
    // A single renewal is enough; the 401 must not set off repeated requests for a token.
    EXPECT_EQ(service.RequestsTo("/v1/token").size(), 1u);
}

// First shows which matches Submit refuses without storing them, then fills the queue directly to
// check the order of sending.
TEST_F(ScoreSubmitterTest, MatchesGoOldestFirstAndOnlyTheSignedInAccountsAreSent) {
    ServiceStandIn service(Service(Recorded));
    Start(service);
    EXPECT_FALSE(submitter_->Submit(ReplayText(kMatchA, nullptr))) << "a guest's match";
    EXPECT_FALSE(submitter_->Submit(ReplayText(kMatchA, "bob"))) << "another account's match";
    // Has the right format name but neither a match id nor an account.
    EXPECT_FALSE(submitter_->Submit("{\"format\":\"bubbles-replay\"}"));
    json bot = json::parse(ReplayText(kMatchA, "ann"));
    bot["options"] = {{"autoplay", "best"}};
    EXPECT_FALSE(submitter_->Submit(bot.dump())) << "a match the computer played";
    EXPECT_TRUE(bubbles::ScoreQueue::MatchIds("bob").empty());
    EXPECT_TRUE(bubbles::ScoreQueue::MatchIds("ann").empty());
    // Another account's waiting match stays for that account.
    bubbles::ScoreQueue::Add("bob", kMatchB, ReplayText(kMatchB, "bob"));
    // Two matches ended while offline are on the device in order.
    bubbles::ScoreQueue::Add("ann", kMatchB, ReplayText(kMatchB, "ann"));
    // Nothing is pumped between these adds, so the whole queue is in place before the first send.
    // The submitter finds the matches there without a Submit.
    bubbles::ScoreQueue::Add("ann", kMatchA, ReplayText(kMatchA, "ann"));
    // Adding kMatchB again changes neither its place nor its text: it still goes first, with score
    // 120 and not 999.
    bubbles::ScoreQueue::Add("ann", kMatchB, ReplayText(kMatchB, "ann", 999));
    ASSERT_TRUE(NextAnswer());
    // The second match follows the first with the clock standing still, so a success brings no
    // pause.
    ASSERT_TRUE(NextAnswer());
    const auto sent = service.RequestsTo("/v1/scores");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(json::parse(sent[0].body)["matchId"], kMatchB);
    EXPECT_EQ(json::parse(sent[0].body)["score"], 120) << "a match queued twice keeps its first text";
    EXPECT_EQ(json::parse(sent[1].body)["matchId"], kMatchA);
    // Ann's kMatchB has the same id and was recorded and removed, yet this one remains, because
    // entries are kept per account.
    EXPECT_EQ(bubbles::ScoreQueue::MatchIds("bob"), std::vector<std::string>{kMatchB});
}

}  // namespace
