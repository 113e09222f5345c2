/*
 * Decides whether the bubbles are still by walking the container's list and giving up at the first
 * one that is being destroyed, animating or busy by the caller's test. Only a walk that finds none
 * goes on to compare the counts.
 */
#include "board/bubbles_at_rest.h"

#include "board/bubble_behaviour.h"
#include "board/bubble_global_container.h"
#include "board/bubble_sprite_animation.h"
#include "board/bubble_visual_container.h"

namespace bubbles {
namespace {

bool Animating(const BubbleBehaviour& b) {
    const auto& v = b.visualContainer;
    if (!v.alive()) return false;
    return (v->SequenceBubble.alive() && v->SequenceBubble->IsPlaying()) ||
           (v->SequenceCreature.alive() && v->SequenceCreature->IsPlaying());
}

}  // namespace

bool BubblesAtRest(const std::function<bool(const BubbleBehaviour&)>& busy) {
    const auto& container = BubbleGlobalContainer::Instance;
    if (!container.alive()) return false;
    int registered = 0;
    for (const BubbleRef& ref : container->AllBubbles) {
        const BubbleBehaviour* b = ref.get();
        if (!b) continue;
        if (b->IsDestroy || Animating(*b)) return false;
        if (busy && busy(*b)) return false;
        ++registered;
    }
    // With 40 live bubbles and 39 registered this is false, even though all 39 are still.
    return registered == BubbleBehaviour::LiveCount();
}

}  // namespace bubbles
