// The score requests' own rules (accounts, idempotency, the daily board's days, limits, the boards), on
// both stores. The verifier here is the sandbox probe standing in for it, which takes a replay's word
// unless told otherwise: what the real verifier refuses is tested end to end with it.
#include "accounts/score_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "accounts/utc_calendar.h"
#include "score_stores.h"

namespace {

using nlohmann::json;
using server::accounts::AccountRequest;
using server::accounts::AccountResponse;
using server::accounts::AccountService;
using testing_support::StoreKind;

// Saturday 2027-01-02 12:00 UTC.
constexpr std::int64_t kSaturdayNoon = 1798891200000LL;

// Calls the account service in-process, without sockets, against the store named by the test
// parameter. The clock, the submission limit and the log are members of the fixture, so a test can
// move time, tighten the limit and read what was logged.
class ScoreServiceTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Runs once after the last test of the suite, not after each test, so the tests can share a
    // running database server.
    static void TearDownTestSuite() { testing_support::ScoreStorePlace::StopServer(); }
    void SetUp() override {
        // Comes before any sign-up, because passwords are hashed and tokens made with it.
        ASSERT_TRUE(server::accounts::InitCrypto());
        place_.SetUp(GetParam());
        // A skip or a fatal failure inside place_.SetUp returns only from that function. Without
        // this check the fixture would go on to open a store that is not there.
        if (IsSkipped() || HasFatalFailure()) return;
        Open();
    }
    // Builds the service anew on the same place. A test calls it again to change the verifier or
    // the limit, and it must do so before signing up, as the shown tests do, to have the whole
    // test run under the new options.
    void Open(const std::string& verifier = BUBBLES_SANDBOX_PROBE_EXE) {
        // The old service goes first, so that its stores are closed before the same ones are
        // opened again.
        service_.reset();
        auto accounts = place_.Accounts();
        ASSERT_TRUE(accounts);
        auto scores = place_.Scores();
        ASSERT_TRUE(scores);
        server::accounts::ScoreOptions so;
        so.verifier.program = verifier;
        // Copied into the options here, so a later change of perMinute_ has no effect until the
        // next Open.
        so.submissionsPerMinute = perMinute_;
        // Reads the member at each call, so moving now_ takes effect in the running service at
        // once. The account service below uses the same clock.
        so.nowMs = [this] { return now_; };
        so.log = [this](const std::string& line) { log_.push_back(line); };
        server::accounts::AccountOptions o;
        // A low cost, because nearly every test signs up accounts and the strength of the hash is
        // not under test.
        o.hashCost = {1, 8 * 1024};
        o.nowMs = [this] { return now_; };
        o.accessTokenTtlSec = 30 * 24 * 60 * 60;  // the tests move the clock by days
        o.scores = std::make_shared<server::accounts::ScoreService>(std::move(scores), so);
        service_ = std::make_unique<AccountService>(std::move(accounts), o);
    }
    // Each call comes from the same client address. An empty bearer leaves the authorization field
    // empty, which is how a request without a token is made.
    AccountResponse Call(const std::string& method, const std::string& target, const std::string& body,
                         const std::string& bearer = {}) {
        return service_->Handle(
            AccountRequest{method, target, bearer.empty() ? "" : "Bearer " + bearer, body, "127.0.0.1"});
    }
    // A signed-up account: its user id and access token.
    std::pair<std::string, std::string> SignUp(const std::string& name) {
        // The name becomes the e-mail address too, so each name can be used once in a test.
        const auto r =
            Call("POST", "/v1/signup",
                 json{{"email", name + "@example.org"}, {"password", "correct horse"}, {"displayName", name}}
                     .dump());
        EXPECT_EQ(r.status, 201) << r.body;
        const json j = json::parse(r.body);
        return {j["userId"], j["accessToken"]};
    }
    // Builds a replay that the probe accepts as it stands; tests then spoil single fields. The
    // digest joins account and match number, so match 1 of Ann and match 1 of Bob have the same id
    // but are two different games.
    json Replay(const std::string& accountId, int match, std::int64_t score,
                const std::string& mode = "tap") {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", match);
        json r = {{"format", "bubbles-replay"},
                  {"formatVersion", 1},
                  {"gameVersion", "0.1.0"},
                  {"matchId", id},
                  {"accountId", accountId},
                  {"mode", mode},
                  {"seed", 7},
                  {"score", score},
                  {"finishedAt", "2027-01-02T11:59:00Z"},
                  {"digest", accountId + std::to_string(match)}};
        // The day follows the fixture's clock: at kSaturdayNoon it is "2027-01-02". After now_ has
        // moved, the same call gives another day, so tests about other days overwrite it.
        if (mode == "daily") r["day"] = server::accounts::UtcDay(now_);
        return r;
    }
    AccountResponse Submit(const json& replay, const std::string& bearer) {
        return Call("POST", "/v1/scores", replay.dump(), bearer);
    }
    // A status other than 200 is recorded together with the query, and the test goes on with
    // whatever the body parses to.
    json Board(const std::string& query, const std::string& bearer = {}) {
        const auto r = Call("GET", "/v1/leaderboards?" + query, "", bearer);
        EXPECT_EQ(r.status, 200) << query << ": " << r.body;
        return json::parse(r.body, nullptr, false);
    }
    // The error code of an answer, or an empty string when it has none. The body must be JSON, or
    // the parse throws.
    static std::string Reason(const AccountResponse& r) { return json::parse(r.body).value("error", ""); }

    // Declared before service_, so it is destroyed after it: the stores are closed before their
    // place goes away.
    testing_support::ScoreStorePlace place_;
    std::unique_ptr<AccountService> service_;
    // Moves only when a test moves it, so no result depends on how long a test runs.
    std::int64_t now_ = kSaturdayNoon;
    // High enough that tests with many submissions in the same minute do not meet the limit by
    // accident.
    int perMinute_ = 100;
    std::vector<std::string> log_;
};

TEST_P(ScoreServiceTest, AVerifiedScoreIsFiledOnceAndRanked) {
    const auto [ann, annToken] = SignUp("Ann");
    const auto [bob, bobToken] = SignUp("Bob");
    auto first = Submit(Replay(ann, 1, 400), annToken);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(json::parse(first.body), (json{{"matchId", "00000000000000000000000000000001"},
                                             {"mode", "tap"},
                                             {"score", 400},
                                             {"rank", 1},
                                             {"best", 400}}));
    // A retry answers the same and counts once.
    const auto again = Submit(Replay(ann, 1, 400), annToken);
    EXPECT_EQ(again.status, 200);
    // The whole body is compared, so a retry cannot be told from the first answer by rank, best or
    // match id.
    EXPECT_EQ(again.body, first.body);

    now_ += 1000;
    const auto bobs = Submit(Replay(bob, 1, 900), bobToken);  // the same match id, another account's
    ASSERT_EQ(bobs.status, 200) << bobs.body;
    EXPECT_EQ(json::parse(bobs.body)["rank"], 1);
    // The rank belongs to the account's best and not to the score just sent: 100 is filed, but Ann
    // stays at 400 behind Bob's 900.
    const auto lower = Submit(Replay(ann, 2, 100), annToken);
    EXPECT_EQ(json::parse(lower.body)["rank"], 2);
    EXPECT_EQ(json::parse(lower.body)["best"], 400);

    const json board = Board("mode=tap&period=all", annToken);
    // The entries are compared whole, so an extra field such as an e-mail address would fail here
    // too.
    EXPECT_EQ(board["entries"],
              (json::array({{{"rank", 1}, {"userId", bob}, {"displayName", "Bob"}, {"score", 900}},
                            {{"rank", 2}, {"userId", ann}, {"displayName", "Ann"}, {"score", 400}}})));
    EXPECT_EQ(board["me"], (json{{"rank", 2}, {"score", 400}}));
    EXPECT_TRUE(Board("mode=tap&period=all")["me"].is_null());
    // The same game under another match id counts once, and is no one else's.
    json copy = Replay(ann, 9, 400);
    // Match 9 now carries the digest of match 1. The service must recognise the game by its digest
    // and answer with the match id it was first filed under.
    copy["digest"] = Replay(ann, 1, 400)["digest"];
    const json same = json::parse(Submit(copy, annToken).body);
    EXPECT_EQ(same["matchId"], "00000000000000000000000000000001");
    EXPECT_EQ(same["rank"], 2);  // its place now
    // The replay now names Bob and comes with Bob's token, so account and bearer agree. What
    // refuses it is that the game is already filed for Ann.
    copy["accountId"] = bob;
    const auto stolen = Submit(copy, bobToken);
    EXPECT_EQ(stolen.status, 403);
    EXPECT_EQ(Reason(stolen), "wrong_account");
    EXPECT_TRUE(Board("mode=gun&period=all")["entries"].empty());
}

TEST_P(ScoreServiceTest, RefusedSubmissionsNeverReachTheBoard) {
    const auto [ann, annToken] = SignUp("Ann");
    const auto [bob, bobToken] = SignUp("Bob");
    json forged = Replay(ann, 3, 500);
    // The probe reads probeVerdict to play a verifier that disagrees. Here it refuses the replay
    // outright, and the reason after the colon must reach the caller.
    forged["probeVerdict"] = "refuse:digest_mismatch";
    json disagreeing = Replay(ann, 4, 500);
    // Here the probe accepts the replay but reports a result other than the one claimed. The
    // service has to compare the two itself, for the score here and for the digest below.
    disagreeing["probeVerdict"] = "otherScore";
    json otherEvents = Replay(ann, 9, 500);
    otherEvents["probeVerdict"] = "otherDigest";
    json upper = Replay(ann, 5, 1);
    // Uppercase hex digits make the id malformed, so that one match cannot be filed under two
    // spellings.
    upper["matchId"] = "ABCDEF00000000000000000000000000";
    json guest = Replay(ann, 6, 1);
    guest["accountId"] = nullptr;
    json other = Replay(ann, 7, 1);
    other["format"] = "something-else";
    json bot = Replay(ann, 10, 9000);
    // The probe would take this score at its word. A game with the autoplay option, or with a
    // board of its own as below, is refused because of the options alone.
    bot["options"] = {{"autoplay", "best"}};
    json ownBoard = Replay(ann, 11, 9000);
    ownBoard["options"] = {{"board", "0:0=1;0:1=1;"}};
    json oddOptions = Replay(ann, 12, 1);
    oddOptions["options"] = "autoplay";
    json huge = Replay(ann, 8, 1);
    // 307200 bytes of padding are more than the 256 KiB a replay may have. No HTTP server is
    // involved here, so the service has to check the size itself.
    huge["padding"] = std::string(300 * 1024, 'x');
    // One row per refusal, with the HTTP status and the error code. The reason is compared only
    // where one is given, which is in the 422 rows.
    const struct {
        const char* name;
        std::string body;
        std::string bearer;
        int status;
        std::string error;
        std::string reason;
    } cases[] = {
        {"no bearer", Replay(ann, 1, 1).dump(), "", 401, "invalid_token", ""},
        {"unknown bearer", Replay(ann, 1, 1).dump(), "nope", 401, "invalid_token", ""},
        {"not JSON", "{", annToken, 400, "malformed_request", ""},
        {"not a replay", other.dump(), annToken, 400, "malformed_request", ""},
        {"bad match id", upper.dump(), annToken, 400, "malformed_request", ""},
        {"another account's", Replay(ann, 2, 1).dump(), bobToken, 403, "wrong_account", ""},
        {"a guest's", guest.dump(), annToken, 403, "wrong_account", ""},
        {"refused by the verifier", forged.dump(), annToken, 422, "replay_rejected", "digest_mismatch"},
        {"another score", disagreeing.dump(), annToken, 422, "replay_rejected", "score_mismatch"},
        {"other events", otherEvents.dump(), annToken, 422, "replay_rejected", "digest_mismatch"},
        {"played by a bot", bot.dump(), annToken, 422, "replay_rejected", "options"},
        {"on a board of its own", ownBoard.dump(), annToken, 422, "replay_rejected", "options"},
        {"options not an object", oddOptions.dump(), annToken, 400, "malformed_request", ""},
        {"too large", huge.dump(), annToken, 413, "body_too_large", ""},
    };
    for (const auto& c : cases) {
        const auto r = Call("POST", "/v1/scores", c.body, c.bearer);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_EQ(Reason(r), c.error) << c.name;
        if (!c.reason.empty()) {
            EXPECT_EQ(json::parse(r.body)["reason"], c.reason) << c.name;
        }
    }
    // Ann's replays asked for up to 9000 points, so a single one let through would show up here.
    EXPECT_TRUE(Board("mode=tap&period=all")["entries"].empty());
    // Each refusal of a replay is one line naming the account and the match, never a token.
    int refusals = 0;
    for (const auto& line : log_) {
        EXPECT_EQ(line.find(annToken), std::string::npos) << line;
        EXPECT_EQ(line.find("@"), std::string::npos) << line;
        // rfind with position 0 looks only at the start of the line, so this counts the lines
        // beginning with the prefix.
        if (line.rfind("score refused: user ", 0) == 0) ++refusals;
    }
    // The number equals the five 422 cases plus the two 403 ones. A new row of either kind in the
    // table above changes it.
    EXPECT_EQ(refusals, 7);
}

TEST_P(ScoreServiceTest, TheDailyBoardTakesOneScoredAttemptOfTodayOrYesterday) {
    const auto [ann, token] = SignUp("Ann");
    const json today = Replay(ann, 1, 300, "daily");
    ASSERT_EQ(Submit(today, token).status, 200);
    EXPECT_EQ(Submit(today, token).status, 200);  // the same attempt again
    // Another match id and a higher score do not help: the first attempt filed for the day stands.
    const auto second = Submit(Replay(ann, 2, 900, "daily"), token);
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(Reason(second), "daily_already_played");
    // A practice game never counts, not even before the scored one has arrived.
    const auto [bob, bobToken] = SignUp("Bob");
    json practice = Replay(bob, 1, 900, "daily");
    practice["practice"] = true;
    EXPECT_EQ(Reason(Submit(practice, bobToken)), "daily_already_played");
    // The refused practice game has not used up Bob's attempt, so his scored one is still taken.
    EXPECT_EQ(Submit(Replay(bob, 2, 200, "daily"), bobToken).status, 200);

    json yesterday = Replay(ann, 3, 100, "daily");
    yesterday["day"] = "2027-01-01";
    // Ann has already played today's board. Yesterday's is counted separately and is still open.
    EXPECT_EQ(Submit(yesterday, token).status, 200);
    // Two days back and one day ahead of 2027-01-02, the nearest days on either side that are not
    // taken.
    for (const char* day : {"2026-12-31", "2027-01-03"}) {
        // The match number can be used twice because neither submission is filed.
        json closed = Replay(ann, 4, 100, "daily");
        closed["day"] = day;
        const auto r = Submit(closed, token);
        EXPECT_EQ(r.status, 409) << day;
        EXPECT_EQ(Reason(r), "daily_closed") << day;
    }
    // Without a day the board is today's, where Ann's 300 leads Bob's 200.
    EXPECT_EQ(Board("mode=daily&period=day")["entries"][0]["score"], 300);
    const json old = Board("mode=daily&period=day&day=2027-01-01", token);
    EXPECT_EQ(old["day"], "2027-01-01");
    EXPECT_EQ(old["me"], (json{{"rank", 1}, {"score", 100}}));
    // Just after midnight yesterday's board still takes a late submission; then it is closed.
    now_ = kSaturdayNoon + 12 * 60 * 60 * 1000;  // Sunday 00:00
    json late = Replay(ann, 5, 50, "daily");
    late["day"] = "2027-01-02";
    // The error tells the two rules apart: Saturday's board is still open on Sunday, and only
    // Ann's earlier attempt stands in the way.
    EXPECT_EQ(Reason(Submit(late, token)), "daily_already_played");
    late["day"] = "2027-01-01";
    // Ann has an attempt filed for this day as well, so both rules would refuse it. The answer
    // shows that the closed day is checked first.
    EXPECT_EQ(Reason(Submit(late, token)), "daily_closed");
}

TEST_P(ScoreServiceTest, SubmissionsPerAccountAndMinuteAreBounded) {
    perMinute_ = 2;
    // The service took its limit when it was built, so the new one needs a new service.
    Open();
    const auto [ann, token] = SignUp("Ann");
    EXPECT_EQ(Submit(Replay(ann, 1, 1), token).status, 200);
    EXPECT_EQ(Submit(Replay(ann, 2, 2), token).status, 200);
    const auto limited = Submit(Replay(ann, 3, 3), token);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(Reason(limited), "too_many_attempts");
    EXPECT_GT(limited.retryAfterSec, 0);
    EXPECT_EQ(Submit(Replay(ann, 1, 1), token).status, 200);  // a retry of a filed one is still answered
    // A full minute later the two earlier submissions no longer count against the limit, and the
    // match refused above is accepted.
    now_ += 60 * 1000;
    EXPECT_EQ(Submit(Replay(ann, 3, 3), token).status, 200);
}

TEST_P(ScoreServiceTest, WithoutAVerifierNothingIsFiledAndTheGameIsToldToTryAgain) {
    // A verifier that cannot be started says nothing about the replay. The answer must therefore
    // be a 503 with a time to retry and not a 422, which would reject the game for good.
    Open("/nonexistent/bubbles-verify");
    const auto [ann, token] = SignUp("Ann");
    const auto r = Submit(Replay(ann, 1, 100), token);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(Reason(r), "server_busy");
    EXPECT_GT(r.retryAfterSec, 0);
    EXPECT_TRUE(Board("mode=tap&period=all")["entries"].empty());
}

TEST_P(ScoreServiceTest, WeeksStartOnMondayAndDaysAtMidnightUtc) {
    const auto [ann, annToken] = SignUp("Ann");
    const auto [bob, bobToken] = SignUp("Bob");
    // Noon plus 12 hours less 1 ms is the last millisecond of Saturday. The steps below land on
    // the last one of Sunday and the first one of Monday.
    now_ = kSaturdayNoon + 12 * 60 * 60 * 1000 - 1;  // Saturday 23:59:59.999
    Submit(Replay(ann, 1, 500), annToken);
    now_ += 24 * 60 * 60 * 1000;  // Sunday 23:59:59.999
    Submit(Replay(bob, 1, 300), bobToken);
    now_ += 1;  // Monday 2027-01-04 00:00
    Submit(Replay(ann, 2, 100), annToken);
    const json week = Board("mode=tap&period=week");
    // Only Monday's 100 is in the new week. Ann's better 500 from Saturday must not stand in for
    // it.
    ASSERT_EQ(week["entries"].size(), 1u);
    EXPECT_EQ(week["entries"][0]["score"], 100);
    EXPECT_EQ(Board("mode=tap&period=day")["entries"].size(), 1u);
    const json sunday = Board("mode=tap&period=day&day=2027-01-03");
    // Bob's score came 1 ms before midnight and still belongs to Sunday.
    ASSERT_EQ(sunday["entries"].size(), 1u);
    EXPECT_EQ(sunday["entries"][0]["userId"], bob);
    // Three scores are filed, but each account has one entry.
    EXPECT_EQ(Board("mode=tap&period=all")["entries"].size(), 2u);
    now_ -= 1;  // back in the week before: Saturday's and Sunday's
    // This week runs from Monday 2026-12-28 to Sunday 2027-01-03 and holds Ann's 500 and Bob's
    // 300.
    EXPECT_EQ(Board("mode=tap&period=week")["entries"].size(), 2u);
}

TEST_P(ScoreServiceTest, BoardRequestsNameAModePeriodAndRealDay) {
    // Each query has one thing wrong. A day must exist in the calendar, which 2027-02-30 does not,
    // and be written with two-digit months, so 2027-1-02 is refused too. The daily mode has no
    // board for all time.
    const struct {
        const char* query;
        const char* error;
    } cases[] = {
        {"period=all", "unknown_mode"},
        {"mode=chess&period=all", "unknown_mode"},
        {"mode=tap&period=month", "unknown_period"},
        {"mode=daily&period=all", "unknown_period"},
        {"mode=tap&period=day&day=2027-02-30", "invalid_day"},
        {"mode=daily&period=day&day=yesterday", "invalid_day"},
        {"mode=daily&period=day&day=2027-1-02", "invalid_day"},
    };
    for (const auto& c : cases) {
        const auto r = Call("GET", std::string("/v1/leaderboards?") + c.query, "");
        EXPECT_EQ(r.status, 400) << c.query;
        EXPECT_EQ(Reason(r), c.error) << c.query;
    }
    // The paths are known but not with these methods, so the answer is 405 and not a 400 about the
    // missing period.
    EXPECT_EQ(Call("DELETE", "/v1/leaderboards?mode=tap", "").status, 405);
    EXPECT_EQ(Call("GET", "/v1/scores", "").status, 405);
    // Names as the players set them now.
    const auto [ann, token] = SignUp("Ann");
    Submit(Replay(ann, 1, 100), token);
    ASSERT_EQ(Call("PATCH", "/v1/me", json{{"displayName", "Annie"}}.dump(), token).status, 200);
    // The score was filed under the name Ann. The board must take the name from the account when
    // it is read, not from the time of filing.
    EXPECT_EQ(Board("mode=tap&period=all")["entries"][0]["displayName"], "Annie");
}

// Runs each test above once per store, so a rule that holds on only one of them fails under that
// store's name.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreServiceTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         testing_support::StoreName);

}  // namespace
