#pragma once
// A component told when its bubble has arrived at the end of a move.

namespace bubbles {

class BubbleBehaviour;

class IEventWithBubble {
  public:
    virtual ~IEventWithBubble() = default;
    virtual void InvokeEventWithBubble(BubbleBehaviour& bubble) = 0;
};

}  // namespace bubbles
