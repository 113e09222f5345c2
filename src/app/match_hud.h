#pragma once
// The pieces every single-player match scene shows the same way: the score box, the settings button, the
// hint line, the end window with "Play again", and the scene's sound and language set-up.
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace bubbles {
class BubbleEndGameMessage;
class BubbleGameTime;
class BubbleGlobalScore;
}  // namespace bubbles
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

platform::UIText& Localized(platform::UIText& text, const std::string& name);
// The score at the top right of the HUD canvas; returns the number's text.
platform::UIText& BuildScoreBox(platform::GameObject& canvas);
// The same, with score.OutText set to it.
void BuildScoreBox(platform::GameObject& canvas, bubbles::BubbleGlobalScore& score);
// The same box for a scene whose own score holder prints into the returned text.
platform::UIText& BuildScoreBox(platform::GameObject& canvas);
// The settings button at the top centre; it opens settings.
void BuildSettingsButton(platform::GameObject& canvas, SettingsWindow& settings);
// One line of help at the bottom (a translation name).
platform::UIText& BuildHint(platform::GameObject& canvas, const std::string& name);
struct EndWindowOptions {
    // The match clock, which tells "Time is up!" from "No more moves!"; may be absent.
    platform::Ref<bubbles::BubbleGameTime> clock;
    // A translation name shown as the reason instead (a game that ends one way only).
    std::string reason;
    // "Play again" reloads the scene; false when the caller wires it itself.
    bool reloadOnPlayAgain = true;
    // A "Menu" button under "Play again" that loads the menu scene; false when the caller adds its own.
    bool menuButton = true;
};

// What a game sets in its end window once the match is over.
struct EndWindowParts {
    platform::UIText* reason = nullptr;  // why it ended (a translation name)
    platform::UIText* digits = nullptr;  // the score, eight digits
    shell::EasyTranslator* praise = nullptr;
    platform::Button* again = nullptr;
};
// The end window's contents, for a game that ends through its own controller: title, the reason line,
// "Your score", the digits, praise and "Play again" (reloading the scene unless told otherwise).
// With menuButton, a "Menu" button under "Play again" loads the menu scene.
EndWindowParts BuildEndWindowContent(platform::GameObject& window, const std::string& reasonName,
                                     bool reloadOnPlayAgain = true, bool menuButton = true);
// Fills the hidden end window: title, reason, score digits (message.textScore), praise, "Play again" and
// "Menu".
// Returns "Play again".
platform::Button& BuildEndWindow(bubbles::BubbleEndGameMessage& message, platform::GameObject& window,
                                 const EndWindowOptions& options);
// "Play again" at position in a window; reload: it reloads the running scene.
platform::Button& BuildPlayAgainButton(platform::GameObject& window, platform::Vec2 position,
                                       bool reload = true);
// "Menu" at position in a window: back to the menu scene.
// Where the end windows keep their "Menu" button, under "Play again".
inline constexpr float kMenuButtonY = 252;
platform::Button& BuildBackToMenuButton(platform::GameObject& window, platform::Vec2 position);
// Sound forwarder, background music, button clicks and the language switch on root.
void BuildSceneSound(platform::GameObject& root);
// The main camera, the backdrop and the "SceneShell" object with the scene's sound (built before the
// board, whose components find the sound forwarder when they wake); returns the shell object.
platform::GameObject& BuildSceneBackdrop();
// Gives every button built so far the click sound of root's sound set-up; call once the buttons exist.
void HookButtonSounds(platform::GameObject& root);

}  // namespace app
