#pragma once
// The menu's about window: what the game is, its version and a link to the manual.
#include "platform/game_object.h"

namespace shell {
class InGame_Window;
}

namespace app {

shell::InGame_Window& BuildAboutWindow(platform::GameObject& menu);

}  // namespace app
