#pragma once
// The loading indicator of an online match: shown for at least 2 s, hidden once this device's board
// exists.
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class HideLoadBubblesScreen : public platform::Component {
  public:
    platform::Ref<platform::GameObject> _loadingCircle;

    void Start() override;
    platform::Routine Hide();
};

}  // namespace bubbles
