#pragma once
// Pieces every game scene shares: the scene's sound forwarder with its music, clicks and language, the
// end window's contents with "Play again", and the settings button of the HUD.
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace app {

class SettingsWindow;

// Reloads the running scene: the end window's "Play again".
class ReloadSceneOnClick : public platform::Component {
  public:
    void Reload();
};

// The forwarder, the background music, button clicks and the language components on root.
void BuildSceneSound(platform::GameObject& root);
// Dims the screen behind the end window (catching every tap) and fills it: title, "Your score", the
// eight digits (returned), praise and "Play again".
platform::UIText& BuildEndWindowContent(platform::GameObject& window);
// The HUD's settings button at the top centre.
platform::Button& MakeSettingsButton(platform::GameObject& canvas, SettingsWindow& settings);

}  // namespace app
