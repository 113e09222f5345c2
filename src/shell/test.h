#pragma once
// A physics check for the developer scene: the first press of "Fire1" (the left mouse button or a touch)
// pushes the body down once.
#include "platform/game_object.h"

namespace shell {

class Test : public platform::Component {
  public:
    bool isMoving = false;
    void Update() override;
};

}  // namespace shell
