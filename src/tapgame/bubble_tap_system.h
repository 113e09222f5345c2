#pragma once
// The single-player touch input of the tap game: a touch (or click) that begins on the board taps the
// bubble under it.
#include "platform/game_object.h"
#include "platform/math.h"

namespace bubbles {

class BubbleTapSystem : public platform::Component {
  public:
    void Awake() override;
    void Update() override;

    // posTap in screen pixels (origin top-left).
    void TryTapBubble(platform::Vec2 posTap);
    // The same after the conversion to a world point.
    void TryTapWorldPoint(platform::Vec2 world);
};

}  // namespace bubbles
