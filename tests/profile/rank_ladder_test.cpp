/*
 * Checks how a player's three totals are turned into a rank, and how the ladder of ranks is read
 * from its JSON file. A ladder is a list of entries from lowest to highest, each with a threshold
 * for classic, arcade and multiplayer. CalculateRaiting climbs from the bottom, stops at the first
 * entry that is not reached, stores the index in the profile and returns the entry itself. The
 * file tests cover both the ladder the game ships and texts that ReadRankLadder must refuse with a
 * reason.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/system.h"
#include "profile/player_profile.h"
#include "profile/player_raiting.h"
#include "profile_fixture.h"

using bubbles::PlayerProfile;
using bubbles::PlayerRaiting;
using bubbles::RankLadder;

namespace {
// Uses each number as the threshold for all three totals, so a case can be read from a single
// list.
RankLadder Ladder(std::initializer_list<int> thresholds) {
    RankLadder ladder;
    int i = 0;
    for (int t : thresholds) ladder.Entries.push_back({"rank " + std::to_string(i++), nullptr, t, t, t});
    return ladder;
}

PlayerProfile WithScores(int classic, int arcade, int multiplayer) {
    PlayerProfile p;
    p.Initialization();
    p.SetScoreClassic(classic);
    p.SetScoreArcade(arcade);
    p.SetScoreMultiplayer(multiplayer);
    return p;
}
}  // namespace

TEST_F(ProfileTest, TheLadderIsClimbedOneRankAtATimeFromTheBottom) {
    struct Case {
        const char* name;
        RankLadder ladder;
        int classic, arcade, multiplayer;
        int rank;
    };
    for (const Case& c : {
             // With {0, 100, 50}, totals of 200 pass 100 and then 50 and end at 2. Totals of 60
             // would satisfy the 50 but fail at 100 first, so they stay at 0.
             Case{"walks through entry 1 to entry 2", Ladder({0, 100, 50}), 200, 200, 200, 2},
             Case{"entry 2 met but entry 1 not", Ladder({0, 100, 50}), 60, 60, 60, 0},
             Case{"all three totals must reach the rank", Ladder({0, 100, 200}), 500, 500, 99, 0},
             Case{"exactly at the threshold", Ladder({0, 100, 200}), 100, 100, 100, 1},
             Case{"the top rank is the end", Ladder({0, 1, 2, 3}), 9999, 9999, 9999, 3},
             Case{"a one-rank ladder", Ladder({500}), 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        platform::Prefs::DeleteAll();
        PlayerProfile p = WithScores(c.classic, c.arcade, c.multiplayer);
        const PlayerRaiting* rank = c.ladder.CalculateRaiting(p);
        ASSERT_NE(rank, nullptr);
        // Compares addresses: the result points into the ladder's own Entries and is not a copy,
        // so it is valid only as long as they are.
        EXPECT_EQ(rank, &c.ladder.Entries[static_cast<size_t>(c.rank)]);
        EXPECT_EQ(p.Rank(), c.rank);
        EXPECT_EQ(platform::Prefs::GetInt("GuestRank"), c.rank);
    }
    PlayerProfile p = WithScores(1, 1, 1);
    p.SetRank(2);
    EXPECT_EQ(RankLadder{}.CalculateRaiting(p), nullptr);
    EXPECT_EQ(p.Rank(), 2) << "an empty ladder has no rank and changes none";
    // Totals of 1 do reach entry 1, so the refusal comes from the index: 1 is already the top of a
    // two-rank ladder, and -1 is no rank at all.
    EXPECT_FALSE(Ladder({0, 1}).CheckPromotionRank(p, 1));
    EXPECT_FALSE(Ladder({0, 1}).CheckPromotionRank(p, -1));
}

TEST_F(ProfileTest, TheShippedLadderHasFourClimbableRanksWithBadges) {
    int looked = 0;
    RankLadder ladder;
    std::string error;
    ASSERT_TRUE(bubbles::ReadRankLadder(
        platform::Application::AssetDir() + "/ranks.json",
        [&looked](const std::string& name) {
            ++looked;
            auto s = std::make_shared<platform::Sprite>();
            s->name = name;
            return platform::SpriteRef(s);
        },
        ladder, error))
        << error;
    ASSERT_EQ(ladder.Entries.size(), 4u) << "one rank per badge";
    // One lookup for each rank; the count would differ if a badge were skipped or fetched twice.
    EXPECT_EQ(looked, 4);
    EXPECT_EQ(ladder.Entries[0].Classic + ladder.Entries[0].Arcade + ladder.Entries[0].Multiplayer, 0)
        << "everyone starts on the lowest rank";
    for (size_t i = 0; i < ladder.Entries.size(); ++i) {
        EXPECT_FALSE(ladder.Entries[i].Name.empty());
        EXPECT_EQ(ladder.Entries[i].Icon->name, "rank_" + std::to_string(i));
    }
    // Exactly the top thresholds, with nothing to spare. The climb gets there only if no lower
    // rank asks more in any of the three totals.
    PlayerProfile p =
        WithScores(ladder.Entries[3].Classic, ladder.Entries[3].Arcade, ladder.Entries[3].Multiplayer);
    EXPECT_EQ(ladder.CalculateRaiting(p), &ladder.Entries[3]);
}

TEST_F(ProfileTest, ABrokenLadderFileIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    // The reason is matched as a part of the message, so the wording around it may change. In the
    // third case "C" asks 50 after the 100 of "B", and the message must name the rank at fault.
    for (const Case& c : {
             Case{"not json", "{", "ranks.json"},
             Case{"no ranks", R"({"ranks": []})", "at least one rank"},
             Case{
                 "a falling threshold",
                 R"({"ranks": [{"name": "A"}, {"name": "B", "classic": 100}, {"name": "C", "classic": 50}]})",
                 "\"C\" asks less"},
             Case{"a rank without a name", R"({"ranks": [{"classic": 1}]})", "name"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string path = Dir() / "ranks.json";
        { std::ofstream(path) << c.text; }
        RankLadder ladder;
        std::string error;
        EXPECT_FALSE(bubbles::ReadRankLadder(path, nullptr, ladder, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
