#pragma once
// The scene "SignIn": how the player enters the game (an account or the guest), then the menu.
#include "app/scene_context.h"

namespace app {
void BuildSignInScene(const SceneContext& context);
// The next visit to SignIn shows its panels instead of going on to the menu by itself (the menu's
// "Log-in" / "Log-out" entry).
void ShowSignInScreenNextTime();
}  // namespace app
