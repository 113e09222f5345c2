// Real recorded games submitted to a real bubbles-server that plays them again with the real
// bubbles-verify: a genuine game reaches the board, an edited or borrowed one never does.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../app/cli_runner.h"
#include "raw_http.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using testing_support::RawHttpConnection;
using testing_support::RoomServerProcess;

// An upper limit, not a pause: the server has a submitted game played again before it answers. The
// wait for the refusal lines in the log uses the same limit.
constexpr auto kAnswerWithin = std::chrono::seconds(60);

// Double taps across the board as a player's window would deliver them: enough of them pop a group.
std::string PlayerInput() {
    std::string script;
    char line[128];
    // The clock runs on from row to row, because only the inner loop moves it. A row holds 7
    // places (x = 60 to 480), so at 0.6 s each the 19 s limit ends the sweep in the fifth row,
    // after about 30 double taps, well before y reaches 900.
    double at = 1.0;
    for (int y = 200; y < 900 && at < 19; y += 70) {
        for (int x = 60; x < 500 && at < 19; x += 70, at += 0.6) {
            // Both taps of a pair hit the same point 0.2 s apart; the first pair is "1.0 tap 60
            // 200" and "1.2 tap 60 200", the next starts at 1.6 with x = 130.
            std::snprintf(line, sizeof line, "%.1f tap %d %d\n%.1f tap %d %d\n", at, x, y, at + 0.2, x, y);
            script += line;
        }
    }
    return script;
}

struct Account {
    std::string userId;
    std::string token;
};

class VerifiedScores : public ::testing::Test {
  protected:
    // Records both games once for the whole suite, since every test can submit copies of the same
    // recordings.
    static void SetUpTestSuite() {
        dir_ = new testing_support::TempDir();
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the game reads it.
        std::ofstream(*dir_ / "input.txt") << PlayerInput();
        const auto run = testing_support::RunBubbles(
            "--headless --print-state --record " + (*dir_ / "game.json") +
                " --scene TapGame --seed 4 --seconds 70 --input " + (*dir_ / "input.txt"),
            *dir_);
        // With exceptions turned off, a missing or broken recording gives a discarded value
        // instead of throwing here; the is_object() checks in the tests then report it.
        game_ = json::parse(testing_support::ReadAll(*dir_ / "game.json"), nullptr, false);
        testing_support::RunBubbles("--headless --print-state --record " + (*dir_ / "daily.json") +
                                        " --scene Daily --seconds 70 --input " + (*dir_ / "input.txt"),
                                    *dir_);
        daily_ = json::parse(testing_support::ReadAll(*dir_ / "daily.json"), nullptr, false);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Each test gets a server of its own. Ann signs up in every test and expects rank 1, so no
    // account or score may carry over from one test to the next.
    void SetUp() override {
        ASSERT_TRUE(game_.is_object()) << "no game recorded";
        // The refusal test tells a raised score from the recorded one, and the board tests need a
        // game worth filing, so a run whose taps popped nothing stops the test here.
        ASSERT_GT(game_["score"].get<int>(), 0);
        server_.emplace(std::vector<std::string>{"--verifier", BUBBLES_VERIFY_EXE});
        ASSERT_GT(server_->port(), 0);
    }
    Account SignUp(const std::string& name) {
        RawHttpConnection c(server_->port());
        c.Send("POST", "/v1/signup",
               json{{"email", name + "@example.org"}, {"password", "correct horse"}, {"displayName", name}}
                   .dump());
        const auto a = c.Read(kAnswerWithin);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. If a JSON error answer lacks the two fields, the account comes back
        // with empty strings.
        EXPECT_EQ(a.status, 201) << a.body;
        const json j = json::parse(a.body, nullptr, false);
        return {j.value("userId", ""), j.value("accessToken", "")};
    }
    // The recorded game as `owner` would submit it.
    static json GameOf(const Account& owner, const json& game = game_) {
        // Changes a copy, as game_ and daily_ are shared by all the tests. Only the owner differs;
        // score, input and seed stay as recorded.
        json g = game;
        g["accountId"] = owner.userId;
        return g;
    }
    // The owner written in the replay and the account whose token is sent are separate arguments,
    // so a test can make them disagree.
    testing_support::RawAnswer Submit(const json& replay, const Account& as) {
        RawHttpConnection c(server_->port());
        c.Send("POST", "/v1/scores", replay.dump(), as.token);
        return c.Read(kAnswerWithin);
    }
    // Without an account the token is empty and the board is asked for anonymously; with one, the
    // answer's "me" part is about that account.
    json Board(const Account* as = nullptr, const std::string& query = "mode=tap&period=all") {
        RawHttpConnection c(server_->port());
        c.Send("GET", "/v1/leaderboards?" + query, "", as ? as->token : "");
        return json::parse(c.Read(kAnswerWithin).body, nullptr, false);
    }
    static std::string Field(const testing_support::RawAnswer& a, const char* key) {
        // A missing key gives an empty string, which matches none of the expected reasons.
        return json::parse(a.body, nullptr, false).value(key, "");
    }

    static inline testing_support::TempDir* dir_ = nullptr;
    static inline json game_;
    static inline json daily_;  // today's daily board, played by the same taps
    std::optional<RoomServerProcess> server_;
};

TEST_F(VerifiedScores, AGenuineGameIsAcceptedOnceAndAppearsOnTheBoard) {
    const Account ann = SignUp("Ann");
    const auto filed = Submit(GameOf(ann), ann);
    ASSERT_EQ(filed.status, 200) << filed.body;
    const json body = json::parse(filed.body);
    EXPECT_EQ(body["score"], game_["score"]);
    EXPECT_EQ(body["rank"], 1);
    // The whole answer must be equal, rank included, so a client that repeats a request after
    // losing the answer learns the same result.
    EXPECT_EQ(Submit(GameOf(ann), ann).body, filed.body);  // sent twice, counted once
    const json board = Board(&ann);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["userId"], ann.userId);
    EXPECT_EQ(board["entries"][0]["score"], game_["score"]);
    EXPECT_EQ(board["me"]["rank"], 1);
}

TEST_F(VerifiedScores, EditedAndBorrowedGamesAreRefusedAndNeverAppear) {
    const Account ann = SignUp("Ann");
    const Account bob = SignUp("Bob");
    json higher = GameOf(bob);
    higher["score"] = game_["score"].get<int>() + 10;
    json fewerTaps = GameOf(bob);
    // The score is raised here as well as the input cut, so either check may catch the game first;
    // that is why the table allows two reasons.
    fewerTaps["score"] = game_["score"].get<int>() + 10;
    json& input = fewerTaps["input"];
    ASSERT_GE(input.size(), 4u);
    // Keeps the first half: of 4 entries, 2 stay. The size check above makes sure that something
    // is really removed.
    input.erase(input.begin() + static_cast<long>(input.size() / 2), input.end());
    json olderGame = GameOf(bob);
    olderGame["gameVersion"] = "0.0.1";
    // The first three cases carry Bob's id and Bob's token and fail on their content with 422. The
    // last carries Ann's id with Bob's token and fails on ownership with 403, where no reason is
    // compared.
    const struct {
        const char* name;
        json replay;
        const Account& as;
        int status;
        std::vector<std::string> reasons;  // any of them
    } refusals[] = {
        {"score raised", higher, bob, 422, {"score_mismatch"}},
        {"input edited", fewerTaps, bob, 422, {"score_mismatch", "digest_mismatch"}},
        {"another version", olderGame, bob, 422, {"version"}},
        {"sent by another account", GameOf(ann), bob, 403, {}},
    };
    for (const auto& c : refusals) {
        const auto a = Submit(c.replay, c.as);
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
        if (!c.reasons.empty()) {
            EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), Field(a, "reason")), c.reasons.end())
                << c.name << ": " << a.body;
        }
    }
    EXPECT_TRUE(Board()["entries"].empty());

    // Ann's own game is hers; once filed, a copy under Bob's name is refused too.
    ASSERT_EQ(Submit(GameOf(ann), ann).status, 200);
    // Id and token agree this time, so nothing but Ann's earlier filing of the same game stands
    // against it. The order matters: Ann has to file first.
    const auto copy = Submit(GameOf(bob), bob);
    EXPECT_EQ(copy.status, 403) << copy.body;
    const json board = Board(&bob);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["userId"], ann.userId);
    EXPECT_TRUE(board["me"].is_null());
    // Each refusal is logged without tokens. The log is read on a thread of its own, so the last
    // refusal's line may come in just after its answer.
    auto loggedRefusals = [&] {
        int n = 0;
        // Counts from the start of the log on each call. Ann's game sent by Bob must be logged
        // under Bob, the sender, or the count would stay at 4.
        for (const auto& line : server_->process().Lines())
            if (line.find("score refused: user " + bob.userId) != std::string::npos) ++n;
        return n;
    };
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWithin;
    while (loggedRefusals() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Four refusals from the table and one for the copy. Comparing again after the loop catches
    // both a wait that ran out and a refusal too many.
    EXPECT_EQ(loggedRefusals(), 5);
    for (const auto& line : server_->process().Lines())
        EXPECT_EQ(line.find(bob.token), std::string::npos) << line;
}

TEST_F(VerifiedScores, TheDailyBoardTakesTheDaysGameAndChecksItsSeed) {
    ASSERT_TRUE(daily_.is_object()) << "no daily game recorded";
    ASSERT_EQ(daily_["mode"], "daily");
    // The day is taken from the recording and not from the clock, so the query below names the
    // board the game was really played for.
    const std::string day = daily_["day"];
    const Account ann = SignUp("Ann");
    const Account bob = SignUp("Bob");
    // Bob's copy of the day's board claims to be yesterday's: its seed is not that day's.
    json otherDay = GameOf(bob, daily_);
    std::tm t{};
    strptime(day.c_str(), "%Y-%m-%d", &t);
    // The zeroed tm leaves the time at midnight and timegm reads it as UTC, so taking off 24 hours
    // lands on the previous date whatever the local time zone; the first of a month gives the last
    // day of the month before.
    const std::time_t dayStart = timegm(&t);
    char yesterday[11];
    const std::time_t before = dayStart - 24 * 60 * 60;
    std::strftime(yesterday, sizeof yesterday, "%Y-%m-%d", std::gmtime(&before));
    otherDay["day"] = yesterday;
    const auto refused = Submit(otherDay, bob);
    EXPECT_EQ(refused.status, 422) << refused.body;
    EXPECT_EQ(Field(refused, "reason"), "daily_seed");

    // Bob's refused copy came from this same recording, so this also shows that a refused game
    // does not use up the recording for its real owner.
    const auto filed = Submit(GameOf(ann, daily_), ann);
    ASSERT_EQ(filed.status, 200) << filed.body;
    const json board = Board(&ann, "mode=daily&period=day&day=" + day);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["score"], daily_["score"]);
    EXPECT_EQ(board["me"]["rank"], 1);
    EXPECT_TRUE(Board(&ann, "mode=daily&period=day&day=" + std::string(yesterday))["entries"].empty());
}

}  // namespace
