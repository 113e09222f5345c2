#pragma once
// The in-game settings window: music and sound volumes, the language, and back to the game. The match
// clock stops and the board takes no taps while it is open; sound keeps playing so the sliders are heard.
#include <functional>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {
class BubbleGameTime;
}
namespace platform {
class PointerHandler;
class UIRect;
}  // namespace platform
namespace shell {
class SoundsPlay;
}

namespace app {

class SettingsWindow : public platform::Component {
  public:
    platform::Ref<platform::GameObject> window;
    // Board input that must not see taps meant for the window.
    platform::Ref<platform::Component> boardInput;
    platform::Ref<bubbles::BubbleGameTime> clock;
    // Told when the window opens (true) and closes (false), for scenes with more to hold than the input.
    std::function<void(bool open)> onOpenChanged;
    // How this scene leaves for the menu (an online match leaves its room first); unset: load the menu.
    std::function<void()> leaveToMenu;
    // Game time stands still while the window is open (a game whose board moves on its own).
    bool pauseGameTime = false;
    // Whether the match is over (the window no longer opens); unset: the tap game's end window.
    std::function<bool()> matchEnded;
    // The dimmed backdrop around the panel: a tap on it that began and ended off the panel closes.
    platform::Ref<platform::PointerHandler> backdrop;
    platform::Ref<platform::UIRect> panel;

    static constexpr const char* kMenuScene = "Menu";

    void Open();
    void Close();
    // Leaves the game for the menu.
    void LeaveToMenu();
    void OnBackdropClick();
    // Escape (the phone's back button) opens and closes the window.
    void Update() override;
    void OnDestroy() override;
    bool IsOpen() const { return window.alive() && window->activeSelf(); }

  private:
    void ResumeGameTime();
    bool MatchEnded() const;
    bool timePaused_ = false;
    float savedTimeScale_ = 1.0f;
    bool clockStopped_ = false;
};

// Builds the window (hidden) on its own canvas, and returns the component that opens it.
SettingsWindow& BuildSettingsWindow(shell::SoundsPlay& sounds, platform::Component* boardInput,
                                    bubbles::BubbleGameTime* clock);

}  // namespace app
