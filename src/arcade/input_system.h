#pragma once
// Mouse and touch as three events (press, drag, release) with the screen position. Mouse and touch are
// read independently: where a finger also drives the mouse, one finger raises each event twice.
#include "arcade/i_system.h"
#include "arcade/tap_handler.h"

namespace arcade {

class InputSystem : public ISystem {
  public:
    TapHandler TapDown;
    TapHandler Tap;
    TapHandler TapUp;

    // The per-frame poll.
    void Update() override;

  private:
    // A gesture that began on an interface element (a button, a window) is the interface's, not an aim.
    bool mouseOnUi_ = false;
    bool touchOnUi_ = false;
};

}  // namespace arcade
