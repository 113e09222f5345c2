// The result recorders: a finished match adds its score to the signed-in account's running total, once
// per scene, however often the match is ended.
#include <gtest/gtest.h>

#include <limits>

#include "../board/board_fixture.h"
#include "match/add_score_to_profile_arcade.h"
#include "match/add_score_to_profile_classic.h"
#include "match/add_score_to_profile_multiplayer.h"
#include "match/arcade_result_link.h"
#include "match/bubble_global_game_state.h"
#include "match/multiplayer_score_link.h"
#include "platform/credential_store.h"
#include "platform/prefs.h"
#include "platform/world.h"

using bubbles::BubbleGlobalGameState;
using platform::Prefs;

namespace {
// Reports whatever points the test has set at the moment it is asked.
struct FixedScore : platform::Component, bubbles::IPlayerMatchScore {
    int points = 0;
    int PlayerMatchScore() const override { return points; }
};
}  // namespace

class RecorderTest : public BoardTest {
  protected:
    // The credential store is closed before the base fixture is torn down, so it does not stay
    // open into the next test.
    void TearDown() override {
        platform::CredentialStore::Close();
        BoardTest::TearDown();
    }
    // The state raises its event on every call, so a total that grows only once shows that the
    // recorder itself ignores the repeat.
    static void EndTwice() {
        BubbleGlobalGameState::Instance->SetEndGame();
        BubbleGlobalGameState::Instance->SetEndGame();
    }
};

TEST_F(RecorderTest, TheClassicRecorderAddsTheMatchScoreOnceToTheCurrentAccount) {
    // The total's key is the account id followed by "ScoreClassic"; without an id the prefix is
    // "Guest". Both totals are set, so a write to the wrong one would show.
    Prefs::SetString("Id", "abc");
    Prefs::SetInt("abcScoreClassic", 1000);
    Prefs::SetInt("GuestScoreClassic", 7);
    Board(BoardText({"000", "123"}));
    auto& recorder =
        platform::World::Get().CreateObject("Recorder").AddComponent<bubbles::AddScoreToProfileClassic>();
    // Also runs the frames in which the recorder starts and subscribes to the end of the match.
    ASSERT_TRUE(Settle());
    Tap(0, 0);
    Tap(0, 0);
    ASSERT_TRUE(Settle());

    EndTwice();
    // Three popped bubbles at 20 each: 1000 + 60, in spite of two ends.
    EXPECT_EQ(Prefs::GetInt("abcScoreClassic"), 1060);
    EXPECT_EQ(Prefs::GetInt("GuestScoreClassic"), 7) << "only the signed-in account's total";
    // The flag stays set after recording, which blocks the second end. A recorder in a new scene
    // begins with it clear.
    EXPECT_TRUE(recorder._isSendingScore);

    // The next match (a fresh scene) records again, on top of the stored total.
    platform::World::Reset();
    Board(BoardText({"00"}));
    platform::World::Get().CreateObject("Recorder").AddComponent<bubbles::AddScoreToProfileClassic>();
    ASSERT_TRUE(Settle());
    Tap(0, 0);
    Tap(0, 0);
    ASSERT_TRUE(Settle());
    EndTwice();
    // Two bubbles give 40 on top of 1060.
    EXPECT_EQ(Prefs::GetInt("abcScoreClassic"), 1100);
}

TEST_F(RecorderTest, TheMultiplayerRecorderAddsEveryOpponentMatchScoreOnce) {
    struct Case {
        const char* name;
        bool online, computer;
        int before, total;
    };
    const int top = std::numeric_limits<int>::max();
    // In the last case 150 points meet a total that has room for only 100, so a plain int addition
    // would overflow; the total has to stop at the maximum.
    for (const Case& c :
         {Case{"both holders", true, true, 500, 500 + 120 + 30}, Case{"online only", true, false, 500, 620},
          Case{"computer only", false, true, 500, 530}, Case{"none", false, false, 500, 500},
          Case{"a total at the top stays there", true, true, top - 100, top}}) {
        SCOPED_TRACE(c.name);
        // Destroys the previous case's score holders too. The links are static, and "computer
        // only" expects that an online score from the old world no longer counts.
        platform::World::Reset();
        Prefs::DeleteAll();
        Prefs::SetInt("GuestScoreMultiplayer", c.before);
        platform::World& w = platform::World::Get();
        auto& o = w.CreateObject("Match");
        o.AddComponent<BubbleGlobalGameState>();
        if (c.online) {
            auto& online = o.AddComponent<FixedScore>();
            online.points = 120;
            // The first argument is the component that provides the score, the second the same
            // object seen through its interface.
            bubbles::MultiplayerScoreLink::online.Provide(online, online);
        }
        if (c.computer) {
            auto& computer = o.AddComponent<FixedScore>();
            computer.points = 30;
            bubbles::MultiplayerScoreLink::computer.Provide(computer, computer);
        }
        o.AddComponent<bubbles::AddScoreToProfileMultiplayer>();
        Frames(1);
        EndTwice();
        EXPECT_EQ(Prefs::GetInt("GuestScoreMultiplayer"), c.total);
    }
}

namespace {
// An arcade match as the recorder sees it: an end event and a score.
struct FakeArcade : platform::Component, bubbles::IArcadeResult {
    platform::Event end;
    int score = 0;
    // Provided in Awake, so the link is already filled when the recorder looks for it while
    // starting.
    void Awake() override { bubbles::ArcadeResultLink::result.Provide(*this, *this); }
    platform::Event& ArcadeEndGame() override { return end; }
    int ArcadeScore() const override { return score; }
};
}  // namespace

TEST_F(RecorderTest, TheArcadeRecorderAddsTheArcadeScoreOnceAndOnlyInAnArcadeScene) {
    Prefs::SetInt("GuestScoreArcade", 40);
    platform::World& w = platform::World::Get();
    auto& o = w.CreateObject("Arcade");
    auto& arcade = o.AddComponent<FakeArcade>();
    o.AddComponent<bubbles::AddScoreToProfileArcade>();
    Frames(1);
    // Set after the recorder has started, so the total shows that the score is read when the event
    // fires: 40 + 250 = 290, added once for two events.
    arcade.score = 250;
    arcade.end.Invoke();
    arcade.end.Invoke();
    EXPECT_EQ(Prefs::GetInt("GuestScoreArcade"), 290);

    // A scene without an arcade match: the recorder hears nothing, even the tap game's end.
    platform::World::Reset();
    auto& tap = platform::World::Get().CreateObject("Match");
    tap.AddComponent<BubbleGlobalGameState>();
    auto& recorder = tap.AddComponent<bubbles::AddScoreToProfileArcade>();
    Frames(1);
    // The arcade object went away with the old world, so the link offers nothing and the recorder
    // has no event to subscribe to.
    EXPECT_EQ(recorder._gameController, nullptr);
    EndTwice();
    EXPECT_EQ(Prefs::GetInt("GuestScoreArcade"), 290);
}
