// What the leaderboard window shows for a tab: the rows, the player's own row, and the cached copy
// until the fresh board is there.
#include "shell/leaderboard_model.h"

#include <gtest/gtest.h>

namespace {

using platform::FetchResult;
using platform::Leaderboard;
using platform::LeaderboardQuery;
using shell::LeaderboardModel;
using shell::LeaderboardStatus;

// Builds small boards and feeds them to the leaderboard model as cached copies or fetched answers,
// then checks what the window would show. Open sets the tab, the player's account and an optional
// cached copy; Answer must follow it with the same query to take effect. Ranks and accounts count
// from 1 and scores fall by 10 a row, so MakeBoard(3, 500) gives u1 to u3 with 500, 490 and 480.
Leaderboard MakeBoard(int rows, int firstScore, std::optional<platform::LeaderboardPlace> me = {}) {
    Leaderboard b;
    b.mode = "tap";
    b.period = "week";
    for (int i = 0; i < rows; ++i)
        b.entries.push_back(
            {i + 1, "u" + std::to_string(i + 1), "Player " + std::to_string(i + 1), firstScore - 10 * i});
    b.me = me;
    return b;
}

const LeaderboardQuery kWeek{"tap", "week", ""};

TEST(LeaderboardModelTest, ACachedCopyShowsAtOnceUntilTheFreshBoardComes) {
    LeaderboardModel model;
    model.Open(kWeek, "u2", MakeBoard(3, 500));
    EXPECT_EQ(model.Status(), LeaderboardStatus::Loading);
    EXPECT_TRUE(model.ShowsCachedCopy());
    // Stops on a wrong count, since the next line reads the first row.
    ASSERT_EQ(model.Rows().size(), 3u);
    EXPECT_EQ(model.Rows()[0].score, 500);

    FetchResult fresh;
    // Differs from the cached board in both length and top score, so rows left over from the old
    // copy would show.
    fresh.board = MakeBoard(4, 900);
    EXPECT_TRUE(model.Answer(kWeek, fresh));
    EXPECT_EQ(model.Status(), LeaderboardStatus::Fresh);
    EXPECT_FALSE(model.ShowsCachedCopy());
    ASSERT_EQ(model.Rows().size(), 4u);
    EXPECT_EQ(model.Rows()[0].score, 900);
}

TEST(LeaderboardModelTest, AnAnswerForAnotherTabChangesNothing) {
    LeaderboardModel model;
    model.Open(kWeek, "u1", MakeBoard(2, 100));
    FetchResult other;
    other.board = MakeBoard(5, 700);
    // The first answer differs from the open tab only in its period, the second in every field.
    // Late answers after a tab change must not replace what is shown.
    EXPECT_FALSE(model.Answer({"tap", "all", ""}, other));
    EXPECT_FALSE(model.Answer({"daily", "day", "2027-01-01"}, other));
    EXPECT_EQ(model.Rows().size(), 2u);
    EXPECT_EQ(model.Status(), LeaderboardStatus::Loading);
}

TEST(LeaderboardModelTest, NoAnswerKeepsWhatIsShownAndSaysSo) {
    struct Case {
        const char* what;
        std::optional<Leaderboard> cached;
        std::size_t rows;
    };
    const Case cases[] = {{"with a cached copy", MakeBoard(3, 300), 3}, {"without one", std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardModel model;
        model.Open(kWeek, "", c.cached);
        // A result with a reason and no board stands for a failed fetch.
        FetchResult failed;
        failed.reason = "unreachable";
        // True even though the fetch failed: the answer belongs to the open tab and changes its
        // status.
        EXPECT_TRUE(model.Answer(kWeek, failed));
        EXPECT_EQ(model.Status(), LeaderboardStatus::Unreachable);
        EXPECT_EQ(model.Rows().size(), c.rows);
    }
}

TEST(LeaderboardModelTest, ThePlayersOwnRowIsMarkedOrShownBelowTheList) {
    struct Case {
        const char* what;
        std::string account;
        Leaderboard board;
        std::optional<std::size_t> markedIndex;
        std::optional<int> belowRank;
    };
    // In the first case u3 stands at index 2 with 500 - 2 * 10 = 480, which agrees with its place.
    // Rank 417 lies outside the 100 rows, so it goes below the list. Without a place nothing is
    // added, and a guest gets no row even though the board carries one.
    const Case cases[] = {
        {"in the list", "u3", MakeBoard(5, 500, platform::LeaderboardPlace{3, 480}), 2, std::nullopt},
        {"beyond the top 100", "u999", MakeBoard(100, 5000, platform::LeaderboardPlace{417, 20}),
         std::nullopt, 417},
        {"no score yet", "u999", MakeBoard(4, 500), std::nullopt, std::nullopt},
        {"a guest", "", MakeBoard(4, 500, platform::LeaderboardPlace{1, 500}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardModel model;
        model.Open(kWeek, c.account, std::nullopt);
        FetchResult fresh;
        fresh.board = c.board;
        ASSERT_TRUE(model.Answer(kWeek, fresh));
        EXPECT_EQ(model.OwnRowIndex(), c.markedIndex);
        // Counting the marks catches a second marked row, which OwnRowIndex alone would not show.
        std::size_t marked = 0;
        for (const auto& r : model.Rows()) marked += r.mine ? 1 : 0;
        EXPECT_EQ(marked, c.markedIndex ? 1u : 0u);
        // Both sides must agree before the row below is read, as it may be absent.
        ASSERT_EQ(model.OwnRowBelow().has_value(), c.belowRank.has_value());
        if (c.belowRank) {
            EXPECT_EQ(model.OwnRowBelow()->rank, *c.belowRank);
            // The score can be fixed here because one case alone has a row below, the one with the
            // place {417, 20}.
            EXPECT_EQ(model.OwnRowBelow()->score, 20);
            EXPECT_TRUE(model.OwnRowBelow()->mine);
        }
    }
}

}  // namespace
