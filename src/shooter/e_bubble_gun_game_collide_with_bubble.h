#pragma once
// Put on every bubble the launcher creates: a contact of its probe starts the gun controller's reaction.
#include "board/i_event_with_bubble.h"
#include "platform/game_object.h"

namespace bubbles {

class EBubbleGunGameCollideWithBubble : public platform::Component, public IEventWithBubble {
  public:
    void InvokeEventWithBubble(BubbleBehaviour& bubble) override;
};

}  // namespace bubbles
