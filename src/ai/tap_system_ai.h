#pragma once
// The player's touch input in a match against the computer: like the single-player input, but a tap
// counts only on a settled board. Enabled only during the player's turn.
#include "platform/game_object.h"
#include "platform/math.h"

namespace bubbles {

class TapSystemAI : public platform::Component {
  public:
    void Awake() override;
    void Update() override;

    // pos in screen pixels (origin top-left); ignored while the board is moving.
    void Tap(platform::Vec2 pos);
    // A world point: taps the bubble there, or taps empty space when nothing is there.
    void TryTapBubble(float posX, float posY);
};

}  // namespace bubbles
