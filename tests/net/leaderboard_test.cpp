// The leaderboard answer comes from outside: what the reader takes and refuses, and what each answer to
// a submission means for the queued match.
#include "net/leaderboard.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/leaderboard_client.h"

namespace {

using nlohmann::json;

// The base document the other cases alter: two rows in rank order, and a "me" row whose rank and
// score match the second entry. Each call builds a new object, so a test can erase or overwrite
// fields without touching another's data.
json Board() {
    return {{"mode", "tap"},
            {"period", "week"},
            {"entries",
             {{{"rank", 1}, {"userId", "u1"}, {"displayName", "Ann"}, {"score", 4560}},
              {{"rank", 2}, {"userId", "u2"}, {"displayName", "Björn"}, {"score", 3200}}}},
            {"me", {{"rank", 2}, {"score", 3200}}}};
}

// The last check compares two written texts, which shows that writing is stable but not that the
// first read was right. The field checks before it tie the parsed board to the input.
TEST(LeaderboardTest, ReadsABoardAndWritesItBackTheSame) {
    const auto board = platform::ParseLeaderboard(Board().dump());
    ASSERT_TRUE(board);
    ASSERT_EQ(board->entries.size(), 2u);
    EXPECT_EQ(board->entries[1].displayName, "Björn");
    EXPECT_EQ(board->entries[0].score, 4560);
    ASSERT_TRUE(board->me);
    EXPECT_EQ(board->me->rank, 2);
    const auto again = platform::ParseLeaderboard(platform::LeaderboardText(*board));
    ASSERT_TRUE(again);
    EXPECT_EQ(platform::LeaderboardText(*again), platform::LeaderboardText(*board));

    // A daily board also carries its day, and a null "me" is accepted as "no row of one's own".
    // The refusal test below shows that a "me" of another type is not.
    json daily = Board();
    daily["mode"] = "daily";
    daily["period"] = "day";
    daily["day"] = "2027-01-02";
    daily["me"] = nullptr;
    const auto d = platform::ParseLeaderboard(daily.dump());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->day, "2027-01-02");
    EXPECT_FALSE(d->me);
}

TEST(LeaderboardTest, RefusesAnswersThatAreNoBoard) {
    std::vector<std::pair<const char*, json>> cases;
    // Applies one change to a fresh board and pairs it with its label. The parameter is auto
    // because every lambda has its own type, and the change takes a reference so that it can even
    // replace the whole document.
    auto with = [](const char* what, auto change) {
        json j = Board();
        change(j);
        return std::make_pair(what, j);
    };
    cases.push_back(with("not an object", [](json& j) { j = json::array(); }));
    cases.push_back(with("no entries", [](json& j) { j.erase("entries"); }));
    cases.push_back(with("mode not a string", [](json& j) { j["mode"] = 3; }));
    cases.push_back(with("a row without a name", [](json& j) { j["entries"][0].erase("displayName"); }));
    cases.push_back(with("a score as text", [](json& j) { j["entries"][0]["score"] = "4560"; }));
    cases.push_back(with("a fractional score", [](json& j) { j["entries"][0]["score"] = 1.5; }));
    cases.push_back(with("rank zero", [](json& j) { j["entries"][0]["rank"] = 0; }));
    // 1LL << 40 is 1,099,511,627,776, far above the 2,147,483,647 a signed 32-bit integer holds.
    // The row has to be refused, not narrowed to some other rank.
    cases.push_back(with("a rank beyond 32 bits", [](json& j) { j["entries"][0]["rank"] = 1LL << 40; }));
    cases.push_back(with("me not a row", [](json& j) { j["me"] = "17"; }));
    // The board starts with two rows, so 99 more make 101.
    cases.push_back(with("101 rows", [](json& j) {
        for (int i = 0; i < 99; ++i) j["entries"].push_back(j["entries"][0]);
    }));
    for (const auto& [what, j] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(platform::ParseLeaderboard(j.dump()));
    }
    EXPECT_FALSE(platform::ParseLeaderboard("{\"mode\":"));
    // The bad byte goes into the finished text because dump() throws on a string that is not
    // UTF-8. 0xFF occurs in no valid UTF-8 sequence.
    std::string broken = Board().dump();
    broken.replace(broken.find("Ann"), 3, "A\xff");
    EXPECT_FALSE(platform::ParseLeaderboard(broken)) << "a name that is no UTF-8";
}

TEST(LeaderboardTest, CutsNamesLongerThanTheServiceAllows) {
    json j = Board();
    // 40 letters and a two-byte character make 42 bytes, of which the first 32 remain. An overlong
    // name is shortened and its row kept, unlike the faults above, which refuse the whole board.
    j["entries"][0]["displayName"] = std::string(40, 'a') + "ü";
    const auto board = platform::ParseLeaderboard(j.dump());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->entries[0].displayName, std::string(32, 'a'));
}

TEST(LeaderboardTest, EachSubmissionAnswerSaysWhatBecomesOfTheMatch) {
    using platform::SubmitOutcome;
    struct Case {
        int status;
        const char* body;
        SubmitOutcome outcome;
        const char* reason;
    };
    // Status 0 stands for no HTTP answer at all. The reason is the body's "error" text where there
    // is one; the 502 with an HTML body shows the fallback, "http_" and the status.
    const Case cases[] = {
        {200, R"({"matchId":"m","mode":"tap","score":10,"rank":3,"best":40})", SubmitOutcome::Recorded, ""},
        {0, "", SubmitOutcome::Retry, "unreachable"},
        {503, R"({"error":"server_busy"})", SubmitOutcome::Retry, "server_busy"},
        {429, R"({"error":"too_many_attempts"})", SubmitOutcome::Retry, "too_many_attempts"},
        {502, "<html>", SubmitOutcome::Retry, "http_502"},
        {401, R"({"error":"invalid_token"})", SubmitOutcome::SignIn, "invalid_token"},
        {400, R"({"error":"malformed_request"})", SubmitOutcome::Refused, "malformed_request"},
        {403, R"({"error":"wrong_account"})", SubmitOutcome::Refused, "wrong_account"},
        {409, R"({"error":"daily_closed"})", SubmitOutcome::Refused, "daily_closed"},
        {413, R"({"error":"body_too_large"})", SubmitOutcome::Refused, "body_too_large"},
        {422, R"({"error":"replay_rejected","reason":"digest_mismatch"})", SubmitOutcome::Refused,
         "replay_rejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const auto r = platform::ClassifySubmitAnswer(c.status, c.body, 0);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.reason, c.reason);
    }
    // The table is indexed by position here: row 0 is the recorded match and row 10 the rejected
    // replay. A row inserted before either one shifts these checks.
    const auto recorded = platform::ClassifySubmitAnswer(200, cases[0].body, 0);
    EXPECT_EQ(recorded.rank, 3);
    EXPECT_EQ(recorded.best, 40);
    EXPECT_EQ(platform::ClassifySubmitAnswer(422, cases[10].body, 0).detail, "digest_mismatch");
}

}  // namespace
