/*
 * Plays the pop of a shooter bubble and raises IsEnd when SequenceBubble ends, without starting a
 * destruction itself.
 */
#include "board/bubble_visual_container_gun.h"

#include <algorithm>

namespace bubbles {

void BubbleVisualContainerGun::Start() {
    if (SequenceBubble.alive())
        endAnimation_ =
            SequenceBubble->OnEndAnimation.Subscribe(this, &BubbleVisualContainerGun::EndAnimation);
    IsEnd = false;
}

void BubbleVisualContainerGun::PlayAnimDestroy() {
    if (SequenceBubble.alive()) SequenceBubble->PlayAnimation();
    if (SequenceCreature.alive()) SequenceCreature->PlayAnimation();
    SetCorrectSequence();
}

void BubbleVisualContainerGun::SetCorrectSequence() {
    if (!SpriteForSelect.alive() || !SequenceCreature.alive()) return;
    const platform::SpriteRef& shown = SpriteForSelect->sprite;
    for (const Sequence& candidate : SeqCreature) {
        // The empty test must come first, because front() needs an element.
        if (candidate.Seq.empty() || candidate.Seq.front() != shown) continue;
        auto& target = SequenceCreature->seqBoom;
        // A shorter candidate fills only its own length rather than reading past its end.
        const size_t n = std::min(target.size(), candidate.Seq.size());
        // The target keeps its length: with 5 frames there and 3 in the candidate, the first 3 are
        // replaced and the last 2 stay.
        std::copy_n(candidate.Seq.begin(), n, target.begin());
        // The first match wins; later candidates with the same first sprite are not looked at.
        return;
    }
}

void BubbleVisualContainerGun::EndAnimation() { IsEnd = true; }

}  // namespace bubbles
