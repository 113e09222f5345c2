#pragma once
// The in-game settings window: music and sound volumes, the language, and back to the game. The game
// pauses while it is open.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {
class SoundsPlay;
}

namespace app {

class SettingsWindow : public platform::Component {
public:
    platform::Ref<platform::GameObject> window;
    // Board input that must not see taps meant for the window.
    platform::Ref<platform::Component> boardInput;

    void Open();
    void Close();
    void OnDestroy() override;
    bool IsOpen() const { return window.alive() && window->activeSelf(); }

private:
    float _timeScaleBefore = 1.0f;
};

// Builds the window (hidden) on its own canvas, and returns the component that opens it.
SettingsWindow& BuildSettingsWindow(shell::SoundsPlay& sounds, platform::Component* boardInput);

}  // namespace app
