#include "app/developer_window.h"

#include "app/menu_ui.h"
#include "shell/app_scene_controller.h"
#include "shell/in_game_window.h"

namespace app {

using namespace platform;

shell::InGame_Window& BuildDeveloperWindow(GameObject& menu, shell::AppSceneController& scenes) {
    auto& window = MakeWindow(menu, "Developer", shell::MenuType::simple, {460, 600}, 0);
    window.backWindow = "Main";
    GameObject& o = window.gameObject();
    MakeTitle(o, "Developer", -240);
    MakeSceneButton(o, scenes, "MatchmakingClassicButton", "Online (first flow)", "MatchmakingClassic",
                    {0, 20}, {320, 70});
    MakeSceneButton(o, scenes, "PhysicsTestButton", "Physics test", "PhysicsTest", {0, 110}, {320, 70});
    MakeMenuButton(o, "Back", "Back", {0, 220}, {260, 76}, shell::ButtonType::openLast);
    return window;
}

}  // namespace app
