#pragma once
// Moves one bubble by a world offset at once (the descent); its picture glides after it.
#include "board/bubble_behaviour.h"

namespace bubbles {

class BubbleMove {
  public:
    // Seconds the picture takes to catch up with its bubble.
    static inline float slideSec = 0.35f;
    static void Move(BubbleBehaviour& bubble, float offSetX, float offSetY);
};

}  // namespace bubbles
