#pragma once
// The only concrete bubble: registers itself in AllBubbles when the scene starts for it.
#include "board/bubble_behaviour.h"

namespace bubbles {

class BubbleSimple : public BubbleBehaviour {
  public:
    void Start() override;
};

}  // namespace bubbles
