#pragma once
// The developer window, reached from the main menu only in --developer runs: the profile's score tools
// and the physics check scene.
#include "platform/game_object.h"

namespace shell {
class AppSceneController;
class InGame_Window;
}  // namespace shell

namespace app {

shell::InGame_Window& BuildDeveloperWindow(platform::GameObject& menu, shell::AppSceneController& scenes);

}  // namespace app
