#pragma once
// The ceiling's trigger: a thrown bubble that reaches it without touching a bubble is pinned to the
// nearest top slot.
#include "board/bubble_behaviour.h"
#include "platform/collision2d.h"
#include "platform/game_object.h"
#include "platform/routine.h"

namespace bubbles {

class TopBorderTrigger : public platform::Component, public platform::ICollisionListener2D {
  public:
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    platform::Routine BubbleEnter(BubbleRef bubble);
};

}  // namespace bubbles
