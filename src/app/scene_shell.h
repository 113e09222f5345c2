#pragma once
// What every playable or menu scene carries on its shell object: the sound forwarder with the background
// music, click sounds for the buttons, the language switch and the first-run language.
#include "platform/game_object.h"

namespace app {

void BuildSceneShell(platform::GameObject& root);
// Gives every button built so far the click sound; call once the scene's buttons exist.
void HookButtonSounds(platform::GameObject& root);

}  // namespace app
