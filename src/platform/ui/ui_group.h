#pragma once
// Fades and locks a whole UI subtree: alpha multiplies every graphic below it, interactable=false
// disables every control below it, blocksRaycasts=false lets the pointer pass through it.
#include "platform/game_object.h"

namespace platform {

class UIGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace platform
