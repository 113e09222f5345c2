#pragma once
// The menu's profile window: name, running totals, rank, avatar and the avatar choice.
#include "platform/game_object.h"

namespace shell {
class InGame_Window;
}

namespace app {

shell::InGame_Window& BuildProfileWindow(platform::GameObject& menu);

}  // namespace app
