/*
 * Passes a contact on to the gun controller, own bubble first and touched bubble second, or drops
 * it if either own bubble or controller is absent.
 */
#include "shooter/e_bubble_gun_game_collide_with_bubble.h"

#include "board/bubble_behaviour.h"
#include "shooter/bubble_gun_controller.h"

namespace bubbles {

void EBubbleGunGameCollideWithBubble::InvokeEventWithBubble(BubbleBehaviour& bubble) {
    auto* own = GetComponent<BubbleBehaviour>();
    if (!own || !BubbleGunController::instance.alive()) return;
    BubbleGunController::instance->OnBubbleCollide(BubbleRef(own), BubbleRef(&bubble));
}

}  // namespace bubbles
