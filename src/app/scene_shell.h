#pragma once
// Pieces every game scene shares: the scene's sound forwarder with its music, clicks and language, the
// end window's contents with "Play again", and the settings button of the HUD.
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace shell {
class EasyTranslator;
}

namespace app {

class SettingsWindow;

// Reloads the running scene: the end window's "Play again".
class ReloadSceneOnClick : public platform::Component {
  public:
    void Reload();
};

// The forwarder, the background music, button clicks and the language components on root.
void BuildSceneSound(platform::GameObject& root);

// What a game sets in its end window once the match is over.
struct EndWindowParts {
    platform::UIText* reason = nullptr;  // why it ended (a translation name)
    platform::UIText* digits = nullptr;  // the score, eight digits
    shell::EasyTranslator* praise = nullptr;
};
// Dims the screen behind the end window (catching every tap) and fills it: title, the reason line,
// "Your score", the digits, praise and "Play again".
EndWindowParts BuildEndWindowContent(platform::GameObject& window, const std::string& reasonName);

// The HUD's settings button (a gear) at the top centre.
platform::Button& MakeSettingsButton(platform::GameObject& canvas, SettingsWindow& settings);

}  // namespace app
