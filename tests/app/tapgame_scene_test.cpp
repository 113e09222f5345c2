// The tap-game scenes as the game builds them: HUD texts, pops through the player's input, the rising
// score label, the end window and starting again.
#include "tapgame/tapgame_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "../board/board_fixture.h"
#include "app/launch_options.h"
#include "app/scene_registry.h"
#include "board/bubble_global_container.h"
#include "platform/input.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

using namespace platform;

class TapGameSceneTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
        app::RegisterScenes();
    }

    void Start(const std::string& scene, const std::string& board) {
        app::CommandLine o;
        o.board = board;
        o.refill = "off";
        app::SetLaunchOptions(o);
        app::StartFirstScene(scene);
        RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600);
    }

    template <class Pred>
    bool RunUntil(Pred pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            World::Get().RunFrame();
        }
        return pred();
    }

    static std::string TextOf(const std::string& objectName) {
        GameObject* o = World::Get().Find(objectName);
        return o && o->GetComponent<UIText>() ? o->GetComponent<UIText>()->text : "<missing>";
    }

    void Tap(int column, int row) {
        ASSERT_TRUE(bubbles::TapCellThroughInput(column, row));
        World::Get().RunFrames(3);
        RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600);
    }
};

TEST_F(TapGameSceneTest, APlayedBoardScoresShowsItsPopsAndEndsInTheEndWindow) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TapGame");
    EXPECT_EQ(TextOf("TimeText"), "1:00");

    Tap(0, 0);  // select the reds
    Tap(0, 0);  // pop them
    EXPECT_EQ(bubbles::TapBoardText(), "0:0=-1;0:1=-1;1:0=3;1:1=3;");
    EXPECT_EQ(TextOf("ScoreText"), "40");
    World::Get().RunFrames(90);  // the rising label is gone after its flight
    EXPECT_EQ(World::Get().Find("ScorePopup"), nullptr);

    Tap(0, 1);
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 1));
    // The empty board has no move left: the detector ends the match.
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    EXPECT_EQ(TextOf("ScoreDigits"), "00000080");
    EXPECT_EQ(TextOf("ScoreText"), "");
}

TEST_F(TapGameSceneTest, ThePopLabelRisesWhereTheGroupWas) {
    Start("TapGameColumns", "0:0=0;0:1=0;1:0=3;1:1=2;");
    Tap(1, 0);
    ASSERT_TRUE(bubbles::TapCellThroughInput(1, 0));
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("ScorePopup") != nullptr; }, 10));
    GameObject* label = World::Get().Find("ScorePopup");
    EXPECT_EQ(label->GetComponent<UIText>()->text, "+40");
    const float startY = label->GetComponent<UIRect>()->anchoredPosition.y;
    World::Get().RunFrames(20);
    ASSERT_NE(World::Get().Find("ScorePopup"), nullptr);
    EXPECT_LT(World::Get().Find("ScorePopup")->GetComponent<UIRect>()->anchoredPosition.y, startY);
}

TEST_F(TapGameSceneTest, PlayAgainStartsAFreshMatch) {
    Start("TapGame", "0:0=0;0:1=1;");  // no group: the match ends at the first check
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    GameObject* again = World::Get().Find("PlayAgain");
    ASSERT_NE(again, nullptr);
    Input::InjectClick({270.0f, 610.0f});  // the button's centre on the 540x960 screen
    ASSERT_TRUE(RunUntil([] { return !bubbles::TapMatchEnded() && World::Get().Find("TimeText"); }, 30));
    World::Get().RunFrames(2);  // the new scene starts
    EXPECT_EQ(TextOf("TimeText"), "1:00");
    EXPECT_FALSE(bubbles::TapMatchEnded());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TapGame");
}

TEST_F(TapGameSceneTest, SettingsHoldTheClockAndTheBoardUntilClosed) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;");
    ASSERT_EQ(TextOf("TimeText"), "1:00");
    Input::InjectClick({270.0f, 60.0f});  // the top bar's settings button
    World::Get().RunFrames(3);
    ASSERT_NE(World::Get().Find("SettingsWindow"), nullptr);
    World::Get().RunFrames(180);
    EXPECT_EQ(TextOf("TimeText"), "1:00");
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 0));
    World::Get().RunFrames(3);
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.empty());

    Input::InjectClick({170.0f, 620.0f});  // back to the game
    World::Get().RunFrames(3);
    EXPECT_EQ(World::Get().Find("SettingsWindow"), nullptr);
    EXPECT_EQ(TextOf("TimeText"), "0:59");
    Tap(0, 0);
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 2u);

    // The back key opens and closes it too.
    for (bool open : {true, false}) {
        Input::InjectKeyDown(KeyCode::Escape);
        World::Get().RunFrame();
        Input::InjectKeyUp(KeyCode::Escape);
        World::Get().RunFrame();
        EXPECT_EQ(World::Get().Find("SettingsWindow") != nullptr, open);
    }
}
