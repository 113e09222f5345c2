/*
 * Builds the developer window as a child of the menu and hands it back to the caller. The window's
 * own object also carries the two helper components that the score and profile buttons call, while
 * the scene buttons get the scene controller and a scene name.
 */
#include "app/developer_window.h"

#include "app/menu_ui.h"
#include "shell/app_scene_controller.h"
#include "shell/in_game_window.h"
#include "shell/profile_screen/debug_add_score.h"
#include "shell/profile_screen/debug_pring_profile.h"

namespace app {

using namespace platform;

shell::InGame_Window& BuildDeveloperWindow(GameObject& menu, shell::AppSceneController& scenes) {
    auto& window = MakeWindow(menu, "Developer", shell::MenuType::simple, {460, 720}, 0);
    window.backWindow = "Main";
    GameObject& o = window.gameObject();
    MakeTitle(o, "Developer", -240);
    // The click handlers below keep plain pointers to these two components, so both are added to
    // the window's object, which also holds the buttons, and have to stay there as long as the
    // buttons can be clicked.
    auto& scores = o.AddComponent<bubbles::DebugAddScore>();
    auto& printer = o.AddComponent<bubbles::DebugPringProfile>();
    MakeTextButton(o, "AddScore", "Add score", {0, -140}, {320, 70})
        .onClick.Add(&scores, &bubbles::DebugAddScore::AddScore);
    MakeTextButton(o, "ClearScore", "Clear score", {0, -55}, {320, 70})
        .onClick.Add(&scores, &bubbles::DebugAddScore::ClearScore);
    MakeTextButton(o, "PrintProfile", "Print profile", {0, 30}, {320, 70})
        .onClick.Add(&printer, &bubbles::DebugPringProfile::PrintProfile);
    MakeSceneButton(o, scenes, "PhysicsTestButton", "Physics test", "PhysicsTest", {0, 110}, {320, 70});
    MakeSceneButton(o, scenes, "MatchmakingClassicButton", "Online (first flow)", "MatchmakingClassic",
                    {0, 190}, {320, 70});
    MakeMenuButton(o, "Back", "Back", {0, 285}, {260, 76}, shell::ButtonType::openLast);
    return window;
}

}  // namespace app
