#pragma once
// The pop sound of the tap game: "boom1" on every popping tap.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {
class SoundsPlay;
}

namespace bubbles {

class BubbleTapGameController;

class SoundsTapGameBoom : public platform::Component {
  public:
    platform::Ref<BubbleTapGameController> _bubbleTapGameController;
    platform::Ref<shell::SoundsPlay> _soundsPlay;

    void Start() override;

    void PlayBoomSound();

  private:
    platform::Subscription pops_;
};

}  // namespace bubbles
