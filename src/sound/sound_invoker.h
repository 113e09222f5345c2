#pragma once
// Runs a scene's start actions, such as starting its background track.
#include "platform/event.h"
#include "platform/game_object.h"

namespace shell {

class SoundInvoker : public platform::Component {
  public:
    // Actions bound by the scene data, run once when the scene starts.
    platform::Event StartEvent;

    void Start() override;
};

}  // namespace shell
