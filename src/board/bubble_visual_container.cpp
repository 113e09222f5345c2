/*
 * Ties the end of the bubble's pop to its destruction: both picture animations start together, but
 * only the end of SequenceBubble, subscribed to in Start, makes the container climb to its bubble
 * and run the final routine.
 */
#include "board/bubble_visual_container.h"

#include "board/bubble_behaviour.h"

namespace bubbles {

void BubbleVisualContainer::Start() {
    if (SequenceBubble.alive())
        endAnimation_ = SequenceBubble->OnEndAnimation.Subscribe(this, &BubbleVisualContainer::EndAnimation);
}

void BubbleVisualContainer::EndAnimation() {
    BubbleBehaviour* bubble = nullptr;
    // The climb starts at this object itself and ends at the nearest BubbleBehaviour; without one
    // nothing is started.
    for (platform::GameObject* o = &gameObject(); o && !bubble; o = o->parent())
        bubble = o->GetComponent<BubbleBehaviour>();
    if (!bubble) return;
    StartRoutine(bubble->DestroyBubbleFinal());
}

void BubbleVisualContainer::PlayAnimDestroy() {
    if (SequenceBubble.alive()) SequenceBubble->PlayAnimation();
    if (SequenceCreature.alive()) SequenceCreature->PlayAnimation();
}

}  // namespace bubbles
