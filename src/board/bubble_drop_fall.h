#pragma once
// The look of a bubble that lost its hold: its picture falls and fades while it waits for its pop. Only
// the picture moves; the bubble's body stays on its cell, so the board's mapping never sees it fall.
#include "platform/game_object.h"

namespace bubbles {

class BubbleDropFall : public platform::Component {
  public:
    // World units per second squared, and the share of opacity lost per second.
    float gravity = 24.0f;
    float fadePerSec = 1.6f;

    void Start() override;
    void Update() override;

  private:
    float time_ = 0.0f;
};

}  // namespace bubbles
