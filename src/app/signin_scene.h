#pragma once
// The scene "SignIn": how the player enters the game (as a guest for now), then the menu.
#include "app/scene_context.h"

namespace app {
void BuildSignInScene(const SceneContext& context);
}
