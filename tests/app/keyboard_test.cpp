// Playing by keyboard: the focus ring over the menu's buttons and the tap game's cell cursor, both going
// through the same paths as the pointer.
#include <gtest/gtest.h>

#include "../board/board_fixture.h"
#include "app/scene_registry.h"
#include "board/bubble_global_container.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/ui_event_system.h"
#include "shell/in_game_menu_controller.h"
#include "shell/in_game_window.h"
#include "tapgame/tapgame_scene.h"

using namespace platform;

class KeyboardTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        FocusNavigator::Install();
    }
    void Key(KeyCode key) {
        Input::InjectKeyDown(key);
        World::Get().RunFrame();
        Input::InjectKeyUp(key);
        World::Get().RunFrame();
    }
    static std::string FocusedName() {
        Selectable* s = FocusNavigator::focused();
        return s ? s->gameObject().name() : "-";
    }
};

TEST_F(KeyboardTest, TabAndArrowsWalkTheMainMenuInReadingOrderAndEnterPresses) {
    app::RegisterScenes({});
    app::StartFirstScene("Menu");
    auto mainShown = [] {
        const auto& menu = shell::InGame_MenuController::Instance;
        return menu.alive() && menu->windowActive.alive() && menu->windowActive->name == "Main";
    };
    ASSERT_TRUE(RunUntil(mainShown, 300));
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "TapGame");
    Key(KeyCode::Right);
    EXPECT_EQ(FocusedName(), "Columns");
    Key(KeyCode::Up);
    EXPECT_EQ(FocusedName(), "TapGame");
    Key(KeyCode::Up);  // wraps round to the last
    EXPECT_EQ(FocusedName(), "Quit");
    Key(KeyCode::Left);
    EXPECT_EQ(FocusedName(), "AboutButton");
    Key(KeyCode::Up);
    EXPECT_EQ(FocusedName(), "SettingsButton");
    // A full round of Tab stops only on buttons that can be pressed.
    for (int i = 0; i < 12; ++i) {
        Key(KeyCode::Tab);
        ASSERT_NE(FocusNavigator::focused(), nullptr);
        EXPECT_TRUE(FocusNavigator::focused()->IsInteractable()) << FocusedName();
    }
    while (FocusedName() != "SettingsButton") Key(KeyCode::Tab);
    Key(KeyCode::Return);
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("ResetTutorials") != nullptr; }, 10));
    // The pressed button's window is gone: the next Tab starts from the top of the new one.
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "ColoursDown");
    Key(KeyCode::Escape);
    EXPECT_TRUE(mainShown());
}

TEST_F(KeyboardTest, TheCellCursorSelectsAndPopsThroughThePointerPath) {
    app::CommandLine o;
    o.board = "0:0=3;0:1=0;1:0=3;1:1=0;";
    o.refill = "off";
    platform::SceneManager::ClearRegistry();
    app::RegisterScenes({o, 0});
    app::StartFirstScene("TapGame");
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    Key(KeyCode::Right);  // shows the cursor at 0,0
    Key(KeyCode::Right);  // column 1
    Key(KeyCode::Space);
    World::Get().RunFrames(3);
    ASSERT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 2u);
    Key(KeyCode::Return);
    World::Get().RunFrames(3);  // the tap's press and release
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    EXPECT_EQ(bubbles::TapBoardText(), "0:0=3;0:1=-1;1:0=3;1:1=-1;");
}
