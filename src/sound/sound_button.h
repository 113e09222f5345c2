#pragma once
// Gives buttons the click sound "buttonPress".
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class Button;
}

namespace shell {

class SoundsPlay;

class SoundButton : public platform::Component {
  public:
    static constexpr const char* kClickSound = "buttonPress";

    // The scene's forwarder; when the scene data leaves it unset, the scene's one is taken at start.
    platform::Ref<SoundsPlay> _soundPlay;
    std::vector<platform::Ref<platform::Button>> Buttons;

    // Adds the click sound to every present button of Buttons.
    void Start() override;
    void OnDestroy() override;

    // Subscribes PlayClickSound to the click of every present button of Buttons.
    void AddSoundOnButtonsClick();
    // Adds every button of the loaded scenes, inactive ones included, that Buttons lacks.
    void FindButtons();
    // Plays "buttonPress" through the forwarder (silent without a sound manager).
    void PlayClickSound();

  private:
    std::vector<platform::Ref<platform::Button>> subscribed_;
};

}  // namespace shell
