#pragma once
// A loading spinner that looks busy for a moment: hidden after a random 0.2 ... 1.0 s.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {

class HideFakeLoadCircle : public platform::Component {
  public:
    platform::Ref<platform::GameObject> Circle;
    void Start() override;

  private:
    platform::Routine HideLater(float seconds);
};

}  // namespace shell
