#pragma once
// The scene "SignIn": how the player enters the game (as a guest for now), then the menu.
namespace app {
void BuildSignInScene();
}
