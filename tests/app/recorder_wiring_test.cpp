// Each finished game lands in its own total: the tap games and the gun game in the classic one, the
// computer match in the multiplayer one, the arcade shooter in the arcade one, once however often the
// match is ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../board/board_fixture.h"
#include "ai/score_ai.h"
#include "app/scene_registry.h"
#include "arcade/game_controller.h"
#include "arcade/game_score.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/credential_store.h"
#include "platform/ui/ui_event_system.h"

// The credential store is closed before the board fixture takes its own state down, after each
// test.
class RecorderWiringTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        platform::UIEventSystem::Install();
    }
    void TearDown() override {
        platform::CredentialStore::Close();
        BoardTest::TearDown();
    }
};

TEST_F(RecorderWiringTest, EveryGameScenesResultGoesToItsOwnTotal) {
    struct Case {
        const char* scene;
        std::function<void()> score;  // gives the match 120 points of the player's
        const char* total;
        std::function<void()> end;  // ends the match
    };
    const auto single = [] { bubbles::BubbleGlobalScore::instance->SetScore(120); };
    const auto computer = [] { bubbles::ScoreAI::Instance->MyScore = 120; };
    // The second call is the point of the test: a total that was added to on both would read 1240
    // instead of 1120.
    const auto endTwice = [] {
        bubbles::BubbleGlobalGameState::Instance->SetEndGame();
        bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    };
    const auto arcadeOver = [] {
        auto* controller = platform::FindObjectOfType<arcade::GameController>();
        controller->GameFieldOnGameOver();
        controller->GameFieldOnGameOver();
    };
    // The score is planted where each kind of match keeps it: through SetScore for the tap and gun
    // games, in MyScore for the computer match, and in a static for the arcade.
    for (const Case& c :
         {Case{"TapGame", single, "GuestScoreClassic", endTwice},
          Case{"TapGameColumns", single, "GuestScoreClassic", endTwice},
          Case{"GunGame", single, "GuestScoreClassic", endTwice},
          Case{"AiGame", computer, "GuestScoreMultiplayer", endTwice},
          Case{"Arcade", [] { arcade::GameScore::Score = 120; }, "GuestScoreArcade", arcadeOver}}) {
        SCOPED_TRACE(c.scene);
        // The world and the stored totals are wiped for each case, otherwise the classic total of
        // one tap game would carry over into the next.
        platform::World::Reset();
        platform::Prefs::DeleteAll();
        // Starting from 1000 tells adding from overwriting: 1000 + 120 gives 1120, while a plain
        // store of the result would leave 120.
        platform::Prefs::SetInt(c.total, 1000);
        app::CommandLine o;
        platform::SceneManager::ClearRegistry();
        app::RegisterScenes({o, 0});
        app::StartFirstScene(c.scene);
        // The score and end functions dereference objects of the running scene, so it gets a few
        // frames and its name is checked before they are called.
        platform::World::Get().RunFrames(5);
        ASSERT_EQ(platform::SceneManager::GetActiveScene().name, c.scene);
        c.score();
        c.end();
        EXPECT_EQ(platform::Prefs::GetInt(c.total), 1120);
        // The two totals that do not belong to the scene were deleted above and must still read 0.
        // Comparing as std::string matters, since two char pointers would be compared by address.
        for (const char* other : {"GuestScoreClassic", "GuestScoreArcade", "GuestScoreMultiplayer"})
            if (std::string(other) != c.total) {
                EXPECT_EQ(platform::Prefs::GetInt(other), 0) << other;
            }
    }
}
