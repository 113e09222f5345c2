// The scores table and the boards read from it, on both stores.
#include "accounts/score_store.h"

#include <gtest/gtest.h>

#include <limits>

#include "score_stores.h"

namespace {

using server::accounts::Board;
using server::accounts::BoardQuery;
using server::accounts::ScoreInsert;
using server::accounts::ScoreRecord;
using testing_support::StoreKind;

// An open end for the time range, for boards that take scores of any age.
constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();

// Works on the score store directly, without service or verifier, so the rules tested here are
// those the table and its queries keep by themselves.
class ScoreStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    static void TearDownTestSuite() { testing_support::ScoreStorePlace::StopServer(); }
    void SetUp() override {
        place_.SetUp(GetParam());
        // As a skip or failure in place_.SetUp returns only from there, it has to be checked
        // before the stores are opened.
        if (IsSkipped() || HasFatalFailure()) return;
        accounts_ = place_.Accounts();
        ASSERT_TRUE(accounts_);
        scores_ = place_.Scores();
        ASSERT_TRUE(scores_);
        // The accounts come first because the boards show display names, which are kept with the
        // accounts and not with the scores.
        for (const char* id : {"ann", "bob", "cat", "dan", "eve"}) {
            server::accounts::UserRecord u{id, std::string(id) + "@example.org", std::string("Name of ") + id,
                                           "", ""};
            ASSERT_EQ(accounts_->InsertUser(u, u.email), server::accounts::InsertResult::Inserted);
        }
    }
    // atMs is the time of acceptance, which decides ties and time ranges; the finishing time is
    // the same for each record. The digest is "user/match", so each pair is a game of its own, and
    // a test about shared games has to build its record by hand.
    ScoreInsert Add(const std::string& user, const std::string& match, std::int64_t score, std::int64_t atMs,
                    const std::string& mode = "tap", std::optional<std::string> day = std::nullopt) {
        return scores_->Insert(
            ScoreRecord{user, match, mode, day, score, "2027-01-02T08:00:00Z", atMs, user + "/" + match});
    }
    // A failed read is recorded and becomes an empty board, so the caller can go on without
    // checking.
    Board Read(BoardQuery q) {
        const auto board = scores_->Read(q);
        EXPECT_TRUE(board);
        return board.value_or(Board{});
    }
    // Puts user and score of each entry in one string, such as "bob:300", so that order and scores
    // are compared in one step.
    static std::vector<std::string> Order(const Board& b) {
        std::vector<std::string> ids;
        for (const auto& e : b.entries) ids.push_back(e.userId + ":" + std::to_string(e.score));
        return ids;
    }

    // Declared first and so destroyed last, after both stores on it are closed.
    testing_support::ScoreStorePlace place_;
    std::unique_ptr<server::accounts::AccountStore> accounts_;
    std::unique_ptr<server::accounts::ScoreStore> scores_;
};

TEST_P(ScoreStoreTest, EachAccountCountsWithItsBestAndTiesGoToWhoGotThereFirst) {
    ASSERT_EQ(Add("ann", "a1", 100, 1000), ScoreInsert::Inserted);
    // Ann reaches 300 at 5000. Bob and Dan had it at 3000, so both go ahead of her.
    ASSERT_EQ(Add("ann", "a2", 300, 5000), ScoreInsert::Inserted);
    ASSERT_EQ(Add("ann", "a3", 300, 9000), ScoreInsert::Inserted);  // equal to her best, later: no change
    ASSERT_EQ(Add("bob", "b1", 300, 3000), ScoreInsert::Inserted);
    ASSERT_EQ(Add("dan", "d1", 300, 3000), ScoreInsert::Inserted);  // the same moment as bob: by id
    ASSERT_EQ(Add("cat", "c1", 200, 2000), ScoreInsert::Inserted);
    ASSERT_EQ(Add("eve", "e1", 900, 100, "gun"), ScoreInsert::Inserted);  // another mode's board

    const Board all = Read({"tap", std::nullopt, 0, kEnd, 100, "cat"});
    EXPECT_EQ(Order(all), (std::vector<std::string>{"bob:300", "dan:300", "ann:300", "cat:200"}));
    // Ranks run on without gaps or sharing: the three accounts with 300 points have ranks 1, 2 and
    // 3, and Cat is fourth.
    for (std::size_t i = 0; i < all.entries.size(); ++i)
        EXPECT_EQ(all.entries[i].rank, static_cast<int>(i) + 1);
    EXPECT_EQ(all.entries[0].displayName, "Name of bob");
    ASSERT_TRUE(all.me);
    EXPECT_EQ(all.me->rank, 4);
    EXPECT_EQ(all.me->score, 200);

    // The top is cut, the caller's own place is not.
    const Board top = Read({"tap", std::nullopt, 0, kEnd, 2, "cat"});
    EXPECT_EQ(Order(top), (std::vector<std::string>{"bob:300", "dan:300"}));
    ASSERT_TRUE(top.me);
    // Cat is outside the two entries returned, yet her rank is counted over the whole board.
    EXPECT_EQ(top.me->rank, 4);
    // Eve has a score in another mode only, so she has no place here, however high it is.
    EXPECT_FALSE(Read({"tap", std::nullopt, 0, kEnd, 100, "eve"}).me);
}

TEST_P(ScoreStoreTest, ATimeRangeOrADayChoosesTheScores) {
    Add("ann", "a1", 500, 1000);
    Add("ann", "a2", 100, 2000);
    Add("bob", "b1", 200, 2500);
    Add("cat", "c1", 50, 3000);
    // Only what was accepted within the range counts, each account's best of it.
    EXPECT_EQ(Order(Read({"tap", std::nullopt, 2000, 3000, 100, {}})),
              (std::vector<std::string>{"bob:200", "ann:100"}));
    Add("ann", "x1", 70, 10, "daily", "2027-01-01");
    Add("bob", "x2", 90, 20, "daily", "2027-01-02");
    Add("cat", "x3", 80, 30, "daily", "2027-01-01");
    // The time range is wide open, so the day alone keeps Bob's 90 out.
    EXPECT_EQ(Order(Read({"daily", "2027-01-01", 0, kEnd, 100, {}})),
              (std::vector<std::string>{"cat:80", "ann:70"}));
}

TEST_P(ScoreStoreTest, AMatchIsFiledOnceAndADayHoldsOneDailyPerAccount) {
    EXPECT_EQ(Add("ann", "m1", 100, 1000), ScoreInsert::Inserted);
    EXPECT_EQ(Add("ann", "m1", 999, 2000), ScoreInsert::Duplicate);
    EXPECT_EQ(Add("bob", "m1", 100, 1000), ScoreInsert::Inserted);  // the key is the account's own
    // The duplicate did not overwrite anything: the score is still 100, not 999.
    EXPECT_EQ(scores_->FindMatch("ann", "m1")->score, 100);
    EXPECT_FALSE(scores_->FindMatch("cat", "m1"));

    EXPECT_EQ(Add("ann", "d1", 10, 1000, "daily", "2027-01-02"), ScoreInsert::Inserted);
    EXPECT_EQ(Add("ann", "d2", 20, 2000, "daily", "2027-01-02"), ScoreInsert::Duplicate);
    EXPECT_EQ(Add("ann", "d3", 30, 3000, "daily", "2027-01-01"), ScoreInsert::Inserted);
    // The second attempt was refused for its day although its match id was new, and the first one
    // stays.
    EXPECT_EQ(scores_->FindDaily("ann", "2027-01-02")->matchId, "d1");
    EXPECT_FALSE(scores_->FindDaily("bob", "2027-01-02"));
    // Other modes may be played any number of times a day.
    EXPECT_EQ(Add("ann", "t1", 1, 1000), ScoreInsert::Inserted);
    EXPECT_EQ(Add("ann", "t2", 2, 1000), ScoreInsert::Inserted);
    // One game (its events' digest) is filed once, under whichever match id or account.
    EXPECT_EQ(scores_->Insert(ScoreRecord{"cat", "c9", "tap", std::nullopt, 1, "", 1000, "ann/t1"}),
              ScoreInsert::Duplicate);
    EXPECT_EQ(scores_->FindGame("tap", "ann/t1")->matchId, "t1");
    // A game is looked up by mode and digest together, so the same digest in another mode finds
    // nothing.
    EXPECT_FALSE(scores_->FindGame("gun", "ann/t1"));
}

TEST_P(ScoreStoreTest, BoardsShowTheNamesAsTheyAreNow) {
    Add("ann", "a1", 100, 1000);
    // The quote in the name would end a string literal if the name were pasted into the SQL. It
    // has to come back unchanged, and the scores table has to survive it.
    ASSERT_TRUE(accounts_->UpdateProfile("ann", std::string("Annie'); DROP TABLE scores;--"), std::nullopt));
    const Board b = Read({"tap", std::nullopt, 0, kEnd, 100, {}});
    ASSERT_EQ(b.entries.size(), 1u);
    EXPECT_EQ(b.entries[0].displayName, "Annie'); DROP TABLE scores;--");
    // Reopened, the scores are still there.
    scores_ = place_.Scores();
    EXPECT_EQ(Read({"tap", std::nullopt, 0, kEnd, 100, {}}).entries.size(), 1u);
}

// Both stores must pass the same tests, since the service relies on the same answers from either.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreStoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         testing_support::StoreName);

}  // namespace
