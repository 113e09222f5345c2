// The arcade scene as the game builds it, played through the pointer: the preview and the walls, the
// top border, the settings pause, the end window and starting again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../board/board_fixture.h"
#include "app/scene_registry.h"
#include "arcade/field_text.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "arcade/game_score.h"
#include "arcade/moved_bubble_controller.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/line_renderer.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"

using namespace platform;

class ArcadeSceneTest : public BoardTest {
  protected:
    arcade::GameController* controller = nullptr;

    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
    }

    void Start(const std::string& field, bool periodic = false) {
        app::CommandLine o;
        if (!field.empty()) o.field = field;
        o.periodic = periodic ? "on" : "off";
        o.seed = 3;
        app::RegisterScenes({o, 3});
        app::StartFirstScene("Arcade");
        ASSERT_TRUE(RunUntil([this] { return Ready(); }, 120));
    }

    bool Ready() {
        controller = FindObjectOfType<arcade::GameController>();
        return controller && controller->MovedBubble() && controller->MovedBubble()->CurrentBubble() &&
               !controller->MovedBubble()->IsMoving();
    }

    static Vec2 Screen(Vec2 world) { return Camera::main()->WorldToScreenPoint(world); }
    std::string Field() const { return arcade::FieldText(*controller->_gameField); }
    static std::string TextOf(const std::string& objectName) {
        GameObject* o = World::Get().Find(objectName);
        return o && o->GetComponent<UIText>() ? o->GetComponent<UIText>()->text : "<missing>";
    }
};

TEST_F(ArcadeSceneTest, ThePreviewBouncesOffTheWallAndTheShotLandsWhereItEnds) {
    Start("0:0=1;0:1=2;0:2=3;0:3=1;0:4=2;0:5=3;");
    const std::string before = Field();
    // Aim low to the right: the line runs to the right wall and comes back.
    Input::InjectMouseDown(Screen({1.3f, -1.2f}));
    World::Get().RunFrames(2);
    auto* line = FindObjectOfType<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 75);
    const float wallSide = 1.2f - 0.2f - 0.18f;  // the corner of a bubble touching the right wall
    float furthest = -10.0f;
    for (const Vec2 p : line->points) {
        EXPECT_LE(p.x, wallSide + 0.02f);
        furthest = std::max(furthest, p.x);
    }
    EXPECT_GT(furthest, wallSide - 0.05f);              // it reached the wall
    EXPECT_LT(line->points.back().x, furthest - 0.3f);  // and turned back
    // Held still, the next frames draw the very same path: each preview starts from rest.
    const std::vector<Vec2> first = line->points;
    World::Get().RunFrames(3);
    EXPECT_EQ(line->points, first);
    // The ring marks the cell the shot will settle in.
    GameObject* marker = World::Get().Find("LandingMarker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->GetComponent<SpriteRenderer>()->enabled());
    const Vec2 marked = marker->position();

    Input::InjectMouseUp(Screen({1.3f, -1.2f}));
    ASSERT_TRUE(RunUntil([&] { return Field() != before; }, 240));
    EXPECT_FALSE(line->enabled());
    const arcade::GameField& field = *controller->_gameField;
    int landed = 0;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x < field.Width(); ++x) {
            const arcade::Bubble* b = field.GetBubble({x, y});
            if (!b || y == 0) continue;
            ++landed;
            const Vec2 centre = field.gameObject().TransformPoint(field.GetCenterPositionFromPoint({x, y}));
            EXPECT_NEAR(centre.x, marked.x, 1e-3f);
            EXPECT_NEAR(centre.y, marked.y, 1e-3f);
        }
    EXPECT_EQ(landed, 1);
}

TEST_F(ArcadeSceneTest, AShotUpAnEmptyColumnStopsAtTheTopBorder) {
    Start("0:0=1;0:1=2;");
    Input::InjectClick(
        Screen({0.0f, 2.05f}));  // up column 3: the corner aims, the centre runs half a cell over
    ASSERT_TRUE(RunUntil([&] { return Field().find("0:3=-1;") == std::string::npos; }, 240));
    EXPECT_NE(Field().find("1:3=-1;"), std::string::npos);
}

TEST_F(ArcadeSceneTest, SettingsHoldTheDescentAndTheLauncherUntilClosed) {
    Start("", true);
    Input::InjectClick({270.0f, 60.0f});  // the settings button
    World::Get().RunFrames(3);
    ASSERT_NE(World::Get().Find("SettingsWindow"), nullptr);
    const float progress = controller->DescentProgress();
    const std::string before = Field();
    World::Get().RunFrames(600);  // longer than a period
    EXPECT_EQ(controller->DescentProgress(), progress);
    EXPECT_EQ(Field(), before);
    Input::InjectClick(Screen({0.0f, 1.0f}));  // a tap on the window is not a shot
    World::Get().RunFrames(3);
    EXPECT_FALSE(controller->MovedBubble()->IsMoving());

    Input::InjectClick({170.0f, 620.0f});  // back to the game
    World::Get().RunFrames(3);
    EXPECT_EQ(World::Get().Find("SettingsWindow"), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GT(controller->DescentProgress(), progress);
}

TEST_F(ArcadeSceneTest, TheEndShowsTheEightDigitsAndPlayAgainStartsAFreshMatch) {
    std::string full;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x)
            full += std::to_string(y) + ":" + std::to_string(x) + "=" + std::to_string((x + 2 * y) % 4) + ";";
    Start(full);
    Input::InjectClick(Screen({0.0f, 1.0f}));
    ASSERT_TRUE(RunUntil([&] { return controller->IsEnded(); }, 240));
    World::Get().RunFrames(2);
    EXPECT_EQ(TextOf("ScoreDigits"), "00000000");
    ASSERT_NE(World::Get().Find("PlayAgain"), nullptr);

    Input::InjectClick({270.0f, 610.0f});  // the button's centre
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("PlayAgain") == nullptr; }, 30));
    ASSERT_TRUE(RunUntil([this] { return Ready(); }, 120));
    EXPECT_FALSE(controller->IsEnded());
    EXPECT_EQ(arcade::GameScore::Score, 0);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Arcade");
}

// Each match of a run starts from a field of its own; the same seed plays the same run again.
TEST_F(ArcadeSceneTest, EveryMatchOfARunStartsDifferentlyAndTheSeedRepeatsTheRun) {
    auto playRun = [this] {
        SceneManager::ClearRegistry();
        Random::Seed(3);
        Start("", true);
        std::vector<std::string> starts;
        for (int match = 0; match < 3; ++match) {
            if (match > 0) {
                SceneManager::LoadScene("Arcade");
                World::Get().RunFrame();
                EXPECT_TRUE(RunUntil([this] { return Ready(); }, 120));
            }
            starts.push_back(Field());
        }
        return starts;
    };
    const std::vector<std::string> first = playRun();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_NE(first[0], first[2]);
    EXPECT_EQ(playRun(), first);
}
