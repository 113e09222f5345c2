#pragma once
// The game's logo and a bouncing-bubbles spinner, shared by the loader and the menus.
#include "platform/game_object.h"
#include "platform/math.h"

namespace app {

// The "Bubbles" word mark with a few bubbles around it, centred at position (reference pixels).
void MakeLogo(platform::GameObject& parent, platform::Vec2 position, float scale = 1.0f);
// Three bubbles bouncing in turn; returns the spinner's object.
platform::GameObject& MakeSpinner(platform::GameObject& parent, platform::Vec2 position);

}  // namespace app
