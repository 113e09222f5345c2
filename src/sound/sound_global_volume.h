#pragma once
// The settings screen's two volume sliders, stored as "SoundBack" (music) and "SoundSFX" (effects).
// Sounds already playing follow through the sound manager's volume poll.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class Slider;
}

namespace shell {

class SoundsPlay;

class SoundGlobalVolume : public platform::Component {
  public:
    platform::Ref<SoundsPlay> _soundsPlay;
    platform::Ref<platform::Slider> _musics;
    platform::Ref<platform::Slider> _sounds;

    // Both sliders show the stored volumes (1.0 when none is stored).
    void Start() override;
    // Writes both sliders' values to the stored volumes; bound to the sliders' changes.
    void UpdateVolue();
};

}  // namespace shell
