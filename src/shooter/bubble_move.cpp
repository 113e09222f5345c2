/*
 * Gives the picture the opposite of the object's jump, so it starts where it was; without that
 * component it jumps too.
 */
#include "shooter/bubble_move.h"

#include "shooter/bubble_idle_move_system.h"

namespace bubbles {

void BubbleMove::Move(BubbleBehaviour& bubble, float offSetX, float offSetY) {
    platform::GameObject& o = bubble.gameObject();
    o.SetPosition(o.position() + platform::Vec2{offSetX, offSetY});
    if (auto* idle = o.GetComponentInChildren<BubbleIdleMove>(true))
        idle->SlideFrom({-offSetX, -offSetY}, slideSec);
}

}  // namespace bubbles
